pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QuorvelPath

// The home header's overflow button and its menu.
IconButton {
    id: more
    required property AppState appState
    // The menu, for callers that add entries of their own; null until it is first opened.
    readonly property var menu: menuLoader.item
    // Made when first used: neither is on the first screen (and the file dialogs bring a module
    // of their own).
    readonly property var aboutDialog: about.item
    readonly property var dataActions: data.item
    function actions() {
        if (!data.item)
            data.setSource(Qt.resolvedUrl("../care/DataActions.qml"), { appState: more.appState })
        return data.item
    }
    function openMenu() {
        if (!menuLoader.item)
            menuLoader.setSource(Qt.resolvedUrl("MoreMenuPopup.qml"), { button: more })
        menuLoader.item.open()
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
    ToolTip.visible: tip !== "" && !(menuLoader.item && menuLoader.item.visible) && (hovered || visualFocus)
    onClicked: openMenu()

    // Made when first opened: its types are not needed before.
    Loader { id: menuLoader }
    Loader { id: data }
    Loader { id: about }
}
