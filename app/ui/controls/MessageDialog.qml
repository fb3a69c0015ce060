pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QuorvelPath

// A modal dialog in the application's style: a title, a message and one or two buttons.
// `accepted` follows the main button; `rejected` the other one, Escape and a click outside.
Dialog {
    id: root
    property string message
    property string acceptText: qsTr("OK")
    property string rejectText: ""
    // The second button itself was pressed (not Escape or a click outside).
    signal rejectClicked()

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(480, parent ? parent.width / Zoom.level - 48 : 480)
    // At the learner's zoom, like the content under it; opened and closed without a transition
    // (its scale animation would end at 100 %).
    scale: Zoom.level
    enter: Transition {}
    exit: Transition {}
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    // The main button has the focus from the moment the dialog opens, not only once its opening
    // transition is over: Enter pressed at once must not reach the first button of the row (for
    // the quit question, "Quit anyway").
    focus: true
    padding: 24
    topPadding: 16

    background: Rectangle {
        radius: 28
        color: TokensX.t.surface
        border.width: 1
        border.color: TokensX.t.border
    }
    header: Label {
        text: root.title
        wrapMode: Label.Wrap
        padding: 24
        bottomPadding: 0
        color: TokensX.t.textStrong
        font.pixelSize: Typography.headline
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    onOpened: acceptButton.forceActiveFocus()

    contentItem: ColumnLayout {
        spacing: 20
        Text {
            Layout.fillWidth: true
            visible: text !== ""
            text: root.message
            wrapMode: Text.Wrap
            color: TokensX.t.textBody
            font.pixelSize: Typography.label
            lineHeight: 1.4
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 8
            TextButton {
                objectName: "rejectButton"
                visible: root.rejectText !== ""
                text: root.rejectText
                onClicked: {
                    root.rejectClicked()
                    root.reject()
                }
            }
            FilledButton {
                id: acceptButton
                objectName: "acceptButton"
                focus: true
                text: root.acceptText
                onClicked: root.accept()
            }
        }
    }
}
