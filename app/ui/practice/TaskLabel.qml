import QtQuick
import QuorvelPath

// The small headings inside a task card ("Steps", "Your code", "Check your work").
Text {
    color: TokensX.t.textStrong
    font.pixelSize: 14
    font.weight: Font.DemiBold
    Accessible.role: Accessible.Heading
    Accessible.name: text
    // The accessibility layer of this toolkit has no heading level: it is said in the description.
    Accessible.description: qsTr("Heading level %1").arg(4)
}
