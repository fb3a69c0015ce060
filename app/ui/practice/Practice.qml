pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QuorvelPath

// The practice page of one day: the quiz, the fill-in block, the task cards and the mini project.
// Its own state (the picked answers and the solution switch) lives as long as the page: the day
// view keeps the page alive across tab switches and makes a new one for another day.
PageColumn {
    id: practice
    objectName: "practicePage"

    required property var day
    required property AppState appState

    // The day the page was built for. It changes only when a day with another number arrives, so
    // a notification that hands over the same day again keeps every answer and card.
    property var shownDay: null
    // Per question, the index of the picked option, or -1 while unanswered.
    property var picked: []
    // Per question, the order its options are shown in (option indices); empty: the course's.
    property var orders: []
    property bool showSolution: false

    readonly property int total: picked.length
    readonly property int answered: picked.filter(p => p >= 0).length
    readonly property int score: scoreOf(picked)

    // The number of questions whose picked option is the right one.
    function scoreOf(list) {
        const quiz = shownDay ? shownDay.quiz : []
        let right = 0
        for (let q = 0; q < list.length && q < quiz.length; ++q) {
            if (list[q] >= 0 && list[q] === quiz[q].answer)
                ++right
        }
        return right
    }

    // Records the answer to question q. A question is answered once; the pick that answers the
    // last open question hands the score to the state, once per complete pass.
    function pick(q, option) {
        if (q < 0 || q >= picked.length || picked[q] >= 0)
            return
        const next = picked.slice()
        next[q] = option
        picked = next
        appState.learning.answerQuiz(shownDay.number, q, option === shownDay.quiz[q].answer)
        if (next.every(p => p >= 0))
            appState.saveScore(shownDay.number, scoreOf(next))
    }

    // A new pass: every question open again, each with its options in a new order.
    function retry() {
        picked = new Array(picked.length).fill(-1)
        const quiz = shownDay ? shownDay.quiz : []
        orders = quiz.map((q, i) => appState.learning.shuffledOrder(q.options.length, orders[i] ?? []))
    }

    // Opens again only the questions answered wrong; the right answers stay.
    function retryMissed() {
        const quiz = shownDay ? shownDay.quiz : []
        picked = picked.map((p, q) => p >= 0 && q < quiz.length && p !== quiz[q].answer ? -1 : p)
    }

    function adoptDay() {
        if (!day || (shownDay && shownDay.number === day.number))
            return
        shownDay = day
        picked = new Array(day.quiz.length).fill(-1)
        orders = []
        showSolution = false
    }
    onDayChanged: adoptDay()
    Component.onCompleted: adoptDay()

    // Quiz
    RowLayout {
        width: parent.width
        spacing: 12
        PracticeHeading {
            Layout.fillWidth: true
            Layout.minimumHeight: 40 // as high as "Retry", shown or not
            verticalAlignment: Text.AlignVCenter
            text: qsTr("Quiz")
        }
        Text {
            objectName: "quizStatus"
            text: practice.answered === practice.total
                  ? qsTr("Score %1/%2").arg(practice.score).arg(practice.total)
                  : qsTr("%1/%2 answered").arg(practice.answered).arg(practice.total)
            color: TokensX.t.textMuted
            font.pixelSize: 14
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        TextButton {
            objectName: "retryButton"
            visible: practice.answered > 0
            text: qsTr("Retry")
            onClicked: practice.retry()
        }
    }

    Repeater {
        model: practice.shownDay ? practice.shownDay.quiz : []
        QuizCard {
            required property var modelData
            required property int index
            objectName: "quizCard" + index
            width: parent.width
            n: index + 1
            quiz: modelData
            picked: practice.picked[index] ?? -1
            order: practice.orders[index] ?? []
            onPick: option => practice.pick(index, option)
        }
    }

    QuizSummary {
        objectName: "quizSummary"
        visible: practice.total > 0 && practice.answered === practice.total
        width: parent.width
        quiz: practice.shownDay ? practice.shownDay.quiz : []
        picks: practice.picked
        best: practice.shownDay && practice.appState && practice.appState.progress.hasBest(practice.shownDay.number)
              ? practice.appState.progress.best(practice.shownDay.number) : -1
        onRetryMissed: practice.retryMissed()
        onRetryAll: practice.retry()
    }

    // Fill in the code
    Column {
        objectName: "fillBlock"
        visible: fills.count > 0
        width: parent.width
        spacing: 4
        PracticeHeading { text: qsTr("Fill in the code") }
        Text {
            width: parent.width
            text: qsTr("Type the missing code, then press Check.")
            color: TokensX.t.textMuted
            font.pixelSize: 13
            wrapMode: Text.Wrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
    Repeater {
        id: fills
        model: practice.shownDay ? practice.shownDay.fill : []
        FillCard {
            required property var modelData
            required property int index
            objectName: "fillCard" + index
            width: parent.width
            n: index + 1
            fill: modelData
            learning: practice.appState?.learning ?? null
            dayNumber: practice.shownDay ? practice.shownDay.number : 0
            fillIndex: index
        }
    }

    // Practice tasks
    Repeater {
        model: practice.shownDay ? practice.shownDay.tasks.length : 0
        TaskCard {
            objectName: "taskCard" + index
            width: parent.width
            appState: practice.appState
            day: practice.shownDay
        }
    }

    // Mini project
    Column {
        id: project
        readonly property var exercise: practice.shownDay ? practice.shownDay.exercise : null
        width: parent.width
        spacing: 12
        PracticeHeading { text: qsTr("Mini project") }
        SelectableText {
            width: parent.width
            text: project.exercise ? project.exercise.task : ""
            color: TokensX.t.textBody
            font.pixelSize: 15
        }
        Column {
            width: parent.width
            spacing: 6
            Repeater {
                model: project.exercise ? project.exercise.steps : []
                Text {
                    required property string modelData
                    required property int index
                    width: parent.width
                    text: (index + 1) + ". " + modelData
                    color: TokensX.t.textBody
                    font.pixelSize: 15
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }
        OutlinedButton {
            objectName: "solutionButton"
            text: practice.showSolution ? qsTr("Hide solution") : qsTr("Show solution")
            iconName: practice.showSolution ? "visibility_off" : "lightbulb_outline"
            onClicked: practice.showSolution = !practice.showSolution
        }
        CodeBlock {
            objectName: "solutionCode"
            visible: practice.showSolution
            code: project.exercise ? project.exercise.solution : ""
            availableWidth: parent.width
        }
        ProjectWork {
            width: parent.width
            appState: practice.appState
            day: practice.shownDay
        }
    }
}
