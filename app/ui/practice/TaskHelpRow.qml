import QtQuick
import QuorvelPath

// Under a task's buttons: copy the task, the code and the results of checking it as Markdown
// to ask someone for help, and start the task over (after a question that names what goes).
Flow {
    id: row
    required property AppState appState
    required property int dayNumber
    required property int index
    required property string taskTitle
    // The task's code editor, read when the code is copied.
    required property TaskEditor editor
    // The question asked before resetting; null until first asked.
    readonly property var resetDialog: confirm.item
    spacing: 8

    TextButton {
        objectName: "copyQuestionButton"
        text: qsTr("Copy for a question")
        iconName: "content_copy"
        onClicked: {
            Clipboard.copyText(row.appState.questionForTask(row.dayNumber, row.index, row.editor.exactText))
            Messages.show(qsTr("Task and code copied as Markdown"), 2000)
        }
    }
    TextButton {
        objectName: "resetTaskButton"
        text: qsTr("Reset task…")
        iconName: "restart_alt"
        enabled: !row.editor.empty || (row.appState ? row.appState.progress.isTaskSolved(row.dayNumber, row.index) : false)
        onClicked: {
            if (!confirm.item)
                confirm.active = true
            confirm.item.message = qsTr("This removes %1 from “%2”. It cannot be undone.")
                .arg(row.appState.taskResetSummary(row.dayNumber, row.index) || qsTr("your code"))
                .arg(row.taskTitle)
            confirm.item.open()
        }
    }
    // Made when first asked.
    Loader {
        id: confirm
        active: false
        sourceComponent: MessageDialog {
            objectName: "resetTaskDialog"
            title: qsTr("Reset this task?")
            acceptText: qsTr("Reset task")
            rejectText: qsTr("Cancel")
            onAccepted: row.appState.resetTask(row.dayNumber, row.index)
        }
    }
}
