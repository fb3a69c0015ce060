import QtQuick
import QuorvelPath

// The learner's own code for a day's mini project, kept like a task's draft, and its comparison
// with the reference solution.
Column {
    id: work
    objectName: "projectWork"
    required property AppState appState
    required property var day
    property bool showCompare: false

    // The day whose code the editor holds, fixed when the text was read.
    property var loadedDay: null

    function load() {
        if (!day || loadedDay === day.number)
            return
        loadedDay = null
        editor.text = appState.projectDraft(day.number)
        editor.applyLineHeight()
        loadedDay = day.number
        showCompare = false
    }
    Component.onCompleted: load()
    onDayChanged: if (loadedDay !== null) load()

    spacing: 12

    TaskLabel { text: qsTr("Your code") }
    TaskEditor {
        id: editor
        objectName: "projectEditor"
        width: work.width
        placeholderText: qsTr("Write your solution here (it's saved automatically), then run it with npx quorvel test.")
        onTextChanged: {
            if (work.loadedDay !== null)
                work.appState.saveProjectDraft(work.loadedDay, UiSupport.exactText(editor.area))
        }
    }
    OutlinedButton {
        objectName: "projectCompareButton"
        text: work.showCompare ? qsTr("Hide reference solution") : qsTr("Compare with reference solution")
        iconName: work.showCompare ? "visibility_off" : "compare_arrows"
        onClicked: work.showCompare = !work.showCompare
    }
    CompareView {
        objectName: "projectCompare"
        visible: work.showCompare
        width: work.width
        draft: work.showCompare ? editor.text : ""
        reference: work.showCompare && work.day ? work.day.exercise.solution : ""
    }
}
