import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import QuorvelPath

// The selected day: a header with its facts and topics, the "Lesson" and "Practice" tabs, and a
// footer to step between days and mark the day complete.
Rectangle {
    id: view
    required property AppState appState
    readonly property var day: appState.day
    readonly property bool done: appState.progress.isDone(day.number)
    readonly property alias currentTab: tabs.currentIndex

    color: TokensX.t.background

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: header.implicitHeight
            color: TokensX.t.surface
            Column {
                id: header
                width: parent.width
                topPadding: 20
                leftPadding: 24
                rightPadding: 24
                spacing: 8
                Text {
                    width: parent.width - 48
                    text: qsTr("DAY %1 · %2 · %3 MIN").arg(view.day.number).arg(view.day.level.toUpperCase()).arg(view.day.minutes)
                    color: TokensX.t.textMuted
                    font.pixelSize: Typography.small
                    font.letterSpacing: 0.8
                    elide: Text.ElideRight
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Text {
                    width: parent.width - 48
                    text: view.day.title
                    color: TokensX.t.textStrong
                    font.pixelSize: Typography.display
                    font.weight: 600
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Flow {
                    width: parent.width - 48
                    spacing: 8
                    visible: view.day.topics.length > 0
                    Repeater {
                        model: view.day.topics
                        Chip { required property string modelData; text: modelData }
                    }
                }
                TabBar {
                    id: tabs
                    objectName: "tabs"
                    x: -12
                    contentHeight: 48
                    background: Item {}
                    currentIndex: pages.currentIndex
                    TabButtonM3 { text: qsTr("Lesson"); iconName: "menu_book"; width: implicitWidth }
                    TabButtonM3 { text: qsTr("Practice"); iconName: "checklist"; width: implicitWidth }
                }
            }
        }

        SwipeView {
            id: pages
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            currentIndex: tabs.currentIndex
            Lesson { day: view.day }
            Loader {
                // The practice page is made when the tab is first shown and then kept alive.
                active: SwipeView.isCurrentItem || item !== null
                sourceComponent: Practice { day: view.day; appState: view.appState }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 64
            color: TokensX.t.surface
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                spacing: 8
                TextButton {
                    objectName: "previousButton"
                    visible: view.appState.hasPrevious
                    iconName: "chevron_left"
                    text: qsTr("Previous")
                    onClicked: view.appState.selectPrevious()
                }
                Item { Layout.fillWidth: true }
                FilledButton {
                    objectName: "markButton"
                    visible: !view.done
                    iconName: "check"
                    text: qsTr("Mark day complete")
                    onClicked: view.appState.toggleDone(view.day.number)
                }
                OutlinedButton {
                    objectName: "completedButton"
                    visible: view.done
                    iconName: "check_circle"
                    iconColor: TokensX.t.success
                    text: qsTr("Completed")
                    onClicked: view.appState.toggleDone(view.day.number)
                }
                TextButton {
                    objectName: "nextButton"
                    visible: view.appState.hasNext
                    iconName: "chevron_right"
                    text: qsTr("Next day")
                    onClicked: view.appState.selectNext()
                }
            }
        }
    }
}
