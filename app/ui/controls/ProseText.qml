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
    text: hasCode ? InlineMarkup.html(source, UiSupport.monoFamily, TokensX.dark ? "#2E2E32" : "#EEF0F4") : source
    selectionColor: TokensX.t.accent
    selectedTextColor: TokensX.t.surface
    activeFocusOnPress: true
    activeFocusOnTab: false
    Accessible.role: Accessible.StaticText
    Accessible.name: InlineMarkup.spoken(source)

    Component.onCompleted: UiSupport.setLineHeight(field, lineHeight)
    onTextChanged: UiSupport.setLineHeight(field, lineHeight)
}
