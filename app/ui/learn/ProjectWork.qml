import QtQuick
import QuorvelPath

// The learner's own code for a day's mini project, kept like a task's draft, "Check my code"
// against the project's checklist, and the comparison with the reference solution.
Column {
    id: work
    objectName: "projectWork"
    required property AppState appState
    required property var day
    property bool showCompare: false

    // Another day's code: the comparison starts hidden, the check afresh.
    function reset() {
        showCompare = false
        checks.checker.clear()
    }

    spacing: 12

    Heading { level: 2; text: qsTr("Your code") }
    TaskEditor {
        id: projectEditor
        objectName: "projectEditor"
        width: work.width
        placeholderText: qsTr("Write your solution here (it's saved automatically), then run it with npx quorvel test.")
        appState: work.appState
        day: work.day ? work.day.number : 0
        project: true
        problems: checks.checker
        onLoaded: work.reset()
        onCheckRequested: checks.run()
        onProblemRequested: forward => checks.goToNext(forward)
    }
    CheckPanel {
        id: checks
        width: work.width
        editor: projectEditor
        day: work.day
        task: -1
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
        draft: work.showCompare ? projectEditor.exactText : ""
        reference: work.showCompare && work.day ? work.day.exercise.solution : ""
    }
}
