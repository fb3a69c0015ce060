pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QuorvelPath

// The overflow button's menu: the stored progress's actions and About.
Menu {
    id: menu
    required property MoreMenu button

    parent: button
    // Below the button, its right edge at the button's, so it opens over the list.
    x: menu.button.width - width
    y: menu.button.height
    // At the learner's zoom (the button's place is zoomed already), from its top left corner.
    scale: Zoom.level
    transformOrigin: Popup.TopLeft
    enter: Transition {}
    exit: Transition {}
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

    // Entries with a plain highlight: the style's ripple is drawn at the window's corner by the
    // software renderer.
    component Entry: MenuItem {
        id: entry
        background: Rectangle {
            implicitWidth: 200
            implicitHeight: 48
            color: entry.down ? Qt.alpha(TokensX.t.textBody, 0.12)
                 : entry.highlighted || entry.hovered ? Qt.alpha(TokensX.t.textBody, 0.08) : "transparent"
        }
    }
    Entry {
        objectName: "restoreMenuItem"
        text: qsTr("Restore from a backup…")
        enabled: menu.button.appState?.hasStore ?? false
        onTriggered: menu.button.actions().restoreBackup()
    }
    Entry {
        objectName: "exportMenuItem"
        text: qsTr("Export progress…")
        enabled: menu.button.appState?.hasStore ?? false
        onTriggered: menu.button.actions().exportProgress()
    }
    Entry {
        objectName: "importMenuItem"
        text: qsTr("Import progress…")
        enabled: menu.button.appState?.hasStore ?? false
        onTriggered: menu.button.actions().importProgress()
    }
    MenuItem {
        objectName: "startOverMenuItem"
        text: qsTr("Start the course over…")
        enabled: menu.button.appState?.hasStore ?? false
        onTriggered: menu.button.actions().startOver()
    }
    MenuSeparator {}
    Entry {
        objectName: "aboutMenuItem"
        text: qsTr("About Quorvel Path")
        onTriggered: menu.button.showAbout()
    }
}
