pragma ComponentBehavior: Bound
import QtQuick
import QuorvelPath

// Running text the learner can select and copy, with a line height of 1.5.
TextEdit {
    id: field
    property real lineHeight: 1.5
    readOnly: true
    selectByMouse: true
    wrapMode: TextEdit.Wrap
    textFormat: TextEdit.PlainText
    selectionColor: TokensX.t.accent
    selectedTextColor: TokensX.t.surface
    activeFocusOnPress: true
    Accessible.role: Accessible.StaticText
    Accessible.name: text
    TextLineHeight { document: field.textDocument; factor: field.lineHeight }
}
