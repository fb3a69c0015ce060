pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QuorvelPath

// The day's mini project in a card like a practice task's: what to build and its steps, the
// solution shown on request, then the learner's code with its check, the comparison with the
// reference solution and "Mark solved".
Item {
    id: card
    required property AppState appState
    required property var day
    readonly property var exercise: day ? day.exercise : null
    readonly property alias work: work
    // Lives as long as the practice page: hidden again on another day's page.
    property bool showSolution: false

    // Opened from a search, the card gives the keyboard to its first control.
    function takeFocus() { solutionButton.forceActiveFocus(Qt.TabFocusReason) }

    implicitWidth: 400
    implicitHeight: content.implicitHeight

    CardBox { anchors.fill: parent }

    Column {
        id: content
        width: parent.width
        padding: 16
        spacing: 12
        readonly property real innerWidth: width - 2 * padding

        RowLayout {
            width: content.innerWidth
            spacing: 8
            Heading {
                Layout.fillWidth: true
                text: qsTr("Mini project")
            }
            Icon {
                objectName: "projectSolvedMark"
                visible: work.solved
                Layout.alignment: Qt.AlignTop
                name: "check_circle"
                size: 24
                color: TokensX.t.success
                label: qsTr("Solved")
            }
        }
        ProseText {
            width: content.innerWidth
            source: card.exercise ? card.exercise.task : ""
            color: TokensX.t.textBody
            font.pixelSize: Typography.body
        }
        Column {
            width: content.innerWidth
            spacing: 6
            Repeater {
                model: card.exercise ? card.exercise.steps : []
                InlineText {
                    required property string modelData
                    required property int index
                    width: parent.width
                    source: (index + 1) + ". " + modelData
                    color: TokensX.t.textBody
                    font.pixelSize: Typography.body
                }
            }
        }
        OutlinedButton {
            id: solutionButton
            objectName: "solutionButton"
            text: card.showSolution ? qsTr("Hide solution") : qsTr("Show solution")
            labels: [qsTr("Hide solution"), qsTr("Show solution")]
            iconName: card.showSolution ? "visibility_off" : "lightbulb_outline"
            onClicked: card.showSolution = !card.showSolution
        }
        CodeBlock {
            objectName: "solutionCode"
            visible: card.showSolution
            code: card.exercise ? card.exercise.solution : ""
            availableWidth: content.innerWidth
        }
        ProjectWork {
            id: work
            width: content.innerWidth
            appState: card.appState
            day: card.day
        }
    }
}
