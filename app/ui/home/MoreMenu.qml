import QtQuick
import QtQuick.Controls.Material
import QuorvelPath

// The home header's overflow button and its menu.
IconButton {
    id: more
    required property AppState appState
    // The menu, for callers that add entries of their own.
    readonly property alias menu: menu

    objectName: "moreOptionsButton"
    iconName: "more_vert"
    tip: qsTr("More options")
    onClicked: menu.open()

    Menu {
        id: menu
        y: more.height
        Material.background: TokensX.t.surface
        Material.foreground: TokensX.t.textBody

        MenuItem {
            objectName: "aboutMenuItem"
            text: qsTr("About Quorvel Path")
            onTriggered: about.open()
        }
    }

    AboutDialog {
        id: about
        appState: more.appState
    }
}
