import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.Material
import QuorvelPath

// The home screen: the day list and the selected day side by side from a width of 900,
// the day list alone below it, where a day opens as a page of its own.
Item {
    id: home
    required property AppState appState
    required property T.StackView stack
    property UiState uiState: null
    readonly property bool wide: width >= 900
    // The pages pushed over home are loaded when first opened: none is on the first screen.
    readonly property url dayPage: Qt.resolvedUrl("DayPage.qml")

    // Back from a page over the home screen to the lesson of `day` at `section`.
    function openLesson(day, section) {
        if (uiState)
            uiState.requestPlace(uiState.lessonPlace(day, section))
        appState.select(day)
        stack.pop(null)
        if (!wide)
            stack.push(dayPage, { appState: appState, uiState: uiState })
    }
    // The search button of the list's header was pressed.
    signal searchRequested()

    // Shows the selected day: in the right pane, or on a page of its own in a narrow window.
    function showSelectedDay() {
        if (!wide && stack.depth === 1)
            stack.push(home.dayPage, { appState: home.appState, uiState: home.uiState })
    }
    // Narrowing the window while a day is shown keeps it shown, on its page, with its tab and
    // scroll position (the day view takes them from the remembered place).
    // Widening it again shows the day beside the list once more, when its page is on top.
    // The page is pushed or popped once the resize is over: the width changes while the stack is
    // resizing its pages, and a page pushed or popped then would be one of those being resized.
    onWideChanged: Qt.callLater(home.fitPagesToWidth)
    function fitPagesToWidth() {
        if (!wide && stack.depth === 1 && appState.loaded)
            stack.push(home.dayPage, { appState: home.appState, uiState: home.uiState })
        else if (wide && stack.depth === 2 && stack.currentItem && stack.currentItem.objectName === "dayPage")
            stack.pop(null, T.StackView.Immediate)
    }

    // F6 and Shift+F6 move the keyboard focus between the day list and the day beside it.
    Shortcut {
        sequences: ["F6", "Shift+F6"]
        enabled: home.wide && home.visible && home.stack.depth <= 1
        onActivated: {
            if (!list.listFocused || !dayPane.focusContent())
                list.focusList()
        }
    }

    DayList {
        id: list
        // Wider in a wide window, where the days' titles then fit.
        width: !home.wide ? home.width : home.width >= 1400 ? 400 : 340
        height: home.height
        appState: home.appState
        openAction: home.wide ? null : function() { home.stack.push(home.dayPage, { appState: home.appState, uiState: home.uiState }) }
        onSearchRequested: home.searchRequested()
        openReview: function() { home.stack.push(Qt.resolvedUrl("../learn/ReviewPage.qml"), { appState: home.appState }) }
        openOverview: function() {
            home.stack.push(Qt.resolvedUrl("../learn/OverviewPage.qml"), { appState: home.appState, openLesson: home.openLesson })
        }
    }
    Rectangle {
        visible: home.wide
        x: list.width
        width: 1
        height: home.height
        color: TokensX.t.border
    }
    DayViewHost {
        id: dayPane
        objectName: "dayPane"
        visible: home.wide
        active: home.wide
        x: list.width + 1
        width: home.width - x
        height: home.height
        appState: home.appState
        uiState: home.uiState
    }
}
