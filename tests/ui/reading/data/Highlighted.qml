import QtQuick
import QuorvelPath

TextEdit {
    id: edit
    property alias dark: highlighter.darkBackground
    text: "const a = 'x'; // note\n/* one\n two */ await f(1);\nconst t = `a${b}\nc`;"
    CodeHighlighter { id: highlighter; document: edit.textDocument }
}
