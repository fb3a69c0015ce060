pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import QuorvelPath

// One answer option: its text in a full-width outlined box. While `tappable`, the whole box is the
// tap target (mouse, Space or Enter) and emits `tap`; otherwise it does not react. It stays in the
// tab chain either way, so that a screen reader can tell which option was right.
T.AbstractButton {
    id: option

    property color boxColor: "transparent"
    property color textColor: TokensX.t.textBody
    property bool tappable: true
    // What the colours say, for the accessibility layer ("" while unanswered).
    property string verdict: ""
    signal tap()

    implicitWidth: Math.max(120, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    topPadding: 10
    bottomPadding: 10
    leftPadding: 14
    rightPadding: 14
    focusPolicy: Qt.StrongFocus
    hoverEnabled: tappable

    onClicked: if (tappable) option.tap()
    Keys.onReturnPressed: if (tappable) option.tap()
    Keys.onEnterPressed: if (tappable) option.tap()

    Accessible.role: Accessible.Button
    Accessible.name: verdict === "" ? text : text + ", " + verdict
    Accessible.onPressAction: if (tappable) option.tap()

    background: Rectangle {
        radius: 8
        color: option.boxColor
        border.width: 1
        border.color: TokensX.t.border

        Rectangle { // state layer
            anchors.fill: parent
            radius: parent.radius
            color: TokensX.t.textBody
            opacity: !option.tappable ? 0 : option.pressed ? 0.10 : option.hovered ? 0.05 : 0
        }
        Rectangle { // focus ring, only for keyboard focus
            anchors.fill: parent
            anchors.margins: -3
            radius: parent.radius + 3
            color: "transparent"
            border.width: 2
            border.color: TokensX.scheme.secondary
            visible: option.visualFocus
        }
    }

    contentItem: Text {
        text: option.text
        color: option.textColor
        font.pixelSize: Typography.body
        wrapMode: Text.Wrap
        verticalAlignment: Text.AlignVCenter
        Accessible.ignored: true
    }
}
