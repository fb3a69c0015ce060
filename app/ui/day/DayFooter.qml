import QtQuick
import QtQuick.Layouts
import QuorvelPath

// The bar below a day's pages: the previous and next day, the way on to the practice, and
// marking the day complete. A day whose quiz was never answered is marked only once the learner
// confirms; each change is told with a short summary and can be undone from there.
Rectangle {
    id: footer
    required property AppState appState
    required property var day
    // The lesson is shown: the main action leads on to the day's practice.
    property bool onLesson: true
    property bool compact: false
    // The day's practice page, once it is made.
    property Item practicePage: null
    readonly property bool done: appState.progress.isDone(day.number)

    // "Practise day N" was pressed.
    signal practiseRequested()
    // "Take the quiz" was chosen instead of marking the day complete.
    signal quizRequested()

    implicitHeight: compact ? 52 : 64
    color: TokensX.t.surface

    readonly property real markWidth: Math.max(markButton.implicitWidth, completedButton.implicitWidth)
    readonly property bool quizUntouched: {
        if (!day || day.quiz.length === 0 || appState.progress.hasBest(day.number))
            return false
        if (practicePage)
            return practicePage.attempt.answered === 0
        const picks = appState.work(day.number, "quiz") || []
        return !picks.some(p => p >= 0)
    }
    function markComplete() {
        if (quizUntouched) {
            if (!quizQuestion.item)
                quizQuestion.setSource(Qt.resolvedUrl("../controls/MessageDialog.qml"), {
                    title: qsTr("The quiz isn't answered yet"),
                    message: qsTr("Day %1's quiz hasn't been answered. Mark the day complete anyway?").arg(day.number),
                    acceptText: qsTr("Mark complete"),
                    rejectText: qsTr("Take the quiz")
                })
            quizQuestion.item.open()
            return
        }
        setDone(true)
    }
    function markNotComplete() { setDone(false) }
    function setDone(on) {
        const number = day.number
        if (appState.progress.isDone(number) !== on)
            appState.toggleDone(number)
        const token = "done." + number + "." + Date.now()
        undoToken = token
        Messages.show(on ? completionSummary() : qsTr("Day %1 is no longer marked complete.").arg(number),
                      on ? 10000 : 6000, qsTr("Undo"), token)
        if (on)
            completedButton.forceActiveFocus(Qt.TabFocusReason)
        else
            markButton.forceActiveFocus(Qt.TabFocusReason)
    }
    property string undoToken: ""
    Connections {
        target: Messages
        function onActionTaken(token) {
            if (token !== footer.undoToken)
                return
            footer.undoToken = ""
            footer.appState.toggleDone(footer.day.number)
        }
    }
    // "Day 3 complete. Quiz 4/5 · Tasks 1/2 solved. Next: day 4."
    function completionSummary() {
        const number = day.number
        const progress = appState.progress
        const parts = []
        if (day.quiz.length > 0)
            parts.push(progress.hasBest(number) ? qsTr("Quiz %1/%2").arg(progress.best(number)).arg(day.quiz.length)
                                                : qsTr("Quiz not taken"))
        if (day.tasks.length > 0) {
            let solved = 0
            for (let i = 0; i < day.tasks.length; ++i)
                solved += progress.isTaskSolved(number, i) ? 1 : 0
            parts.push(qsTr("Tasks %1/%2 solved").arg(solved).arg(day.tasks.length))
        }
        let text = qsTr("Day %1 complete.").arg(number)
        if (parts.length > 0)
            text += " " + parts.join(" · ") + "."
        text += progress.hasNext ? " " + qsTr("Next: day %1.").arg(progress.next) : " " + qsTr("That was the last day to do.")
        return text
    }
    Loader { id: quizQuestion; objectName: "quizQuestion" }
    Connections {
        target: quizQuestion.item
        function onAccepted() { footer.setDone(true) }
        function onRejectClicked() { footer.quizRequested() }
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 8
        TextButton {
            objectName: "previousButton"
            visible: footer.appState.hasPrevious
            iconName: "chevron_left"
            text: qsTr("Previous")
            onClicked: footer.appState.selectPrevious()
        }
        Item { Layout.fillWidth: true }
        FilledButton {
            objectName: "practiseButton"
            visible: footer.onLesson
            iconName: "checklist"
            text: qsTr("Practise day %1").arg(footer.day.number)
            onClicked: footer.practiseRequested()
        }
        // The two buttons swap, at one width (nothing moves under the pointer); the focus moves
        // to the one that takes the other's place.
        ButtonBase {
            id: markButton
            objectName: "markButton"
            kind: footer.onLesson ? "outlined" : "filled"
            visible: !footer.done
            Layout.preferredWidth: footer.markWidth
            iconName: "check"
            text: qsTr("Mark day complete")
            onClicked: footer.markComplete()
        }
        OutlinedButton {
            id: completedButton
            objectName: "completedButton"
            visible: footer.done
            Layout.preferredWidth: footer.markWidth
            iconName: "check_circle"
            iconColor: TokensX.t.success
            text: qsTr("Completed")
            Accessible.description: qsTr("Press to mark the day not complete")
            onClicked: footer.markNotComplete()
        }
        TextButton {
            objectName: "nextButton"
            visible: footer.appState.hasNext
            iconName: "chevron_right"
            text: qsTr("Next day")
            onClicked: footer.appState.selectNext()
        }
    }
}
