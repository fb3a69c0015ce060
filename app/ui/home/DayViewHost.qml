pragma ComponentBehavior: Bound
import QtQuick
import QuorvelPath

// Holds the day view of the selected day: a fresh one for each selected day (the state announces
// a selection only when the day changes), none while inactive.
Item {
    id: host
    required property AppState appState
    property UiState uiState: null
    property bool active: true
    // In a wide pane the day (header, page and action bar together) stands centred at this width,
    // so that its text and its buttons stay together rather than at the pane's two edges.
    property real maxWidth: 940

    // Gives the keyboard focus to the day's page on screen; false when there is none.
    function focusContent() {
        const view = days.count > 0 ? days.itemAt(0) : null
        return view ? view.focusContent() : false
    }

    // Made before the window has drawn its first frame, the day follows right after that frame:
    // the first frame shows the day list, its header and the way to continue without waiting for
    // the lesson's text to be laid out.
    property bool afterFirstFrame: false
    Component.onCompleted: {
        const window = host.Window.window
        if (window && window.visible)
            afterFirstFrame = true
    }
    Connections {
        target: host.afterFirstFrame ? null : host.Window.window
        function onFrameSwapped() { host.afterFirstFrame = true }
    }

    Repeater {
        id: days
        model: host.active && host.afterFirstFrame ? [host.appState.selected] : []
        // The day's types load with the first day shown, after the first frame.
        Loader {
            width: Math.min(host.width, host.maxWidth)
            x: Math.round((host.width - width) / 2)
            height: host.height
            function focusContent() { return item ? item.focusContent() : false }
            Component.onCompleted: setSource(Qt.resolvedUrl("../day/DayView.qml"),
                                             { appState: host.appState, uiState: host.uiState })
        }
    }
}
