pragma ComponentBehavior: Bound
import QtQuick
import QuorvelPath

// A glyph of the icon font, named by its ligature (for example "check_circle").
// Without a `label` it is decoration and hidden from the accessibility layer.
Text {
    id: icon
    property string name
    property real size: 24
    property string label: ""

    text: name
    font.family: AppFonts.iconFamily
    font.pixelSize: size
    width: size
    height: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    renderType: Text.QtRendering
    Accessible.role: Accessible.Graphic
    Accessible.name: label
    Accessible.ignored: label === ""
}
