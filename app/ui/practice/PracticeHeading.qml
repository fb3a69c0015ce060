pragma ComponentBehavior: Bound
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
}
