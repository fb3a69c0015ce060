import QtQuick
import QuorvelPath

// Asked when the window is closed while the progress cannot be saved.
MessageDialog {
    id: dialog
    required property AppState appState
    // "Quit anyway" was chosen.
    signal quitConfirmed()

    objectName: "quitDialog"
    title: qsTr("Quit without saving?")
    message: qsTr("Your progress can't be saved: %1. What you changed since then is lost if you quit now.").arg(dialog.appState.saveProblem)
    acceptText: qsTr("Keep open")
    rejectText: qsTr("Quit anyway")
    onRejectClicked: dialog.quitConfirmed()
}
