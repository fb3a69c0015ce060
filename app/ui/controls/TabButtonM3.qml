pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import QuorvelPath

// A primary tab: icon and label side by side, as wide as its label, with an indicator under it when active.
T.TabButton {
    id: control
    property string iconName

    implicitHeight: 48
    implicitWidth: row.implicitWidth + 32
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    readonly property color tint: control.checked ? TokensX.scheme.primary : TokensX.scheme.onSurfaceVariant
    Accessible.role: Accessible.PageTab
    Accessible.name: control.text
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    background: Item {
        Rectangle { anchors.fill: parent; color: control.tint; opacity: control.pressed ? 0.12 : control.hovered ? 0.08 : 0 }
        Rectangle {
            anchors.bottom: parent.bottom
            anchors.horizontalCenter: parent.horizontalCenter
            width: row.implicitWidth
            height: 3
            radius: 1.5
            color: TokensX.scheme.primary
            visible: control.checked
        }
        Rectangle {
            anchors.fill: parent
            anchors.margins: 2
            radius: 4
            color: "transparent"
            border.width: 2
            border.color: TokensX.scheme.secondary
            visible: control.visualFocus
        }
    }
    contentItem: Item {
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 8
            Icon { anchors.verticalCenter: parent.verticalCenter; name: control.iconName; size: 20; color: control.tint }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: control.text
                color: control.tint
                font.pixelSize: Typography.label
                font.weight: Font.Medium
                Accessible.ignored: true
            }
        }
    }
}
