import QtQuick
import QtQuick.Controls.Material
import QuorvelPath

// Every day of the course grouped by level, with the overall progress and a way to continue.
Rectangle {
    id: dayList
    required property AppState appState
    // Run after a day was selected; given only in the single-pane layout.
    property var openAction: null
    // The header's search button was pressed.
    signal searchRequested()
    // Open the review page and the progress overview.
    property var openReview: null
    property var openOverview: null

    function open(day) {
        appState.select(day)
        if (openAction)
            openAction()
    }
    function openCurrent() {
        if (view.currentItem)
            open(view.currentItem.number)
    }
    // Gives the keyboard focus to the list itself (its current day), not to a header control.
    function focusList(reason) {
        if (view.headerItem)
            view.headerItem.clearFocusWithin()
        view.forceActiveFocus(reason === undefined ? Qt.TabFocusReason : reason)
    }
    // The list itself (or its current day) has the keyboard focus, not a header control.
    readonly property bool listFocused: {
        const item = view.Window.activeFocusItem
        return view.activeFocus && (item === view || (item !== null && item.parent === view.contentItem && item !== view.headerItem))
    }

    color: TokensX.t.surface

    ListView {
        id: view
        objectName: "dayListView"
        anchors.fill: parent
        clip: true
        model: dayList.appState.dayList
        leftMargin: 12
        rightMargin: 12
        bottomMargin: 16
        spacing: 2
        reuseItems: true
        // Tiles are made as they scroll into view (and reused): none is made ahead of time.
        cacheBuffer: 0
        // One tab stop: the arrow keys move the focus ring from day to day, Enter or Space opens.
        keyNavigationEnabled: true
        activeFocusOnTab: true
        // The highlight takes the current tile's place and size at once: grown at the default
        // speed it would keep the window drawing for seconds after start-up. With neither a
        // duration nor a speed the view sets them itself; a duration of 0 still runs an
        // animation for a few frames.
        highlightMoveDuration: -1
        highlightMoveVelocity: -1
        highlightResizeDuration: -1
        highlightResizeVelocity: -1
        highlightFollowsCurrentItem: true
        Accessible.role: Accessible.List
        Accessible.name: qsTr("Days")
        // The list is a focus scope: a header control that had the focus would take it again
        // whenever the list is tabbed to, so the list itself would never be reached again. Such a
        // control gives up its focus within the list as soon as the focus leaves it.
        function forgetHeaderFocus() {
            const item = view.Window.activeFocusItem
            for (let p = item; p; p = p.parent) {
                if (p === view)
                    return
            }
            if (view.headerItem)
                view.headerItem.clearFocusWithin()
        }
        Connections {
            target: view.Window.window
            function onActiveFocusItemChanged() {
                if (!view.activeFocus)
                    view.forgetHeaderFocus()
            }
        }
        Keys.onReturnPressed: dayList.openCurrent()
        Keys.onEnterPressed: dayList.openCurrent()
        Keys.onSpacePressed: dayList.openCurrent()
        ScrollBar.vertical: ScrollBar {}

        header: DayListHeader {
            width: view.width - view.leftMargin - view.rightMargin
            appState: dayList.appState
            onOverviewRequested: if (dayList.openOverview) dayList.openOverview()
            onSearchRequested: dayList.searchRequested()
            onReviewRequested: if (dayList.openReview) dayList.openReview()
            onContinueRequested: (day) => dayList.open(day)
            onBackToList: dayList.focusList(Qt.BacktabFocusReason)
        }

        section.property: "level"
        section.delegate: Item {
            id: sectionItem
            required property string section
            width: view.width - view.leftMargin - view.rightMargin
            height: 36
            SectionLabel {
                x: 8
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 6
                label: sectionItem.section
            }
        }

        delegate: DayTile {
            id: tile
            required property int index
            readonly property bool isSelectedDay: number === dayList.appState.selected
            width: view.width - view.leftMargin - view.rightMargin
            selected: dayList.openAction === null && isSelectedDay
            // The ring only while the list itself has the focus (not one of its header's controls).
            keyboardFocus: ListView.isCurrentItem && dayList.listFocused
            onTapped: {
                view.currentIndex = index
                // A click on a day moves the keyboard focus to the list, as the arrow keys expect.
                dayList.focusList(Qt.MouseFocusReason)
                dayList.open(number)
            }
            onIsSelectedDayChanged: if (isSelectedDay) view.currentIndex = index
            Component.onCompleted: if (isSelectedDay) view.currentIndex = index
        }
        // A day selected elsewhere (search, the step buttons, start-up) is scrolled into view; its
        // tile may not be made yet, so the row is found in the model.
        function showSelected() {
            const row = dayList.appState.dayList.rowOf(dayList.appState.selected)
            if (row < 0)
                return
            currentIndex = row
            positionViewAtIndex(row, ListView.Contain)
        }
        Connections {
            target: dayList.appState
            function onSelectedChanged() { view.showSelected() }
        }
        Component.onCompleted: showSelected()
    }
}
