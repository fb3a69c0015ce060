pragma ComponentBehavior: Bound
import QtQuick
import QuorvelPath

// A small upper-case heading in the muted colour.
Text {
    property string label
    text: label.toUpperCase()
    color: TokensX.t.textMuted
    font.pixelSize: Typography.small
    font.letterSpacing: 0.8
    font.weight: Font.Normal
    Accessible.role: Accessible.Heading
    Accessible.name: text
}
