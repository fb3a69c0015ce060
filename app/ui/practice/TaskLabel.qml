pragma ComponentBehavior: Bound
import QtQuick
import QuorvelPath

// The small headings inside a task card ("Steps", "Your code", "Check your work").
Text {
    color: TokensX.t.textStrong
    font.pixelSize: 14
    font.weight: Font.DemiBold
    Accessible.role: Accessible.Heading
    Accessible.name: text
}
