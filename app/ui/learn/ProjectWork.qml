import QtQuick
import QuorvelPath

// The learner's own code for a day's mini project, kept like a task's draft, "Check my code"
// against the project's checklist, the comparison with the reference solution, and the learner's
// own "solved" mark, kept with the day's work.
Column {
    id: work
    objectName: "projectWork"
    required property AppState appState
    required property var day
    property bool showCompare: false
    // Read from the day's kept work: when the page is made, when the stored values change as a
    // whole (restore, import, a day's reset) and when the learner marks it.
    property bool solved: false
    function readSolved() {
        solved = appState && day ? appState.work(day.number, "projectSolved") === true : false
    }
    function setSolved(on) {
        appState.saveWork(day.number, "projectSolved", on)
        readSolved()
    }
    onDayChanged: readSolved()
    Component.onCompleted: readSolved()
    Connections {
        target: work.appState
        function onStoreRevisionChanged() { work.readSolved() }
        function onDayWasReset() { work.readSolved() }
    }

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
    Flow {
        width: work.width
        spacing: 8
        OutlinedButton {
            objectName: "projectCompareButton"
            text: work.showCompare ? qsTr("Hide reference solution") : qsTr("Compare with reference solution")
            labels: [qsTr("Hide reference solution"), qsTr("Compare with reference solution")]
            iconName: work.showCompare ? "visibility_off" : "lightbulb_outline"
            onClicked: work.showCompare = !work.showCompare
        }
        // The two buttons swap; the focus moves to the one that takes the other's place.
        FilledButton {
            id: markSolvedButton
            objectName: "projectMarkSolvedButton"
            visible: !work.solved
            text: qsTr("Mark solved")
            labels: [qsTr("Mark solved"), qsTr("Solved")]
            iconName: "check"
            onClicked: {
                work.setSolved(true)
                solvedButton.forceActiveFocus(Qt.TabFocusReason)
            }
        }
        OutlinedButton {
            id: solvedButton
            objectName: "projectSolvedButton"
            visible: work.solved
            text: qsTr("Solved")
            labels: [qsTr("Mark solved"), qsTr("Solved")]
            iconName: "check_circle"
            iconColor: TokensX.t.success
            Accessible.description: qsTr("Press to mark the mini project not solved")
            onClicked: {
                work.setSolved(false)
                markSolvedButton.forceActiveFocus(Qt.TabFocusReason)
            }
        }
    }
    CompareView {
        objectName: "projectCompare"
        visible: work.showCompare
        width: work.width
        draft: work.showCompare ? projectEditor.exactText : ""
        reference: work.showCompare && work.day ? work.day.exercise.solution : ""
    }
}
