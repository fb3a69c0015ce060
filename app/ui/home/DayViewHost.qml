pragma ComponentBehavior: Bound
import QtQuick
import QuorvelPath

// Holds the day view of the selected day: a fresh one for each selected day (the state announces
// a selection only when the day changes), none while inactive.
Item {
    id: host
    required property AppState appState
    property bool active: true

    Repeater {
        model: host.active ? [host.appState.selected] : []
        DayView {
            width: host.width
            height: host.height
            appState: host.appState
        }
    }
}
