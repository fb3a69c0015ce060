pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QuorvelPath

// About the program: its version, where the learner's data lives, the licence, and, in a build
// that updates itself, a check for a newer version on request.
Dialog {
    id: root

    required property AppState appState
    // Seams for tests; by default what this build records and the built-in manifest address.
    property bool selfUpdate: AboutInfo.selfUpdate
    property bool unsignedUpdates: AboutInfo.unsignedUpdates
    property alias manifestUrl: checker.manifestUrl
    readonly property string dataFolder: appState ? AboutInfo.folderOf(appState.storePath) : ""
    // The update dialog that the last check opened, if any.
    property UpdateDialog offer: null
    // "", "checking", "latest" or "failed"
    property string checkState: ""

    parent: Overlay.overlay
    anchors.centerIn: parent
    // At the learner's zoom, like the content under it; opened and closed without a transition
    // (its scale animation would end at 100 %).
    scale: Zoom.level
    enter: Transition {}
    exit: Transition {}
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    title: qsTr("About Quorvel Path")
    padding: 24
    topPadding: 16

    background: Rectangle {
        radius: 28
        color: TokensX.t.surface
        border.width: 1
        border.color: TokensX.t.border
    }
    header: Label {
        text: root.title
        padding: 24
        bottomPadding: 0
        color: TokensX.t.textStrong
        font.pixelSize: Typography.headline
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    onOpened: closeButton.forceActiveFocus()
    onClosed: if (checkState !== "checking") checkState = ""

    UpdateChecker {
        id: checker
        onUpdateAvailable: (info) => {
            root.checkState = ""
            root.close()
            const dialog = updateDialog.createObject(root.parent, { info: info })
            // The learner's progress is backed up before new files replace the program.
            dialog.session.installStarting.connect(() => care.backupBeforeUpdate())
            dialog.closed.connect(() => dialog.destroy())
            root.offer = dialog
            dialog.open()
        }
        onUpToDate: root.checkState = "latest"
        onCheckFailed: root.checkState = "failed"
    }
    Component {
        id: updateDialog
        UpdateDialog {}
    }
    DataCare {
        id: care
        appState: root.appState
    }

    contentItem: ColumnLayout {
        implicitWidth: 440
        spacing: 8

        AmberBar {}
        Text {
            objectName: "aboutVersion"
            text: qsTr("Version %1").arg(AboutInfo.version)
            color: TokensX.t.textBody
            font.pixelSize: Typography.label
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Text {
            Layout.preferredWidth: 440
            text: qsTr("A course in writing automated tests, one day at a time.")
            color: TokensX.t.textMuted
            font.pixelSize: Typography.caption
            wrapMode: Text.Wrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        SectionLabel { Layout.topMargin: 12; label: qsTr("Your data") }
        Text {
            Layout.preferredWidth: 440
            text: qsTr("Your progress and code drafts are kept in this folder:")
            color: TokensX.t.textBody
            font.pixelSize: Typography.caption
            wrapMode: Text.Wrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        SelectableText {
            objectName: "aboutDataFolder"
            Layout.preferredWidth: 440
            text: root.dataFolder
            font.family: AppFonts.monoFamily
            font.pixelSize: Typography.caption
            color: TokensX.t.textStrong
            wrapMode: Text.WrapAnywhere
        }
        OutlinedButton {
            objectName: "openDataFolderButton"
            iconName: "folder_open"
            text: qsTr("Open folder")
            onClicked: {
                if (!AboutInfo.openFolder(root.dataFolder))
                    Messages.show(qsTr("The folder could not be opened. Its path is shown above."), 4000)
            }
        }

        SectionLabel { Layout.topMargin: 12; label: qsTr("Licence") }
        Text {
            objectName: "aboutLicence"
            Layout.preferredWidth: 440
            text: qsTr("Quorvel Path is free software, published under the %1.").arg(AboutInfo.licence)
            color: TokensX.t.textBody
            font.pixelSize: Typography.caption
            wrapMode: Text.Wrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        ColumnLayout {
            visible: root.selfUpdate
            Layout.topMargin: 12
            Layout.preferredWidth: 440
            spacing: 8
            SectionLabel { label: qsTr("Updates") }
            Text {
                objectName: "aboutUnsigned"
                visible: root.unsignedUpdates
                Layout.preferredWidth: 440
                text: qsTr("Unsigned build: updates are installed without checking who published them.")
                color: TokensX.t.error
                font.pixelSize: Typography.caption
                wrapMode: Text.Wrap
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            RowLayout {
                Layout.preferredWidth: 440
                spacing: 12
                OutlinedButton {
                    objectName: "checkForUpdatesButton"
                    iconName: "refresh"
                    text: qsTr("Check for updates")
                    enabled: root.checkState !== "checking"
                    onClicked: {
                        root.checkState = "checking"
                        checker.checkNow()
                    }
                }
                Text {
                    objectName: "updateStatus"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 0 // takes what the button leaves, and wraps
                    visible: text !== ""
                    text: root.checkState === "checking" ? qsTr("Checking…")
                        : root.checkState === "latest" ? qsTr("You have the latest version.")
                        : root.checkState === "failed" ? qsTr("The check failed. Check your internet connection and try again.")
                        : ""
                    color: root.checkState === "failed" ? TokensX.t.error
                         : root.checkState === "latest" ? TokensX.t.success : TokensX.t.textMuted
                    font.pixelSize: Typography.caption
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }
    }

    footer: Item {
        implicitHeight: closeButton.implicitHeight + 24
        implicitWidth: closeButton.implicitWidth + 48
        TextButton {
            id: closeButton
            objectName: "aboutCloseButton"
            anchors.right: parent.right
            anchors.rightMargin: 24
            anchors.top: parent.top
            text: qsTr("Close")
            onClicked: root.close()
        }
    }
}
