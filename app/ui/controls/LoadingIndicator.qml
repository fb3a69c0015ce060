import QtQuick
import QtQuick.Controls.Material

// Shown while the course is not in memory yet.
BusyIndicator {
    running: true
    Accessible.name: qsTr("Loading")
}
