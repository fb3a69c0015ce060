pragma ComponentBehavior: Bound
import QtQuick
import QuorvelPath

// One quiz question: "n. question", its options coloured by the answer once one is picked, and
// the explanation after an answer. Emits `pick` with the index of a tapped option.
Item {
    id: card

    required property int n
    required property var quiz
    // The option chosen for this question, -1 while unanswered.
    property int picked: -1
    // The order in which the options are shown, as option indices; empty: as in the course.
    property var order: []
    signal pick(int option)

    readonly property bool answered: picked >= 0
    // The picked option is the right one: judged by whoever holds the answer (the quiz attempt,
    // the review session).
    property bool correct: false

    // Puts the keyboard on the first option.
    function takeFocus() {
        const first = nextItemInFocusChain(true)
        if (first)
            first.forceActiveFocus(Qt.TabFocusReason)
    }

    implicitHeight: content.implicitHeight
    implicitWidth: 400

    CardBox { anchors.fill: parent }

    Column {
        id: content
        width: parent.width
        padding: 16
        spacing: 10

        InlineText {
            id: question
            width: content.width - 2 * content.padding
            source: card.n + ". " + card.quiz.q
            color: TokensX.t.textStrong
            font.pixelSize: Typography.body
            font.weight: Font.Medium
        }

        // The options form one radio group, named by its question.
        Column {
            objectName: "options"
            width: content.width - 2 * content.padding
            spacing: 10
            Accessible.role: Accessible.Grouping
            Accessible.name: InlineMarkup.spoken(card.quiz.q)
            Repeater {
                model: card.quiz.options.length
                QuizOption {
                    required property int index
                    // The option shown at this place: the answer is judged by its index whatever the order.
                    readonly property int option: card.order.length === card.quiz.options.length ? card.order[index] : index
                    objectName: "option" + option
                    readonly property bool isAnswer: option === card.quiz.answer
                    readonly property bool isPicked: option === card.picked

                    width: parent.width
                    text: card.quiz.options[option]
                    tappable: !card.answered
                    boxColor: !card.answered ? "transparent"
                            : isAnswer ? TokensX.t.successSoft
                            : isPicked ? TokensX.t.errorSoft : "transparent"
                    textColor: !card.answered ? TokensX.t.textBody
                             : isAnswer ? TokensX.t.success
                             : isPicked ? TokensX.t.error : TokensX.t.textMuted
                    verdict: !card.answered ? ""
                           : isAnswer && isPicked ? qsTr("your answer, right")
                           : isAnswer ? qsTr("the right answer")
                           : isPicked ? qsTr("your answer, wrong") : ""
                    mark: !card.answered ? "" : isAnswer ? "\u2713" : isPicked ? "\u2717" : ""
                    picked: isPicked
                    // Its place in the group, which a screen reader says after the name: Qt's
                    // accessibility bridge passes on no group membership of its own.
                    Accessible.description: qsTr("%1 of %2").arg(index + 1).arg(card.quiz.options.length)
                    onTap: card.pick(option)
                }
            }
        }

        // Announced as it appears; hidden, it says nothing.
        InlineText {
            objectName: "verdict"
            visible: card.answered
            width: content.width - 2 * content.padding
            source: (card.correct ? qsTr("Correct.") : qsTr("Not quite.")) + (card.quiz.why !== "" ? " " + card.quiz.why : "")
            color: TokensX.t.textBody
            font.pixelSize: Typography.body
            Accessible.role: Accessible.AlertMessage
            Accessible.name: visible ? InlineMarkup.spoken(source) : ""
        }
    }
}
