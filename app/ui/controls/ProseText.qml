import QtQuick
import QuorvelPath

// Running text with `inline code`: the code in the monospace family on a subtle background,
// the text read out without the backticks. Selectable, with a line height of 1.5.
TextEdit {
    id: field
    property string source
    property real lineHeight: 1.5
    readonly property bool hasCode: InlineMarkup.hasCode(source)

    readOnly: true
    selectByMouse: true
    wrapMode: TextEdit.Wrap
    textFormat: hasCode ? TextEdit.RichText : TextEdit.PlainText
    text: hasCode ? InlineMarkup.html(source, AppFonts.monoFamily, TokensX.dark ? "#2E2E32" : "#EEF0F4") : source
    selectionColor: TokensX.t.accent
    selectedTextColor: TokensX.t.surface
    persistentSelection: true
    activeFocusOnPress: true
    activeFocusOnTab: false
    Accessible.role: Accessible.StaticText
    Accessible.name: InlineMarkup.spoken(source)

    // Selects, for a moment, the first word of `query` found in the text (case aside).
    function markWords(query) {
        const words = query.toLowerCase().split(/[^\p{L}\p{N}_$]+/u).filter(w => w.length > 0)
        const plain = getText(0, length).toLowerCase()
        for (const w of words) {
            const at = plain.indexOf(w)
            if (at >= 0) {
                select(at, at + w.length)
                unmark.restart()
                return true
            }
        }
        return false
    }
    QuietTimer {
        id: unmark
        interval: 2400
        onTriggered: field.deselect()
    }

    TextLineHeight {
        document: field.textDocument
        factor: field.lineHeight
    }
}
