pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import QuorvelPath

// A compact single-line text field with an outlined border and a floating label: the label sits
// inside the field while it is empty and unfocused, and on the border otherwise.
T.TextField {
    id: field

    property string label
    // The fill behind the field, so that the floating label can cut the border.
    property color backdrop: TokensX.t.surface
    readonly property bool floating: activeFocus || length > 0 || preeditText.length > 0

    implicitWidth: 200
    implicitHeight: 44
    leftPadding: 14
    rightPadding: 14
    topPadding: 6
    bottomPadding: 6
    verticalAlignment: TextInput.AlignVCenter
    color: TokensX.t.textBody
    selectionColor: TokensX.t.accent
    selectedTextColor: TokensX.t.surface
    font.family: AppFonts.monoFamily
    font.pointSize: 13.5 * 0.75
    selectByMouse: true

    Accessible.role: Accessible.EditableText
    Accessible.name: label

    background: Rectangle {
        radius: 4
        color: "transparent"
        border.width: field.activeFocus ? 2 : 1
        border.color: field.activeFocus ? TokensX.scheme.primary
                    : field.hovered ? TokensX.scheme.onSurface : TokensX.scheme.outline
    }

    Text {
        id: floatingLabel
        x: field.leftPadding - (field.floating ? 4 : 0)
        y: field.floating ? -height / 2 : (field.height - height) / 2
        leftPadding: field.floating ? 4 : 0
        rightPadding: field.floating ? 4 : 0
        text: field.label
        color: field.activeFocus ? TokensX.scheme.primary : TokensX.scheme.onSurfaceVariant
        font.pixelSize: field.floating ? 12 : 14
        elide: Text.ElideRight
        width: Math.min(implicitWidth, field.width - 2 * field.leftPadding + (field.floating ? 8 : 0))
        Accessible.ignored: true
        Rectangle { // cuts the border behind the floated label
            z: -1
            anchors.fill: parent
            color: field.backdrop
            visible: field.floating
        }
    }
}
