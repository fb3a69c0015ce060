import QtQuick
import QuorvelPath

// "Reset day N…" at the end of a day's practice: after a question naming what goes, the day's
// quiz score, fill-ins, solved tasks and code are cleared (a backup of everything is made first).
TextButton {
    id: button
    objectName: "resetDayButton"
    required property AppState appState
    required property int dayNumber
    // The question asked first; null until first asked.
    readonly property var dialog: confirm.item
    text: qsTr("Reset day %1…").arg(dayNumber)
    iconName: "restart_alt"
    onClicked: {
        if (!confirm.item)
            confirm.active = true
        confirm.item.open()
    }

    // Made when first asked.
    Loader {
        id: confirm
        active: false
        sourceComponent: MessageDialog {
            objectName: "resetDayDialog"
            title: qsTr("Reset day %1?").arg(button.dayNumber)
            message: qsTr("This clears the day's best quiz score, your fill-in answers, the solved marks of its tasks and all the code you wrote for it. Your review cards and the day's completed mark stay. A backup of your progress is made first.")
            acceptText: qsTr("Reset day")
            rejectText: qsTr("Cancel")
            onAccepted: {
                if (button.appState.resetDay(button.dayNumber))
                    Messages.show(qsTr("Day %1 starts afresh. A backup was made first.").arg(button.dayNumber), 3000)
                else
                    Messages.show(qsTr("Nothing was reset: a backup could not be made first."), 4000)
            }
        }
    }
}
