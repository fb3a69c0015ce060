pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QuorvelPath

// One practice task: title with its solved mark, scenario, steps, the code editor whose text is
// stored as the task's draft on every change, "Check my code" with each checklist item's verdict,
// the learner's own ticks, hints, the reference solution and the solved switch. Switches live as
// long as the card; the draft, the ticks and the
// solved mark live in the store.
Item {
    id: card

    required property AppState appState
    required property var day
    required property int index

    readonly property var task: day.tasks[index]
    readonly property bool solved: appState ? appState.progress.isTaskSolved(day.number, index) : false

    // 0-based indices of the ticked "Check your work" items, kept with the day's work.
    property var checked: []
    property bool showHints: false
    property bool showSolution: false
    readonly property alias editor: editor

    function setTicked(item, on) {
        const rest = checked.filter(i => i !== item)
        checked = on ? rest.concat([item]) : rest
        if (appState) {
            const ticks = appState.work(day.number, "ticks") || {}
            ticks[String(index)] = checked
            appState.saveWork(day.number, "ticks", ticks)
        }
    }
    // An open comparison is kept with the day's work too: the page made anew for another window
    // width (or after a restart) shows it again.
    function setShowSolution(on) {
        showSolution = on
        if (!appState)
            return
        const open = (appState.work(day.number, "compare") || []).filter(i => i !== index)
        appState.saveWork(day.number, "compare", on ? open.concat([index]) : open)
    }
    function keptTicks() {
        const ticks = appState ? appState.work(day.number, "ticks") : undefined
        const kept = ticks ? ticks[String(index)] : undefined
        return Array.isArray(kept) ? kept.filter(i => i >= 0 && i < task.checks.length) : []
    }

    implicitWidth: 400
    implicitHeight: content.implicitHeight

    CardBox { anchors.fill: parent }

    Column {
        id: content
        width: parent.width
        padding: 16
        spacing: 10
        readonly property real innerWidth: width - 2 * padding

        RowLayout {
            width: content.innerWidth
            spacing: 8
            Heading {
                objectName: "taskTitle"
                Layout.fillWidth: true
                text: qsTr("Practice task %1: %2").arg(card.index + 1).arg(card.task.title)
            }
            Icon {
                objectName: "solvedMark"
                visible: card.solved
                Layout.alignment: Qt.AlignTop
                name: "check_circle"
                size: 24
                color: TokensX.t.success
                label: qsTr("Solved")
            }
        }

        ProseText {
            width: content.innerWidth
            source: card.task.scenario
            color: TokensX.t.textBody
            font.pixelSize: Typography.body
        }

        Heading { level: 2; text: qsTr("Steps") }
        Column {
            width: content.innerWidth
            spacing: 6
            Repeater {
                model: card.task.steps
                InlineText {
                    required property string modelData
                    required property int index
                    width: content.innerWidth
                    source: (index + 1) + ". " + modelData
                    color: TokensX.t.textBody
                    font.pixelSize: Typography.body
                }
            }
        }

        Heading { level: 2; text: qsTr("Your code") }
        TaskEditor {
            id: editor
            objectName: "editor"
            width: content.innerWidth
            placeholderText: qsTr("Write your solution here (it's saved automatically), then run it with npx quorvel test.")
            appState: card.appState
            day: card.day.number
            index: card.index
            problems: checks.checker
            // Another task's draft: the card's own switches start afresh, its ticks as kept.
            onLoaded: {
                card.checked = card.keptTicks()
                card.showHints = false
                card.showSolution = (card.appState ? card.appState.work(card.day.number, "compare") || [] : []).indexOf(card.index) >= 0
                checks.checker.clear()
            }
            onCheckRequested: checks.run()
            onProblemRequested: forward => checks.goToNext(forward)
        }
        CheckPanel {
            id: checks
            width: content.innerWidth
            editor: card.editor
            day: card.day
            task: card.index
            // The checklist below shows each item's verdict.
            showItems: false
            offerSolved: !card.solved
            onMarkSolved: markSolvedButton.clicked()
        }

        Heading { level: 2; text: qsTr("Check your work") }
        TaskChecklist {
            width: content.innerWidth
            itemTexts: card.task.checks
            checkedItems: card.checked
            checker: checks.checker
            onTicked: (item, on) => card.setTicked(item, on)
            onProblemActivated: problem => checks.goTo(problem)
        }

        Flow {
            width: content.innerWidth
            spacing: 8
            OutlinedButton {
                objectName: "hintsButton"
                visible: card.task.hints.length > 0
                text: card.showHints ? qsTr("Hide hints") : qsTr("Show hints")
                labels: [qsTr("Hide hints"), qsTr("Show hints")]
                iconName: "tips_and_updates"
                onClicked: card.showHints = !card.showHints
            }
            OutlinedButton {
                objectName: "referenceButton"
                text: card.showSolution ? qsTr("Hide reference solution") : qsTr("Compare with reference solution")
                labels: [qsTr("Hide reference solution"), qsTr("Compare with reference solution")]
                iconName: card.showSolution ? "visibility_off" : "lightbulb_outline"
                onClicked: card.setShowSolution(!card.showSolution)
            }
            // The two buttons swap; the focus moves to the one that takes the other's place.
            FilledButton {
                id: markSolvedButton
                objectName: "markSolvedButton"
                visible: !card.solved
                text: qsTr("Mark solved")
                labels: [qsTr("Mark solved"), qsTr("Solved")]
                iconName: "check"
                onClicked: {
                    card.appState.toggleTask(card.day.number, card.index)
                    solvedButton.forceActiveFocus(Qt.TabFocusReason)
                }
            }
            OutlinedButton {
                id: solvedButton
                objectName: "solvedButton"
                visible: card.solved
                text: qsTr("Solved")
                labels: [qsTr("Mark solved"), qsTr("Solved")]
                iconName: "check_circle"
                iconColor: TokensX.t.success
                onClicked: {
                    card.appState.toggleTask(card.day.number, card.index)
                    markSolvedButton.forceActiveFocus(Qt.TabFocusReason)
                }
            }
        }

        TaskHelpRow {
            objectName: "taskHelpRow"
            width: content.innerWidth
            appState: card.appState
            dayNumber: card.day.number
            index: card.index
            taskTitle: card.task.title
            editor: card.editor
        }

        Column {
            objectName: "hints"
            visible: card.showHints
            width: content.innerWidth
            spacing: 4
            Repeater {
                model: card.showHints ? card.task.hints : []
                InlineText {
                    required property string modelData
                    width: content.innerWidth
                    source: "• " + modelData
                    color: TokensX.t.textBody
                    font.pixelSize: Typography.body
                }
            }
        }

        // The draft beside the reference solution, compared only while shown.
        CompareView {
            objectName: "referenceCompare"
            visible: card.showSolution
            width: content.innerWidth
            draft: card.showSolution ? editor.exactText : ""
            reference: card.showSolution ? card.task.solution : ""
        }
    }
}
