pragma ComponentBehavior: Bound
import QtQuick
import QuorvelPath

// "Check my code" under a code editor: the button (Ctrl+Enter in the editor does the same), the
// outcome, the checklist items with their verdicts (`showItems`; a task card marks its own
// checklist instead), the diagnostics, and the type check's state. A failed item or diagnostic
// that names a line puts the caret there when activated. When everything passes and the task
// is not solved yet, "Mark solved" is offered (`offerSolved`); marking stays the learner's
// decision. The checker works out everything; this only shows it.
Column {
    id: panel

    required property TaskEditor editor
    property var day
    property int task: -1
    property bool showItems: true
    property bool offerSolved: false
    readonly property alias checker: checker

    signal markSolved()

    // Checks now (the button, Ctrl+Enter).
    function run() { checker.run() }

    // Puts the caret on problem `problem` and shows its message there.
    function goTo(problem) {
        if (problem < 0)
            return
        editor.showProblem(problem)
    }
    // F8 and Shift+F8 from the editor.
    function goToNext(forward) {
        const at = editor.area.cursorPosition
        const shown = editor.shownProblem
        goTo(forward ? checker.nextProblem(at, shown) : checker.previousProblem(at, shown))
    }

    spacing: 8

    CodeChecker {
        id: checker
        document: panel.editor.area.textDocument
        day: panel.day
        task: panel.task
    }

    Flow {
        width: panel.width
        spacing: 12
        FilledButton {
            objectName: "checkCodeButton"
            text: qsTr("Check my code")
            iconName: "done_all"
            Accessible.description: qsTr("Ctrl+Enter in the editor. F8 and Shift+F8 move to the next and previous problem.")
            onClicked: panel.run()
        }
        Text {
            objectName: "typeCheckText"
            visible: text !== ""
            height: 40
            width: Math.min(implicitWidth, panel.width)
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.Wrap
            text: checker.typeCheckText
            color: TokensX.t.textMuted
            font.pixelSize: Typography.caption
        }
    }

    // The outcome, told by a tick or a cross as well as by colour. A screen reader hears the
    // whole announcement when a check is complete.
    Rectangle {
        objectName: "checkSummary"
        visible: checker.active
        width: panel.width
        height: Math.max(summaryText.implicitHeight, solveButton.visible ? solveButton.height : 0) + 16
        radius: 8
        color: checker.allPass ? TokensX.t.successSoft : TokensX.t.errorSoft
        Text {
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            text: checker.allPass ? "\u2713" : "\u2717"
            color: summaryText.color
            font.pixelSize: 16
            font.weight: Font.Bold
            Accessible.ignored: true
        }
        Text {
            id: summaryText
            objectName: "checkSummaryText"
            x: 36
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - x - 12 - (solveButton.visible ? solveButton.width + 12 : 0)
            wrapMode: Text.Wrap
            text: checker.summary
            color: checker.allPass ? TokensX.t.success : TokensX.t.error
            font.pixelSize: Typography.body
            font.weight: Font.DemiBold
            Accessible.role: Accessible.AlertMessage
            Accessible.name: checker.announcement
        }
        FilledButton {
            id: solveButton
            objectName: "checkMarkSolvedButton"
            visible: checker.allPass && panel.offerSolved
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Mark solved")
            iconName: "check"
            onClicked: panel.markSolved()
        }
    }

    Column {
        objectName: "checkItems"
        visible: panel.showItems && checker.active
        width: panel.width
        spacing: 4
        Repeater {
            model: panel.showItems ? checker.items : []
            CheckResultRow {
                required property var modelData
                required property int index
                objectName: "checkItem" + index
                width: panel.width
                text: modelData.text
                verdict: modelData.state
                where: modelData.line > 0 ? qsTr("Line %1: %2").arg(modelData.line).arg(modelData.why) : ""
                onActivated: panel.goTo(modelData.problem)
            }
        }
    }

    Column {
        objectName: "checkDiagnostics"
        visible: checker.active && checker.diagnostics.length > 0
        width: panel.width
        spacing: 2
        Repeater {
            model: checker.active ? checker.diagnostics : []
            CheckResultRow {
                required property var modelData
                required property int index
                objectName: "checkDiagnostic" + index
                width: panel.width
                verdict: "problem"
                text: modelData.message
                where: qsTr("Line %1").arg(modelData.line)
                onActivated: panel.goTo(modelData.problem)
            }
        }
    }
}
