pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QuorvelPath

// The transient message bar at the bottom of the window.
Popup {
    id: bar
    property string text
    // The action button's label (none when empty) and what pressing it reports (`Messages.take`).
    property string action
    property string token
    function show(message, ms, action, token) {
        bar.text = message
        bar.action = action || ""
        bar.token = token || ""
        timer.interval = ms
        bar.open()
        timer.restart()
    }

    x: (parent ? (parent.width - width) / 2 : 0)
    // Above the day's action bar (64 high), so that it covers none of its buttons.
    y: (parent ? parent.height - height - 72 * Zoom.level : 0)
    width: Math.min(560, parent ? parent.width / Zoom.level - 32 : 560)
    scale: Zoom.level
    transformOrigin: Popup.Bottom
    padding: 14
    closePolicy: Popup.NoAutoClose
    focus: false
    modal: false
    background: Rectangle { radius: 4; color: TokensX.scheme.inverseSurface }
    contentItem: Row {
        spacing: 8
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - (actionButton.visible ? actionButton.width + parent.spacing : 0)
            text: bar.text
            color: TokensX.scheme.inverseOnSurface
            font.pixelSize: Typography.label
            wrapMode: Text.Wrap
            Accessible.role: Accessible.AlertMessage
            Accessible.name: bar.text
        }
        TextButton {
            id: actionButton
            objectName: "snackbarAction"
            anchors.verticalCenter: parent.verticalCenter
            visible: bar.action !== ""
            text: bar.action
            // The inverse surface's own accent, readable on the bar.
            accentColor: TokensX.scheme.inversePrimary
            Accessible.description: bar.action === qsTr("Undo") ? qsTr("Ctrl+Z") : ""
            onClicked: {
                Messages.take(bar.token)
                bar.close()
            }
        }
    }
    // The bar takes no focus: its "Undo" is also the undo key while it shows, unless the focus
    // is in a text, whose own undo the key is.
    Shortcut {
        sequences: [StandardKey.Undo]
        enabled: bar.opened && bar.action === qsTr("Undo") && !bar.editingText(actionButton.Window.activeFocusItem)
        onActivated: actionButton.clicked()
    }
    function editingText(item) {
        return item !== null && item.canUndo !== undefined
    }
    QuietTimer { id: timer; onTriggered: bar.close() }
}
