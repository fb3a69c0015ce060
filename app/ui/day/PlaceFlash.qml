import QtQuick
import QuorvelPath

// A border around the place a search result or a topic led to, shown for a moment. It stands
// in `layer` (a page's content item), over the item it marks.
Rectangle {
    id: flash
    objectName: "placeFlash"

    function show(item, layer) {
        parent = layer
        const p = item.mapToItem(layer, 0, 0)
        x = p.x - 8
        y = p.y - 8
        width = item.width + 16
        height = item.height + 16
        fade.stop()
        opacity = 1
        hold.restart()
    }

    visible: opacity > 0
    z: 10
    color: "transparent"
    radius: 8
    border.width: 3
    border.color: TokensX.t.amber
    opacity: 0
    // The border stands still for two seconds without drawing a frame, then fades.
    QuietTimer {
        id: hold
        interval: 2000
        onTriggered: fade.restart()
    }
    NumberAnimation { id: fade; target: flash; property: "opacity"; to: 0; duration: 400 }
}
