pragma ComponentBehavior: Bound
import QtQuick
import QuorvelPath

// A small indeterminate circular progress indicator with a stroke of 2.5.
Item {
    id: spinner

    property bool running: true
    property real stroke: 2.5
    property color color: TokensX.t.accent
    onColorChanged: arc.requestPaint()

    implicitWidth: 16
    implicitHeight: 16
    Accessible.role: Accessible.Indicator
    Accessible.name: qsTr("In progress")

    Canvas {
        id: arc
        anchors.fill: parent
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            ctx.lineWidth = spinner.stroke
            ctx.lineCap = "round"
            ctx.strokeStyle = spinner.color
            const r = (Math.min(width, height) - spinner.stroke) / 2
            ctx.beginPath()
            ctx.arc(width / 2, height / 2, r, 0, Math.PI * 1.5)
            ctx.stroke()
        }
        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
            running: spinner.running
        }
    }
}
