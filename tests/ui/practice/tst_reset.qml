import QtQuick
import QtQuick.Controls
import QtTest
import QuorvelPath

// Starting again: a task, a day, the whole course. Each asks first, naming what goes; a day and
// the course are backed up before anything is removed. And a task copied to ask for help.
Item {
    id: root
    width: 900
    height: 3000

    Component {
        id: practiceComponent
        Practice { width: 900; height: 3000 }
    }
    Component { id: menuComponent; MoreMenu {} }
    Component { id: careComponent; DataCare {} }
    Component { id: spyComponent; SignalSpy {} }

    TestCase {
        id: testCase
        name: "Reset"
        when: windowShown

        PracticeFixture { id: fixture; testCase: testCase }

        function practiceOn(state) {
            state.select(1)
            const page = createTemporaryObject(practiceComponent, root, { day: state.day, appState: state })
            waitForRendering(page)
            return page
        }
        function typeInto(card, text) {
            fixture.find(card, "editor").area.forceActiveFocus()
            for (const ch of text) {
                if (ch === "\n")
                    keyClick(Qt.Key_Return)
                else
                    keyClick(ch)
            }
        }
        // The kinds of the backups beside the state's store ("before-reset", …).
        function backupKinds(state) {
            const care = createTemporaryObject(careComponent, root, { appState: state })
            const listed = createTemporaryObject(spyComponent, root, { target: care, signalName: "backupsListed" })
            care.listBackups()
            listed.wait(5000)
            let kinds = []
            for (let i = 0; i < care.backups.count; ++i)
                kinds.push(care.backups.data(care.backups.index(i, 0), BackupListModel.KindRole))
            return kinds
        }
        function opened(dialog) {
            verify(dialog !== null)
            tryCompare(dialog, "opened", true)
            return dialog
        }

        function test_resetTaskNamesWhatGoesAndCanBeCancelled() {
            const state = fixture.loadedState(root)
            const page = practiceOn(state)
            const card = fixture.find(page, "taskCard0")
            typeInto(card, "a()\nb()")
            mouseClick(fixture.find(card, "markSolvedButton"))
            verify(state.progress.isTaskSolved(1, 0))

            mouseClick(fixture.find(card, "resetTaskButton"))
            const row = fixture.find(card, "taskHelpRow")
            let dialog = opened(row.resetDialog)
            compare(dialog.message, "This removes your code (2 lines) and its solved mark from “Write it”. It cannot be undone.")
            dialog.reject()
            tryCompare(dialog, "visible", false)
            verify(state.progress.isTaskSolved(1, 0))
            compare(state.draft(1, 0), "a()\nb()")

            mouseClick(fixture.find(card, "resetTaskButton"))
            dialog = opened(row.resetDialog)
            dialog.accept()
            verify(!state.progress.isTaskSolved(1, 0))
            compare(state.draft(1, 0), "")
            compare(fixture.find(card, "editor").text, "")
            fixture.waitForStored(state, "draft.1.0", "")
            // The other task is untouched.
            compare(state.draft(1, 1), "")
        }

        function test_resetDayBacksUpThenClearsItsWork() {
            const state = fixture.loadedState(root)
            const page = practiceOn(state)
            for (const [q, o] of [[0, 1], [1, 0], [2, 0]])
                mouseClick(fixture.find(fixture.find(page, "quizCard" + q), "option" + o))
            compare(state.progress.best(1), 2)
            typeInto(fixture.find(page, "taskCard1"), "mine()")
            mouseClick(fixture.find(fixture.find(page, "taskCard1"), "markSolvedButton"))
            const fill = fixture.find(page, "fillCard0")
            fill.answer.text = "foo()"
            fill.check()
            state.toggleDone(1)

            // From the keyboard: the button sits below the page's fold.
            const button = fixture.find(page, "resetDayButton")
            button.forceActiveFocus()
            keyClick(Qt.Key_Space)
            const dialog = opened(button.dialog)
            compare(dialog.title, "Reset day 1?")
            dialog.accept()

            compare(state.progress.best(1), -1)
            verify(!state.progress.isTaskSolved(1, 1))
            compare(state.draft(1, 1), "")
            verify(state.progress.isDone(1), "the completed mark stays")
            compare(page.attempt.answered, 0)
            compare(fill.answer.text, "")
            compare(fill.result, null)
            compare(state.learning.deckSize, 4, "review cards stay: three questions and a fill-in")
            verify(backupKinds(state).indexOf("before-reset") >= 0)
        }

        function test_startTheCourseOverFromTheMenu() {
            const state = fixture.loadedState(root)
            state.toggleDone(1)
            state.saveDraft(1, 0, "kept in the backup")
            state.learning.answerQuiz(1, 0, false)
            state.learning.dailyLimit = 35
            const more = createTemporaryObject(menuComponent, root, { appState: state, x: 800 })
            more.openMenu()
            tryCompare(more.menu, "opened", true)
            const item = fixture.find(more.menu.contentItem, "startOverMenuItem")
            item.triggered()
            const dialog = opened(more.dataActions.startOverDialog)
            compare(dialog.title, "Start the course over?")
            // Nothing is removed before the learner agrees.
            verify(state.progress.isDone(1))
            dialog.accept()
            tryVerify(() => !state.progress.isDone(1), 5000, "the course starts over")
            compare(state.draft(1, 0), "")
            compare(state.learning.deckSize, 0)
            compare(state.learning.dailyLimit, 35, "the daily limit is a setting, not progress")
            verify(backupKinds(state).indexOf("before-start-over") >= 0)
        }

        function test_copyForAQuestionPutsTheTaskAndCodeOnTheClipboard() {
            const state = fixture.loadedState(root)
            const page = practiceOn(state)
            const card = fixture.find(page, "taskCard0")
            typeInto(card, "await go()")
            mouseClick(fixture.find(card, "copyQuestionButton"))
            const copied = practiceSupport.clipboardText()
            compare(copied.indexOf("## Day 1: One\n\n### Practice task 1: Write it\n\nScenario zero.\n\n### My code\n\n```ts\nawait go()\n```\n\n### Check results\n\n"), 0, copied)
            verify(copied.indexOf("- c1 (to check yourself)\n") > 0, copied)
        }
    }
}
