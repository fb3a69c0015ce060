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

    readonly property var progress: appState.progress
    readonly property int dayCount: appState.dayCount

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

        header: Column {
            id: headerColumn
            // Takes the focus from whichever of its controls holds it within the list.
            function clearFocusWithin() {
                for (let i = 0; i < headerColumn.children.length; ++i)
                    clearIn(headerColumn.children[i])
            }
            function clearIn(item) {
                if (item.focus && item !== headerColumn)
                    item.focus = false
                for (let i = 0; i < item.children.length; ++i)
                    clearIn(item.children[i])
            }
            width: view.width - view.leftMargin - view.rightMargin
            topPadding: 24
            bottomPadding: 8
            spacing: 10
            leftPadding: 8
            rightPadding: 8

            AmberBar {}
            Item {
                width: parent.width - 16
                height: Math.max(title.implicitHeight, moreMenu.implicitHeight)
                Text {
                    id: title
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Quorvel Path"
                    color: TokensX.t.textStrong
                    font.pixelSize: Typography.headline
                    font.weight: 600
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                // Declared in their order on screen, which is the Tab order.
                IconButton {
                    objectName: "overviewButton"
                    anchors.right: searchButton.left
                    // Back from the header's first control to the list itself (within the list's
                    // focus scope the chain would lead straight back here).
                    Keys.onBacktabPressed: dayList.focusList(Qt.BacktabFocusReason)
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: "assessment"
                    tip: qsTr("Progress overview")
                    onClicked: if (dayList.openOverview) dayList.openOverview()
                }
                IconButton {
                    id: searchButton
                    objectName: "searchButton"
                    anchors.right: moreMenu.left
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: "search"
                    tip: qsTr("Search (Ctrl+K)")
                    onClicked: dayList.searchRequested()
                }
                MoreMenu {
                    id: moreMenu
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    appState: dayList.appState
                }
            }
            OutlinedButton {
                objectName: "reviewButton"
                readonly property int due: dayList.appState.learning.dueCount
                visible: due > 0
                iconName: "history"
                text: qsTr("Review: %1 due").arg(due)
                onClicked: if (dayList.openReview) dayList.openReview()
            }
            Text {
                text: qsTr("%1 days · beginner to advanced · free").arg(dayList.dayCount)
                color: TokensX.t.textMuted
                font.pixelSize: Typography.caption
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Rectangle {
                id: bar
                width: parent.width - 16
                height: 8
                radius: 4
                color: TokensX.t.accentSoft
                Accessible.role: Accessible.ProgressBar
                Accessible.name: qsTr("Course progress")
                Rectangle {
                    objectName: "progressFill"
                    width: bar.width * dayList.progress.fraction
                    height: bar.height
                    radius: 4
                    color: TokensX.t.accent
                }
            }
            Text {
                objectName: "countLine"
                text: qsTr("%1 of %2 days completed").arg(dayList.progress.doneCount).arg(dayList.dayCount)
                color: TokensX.t.textBody
                font.pixelSize: Typography.caption
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Text {
                objectName: "allDoneLine"
                visible: !dayList.progress.hasNext
                text: qsTr("All days completed. Well done!")
                color: TokensX.t.success
                font.pixelSize: Typography.label
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            FilledButton {
                objectName: "continueButton"
                visible: dayList.progress.hasNext
                iconName: "play_arrow"
                text: qsTr("Continue: Day %1").arg(dayList.progress.next)
                onClicked: dayList.open(dayList.progress.next)
            }
            Item { width: 1; height: 4 }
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
