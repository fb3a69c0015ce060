import QtQuick
import QtQuick.Controls
import QtTest
import QuorvelPath

// The code editor's view: line numbers follow the text, long lines and the caret kept in view,
// the placeholder, the line height, the wheel goes to the page once the editor has nothing left
// to scroll.
CodeAreaScene {
    id: root

    TestCase {
        name: "CodeAreaView"
        when: windowShown
        // The scene's parts, by the names the cases use.
        readonly property CodeArea editor: root.editor
        readonly property Flickable page: root.page
        readonly property Item after: root.after
        readonly property CodeBlock sample: root.sample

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

        // The text's page grows in steps, but the view scrolls exactly to the last line's foot,
        // and a new line lengthens it by one line.
        function test_theViewEndsAtTheLastLine() {
            editor.text = Array.from({ length: 30 }, (_, i) => "line " + i).join("\n")
            const inner = innerView()
            fuzzyCompare(inner.contentHeight, editor.area.implicitHeight, 0.5)
            const before = inner.contentHeight
            editor.area.cursorPosition = editor.area.length
            keyClick(Qt.Key_Return)
            fuzzyCompare(inner.contentHeight, editor.area.implicitHeight, 0.5)
            const end = editor.area.positionToRectangle(editor.area.length)
            fuzzyCompare(inner.contentY + inner.height, end.y + end.height + editor.area.bottomPadding, 1,
                         "the caret on the new last line, at the foot of the view")
            fuzzyCompare(inner.contentHeight - before, editor.lineHeight, 1, "one line more")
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
