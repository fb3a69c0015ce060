pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QuorvelPath

// Lists the backups of the learner's progress, newest first, each with its date and what it
// holds, and restores the one chosen.
Dialog {
    id: root
    required property DataCare care
    signal restoreChosen(string path, string when)

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(560, parent ? parent.width / Zoom.level - 48 : 560)
    height: Math.min(implicitHeight, parent ? parent.height / Zoom.level - 48 : implicitHeight)
    // At the learner's zoom, like the content under it; opened and closed without a transition
    // (its scale animation would end at 100 %).
    scale: Zoom.level
    enter: Transition {}
    exit: Transition {}
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    title: qsTr("Restore from a backup")
    padding: 24
    topPadding: 12

    background: Rectangle {
        radius: 28
        color: TokensX.t.surface
        border.width: 1
        border.color: TokensX.t.border
    }
    header: Label {
        text: root.title
        padding: 24
        bottomPadding: 0
        color: TokensX.t.textStrong
        font.pixelSize: Typography.headline
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    onAboutToShow: care.listBackups()
    onOpened: list.count > 0 ? list.itemAtIndex(0)?.forceActiveFocus() : closeButton.forceActiveFocus()

    contentItem: ColumnLayout {
        spacing: 12
        Text {
            Layout.fillWidth: true
            text: root.care.backups.count > 0
                  ? qsTr("A backup is made on the first change of each day and before every update. Restoring one keeps your current progress as a backup first.")
                  : qsTr("There are no backups yet. One is made on the first change of each day.")
            wrapMode: Text.Wrap
            color: TokensX.t.textMuted
            font.pixelSize: Typography.label
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        ListView {
            id: list
            objectName: "backupList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: Math.min(contentHeight, 360)
            clip: true
            model: root.care.backups
            spacing: 4
            ScrollBar.vertical: ScrollBar {}
            delegate: Rectangle {
                id: row
                required property string path
                required property string when
                required property string summary
                required property string kind
                required property int index
                width: list.width
                height: rowLayout.implicitHeight + 16
                radius: 12
                color: restoreButton.activeFocus ? TokensX.t.accentSoft : "transparent"
                function forceActiveFocus() { restoreButton.forceActiveFocus() }
                RowLayout {
                    id: rowLayout
                    anchors.fill: parent
                    anchors.leftMargin: 12
                    anchors.rightMargin: 4
                    spacing: 8
                    Column {
                        Layout.fillWidth: true
                        spacing: 2
                        Text {
                            width: parent.width
                            text: row.when
                            color: TokensX.t.textStrong
                            font.pixelSize: Typography.label
                            elide: Text.ElideRight
                        }
                        Text {
                            width: parent.width
                            text: row.kind === "before-update" ? qsTr("%1 · before an update").arg(row.summary)
                                : row.kind === "before-restore" ? qsTr("%1 · before a restore").arg(row.summary)
                                : row.kind === "before-import" ? qsTr("%1 · before an import").arg(row.summary)
                                : row.kind === "unreadable-progress" ? qsTr("%1 · kept when it could not be read").arg(row.summary)
                                : row.kind === "unreadable" ? qsTr("the file that could not be read")
                                : row.kind === "other-copy" ? qsTr("%1 · left by another copy of the program").arg(row.summary)
                                : row.summary
                            color: TokensX.t.textMuted
                            font.pixelSize: Typography.caption
                            wrapMode: Text.Wrap
                        }
                    }
                    TextButton {
                        id: restoreButton
                        text: qsTr("Restore")
                        Accessible.name: qsTr("Restore the backup of %1").arg(row.when)
                        onActiveFocusChanged: if (activeFocus) list.positionViewAtIndex(row.index, ListView.Contain)
                        onClicked: root.restoreChosen(row.path, row.when)
                    }
                }
            }
        }
        TextButton {
            id: closeButton
            Layout.alignment: Qt.AlignRight
            text: qsTr("Close")
            onClicked: root.close()
        }
    }
}
