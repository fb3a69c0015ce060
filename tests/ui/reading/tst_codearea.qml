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

        function test_lineNumbersAndLongLines() {
            editor.text = "one\ntwo\nthree"
            compare(editor.area.lineCount, 3)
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

        function test_wheelGoesToThePageAtTheEnd() {
            let text = []
            for (let i = 0; i < 30; ++i)
                text.push("line " + i)
            editor.text = text.join("\n")
            page.contentY = 0
            const inner = editor.area.parent.parent
            // Down: the editor scrolls first, to its end, then the page.
            for (let i = 0; i < 20; ++i)
                mouseWheel(editor, 200, 60, 0, -120)
            verify(inner.contentY > 0, "the editor scrolled")
            verify(page.contentY > 0, "then the page scrolled")
        }
    }
}
