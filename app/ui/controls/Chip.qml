pragma ComponentBehavior: Bound
import QtQuick
import QuorvelPath

// A compact display chip with a short label.
Rectangle {
    id: chip
    property string text

    implicitWidth: label.implicitWidth + 20
    implicitHeight: 26
    radius: 8
    color: "transparent"
    border.width: 1
    border.color: TokensX.scheme.outlineVariant
    Accessible.role: Accessible.StaticText
    Accessible.name: chip.text

    Text {
        id: label
        anchors.centerIn: parent
        text: chip.text
        font.pixelSize: Typography.small
        font.weight: Font.Medium
        color: TokensX.scheme.onSurfaceVariant
        Accessible.ignored: true
    }
}
