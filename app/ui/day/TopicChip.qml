import QtQuick
import QtQuick.Controls
import QuorvelPath

// A topic of the day as a small button that jumps to the lesson section it names.
AbstractButton {
    id: chip
    implicitWidth: label.implicitWidth + 20
    implicitHeight: 26
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: chip.text
    Accessible.description: qsTr("Go to this topic in the lesson")

    background: Rectangle {
        radius: 8
        color: chip.down ? Qt.rgba(0.5, 0.5, 0.5, 0.16) : chip.hovered ? Qt.rgba(0.5, 0.5, 0.5, 0.08) : "transparent"
        border.width: chip.visualFocus ? 2 : 1
        border.color: chip.visualFocus ? TokensX.scheme.primary : TokensX.scheme.outlineVariant
    }
    contentItem: Text {
        id: label
        text: chip.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: 12
        font.weight: Font.Medium
        color: TokensX.scheme.onSurfaceVariant
        Accessible.ignored: true
    }
    HoverHandler { cursorShape: Qt.PointingHandCursor }
}
