import QtQuick
import QuorvelPath

PageColumn {
    required property var day
    required property AppState appState
}
