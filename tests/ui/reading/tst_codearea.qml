import QtQuick
import QtQuick.Controls
import QtTest
import QuorvelPath

// The code editor: indentation on Enter, Tab and Shift+Tab, Escape then Tab leaves, line numbers
// follow the text, the wheel goes to the page once the editor has nothing left to scroll.
Item {
    id: root
    width: 700
    height: 500

    Flickable {
        id: page
        anchors.fill: parent
        contentHeight: column.height
        Column {
            id: column
            width: page.width
            spacing: 20
            Item { width: 1; height: 300 }
            CodeArea {
                id: editor
                width: 600
                page: page
                maxLines: 8
            }
            Button { id: after; text: "After" }
            CodeBlock { id: sample; availableWidth: 400; code: "const long = '" + "x".repeat(200) + "';\nshort();" }
            Item { width: 1; height: 600 }
        }
    }

    FocusScroller { flickable: page }

    TestCase {
        name: "CodeArea"
        when: windowShown

        function init() {
            editor.text = ""
            editor.area.forceActiveFocus()
        }

        function type(text) {
            for (const c of text) {
                if (c === "\n")
                    keyClick(Qt.Key_Return)
                else
                    keyClick(c)
            }
        }

        function test_indentationWhileTyping_data() {
            return [
                { tag: "a block", keys: "f() {\nx;", text: "f() {\n  x;" },
                { tag: "nested brackets", keys: "a([\nb", text: "a([\n  b" },
                { tag: "kept on the next line", keys: "  a\nb", text: "  a\n  b" },
            ]
        }
        function test_indentationWhileTyping(data) {
            type(data.keys)
            compare(editor.area.text, data.text)
        }

        function test_closerOnItsOwnLine() {
            editor.text = "test(() => {})"
            editor.area.cursorPosition = 12
            keyClick(Qt.Key_Return)
            compare(editor.area.text, "test(() => {\n  \n})")
            compare(editor.area.cursorPosition, 15)
        }

        // A closer typed on a line of indentation only goes back a level; pasted lines take the
        // caret line's indentation; Ctrl+Y redoes.
        function test_closerPasteAndRedo() {
            type("f() {\n")
            compare(editor.area.text, "f() {\n  ")
            keyClick("}")
            compare(editor.area.text, "f() {\n}")
            type("\ng(() => {\n")
            Clipboard.copyText("a();\nif (x) {\n  b();\n}")
            keyClick(Qt.Key_V, Qt.ControlModifier)
            compare(editor.area.text, "f() {\n}\ng(() => {\n  a();\n  if (x) {\n    b();\n  }")
            keyClick(Qt.Key_Z, Qt.ControlModifier)
            compare(editor.area.text, "f() {\n}\ng(() => {\n  ")
            keyClick(Qt.Key_Y, Qt.ControlModifier)
            compare(editor.area.text, "f() {\n}\ng(() => {\n  a();\n  if (x) {\n    b();\n  }")
            keyClick(")")
            compare(editor.area.text, "f() {\n}\ng(() => {\n  a();\n  if (x) {\n    b();\n  })", "after text a closer is typed as usual")
        }

        function test_tabIndentsAndEscapeTabLeaves() {
            editor.text = "a\nb\nc"
            editor.area.select(0, 3)
            keyClick(Qt.Key_Tab)
            compare(editor.area.text, "  a\n  b\nc")
            verify(editor.area.activeFocus, "Tab stays in the editor")
            keyClick(Qt.Key_Backtab)
            compare(editor.area.text, "a\nb\nc")
            keyClick(Qt.Key_Escape)
            keyClick(Qt.Key_Tab)
            verify(after.activeFocus, "Escape, then Tab, moves on")
            compare(editor.area.text, "a\nb\nc")
            verify(editor.area.Accessible.description.indexOf("Escape") >= 0)
        }

        // Plainly typed characters go straight into the text; a selection, a read-only editor, a
        // shortcut and undo still behave as the editor's own handling has them.
        function test_plainTyping() {
            editor.text = "ac"
            editor.area.cursorPosition = 1
            type("b")
            compare(editor.area.text, "abc")
            compare(editor.area.cursorPosition, 2)
            keyClick("D", Qt.ShiftModifier)
            compare(editor.area.text, "abDc")

            editor.area.select(0, 2)
            type("x")
            compare(editor.area.text, "xDc", "a typed character replaces the selection")

            editor.area.cursorPosition = 3
            type(" yz")
            keyClick(Qt.Key_Z, Qt.ControlModifier)
            compare(editor.area.text, "xDc", "undo takes the typed word back")
            keyClick(Qt.Key_Z, Qt.ControlModifier | Qt.ShiftModifier)
            compare(editor.area.text, "xDc yz")

            keyClick(Qt.Key_A, Qt.ControlModifier)
            compare(editor.area.selectedText, "xDc yz", "a shortcut is not typed")

            editor.area.cursorPosition = 0
            keyClick(Qt.Key_Escape)
            type("q")
            keyClick(Qt.Key_Tab)
            verify(editor.area.activeFocus, "after Escape, a typed character makes Tab indent again")
            compare(editor.area.text, "q xDc yz", "the caret goes to the next indentation stop")

            editor.area.readOnly = true
            type("r")
            compare(editor.area.text, "q xDc yz", "a read-only editor takes no typing")
            editor.area.readOnly = false
        }

        // The caret blinks, and shows at once whenever it moves.
        function test_caretBlinksAndShowsWhenItMoves() {
            if (Qt.styleHints.cursorFlashTime <= 0)
                skip("this platform does not blink the cursor")
            editor.text = "abc"
            editor.area.cursorPosition = 3
            let caret = null
            for (let i = 0; i < editor.area.children.length; ++i) {
                const child = editor.area.children[i]
                if (child.width === 2 && child.color !== undefined)
                    caret = child
            }
            verify(caret, "the caret item")
            tryCompare(caret, "opacity", 0, Qt.styleHints.cursorFlashTime * 2, "the caret blinks")
            keyClick(Qt.Key_Left)
            compare(caret.opacity, 1, "a moved caret shows at once")
            tryCompare(caret, "opacity", 0, Qt.styleHints.cursorFlashTime * 2, "and blinks on")
            type("d")
            compare(caret.opacity, 1, "typing shows it too")
        }

        // The number column ends at the foot of the last line, whatever the number of lines.
        function shownNumberFoot() {
            const numbers = findChild(editor, "lineNumbers")
            const end = editor.area.positionToRectangle(editor.area.length)
            const foot = editor.area.mapToItem(numbers, 0, end.y + end.height).y
            return numbers.height - foot
        }

        function test_lineNumbersAndLongLines() {
            editor.text = "one\ntwo\nthree"
            compare(editor.area.lineCount, 3)
            wait(0)
            verify(Math.abs(shownNumberFoot()) < editor.lineHeight / 2, "three numbers: " + shownNumberFoot())
            editor.text = Array.from({ length: 120 }, (_, i) => "line " + i).join("\n")
            wait(0)
            verify(Math.abs(shownNumberFoot()) < editor.lineHeight / 2, "120 numbers: " + shownNumberFoot())
            editor.text = "x".repeat(400)
            wait(0)
            verify(editor.area.implicitWidth > editor.width, "a long line is not wrapped")
            compare(editor.area.lineCount, 1)
        }

        function test_caretStaysInView() {
            page.contentY = 0
            editor.area.forceActiveFocus()
            // Typing down past the bottom of the window: the page follows the caret.
            for (let i = 0; i < 14; ++i) {
                keyClick("x")
                keyClick(Qt.Key_Return)
                const caret = editor.area.mapToItem(root, editor.area.cursorRectangle)
                verify(caret.y >= 0 && caret.y + caret.height <= root.height,
                       "line " + i + ": the caret at " + caret.y + " is in view")
            }
            verify(page.contentY > 0, "the page scrolled")
        }

        // The editor's own scrolling view: the nearest item above the text that scrolls.
        function innerView() {
            let inner = editor.area.parent
            while (inner && inner.contentY === undefined)
                inner = inner.parent
            return inner
        }

        function test_typingALongLineKeepsTheCaretInView() {
            page.contentY = 0
            editor.area.forceActiveFocus()
            const inner = innerView()
            for (let i = 0; i < 120; ++i) {
                keyClick("w")
                const caret = editor.area.mapToItem(inner, editor.area.cursorRectangle)
                verify(caret.x >= 0 && caret.x + caret.width <= inner.width,
                       "character " + i + ": the caret at " + caret.x + " is in a view " + inner.width + " wide")
            }
            verify(inner.contentX > 0, "the editor scrolled sideways")
            // The scroll bar stands below the text, across the field.
            const bar = inner.parent.ScrollBar.horizontal
            verify(bar.visible && bar.contentItem.opacity > 0, "a line longer than the field shows the scroll bar")
            const at = bar.mapToItem(editor, 0, 0)
            verify(at.y >= inner.mapToItem(editor, 0, 0).y + inner.height - 1 && at.y + bar.height <= editor.height,
                   "the scroll bar is at the bottom of the field: " + at.y + " in " + editor.height)
            verify(bar.width > editor.width / 2, "the scroll bar spans the field: " + bar.width)
            // It scrolls as far as the text reaches, not further.
            compare(inner.contentWidth, Math.max(inner.width, editor.area.implicitWidth))
            keyClick(Qt.Key_Home)
            compare(inner.contentX, 0)
        }

        // Under a long line, a new line shows the lines from their start again, indentation and all.
        function test_aNewLineScrollsBackToTheStart() {
            editor.text = "  " + "w".repeat(150)
            editor.area.cursorPosition = editor.text.length
            const inner = innerView()
            tryVerify(() => inner.contentX > 0, 1000, "at the end of the long line")
            keyClick(Qt.Key_Return)
            compare(editor.area.text.slice(-3), "\n  ")
            compare(inner.contentX, 0, "the first characters of every line show")
        }

        // An empty editor narrower than its placeholder wraps it and shows no scroll bar.
        function test_aLongPlaceholderWraps() {
            editor.placeholderText = "Write your solution here (it's saved automatically), then run it with npx quorvel test."
            editor.width = 300
            wait(0)
            const inner = innerView()
            verify(!inner.parent.ScrollBar.horizontal.visible, "no scroll bar")
            compare(inner.contentWidth, inner.width)
            const shown = findChild(editor, "placeholder")
            verify(shown !== null && shown.visible && shown.lineCount > 1, "the placeholder wraps")
            verify(shown.mapToItem(inner, shown.width, 0).x <= inner.width, "within the field")
            type("a")
            verify(!shown.visible, "typing hides it")
            editor.width = 600
            editor.placeholderText = ""
        }

        function test_aLongSampleLineShowsItsScrollBar() {
            const view = sample.children[0]
            const bar = view.ScrollBar.horizontal
            verify(bar.visible && bar.contentItem.opacity > 0, "the sample's scroll bar is shown")
            const at = bar.mapToItem(sample, 0, 0)
            verify(at.y >= view.y && at.y + bar.height <= sample.height && bar.width > view.width / 2, "along the foot of the code: " + at.y)
        }

        function test_everyLineHasTheLineHeight() {
            editor.text = "a\nb\nc\nd\ne"
            const fiveLines = editor.area.contentHeight
            editor.area.cursorPosition = editor.area.length
            type("\nf\ng\nh\ni\nj")
            fuzzyCompare(editor.area.contentHeight, 2 * fiveLines, 2, "ten lines, twice as high as five")
            // The bare font would give lines of editor.lineHeight / Typography.codeLineHeight.
            verify(fiveLines / 5 > editor.lineHeight / Typography.codeLineHeight * 1.3, "the line height applies to text that was set: " + fiveLines + " for lines of " + editor.lineHeight)
        }

        function test_wheelGoesToThePageAtTheEnd() {
            let text = []
            for (let i = 0; i < 30; ++i)
                text.push("line " + i)
            editor.text = text.join("\n")
            page.contentY = 0
            const inner = innerView()
            // Down: the editor scrolls first, to its end, then the page.
            for (let i = 0; i < 20; ++i)
                mouseWheel(editor, 200, 60, 0, -120)
            verify(inner.contentY > 0, "the editor scrolled")
            verify(page.contentY > 0, "then the page scrolled")
        }
    }
}
