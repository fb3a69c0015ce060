pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QuorvelPath

// The practice page of one day: the quiz, the fill-in block, the task cards and the mini project.
// Its own state (the quiz attempt, the open comparisons) lives as long as the page: the day
// view keeps the page alive across tab switches and makes a new one for another day.
PageColumn {
    id: practice
    objectName: "practicePage"

    required property var day
    required property AppState appState

    readonly property alias attempt: attempt
    readonly property alias project: project

    QuizAttempt {
        id: attempt
        appState: practice.appState
        day: practice.day
    }

    // The item that shows `place` (a Place on this tab); null when the page has none.
    function itemFor(place) {
        switch (place.target) {
        case SearchField.Quiz: return quizzes.itemAt(place.item)
        case SearchField.Fill: return fills.itemAt(place.item)
        case SearchField.Task: return tasks.itemAt(place.item)
        case SearchField.Exercise: return project
        default: return null
        }
    }

    // Quiz
    RowLayout {
        width: parent.width
        spacing: 12
        Heading {
            Layout.fillWidth: true
            Layout.minimumHeight: 40 // as high as "Retry", shown or not
            verticalAlignment: Text.AlignVCenter
            text: qsTr("Quiz")
        }
        Text {
            objectName: "quizStatus"
            text: attempt.complete
                  ? qsTr("Score %1/%2").arg(attempt.score).arg(attempt.total)
                  : qsTr("%1/%2 answered").arg(attempt.answered).arg(attempt.total)
            color: TokensX.t.textMuted
            font.pixelSize: Typography.label
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        TextButton {
            objectName: "retryButton"
            visible: attempt.answered > 0
            text: qsTr("Retry")
            onClicked: attempt.retry()
        }
    }

    Repeater {
        id: quizzes
        model: practice.day ? practice.day.quiz : []
        QuizCard {
            required property var modelData
            required property int index
            objectName: "quizCard" + index
            width: parent.width
            n: index + 1
            quiz: modelData
            picked: attempt.picks[index] ?? -1
            // `||` rather than `??`: compiled by Qt 6.4, `??` loses the binding's dependency on
            // `orders` while the list is empty (an order, when there is one, is never falsy).
            order: attempt.orders[index] || []
            correct: picked >= 0 && attempt.isRight(index)
            onPick: option => attempt.pick(index, option)
        }
    }

    QuizSummary {
        objectName: "quizSummary"
        visible: attempt.total > 0 && attempt.complete
        width: parent.width
        quiz: practice.day ? practice.day.quiz : []
        picks: attempt.picks
        best: practice.day && practice.appState && practice.appState.progress.hasBest(practice.day.number)
              ? practice.appState.progress.best(practice.day.number) : -1
        onRetryMissed: attempt.retryMissed()
        onRetryAll: attempt.retry()
    }

    // Fill in the code
    Column {
        objectName: "fillBlock"
        visible: fills.count > 0
        width: parent.width
        spacing: 4
        Heading { text: qsTr("Fill in the code") }
        Text {
            width: parent.width
            text: qsTr("Type the missing code, then press Check.")
            color: TokensX.t.textMuted
            font.pixelSize: Typography.body
            wrapMode: Text.Wrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
    Repeater {
        id: fills
        model: practice.day ? practice.day.fill : []
        FillCard {
            required property var modelData
            required property int index
            objectName: "fillCard" + index
            width: parent.width
            n: index + 1
            fill: modelData
            appState: practice.appState
            dayNumber: practice.day ? practice.day.number : 0
            fillIndex: index
        }
    }

    // Practice tasks
    Repeater {
        id: tasks
        model: practice.day ? practice.day.tasks.length : 0
        TaskCard {
            objectName: "taskCard" + index
            width: parent.width
            appState: practice.appState
            day: practice.day
        }
    }

    // Mini project
    ProjectCard {
        id: project
        objectName: "project"
        width: parent.width
        appState: practice.appState
        day: practice.day
    }

    ResetDayButton {
        appState: practice.appState
        dayNumber: practice.day ? practice.day.number : 0
    }
}
