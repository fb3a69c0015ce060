pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QuorvelPath

// The transient message bar at the bottom of the window.
Popup {
    id: bar
    property string text
    function show(message, ms) {
        bar.text = message
        timer.interval = ms
        bar.open()
        timer.restart()
    }

    x: (parent ? (parent.width - width) / 2 : 0)
    y: (parent ? parent.height - height - 16 : 0)
    width: Math.min(560, parent ? parent.width - 32 : 560)
    padding: 14
    closePolicy: Popup.NoAutoClose
    focus: false
    modal: false
    background: Rectangle { radius: 4; color: TokensX.scheme.inverseSurface }
    contentItem: Text {
        text: bar.text
        color: TokensX.scheme.inverseOnSurface
        font.pixelSize: Typography.label
        wrapMode: Text.Wrap
        Accessible.role: Accessible.AlertMessage
        Accessible.name: bar.text
    }
    QuietTimer { id: timer; onTriggered: bar.close() }
}
