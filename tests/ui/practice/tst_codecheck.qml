import QtQuick
import QtTest
import QuorvelPath

// "Check my code" on a task card and on the mini project, over a course whose task and project
// carry machine rules: the button and Ctrl+Enter, each item's verdict, the caret put on a
// problem, F8, the underlines, the announcement, the refresh once typing pauses, and the type
// check where the machine has it (and where it does not).
Item {
    id: root
    width: 900
    height: 3000

    readonly property string missingAwait:
        "import { test, expect } from 'quorvel';\n" +
        "\n" +
        "test('a saved note shows in the list', async ({ page }) => {\n" +
        "  await page.goto('/notes');\n" +
        "  await page.getByLabel('Title').fill('Milk');\n" +
        "  expect(page.getByText('Milk')).toBeVisible();\n" +
        "});\n"

    Component {
        id: cardComponent
        TaskCard { width: 800 }
    }
    Component {
        id: practiceComponent
        Practice { width: 900; height: 3000 }
    }

    TestCase {
        id: testCase
        name: "CodeCheck"
        when: windowShown

        PracticeFixture { id: fixture; testCase: testCase }

        // A task card of the check course; without the type check unless `typeCheck` is given.
        function makeCard(typeCheck) {
            const state = fixture.loadedState(root, undefined, practiceSupport.checkCourse)
            state.select(1)
            const card = createTemporaryObject(cardComponent, root, { appState: state, day: state.day, index: 0 })
            const checker = fixture.find(card, "editor").problems
            checker.typeCheckFolder = practiceSupport.typeCheckFolder
            checker.typescriptModule = typeCheck === undefined ? practiceSupport.tempDir + "/no-typescript" : typeCheck
            waitForRendering(card)
            return card
        }
        function editorOf(card) { return fixture.find(card, "editor") }
        function checkerOf(card) { return editorOf(card).problems }
        // The 1-based line of a text position in the editor.
        function lineAt(editor, position) { return editor.text.slice(0, position).split("\n").length }

        function test_theButtonMarksEachItemAndTellsTheOutcome() {
            const card = makeCard()
            const checker = checkerOf(card)
            editorOf(card).text = root.missingAwait
            verify(!fixture.find(card, "checkSummary").visible, "nothing is shown before the first check")
            verify(!fixture.find(card, "verdict0").visible)

            mouseClick(fixture.find(card, "checkCodeButton"))
            verify(checker.active)
            const rows = [0, 1, 2, 3].map(i => fixture.find(card, "verdict" + i))
            compare(rows.map(r => r.verdict), ["fail", "pass", "self", "pass"])
            compare(rows[0].where.indexOf("Line 6: "), 0, rows[0].where)
            compare(rows[2].text, "Check it yourself")
            compare(fixture.find(card, "checkSummaryText").text, "2 of 3 checks pass")
            compare(checker.announcement.indexOf("2 of 3 checks pass. Line 6: "), 0, checker.announcement)
            compare(fixture.find(card, "checkSummaryText").Accessible.name, checker.announcement)
            verify(!fixture.find(card, "checkMarkSolvedButton").visible)
            compare(fixture.find(card, "typeCheckText").text,
                    "The type check is not available on this computer (it needs the nodejs and node-typescript packages).")

            // The failed item puts the caret on its line.
            const editor = editorOf(card)
            editor.area.cursorPosition = 0
            mouseClick(rows[0])
            verify(editor.area.activeFocus)
            compare(lineAt(editor, editor.area.cursorPosition), 6)

            // Its span is underlined in the error colour, where the text stands.
            const underline = findChild(editor, "underline0")
            waitForRendering(editor)
            verify(underline !== null && underline.visible && underline.width > 0)
            verify(Qt.colorEqual(underline.color, TokensX.t.error))
            const at = editor.area.positionToRectangle(checker.problemStart(0))
            verify(Math.abs(underline.x - at.x) < 0.5, underline.x + " for " + at.x)
            verify(Math.abs(underline.y - (at.y + at.height - 2)) < 1.5, underline.y + " for " + JSON.stringify(at))
        }

        function test_ctrlEnterChecksAndF8MovesBetweenProblems() {
            const card = makeCard()
            const editor = editorOf(card)
            const checker = checkerOf(card)
            editor.text = root.missingAwait.replace("await page.goto('/notes');", "await page.waitForTimeout(500);")
            editor.area.forceActiveFocus()
            editor.area.cursorPosition = 0
            keyClick(Qt.Key_Return, Qt.ControlModifier)
            verify(checker.active, "Ctrl+Enter checks")
            compare(editor.text.split("\n").length, root.missingAwait.split("\n").length, "and inserts no line")
            verify(checker.problemCount >= 2, "the pause and the missing await: " + checker.problemCount)

            const lines = []
            for (let i = 0; i < checker.problemCount; ++i) {
                keyClick(Qt.Key_F8)
                compare(editor.area.cursorPosition, checker.problemStart(i), "F8 goes to problem " + i)
                lines.push(lineAt(editor, editor.area.cursorPosition))
            }
            compare(lines[0], 4, "the fixed pause comes first")
            compare(lines[lines.length - 1], 6, "the missing await last")
            for (let i = 1; i < lines.length; ++i)
                verify(lines[i] >= lines[i - 1], "problems in text order")
            keyClick(Qt.Key_F8)
            compare(editor.area.cursorPosition, checker.problemStart(0), "F8 wraps round to the first")
            keyClick(Qt.Key_F8, Qt.ShiftModifier)
            compare(editor.area.cursorPosition, checker.problemStart(checker.problemCount - 1), "Shift+F8 wraps back")
            compare(editor.shownProblem, checker.problemCount - 1, "its message shows at the underline")
        }

        function test_theResultFollowsTheTextOnceTypingPauses() {
            const card = makeCard()
            const editor = editorOf(card)
            const checker = checkerOf(card)
            editor.text = root.missingAwait
            wait(1000)
            verify(!checker.active, "typing alone starts no check")

            mouseClick(fixture.find(card, "checkCodeButton"))
            compare(fixture.find(card, "verdict0").verdict, "fail")
            // Type the missing await at the start of the assertion's line.
            editor.area.forceActiveFocus()
            editor.area.cursorPosition = editor.text.indexOf("expect(page.getByText")
            for (const ch of "await ")
                keyClick(ch)
            compare(fixture.find(card, "verdict0").verdict, "fail", "not while typing")
            tryCompare(fixture.find(card, "verdict0"), "verdict", "pass", 3000)
            compare(fixture.find(card, "checkSummaryText").text, "All checks pass")
            compare(checker.announcement, "All checks pass.")
            compare(checker.problemCount, 0)
            compare(findChild(editor, "underline0"), null, "no underline left")

            // The solved tick is offered, and marking stays the learner's decision.
            const state = card.appState
            verify(!state.progress.isTaskSolved(1, 0))
            const offer = fixture.find(card, "checkMarkSolvedButton")
            verify(offer.visible)
            mouseClick(offer)
            verify(state.progress.isTaskSolved(1, 0))
            verify(!offer.visible)
        }

        function test_emptyDraftAndHalfTypedCode() {
            const card = makeCard()
            const checker = checkerOf(card)
            mouseClick(fixture.find(card, "checkCodeButton"))
            verify(!checker.allPass, "an empty draft passes nothing")
            compare(fixture.find(card, "verdict1").verdict, "fail")
            editorOf(card).text = "import { test } from 'quorvel';\ntest('x', async ({ page }) => {\n  await page.getByLabel('T'\n"
            checker.run()
            verify(checker.problemCount > 0)
            verify(checker.diagnostics.length > 0, "the syntax error is named")
            compare(fixture.find(card, "typeCheckText").text, "", "no type check of code that does not parse")
        }

        // As a learner does it, on the practice page, with the keyboard only.
        function test_aMissingAwaitIsFoundAndTheFixIsSeen() {
            const state = fixture.loadedState(root, undefined, practiceSupport.checkCourse)
            state.select(1)
            const page = createTemporaryObject(practiceComponent, root, { appState: state, day: state.day })
            waitForRendering(page)
            const card = fixture.find(page, "taskCard0")
            const editor = fixture.find(card, "editor")
            editor.problems.typescriptModule = practiceSupport.tempDir + "/no-typescript"
            editor.area.forceActiveFocus()
            const lines = ["test('a note shows', async ({ page }) => {", "await page.getByLabel('Title').fill('Milk');",
                           "expect(page.getByText('Milk')).toBeVisible();", "});"]
            for (const line of lines) {
                for (const ch of line)
                    keyClick(ch)
                keyClick(Qt.Key_Return)
            }
            keyClick(Qt.Key_Return, Qt.ControlModifier)
            const item = fixture.find(card, "verdict0")
            compare(item.verdict, "fail")
            compare(item.where.indexOf("Line 3: "), 0, item.where)

            // Fix it: the caret to the start of line 3 (after its indentation), then "await ".
            editor.area.cursorPosition = editor.text.indexOf("expect(")
            for (const ch of "await ")
                keyClick(ch)
            keyClick(Qt.Key_Return, Qt.ControlModifier)
            compare(item.verdict, "pass")
            compare(item.where, "")
            compare(state.draft(1, 0), editor.exactText, "the draft is saved as ever; the result is not")
        }

        function test_theMiniProjectHasItsOwnChecklist() {
            const state = fixture.loadedState(root, undefined, practiceSupport.checkCourse)
            state.select(1)
            const page = createTemporaryObject(practiceComponent, root, { appState: state, day: state.day })
            waitForRendering(page)
            const work = fixture.find(page, "projectWork")
            const editor = fixture.find(work, "projectEditor")
            editor.problems.typescriptModule = practiceSupport.tempDir + "/no-typescript"
            editor.text = "import { test } from 'quorvel';\ntest('signs in', async ({ page }) => {\n  await page.waitForTimeout(100);\n});\n"
            mouseClick(fixture.find(work, "checkCodeButton"))
            const items = [0, 1, 2].map(i => fixture.find(work, "checkItem" + i))
            compare(items.map(i => i.verdict), ["fail", "fail", "self"])
            compare(items[1].where.indexOf("Line 3: "), 0, items[1].where)
            compare(fixture.find(work, "checkSummaryText").text, "0 of 2 checks pass")
        }

        function test_theCompilerAddsItsVerdict() {
            if (!practiceSupport.hasTypeScript)
                skip("node and node-typescript are not installed here")
            const card = makeCard(practiceSupport.typescriptModule)
            const checker = checkerOf(card)
            editorOf(card).text = root.missingAwait.replace("await page.goto('/notes');", "const n: number = 'many';")
            checker.run()
            tryCompare(checker, "typeCheckState", "done", 20000)
            const fromCompiler = checker.diagnostics.filter(d => d.fromCompiler)
            compare(fromCompiler.length, 1, JSON.stringify(checker.diagnostics))
            compare(fromCompiler[0].line, 4)
            verify(fromCompiler[0].message.indexOf("not assignable to type 'number'") >= 0, fromCompiler[0].message)
            compare(fixture.find(card, "typeCheckText").text, "The type check found 1 error.")
            verify(checker.announcement.indexOf("Line 4: ") > 0, checker.announcement)
        }

        function test_aDraftTheCompilerDoesNotFinishIsNotChecked() {
            const card = makeCard(practiceSupport.fakeTypeScript)
            const checker = checkerOf(card)
            checker.nodeProgram = practiceSupport.hangingNode
            editorOf(card).text = root.missingAwait
            checker.run()
            compare(checker.typeCheckState, "checking")
            compare(fixture.find(card, "verdict0").verdict, "fail", "the rest is shown at once")
            tryCompare(checker, "typeCheckState", "notChecked", 10000)
            compare(fixture.find(card, "typeCheckText").text,
                    "The type check took longer than 5 seconds: this version of the code was not type-checked.")
            verify(checker.announcement.indexOf("2 of 3 checks pass.") === 0, checker.announcement)
        }
    }
}
