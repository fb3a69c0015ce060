pragma ComponentBehavior: Bound
import QtQuick
import QuorvelPath

// The code editor of a task card: the code editor control (line numbers, syntax colour, the
// indentation keys, Escape then Tab to leave, the caret kept in view), at least 6 lines tall,
// growing with its text up to 20 lines and scrolling inside after that. It holds the stored
// draft of task `index` of day `day` and saves every change of it.
CodeArea {
    id: frame

    property alias appState: draft.appState
    property alias day: draft.day
    property alias index: draft.index
    // The day's mini project instead of a task.
    property alias project: draft.project
    // The text exactly as typed (`text` gives no-break spaces as plain spaces).
    readonly property alias exactText: draft.text

    // The stored draft of another task was read into the editor.
    signal loaded()

    accessibleName: qsTr("Your code")
    minLines: 6
    maxLines: 20

    // Applies the line height of the monospace style to every paragraph of the text.
    function applyLineHeight() {
        draft.applyLineHeight()
    }

    DraftEditor {
        id: draft
        document: frame.area.textDocument
        lineHeight: 1.45
        onLoaded: frame.loaded()
    }
}
