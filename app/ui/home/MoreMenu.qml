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
    // Made when first used: neither is on the first screen (and the file dialogs bring a module
    // of their own).
    readonly property var aboutDialog: about.item
    readonly property var dataActions: data.item
    function actions() {
        if (!data.item)
            data.setSource(Qt.resolvedUrl("../care/DataActions.qml"), { appState: more.appState })
        return data.item
    }
    function showAbout() {
        if (!about.item)
            about.setSource(Qt.resolvedUrl("AboutDialog.qml"), { appState: more.appState })
        about.item.open()
    }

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
        Material.foreground: TokensX.t.textBody
        // Outlined like the dialogs, rather than the style's shadow: a shadow is an effect layer,
        // which the software renderer does not draw, and the menu would lose its surface with it.
        background: Rectangle {
            implicitWidth: 200
            implicitHeight: 48
            radius: 4
            color: TokensX.t.surface
            border.width: 1
            border.color: TokensX.t.border
        }

        MenuItem {
            objectName: "restoreMenuItem"
            text: qsTr("Restore from a backup…")
            enabled: more.appState?.hasStore ?? false
            onTriggered: more.actions().restoreBackup()
        }
        MenuItem {
            objectName: "exportMenuItem"
            text: qsTr("Export progress…")
            enabled: more.appState?.hasStore ?? false
            onTriggered: more.actions().exportProgress()
        }
        MenuItem {
            objectName: "importMenuItem"
            text: qsTr("Import progress…")
            enabled: more.appState?.hasStore ?? false
            onTriggered: more.actions().importProgress()
        }
        MenuSeparator {}
        MenuItem {
            objectName: "aboutMenuItem"
            text: qsTr("About Quorvel Path")
            onTriggered: more.showAbout()
        }
    }

    Loader { id: data }
    Loader { id: about }
}
