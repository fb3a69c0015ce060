import QtQuick
import QuorvelPath

// A heading of the practice page ("Quiz", "Fill in the code", "Mini project").
Text {
    color: TokensX.t.textStrong
    font.pixelSize: 18
    font.weight: Font.DemiBold
    wrapMode: Text.Wrap
    Accessible.role: Accessible.Heading
    Accessible.name: text
    // The accessibility layer of this toolkit has no heading level: it is said in the description.
    Accessible.description: qsTr("Heading level %1").arg(2)
}
