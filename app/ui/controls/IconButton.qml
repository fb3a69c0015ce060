pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import QuorvelPath

// A round icon-only button with a tooltip; the tooltip text is also its accessible name.
T.AbstractButton {
    id: control
    property string iconName
    property color iconColor: TokensX.t.textBody
    property real iconSize: 24
    property string tip: ""

    implicitWidth: 40
    implicitHeight: 40
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: control.tip
    Accessible.onPressAction: control.clicked()
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    ToolTip.visible: control.tip !== "" && (control.hovered || control.visualFocus)
    ToolTip.text: control.tip
    ToolTip.delay: 500

    background: Item {
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: control.iconColor
            opacity: control.pressed ? 0.16 : control.hovered ? 0.10 : 0
        }
        Rectangle {
            anchors.fill: parent
            anchors.margins: -2
            radius: width / 2
            color: "transparent"
            border.width: 2
            border.color: TokensX.scheme.secondary
            visible: control.visualFocus
        }
    }
    contentItem: Icon {
        name: control.iconName
        size: control.iconSize
        color: control.iconColor
    }
}
