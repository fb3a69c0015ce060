import QtQuick
import QtTest
import QuorvelPath

// The code editor's keys: indentation on Enter, Tab and Shift+Tab, closers, paste and redo,
// Escape then Tab leaves, plainly typed characters, and the caret's blink.
CodeAreaScene {
    id: root

    TestCase {
        name: "CodeArea"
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
    }
}
