import QtQuick
import QuorvelPath

// A line of running text that may hold `inline code` (quiz questions and options, steps, hints,
// checks): the code in the monospace family on a subtle background, read out without backticks.
// A line breaks inside code only at a space.
Text {
    id: label
    property string source
    readonly property bool hasCode: InlineMarkup.hasCode(source)

    textFormat: hasCode ? Text.RichText : Text.PlainText
    text: hasCode ? InlineMarkup.html(source, AppFonts.monoFamily, TokensX.dark ? "#2E2E32" : "#EEF0F4", true) : source
    wrapMode: Text.Wrap
    Accessible.role: Accessible.StaticText
    Accessible.name: InlineMarkup.spoken(source)
}
