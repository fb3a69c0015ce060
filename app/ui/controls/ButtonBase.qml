pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import QuorvelPath

// A Material 3 button: a fully rounded container 40 high, a sentence-case label, an optional
// leading icon, a state layer for hover and press, and a focus ring for keyboard focus.
T.AbstractButton {
    id: control

    // "filled", "outlined" or "text"
    property string kind: "filled"
    property string iconName: ""
    property color iconColor: control.contentColor
    // The label's colour of an outlined or text button (on an inverse surface, its own accent).
    property color accentColor: TokensX.scheme.primary
    readonly property color contentColor: !control.enabled ? Qt.alpha(TokensX.scheme.onSurface, 0.38)
        : control.kind === "filled" ? TokensX.scheme.onPrimary : control.accentColor

    // Every label the button shows in turn ("Show hints", "Hide hints"): it is as wide as the
    // widest of them, so that nothing moves when the label changes.
    property list<string> labels
    readonly property real widestLabel: {
        let widest = 0
        for (const label of labels)
            widest = Math.max(widest, metrics.advanceWidth(label))
        return Math.ceil(widest)
    }
    FontMetrics {
        id: metrics
        font.pixelSize: Typography.label
        font.weight: Font.Medium
        font.letterSpacing: 0.1
    }

    implicitHeight: 40
    implicitWidth: row.implicitWidth + Math.max(0, widestLabel - label.implicitWidth) + leftPadding + rightPadding
    leftPadding: kind === "text" ? 12 : (iconName !== "" ? 16 : 24)
    rightPadding: kind === "text" ? (iconName !== "" ? 16 : 12) : 24
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true

    Accessible.role: Accessible.Button
    Accessible.name: control.text
    Accessible.onPressAction: control.clicked()
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    background: Rectangle {
        radius: height / 2
        color: control.kind !== "filled" ? "transparent"
             : control.enabled ? TokensX.scheme.primary : Qt.alpha(TokensX.scheme.onSurface, 0.12)
        border.width: control.kind === "outlined" ? 1 : 0
        border.color: control.enabled ? TokensX.scheme.outline : Qt.alpha(TokensX.scheme.onSurface, 0.12)

        Rectangle { // state layer
            anchors.fill: parent
            radius: parent.radius
            color: control.contentColor
            opacity: control.pressed ? 0.12 : control.hovered ? 0.08 : 0
        }
        Rectangle { // focus ring, only for keyboard focus
            anchors.fill: parent
            anchors.margins: -3
            radius: height / 2
            color: "transparent"
            border.width: 2
            border.color: TokensX.scheme.secondary
            visible: control.visualFocus
        }
    }

    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 8
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                visible: control.iconName !== ""
                name: control.iconName
                size: 18
                color: control.iconColor
            }
            Text {
                id: label
                anchors.verticalCenter: parent.verticalCenter
                text: control.text
                color: control.contentColor
                font.pixelSize: Typography.label
                font.weight: Font.Medium
                font.letterSpacing: 0.1
                Accessible.ignored: true
            }
        }
    }
}
