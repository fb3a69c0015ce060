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
    Accessible.name: text
    Accessible.checkable: true
    Accessible.checked: checked

    background: Rectangle { // focus ring, only for keyboard focus
        radius: 4
        color: "transparent"
        border.width: 2
        border.color: TokensX.scheme.secondary
        visible: row.visualFocus
    }

    contentItem: Text {
        leftPadding: row.indicator.width + row.spacing
        text: row.text
        color: TokensX.t.textBody
        font.pixelSize: Typography.body
        wrapMode: Text.Wrap
        verticalAlignment: Text.AlignVCenter
        Accessible.ignored: true
    }
}
