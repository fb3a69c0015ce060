import QtQuick
import QuorvelPath

// The cards due today, one at a time, asked as the practice tab asks them; then what is due next.
// The list is taken when the page opens, so a card answered here does not come back today.
SubPage {
    id: page
    objectName: "reviewPage"
    required property AppState appState
    readonly property Learning learning: appState?.learning ?? null

    property var cards: []
    property int at: 0
    property bool answered: false
    readonly property var current: at < cards.length ? cards[at] : null
    readonly property bool finished: at >= cards.length

    heading: qsTr("Review")

    function next() {
        answered = false
        at = at + 1
        content.forceActiveFocus()
    }

    Component.onCompleted: {
        learning.refresh()
        cards = learning.dueCards()
        content.forceActiveFocus()
    }

    PageColumn {
        id: content
        anchors.fill: parent
        focus: true
        Keys.onEscapePressed: page.back()

        Text {
            objectName: "reviewPosition"
            visible: !page.finished
            width: parent.width
            text: page.current
                  ? qsTr("Card %1 of %2 · Day %3: %4").arg(page.at + 1).arg(page.cards.length)
                        .arg(page.current.day).arg(page.current.dayTitle)
                  : ""
            color: TokensX.t.textMuted
            font.pixelSize: 13
            wrapMode: Text.Wrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Loader {
            id: cardLoader
            objectName: "reviewCardLoader"
            width: parent.width
            active: !page.finished
            visible: active
            // A fresh card per position, so nothing of the previous answer stays.
            sourceComponent: page.current === null ? null
                           : page.current.kind === "quiz" ? quizCard : fillCard
        }

        FilledButton {
            objectName: "nextCardButton"
            visible: page.answered && !page.finished
            text: page.at + 1 < page.cards.length ? qsTr("Next card") : qsTr("Finish")
            iconName: "arrow_forward"
            onClicked: page.next()
        }

        Column {
            objectName: "reviewDone"
            visible: page.finished
            width: parent.width
            spacing: 8
            Heading {
                text: page.cards.length > 0 ? qsTr("Review done") : qsTr("Nothing to review")
            }
            Text {
                objectName: "nextDueLine"
                width: parent.width
                // Read again whenever the deck changes.
                text: page.learning && page.learning.deckSize >= 0 ? page.learning.nextDueText() : ""
                color: TokensX.t.textBody
                font.pixelSize: 15
                wrapMode: Text.Wrap
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            OutlinedButton {
                objectName: "reviewBackButton"
                text: qsTr("Back to the course")
                iconName: "arrow_back"
                onClicked: page.back()
            }
        }
    }

    Component {
        id: quizCard
        QuizCard {
            objectName: "reviewQuizCard"
            width: cardLoader.width
            n: page.at + 1
            quiz: page.current.quiz
            onPick: option => {
                if (picked >= 0)
                    return
                picked = option
                page.learning.answerQuiz(page.current.day, page.current.index, option === quiz.answer)
                page.answered = true
            }
        }
    }
    Component {
        id: fillCard
        FillCard {
            objectName: "reviewFillCard"
            width: cardLoader.width
            n: page.at + 1
            fill: page.current.fill
            learning: page.learning
            dayNumber: page.current.day
            fillIndex: page.current.index
            onChecked: page.answered = true
        }
    }
}
