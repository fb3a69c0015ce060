import QtQuick
import QuorvelPath

// Holds the day view of the selected day: a fresh one whenever another day is selected,
// the same one while the selection stays.
Item {
    id: host
    required property AppState appState
    property UiState uiState: null
    property bool active: true
    property int shownDay: appState.selected
    onShownDayChanged: {
        loader.active = false
        loader.active = Qt.binding(() => host.active)
    }

    Loader {
        id: loader
        anchors.fill: parent
        active: host.active
        sourceComponent: DayView { appState: host.appState; uiState: host.uiState }
    }
}
