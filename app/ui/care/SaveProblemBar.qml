pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QuorvelPath

// Stays at the top of the window while the learner's progress cannot be saved, saying why, with
// a way to try again. It goes away by itself once a write succeeds.
Rectangle {
    id: bar
    required property AppState appState
    readonly property bool shown: appState.saveProblem !== ""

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
            name: "error"
            size: 20
            color: TokensX.scheme.onErrorContainer
        }
        Text {
            id: message
            objectName: "saveProblemText"
            Layout.fillWidth: true
            text: qsTr("Your progress can't be saved: %1.").arg(bar.appState.saveProblem)
            color: TokensX.scheme.onErrorContainer
            font.pixelSize: Typography.label
            wrapMode: Text.Wrap
        }
        TextButton {
            objectName: "retrySaveButton"
            text: qsTr("Try again")
            onClicked: bar.appState.retrySaving()
        }
    }
}
