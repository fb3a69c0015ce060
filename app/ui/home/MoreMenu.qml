pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QuorvelPath

// The home header's overflow button and its menu.
IconButton {
    id: more
    required property AppState appState
    // The menu, for callers that add entries of their own.
    readonly property alias menu: menu
    readonly property alias aboutDialog: about
    readonly property alias dataActions: dataActions

    objectName: "moreOptionsButton"
    iconName: "more_vert"
    tip: qsTr("More options")
    // The tip would lie over the open menu.
    ToolTip.visible: tip !== "" && !menu.visible && (hovered || visualFocus)
    onClicked: menu.open()

    Menu {
        id: menu
        // Below the button, its right edge at the button's, so it opens over the list.
        x: more.width - width
        y: more.height
        // As wide as its widest entry, so that no entry is cut.
        width: {
            let widest = 0
            for (let i = 0; i < count; ++i)
                widest = Math.max(widest, itemAt(i).implicitWidth)
            return Math.max(200, widest + leftPadding + rightPadding)
        }
        Material.background: TokensX.t.surface
        Material.foreground: TokensX.t.textBody

        MenuItem {
            objectName: "restoreMenuItem"
            text: qsTr("Restore from a backup…")
            enabled: more.appState?.hasStore ?? false
            onTriggered: dataActions.restoreBackup()
        }
        MenuItem {
            objectName: "exportMenuItem"
            text: qsTr("Export progress…")
            enabled: more.appState?.hasStore ?? false
            onTriggered: dataActions.exportProgress()
        }
        MenuItem {
            objectName: "importMenuItem"
            text: qsTr("Import progress…")
            enabled: more.appState?.hasStore ?? false
            onTriggered: dataActions.importProgress()
        }
        MenuSeparator {}
        MenuItem {
            objectName: "aboutMenuItem"
            text: qsTr("About Quorvel Path")
            onTriggered: about.open()
        }
    }

    DataActions {
        id: dataActions
        appState: more.appState
    }
    AboutDialog {
        id: about
        appState: more.appState
    }
}
