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
        Keys.onReturnPressed: dayList.openCurrent()
        Keys.onEnterPressed: dayList.openCurrent()
        Keys.onSpacePressed: dayList.openCurrent()
        ScrollBar.vertical: ScrollBar {}

        header: Column {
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
                IconButton {
                    id: searchButton
                    objectName: "searchButton"
                    anchors.right: moreMenu.left
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: "search"
                    tip: qsTr("Search (Ctrl+K)")
                    onClicked: dayList.searchRequested()
                }
                IconButton {
                    objectName: "overviewButton"
                    anchors.right: searchButton.left
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: "assessment"
                    tip: qsTr("Progress overview")
                    onClicked: if (dayList.openOverview) dayList.openOverview()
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
            keyboardFocus: ListView.isCurrentItem && view.activeFocus
            onTapped: {
                view.currentIndex = index
                dayList.open(number)
            }
            onIsSelectedDayChanged: if (isSelectedDay) view.currentIndex = index
            Component.onCompleted: if (isSelectedDay) view.currentIndex = index
        }
    }
}
