import QtQuick
import QtQuick.Controls.Material
import QuorvelPath

// The home screen: the day list and the selected day side by side from a width of 900,
// the day list alone below it, where a day opens as a page of its own.
Item {
    id: home
    required property AppState appState
    required property StackView stack
    readonly property bool wide: width >= 900

    DayList {
        id: list
        width: home.wide ? 340 : home.width
        height: home.height
        appState: home.appState
        openAction: home.wide ? null : function() { home.stack.push(dayPage) }
        openReview: function() { home.stack.push(reviewPage) }
        openOverview: function() { home.stack.push(overviewPage) }
    }
    Rectangle {
        visible: home.wide
        x: list.width
        width: 1
        height: home.height
        color: TokensX.t.border
    }
    DayViewHost {
        objectName: "dayPane"
        visible: home.wide
        active: home.wide
        x: list.width + 1
        width: home.width - x
        height: home.height
        appState: home.appState
    }

    Component {
        id: dayPage
        DayPage { appState: home.appState }
    }
    Component {
        id: reviewPage
        ReviewPage { appState: home.appState }
    }
    Component {
        id: overviewPage
        OverviewPage { appState: home.appState }
    }
}
