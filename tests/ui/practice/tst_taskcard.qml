import QtQuick
import QtTest
import QuorvelPath

Item {
    id: root
    width: 900
    height: 3000

    Component {
        id: practiceComponent
        Practice { width: 900; height: 3000 }
    }
    Component {
        id: cardComponent
        TaskCard { width: 800 }
    }

    TestCase {
        id: testCase
        name: "TaskCard"
        when: windowShown

        PracticeFixture { id: fixture; testCase: testCase }

        function makeCard(state, day, index) {
            state.select(day)
            const card = createTemporaryObject(cardComponent, root, { appState: state, day: state.day, index: index })
            waitForRendering(card)
            return card
        }
        function editorOf(card) { return fixture.find(card, "editor") }
        function typeInto(card, text) {
            editorOf(card).area.forceActiveFocus()
            for (const ch of text) {
                if (ch === "\n")
                    keyClick(Qt.Key_Return)
                else
                    keyClick(ch)
            }
        }

        function test_titleAndContent() {
            const state = fixture.loadedState(root)
            const second = makeCard(state, 1, 1)
            compare(fixture.find(second, "taskTitle").text, "Practice task 2: Again")
            verify(!fixture.find(second, "hintsButton").visible, "no hints, no hints button")
            compare(findChild(second, "tick0"), null)
            const editor = editorOf(second)
            compare(editor.text, "")
            compare(editor.placeholderText,
                    "Write your solution here (it's saved automatically), then run it with npx quorvel test.")
        }

        function test_editorGrowsFromSixToTwentyLines_data() {
            return [
                { tag: "empty", lines: 0, shown: 6 },
                { tag: "three lines", lines: 3, shown: 6 },
                { tag: "twelve lines", lines: 12, shown: 12 },
                { tag: "thirty lines", lines: 30, shown: 20 },
            ]
        }
        function test_editorGrowsFromSixToTwentyLines(data) {
            const state = fixture.loadedState(root)
            const editor = editorOf(makeCard(state, 1, 0))
            editor.text = new Array(data.lines).fill("line").join("\n")
            editor.applyLineHeight()
            const expected = data.shown * editor.lineHeight + 2 * editor.padding
            verify(Math.abs(editor.height - expected) <= editor.lineHeight / 2,
                   "about " + data.shown + " lines high: " + editor.height + " for " + expected)
        }

        function test_everyEditIsStoredUnchanged() {
            const state = fixture.loadedState(root)
            const card = makeCard(state, 1, 0)
            // Enter carries the indentation over, one level more after "(".
            typeInto(card, "  a(\n")
            compare(state.draft(1, 0), "  a(\n    ", "each keystroke reaches the store at once")
            typeInto(card, "b ")
            compare(state.draft(1, 0), "  a(\n    b ")
            fixture.waitForStored(state, "draft.1.0", "  a(\n    b ")
        }

        function test_draftsOfOtherTasksAndDaysNeverMix() {
            const state = fixture.loadedState(root)
            const cards = [[1, 0], [1, 1], [2, 0], [2, 1]].map(k => ({ key: k, card: makeCard(state, k[0], k[1]) }))
            for (const c of cards)
                typeInto(c.card, "d" + c.key[0] + "i" + c.key[1])
            for (const c of cards) {
                compare(state.draft(c.key[0], c.key[1]), "d" + c.key[0] + "i" + c.key[1])
                compare(editorOf(c.card).text, "d" + c.key[0] + "i" + c.key[1])
            }
            // A new card for one of the tasks shows that task's text and nothing else.
            compare(editorOf(makeCard(state, 2, 1)).text, "d2i1")
            compare(editorOf(makeCard(state, 1, 0)).text, "d1i0")
        }

        function test_theEmptyDraftIsStoredAndRestoredAfterARestart() {
            const state = fixture.loadedState(root)
            const card = makeCard(state, 2, 0)
            typeInto(card, "xy")
            keyClick(Qt.Key_Backspace)
            keyClick(Qt.Key_Backspace)
            compare(editorOf(card).text, "")
            compare(state.draft(2, 0), "")
            fixture.waitForStored(state, "draft.2.0", "")
            const other = makeCard(state, 2, 1)
            typeInto(other, "kept\n")
            fixture.waitForStored(state, "draft.2.1", "kept\n")

            const again = fixture.loadedState(root, state.storePath)
            compare(editorOf(makeCard(again, 2, 0)).text, "", "the emptied draft stays empty")
            compare(editorOf(makeCard(again, 2, 1)).text, "kept\n")
        }

        function test_theDraftIsReadOnceWhenTheCardIsMade() {
            const state = fixture.loadedState(root)
            const card = makeCard(state, 1, 0)
            typeInto(card, "mine")
            state.saveDraft(1, 0, "from elsewhere")
            compare(editorOf(card).text, "mine")
            state.toggleTask(1, 0)
            compare(editorOf(card).text, "mine", "a notification does not reload the text")
        }

        function test_ticksNeverMarkTheTaskSolved() {
            const state = fixture.loadedState(root)
            const card = makeCard(state, 1, 0)
            for (let i = 0; i < 3; ++i)
                mouseClick(fixture.find(card, "tick" + i))
            for (let i = 0; i < 3; ++i)
                verify(fixture.find(card, "tick" + i).checked)
            compare(card.checked.length, 3)
            verify(!state.progress.isTaskSolved(1, 0))
            verify(fixture.find(card, "markSolvedButton").visible)
            verify(!fixture.find(card, "solvedMark").visible)
            mouseClick(fixture.find(card, "tick1"))
            verify(!fixture.find(card, "tick1").checked)
            compare(card.checked.sort(), [0, 2])
        }

        function test_tickRowsTakeSpaceAndEnter() {
            const state = fixture.loadedState(root)
            const card = makeCard(state, 1, 0)
            const tick = fixture.find(card, "tick0")
            tick.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Space)
            compare(card.checked, [0])
            keyClick(Qt.Key_Return)
            compare(card.checked, [])
            keyClick(Qt.Key_Tab)
            verify(fixture.find(card, "tick1").activeFocus)
        }

        function test_escapeThenTabLeavesTheEditor() {
            const state = fixture.loadedState(root)
            const card = makeCard(state, 1, 0)
            typeInto(card, "x")
            keyClick(Qt.Key_Tab)
            compare(state.draft(1, 0), "x ", "Tab indents (to the next level) and the draft has it")
            keyClick(Qt.Key_Escape)
            keyClick(Qt.Key_Tab)
            verify(fixture.find(card, "checkCodeButton").activeFocus, "Escape, then Tab, moves on to \"Check my code\"")
            compare(state.draft(1, 0), "x ", "and types nothing")
            keyClick(Qt.Key_Backtab)
            verify(editorOf(card).area.activeFocus, "Shift+Tab comes back")
        }

        function test_markSolvedAndBack() {
            const state = fixture.loadedState(root)
            const card = makeCard(state, 1, 1)
            const mark = fixture.find(card, "solvedMark")
            verify(!mark.visible)
            mouseClick(fixture.find(card, "markSolvedButton"))
            verify(state.progress.isTaskSolved(1, 1))
            verify(mark.visible)
            compare(mark.label, "Solved")
            verify(Qt.colorEqual(mark.color, TokensX.t.success))
            const solved = fixture.find(card, "solvedButton")
            verify(solved.visible)
            verify(!fixture.find(card, "markSolvedButton").visible)
            fixture.waitForStored(state, "progress", JSON.stringify({ done: [], best: {}, tasks: ["1.1"] }))
            mouseClick(solved)
            verify(!state.progress.isTaskSolved(1, 1))
            verify(!mark.visible)
            verify(fixture.find(card, "markSolvedButton").visible)
        }

        function test_hintsAndReferenceSolution() {
            const state = fixture.loadedState(root)
            const card = makeCard(state, 1, 0)
            const hints = fixture.find(card, "hintsButton")
            const reference = fixture.find(card, "referenceButton")
            compare(hints.text, "Show hints")
            compare(reference.text, "Compare with reference solution")
            verify(!fixture.find(card, "hints").visible)
            mouseClick(hints)
            compare(hints.text, "Hide hints")
            const lines = fixture.find(card, "hints")
            verify(lines.visible)
            const texts = []
            for (let i = 0; i < lines.children.length; ++i)
                if (lines.children[i].text !== undefined)
                    texts.push(lines.children[i].text)
            compare(texts, ["• h1", "• h2"])
            mouseClick(reference)
            compare(reference.text, "Hide reference solution")
            compare(reference.iconName, "visibility_off")
            const view = fixture.find(card, "referenceCompare")
            verify(view.visible)
            compare(view.reference, "solution0()")
            compare(view.draft, card.editor.text)
        }
    }
}
