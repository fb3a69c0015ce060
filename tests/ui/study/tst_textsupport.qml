import QtQuick
import QtTest
import QuorvelPath

TestCase {
    name: "TextSupport"

    TextEdit { id: edit }
    DraftEditor { id: draft; document: edit.textDocument }

    function test_exactTextKeepsEveryCharacter_data() {
        return [
            { tag: "no-break space", text: "a\u00a0b" },
            { tag: "line breaks", text: "one\ntwo\n\nthree\n" },
            { tag: "line separator", text: "x\u2028y" },
            { tag: "tabs and trailing space", text: "\tindent  " },
            { tag: "empty", text: "" },
        ]
    }
    function test_exactTextKeepsEveryCharacter(data) {
        edit.text = data.text
        compare(draft.text, data.text)
    }

    function test_copyPutsTheCodeOnTheClipboardUnchanged() {
        const code = "  line one\n\tline two  \n"
        Clipboard.copyText(code)
        compare(testSupport.clipboardText(), code)
    }
}
