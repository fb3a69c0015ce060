import QtQuick
import QuorvelPath

// A thin horizontal bar filled to `fraction` (0 to 1).
Rectangle {
    id: meter
    property real fraction: 0
    property color fill: TokensX.t.accent
    implicitWidth: 200
    implicitHeight: 8
    radius: 4
    color: TokensX.t.accentSoft
    Accessible.ignored: true
    Rectangle {
        width: meter.width * Math.max(0, Math.min(1, meter.fraction))
        height: meter.height
        radius: meter.radius
        color: meter.fill
    }
}
