import QtQuick
import QuorvelPath

// The end of a quiz pass: the score, the best so far, the questions missed with their right
// answers, and the two ways to go again.
Item {
    id: summary
    objectName: "quizSummary"
    // The day's questions and, per question, the picked option (-1 while unanswered).
    property var quiz: []
    property var picks: []
    // The best score stored for the day, -1 without one.
    property int best: -1

    readonly property int total: quiz.length
    readonly property int score: picks.filter((p, q) => q < quiz.length && p === quiz[q].answer).length
    // The questions answered wrong, by index.
    readonly property var missed: picks.map((p, q) => p >= 0 && q < quiz.length && p !== quiz[q].answer ? q : -1)
                                       .filter(q => q >= 0)

    signal retryMissed()
    signal retryAll()

    implicitWidth: 400
    implicitHeight: content.implicitHeight
    Accessible.role: Accessible.Grouping
    Accessible.name: qsTr("Quiz summary")

    CardBox { anchors.fill: parent }

    Column {
        id: content
        width: parent.width
        padding: 16
        spacing: 10
        readonly property real innerWidth: width - 2 * padding

        Row {
            spacing: 16
            Text {
                objectName: "summaryScore"
                text: qsTr("Score %1/%2").arg(summary.score).arg(summary.total)
                color: TokensX.t.textStrong
                font.pixelSize: 18
                font.weight: Font.DemiBold
                // Announced when the pass completes and the summary appears.
                Accessible.role: Accessible.AlertMessage
                Accessible.name: summary.visible ? text + ". " + (summary.missed.length === 0 ? qsTr("Every answer right.")
                                 : summary.missed.length === 1 ? qsTr("1 question missed.")
                                 : qsTr("%1 questions missed.").arg(summary.missed.length)) : ""
            }
            Text {
                objectName: "summaryBest"
                visible: summary.best >= 0
                anchors.baseline: parent.children[0].baseline
                text: qsTr("Best %1/%2").arg(summary.best).arg(summary.total)
                color: TokensX.t.textMuted
                font.pixelSize: 14
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        Text {
            visible: summary.missed.length === 0
            width: content.innerWidth
            text: qsTr("Every answer right.")
            color: TokensX.t.success
            font.pixelSize: 14
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Column {
            objectName: "missedList"
            visible: summary.missed.length > 0
            width: content.innerWidth
            spacing: 8
            Text {
                text: summary.missed.length === 1 ? qsTr("1 question missed:")
                                                           : qsTr("%1 questions missed:").arg(summary.missed.length)
                color: TokensX.t.textBody
                font.pixelSize: 14
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Repeater {
                model: summary.missed
                Column {
                    id: missedItem
                    required property int modelData
                    readonly property var question: summary.quiz[modelData]
                    width: parent.width
                    spacing: 2
                    Accessible.role: Accessible.StaticText
                    Accessible.name: question.Accessible.name + " " + answer.Accessible.name
                    // Inline code is set as code, and read without its backticks.
                    InlineText {
                        id: question
                        objectName: "missedQuestion"
                        width: parent.width
                        source: (missedItem.modelData + 1) + ". " + missedItem.question.q
                        color: TokensX.t.textBody
                        font.pixelSize: Typography.body
                        Accessible.ignored: true
                    }
                    InlineText {
                        id: answer
                        objectName: "missedAnswer"
                        width: parent.width
                        leftPadding: 16
                        source: qsTr("Right answer: %1").arg(missedItem.question.options[missedItem.question.answer])
                        color: TokensX.t.success
                        font.pixelSize: Typography.body
                        Accessible.ignored: true
                    }
                }
            }
        }

        Flow {
            width: content.innerWidth
            spacing: 8
            FilledButton {
                objectName: "retryMissedButton"
                visible: summary.missed.length > 0
                text: qsTr("Retry the ones I missed")
                iconName: "replay"
                onClicked: summary.retryMissed()
            }
            OutlinedButton {
                objectName: "retryAllButton"
                text: qsTr("Retry")
                iconName: "shuffle"
                onClicked: summary.retryAll()
            }
        }
    }
}
