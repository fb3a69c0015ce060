import QtQuick
import QuorvelPath

// The code editor of a task card: the code editor control (line numbers, syntax colour, the
// indentation keys, Escape then Tab to leave), at least 6 lines tall, growing with its text up
// to 20 lines and scrolling inside after that.
CodeArea {
    id: frame
    accessibleName: qsTr("Your code")
    minLines: 6
    maxLines: 20

    // Applies the line height of the monospace style to every paragraph of the text.
    function applyLineHeight() {
        UiSupport.setLineHeight(frame.area, 1.45)
    }
}
