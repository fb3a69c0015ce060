pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QuorvelPath

// One fill-in exercise: "n. prompt", the code with its gap, an answer field with "Check" and
// "Show answer", the verdict of the last check, and the accepted answer on request. With a state,
// the typed answer, its verdict and whether it was solved are kept with the day's work and shown
// again when the card is made.
Item {
    id: card

    required property int n
    required property var fill

    // Where a check is reported and the answer kept (see FillAttempt). Optional.
    property AppState appState: null
    property int dayNumber: 0
    property int fillIndex: -1
    // False where something else records the answer (the review page): checks are only judged.
    property bool records: true

    FillAttempt {
        id: attempt
        appState: card.appState
        fill: card.fill
        day: card.dayNumber
        index: card.fillIndex
        records: card.records
        onTextChanged: if (field.text !== text) field.text = text
        onChecked: right => card.checked(right)
        onWasReset: card.showAnswer = false
    }
    readonly property alias attempt: attempt
    // The verdict of the last check: null while none is shown, else true (right) or false.
    readonly property var result: attempt.result
    property bool showAnswer: false
    readonly property alias answer: field

    signal checked(bool right)

    // Judges the text in the field.
    function check() { attempt.check() }
    // Puts the keyboard in the answer field.
    function takeFocus() { field.forceActiveFocus(Qt.TabFocusReason) }

    implicitWidth: 400
    implicitHeight: content.implicitHeight

    CardBox { anchors.fill: parent }

    Column {
        id: content
        width: parent.width
        padding: 16
        spacing: 12
        readonly property real innerWidth: width - 2 * padding

        InlineText {
            width: content.innerWidth
            source: card.n + ". " + card.fill.prompt
            color: TokensX.t.textStrong
            font.pixelSize: Typography.body
            font.weight: Font.Medium
        }

        CodeBlock {
            code: card.fill.code
            availableWidth: content.innerWidth
        }

        RowLayout {
            width: content.innerWidth
            spacing: 8
            AnswerField {
                id: field
                objectName: "answerField"
                Layout.fillWidth: true
                // Named by what it shows (voice control users say the label), and told apart
                // from the other cards' fields by its description (set once made: the field
                // gives its placeholder as the description while it is being made).
                label: qsTr("Your answer for ____")
                Component.onCompleted: Accessible.description = qsTr("Exercise %1").arg(card.n)
                onAccepted: card.check()
                // A verdict belongs to the text it judged: the first edit removes it.
                onTextChanged: attempt.text = text
            }
            FilledButton {
                objectName: "checkButton"
                text: qsTr("Check")
                onClicked: card.check()
            }
            TextButton {
                objectName: "answerButton"
                text: card.showAnswer ? qsTr("Hide answer") : qsTr("Show answer")
                labels: [qsTr("Hide answer"), qsTr("Show answer")]
                onClicked: card.showAnswer = !card.showAnswer
            }
        }

        Rectangle {
            id: verdict
            objectName: "verdictBox"
            visible: card.result !== null
            width: content.innerWidth
            height: verdictText.implicitHeight + 20
            radius: 8
            color: card.result === true ? TokensX.t.successSoft : TokensX.t.errorSoft
            // Right and wrong are told by a tick or a cross too, not by colour alone.
            Text {
                id: verdictMark
                x: 12
                y: 8
                text: card.result === true ? "\u2713" : "\u2717"
                color: verdictText.color
                font.pixelSize: 16
                font.weight: Font.Bold
                Accessible.ignored: true
            }
            InlineText {
                id: verdictText
                objectName: "verdictText"
                x: 36
                y: 10
                width: parent.width - 48
                source: card.result === true ? qsTr("Correct. ") + card.fill.why
                      : attempt.hint !== "" ? attempt.hint
                      : qsTr("Not yet. Check the lesson and try again.")
                color: card.result === true ? TokensX.t.success : TokensX.t.error
                font.pixelSize: Typography.body
                Accessible.role: Accessible.AlertMessage
                // Hidden, the alert says nothing (no stale verdict before a check).
                Accessible.name: verdict.visible ? InlineMarkup.spoken(source) : ""
            }
        }

        Column {
            visible: card.showAnswer
            width: content.innerWidth
            spacing: 4
            Text {
                objectName: "answerLine"
                width: parent.width
                text: qsTr("Answer: ") + card.fill.firstAnswer
                color: TokensX.t.success
                font.family: AppFonts.monoFamily
                font.pointSize: 13.5 * 0.75
                lineHeight: 1.45
                wrapMode: Text.Wrap
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            InlineText {
                objectName: "answerWhy"
                visible: card.fill.why !== ""
                width: parent.width
                source: card.fill.why
                color: TokensX.t.textMuted
                font.pixelSize: Typography.body
            }
        }
    }
}
