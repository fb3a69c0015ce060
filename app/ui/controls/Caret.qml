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

    Connections {
        target: caret.parent
        function onCursorPositionChanged() {
            // A moving cursor stays shown.
            caret.opacity = 1
            blink.restart()
        }
    }

    QuietTimer {
        id: blink
        running: caret.parent.activeFocus && !caret.parent.readOnly && interval !== 0
        repeat: true
        interval: Qt.styleHints.cursorFlashTime / 2
        onTriggered: caret.opacity = caret.opacity === 0 ? 1 : 0
        // Shown at once when the field takes the focus.
        onRunningChanged: caret.opacity = 1
    }
}
