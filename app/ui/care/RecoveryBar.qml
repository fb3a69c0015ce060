pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QuorvelPath

// Stays at the top of the window when the stored progress could not be read at start: says that
// it was set aside and a fresh start made, and offers the newest readable backup in one click.
Rectangle {
    id: bar
    required property AppState appState
    required property DataCare care
    readonly property bool shown: appState.recoveryNotice !== ""

    visible: shown
    height: shown ? row.implicitHeight + 16 : 0
    color: TokensX.scheme.errorContainer
    Accessible.role: Accessible.AlertMessage
    Accessible.name: message.text

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 8
        spacing: 12
        Icon {
            name: "restore"
            size: 20
            color: TokensX.scheme.onErrorContainer
        }
        Text {
            id: message
            objectName: "recoveryText"
            Layout.fillWidth: true
            text: bar.appState.recoveryNotice
            color: TokensX.scheme.onErrorContainer
            font.pixelSize: Typography.label
            wrapMode: Text.Wrap
        }
        TextButton {
            objectName: "restoreOfferedButton"
            visible: bar.appState.recoveryBackup !== ""
            enabled: !bar.care.busy
            text: qsTr("Restore backup")
            onClicked: bar.care.restore(bar.appState.recoveryBackup)
        }
        TextButton {
            objectName: "dismissRecoveryButton"
            text: qsTr("Dismiss")
            onClicked: bar.appState.dismissRecovery()
        }
    }
}
