pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QuorvelPath

// One "Check your work" item: a tick box and its text on a compact row; a tap anywhere on the
// row, Space or Enter changes the box. Emits `ticked` with the new state.
CheckBox {
    id: row

    signal ticked(bool on)

    topPadding: 2
    bottomPadding: 2
    leftPadding: 0
    spacing: 6
    focusPolicy: Qt.StrongFocus

    onToggled: row.ticked(row.checked)
    Keys.onReturnPressed: { row.toggle(); row.ticked(row.checked) }
    Keys.onEnterPressed: { row.toggle(); row.ticked(row.checked) }

    Accessible.role: Accessible.CheckBox
    Accessible.name: InlineMarkup.spoken(text)
    Accessible.checkable: true
    Accessible.checked: checked

    background: Rectangle { // focus ring, only for keyboard focus
        radius: 4
        color: "transparent"
        border.width: 2
        border.color: TokensX.scheme.secondary
        visible: row.visualFocus
    }

    // A box of our own: the style's draws a ripple that the software renderer puts at the
    // window's corner.
    indicator: Rectangle {
        x: row.leftPadding
        y: row.topPadding + (row.availableHeight - height) / 2
        implicitWidth: 18
        implicitHeight: 18
        radius: 2
        color: row.checked ? TokensX.scheme.primary : "transparent"
        border.width: row.checked ? 0 : 2
        border.color: row.hovered ? TokensX.scheme.onSurface : TokensX.scheme.onSurfaceVariant
        Icon {
            anchors.centerIn: parent
            visible: row.checked
            name: "check"
            size: 16
            color: TokensX.scheme.onPrimary
        }
    }

    contentItem: InlineText {
        leftPadding: row.indicator.width + row.spacing
        source: row.text
        color: TokensX.t.textBody
        font.pixelSize: Typography.body
        verticalAlignment: Text.AlignVCenter
        Accessible.ignored: true
    }
}
