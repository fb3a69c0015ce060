import QtQuick
import QuorvelPath

// The text cursor of the editable fields (their `cursorDelegate`). It blinks on an event-loop
// timer: the style's own cursor blinks on the toolkit's Timer, which runs on the animation clock,
// and the window then draws several frames per blink rather than one.
Rectangle {
    id: caret

    color: TokensX.scheme.primary
    width: 2
    visible: parent.activeFocus && !parent.readOnly && parent.selectionStart === parent.selectionEnd

    CaretBlink {
        caret: caret
        editor: caret.parent
        running: caret.parent.activeFocus && !caret.parent.readOnly
        interval: Qt.styleHints.cursorFlashTime / 2
    }
}
