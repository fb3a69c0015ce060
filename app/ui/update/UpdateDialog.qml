pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QuorvelPath

// The offer of a newer version, and the install attempt with its steps.
// Open it with `UpdateDialog { info: <updateInfo> }` and open(); it closes itself when done.
Dialog {
    id: root

    required property updateInfo info
    // Seams for tests; empty means the running program and the system's temporary folder.
    property alias executablePath: session.executablePath
    property alias tempFolder: session.tempFolder
    readonly property UpdateDialogModel session: session

    parent: Overlay.overlay
    anchors.centerIn: parent
    // At the learner's zoom, like the content under it; opened and closed without a transition
    // (its scale animation would end at 100 %).
    scale: Zoom.level
    enter: Transition {}
    exit: Transition {}
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    title: session.title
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
        wrapMode: Label.Wrap
        padding: 24
        bottomPadding: 0
        color: TokensX.t.textStrong
        font.pixelSize: Typography.headline
    }

    UpdateDialogModel {
        id: session
        info: root.info
        onCloseRequested: root.close()
    }
    // Closing leaves an attempt under way to end quietly before its next step.
    onClosed: session.dismiss()
    // The main button takes the keyboard focus, so Enter or Space runs it.
    onOpened: mainButton.forceActiveFocus()

    contentItem: ColumnLayout {
        width: 420
        implicitWidth: 420
        spacing: 12

        Text {
            Layout.preferredWidth: 420
            text: session.intro
            color: TokensX.t.textMuted
            font.pixelSize: Typography.caption
            wrapMode: Text.Wrap
        }
        Text {
            Layout.preferredWidth: 420
            visible: session.notes !== ""
            text: session.notes
            color: TokensX.t.textBody
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        ColumnLayout {
            Layout.preferredWidth: 420
            visible: session.step >= 0
            spacing: 8
            Repeater {
                model: session.rows
                delegate: StepRow {
                    required caption
                    required label
                    required status
                    required showsBar
                    required downloadProgress
                    Layout.preferredWidth: 420
                }
            }
        }
        Text {
            Layout.preferredWidth: 420
            visible: session.failed && session.errorText !== ""
            text: session.errorText
            color: TokensX.t.error
            font.pixelSize: Typography.caption
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
    }

    footer: Item {
        // A busy dialog has no buttons at all.
        visible: !session.busy
        implicitHeight: visible ? buttons.implicitHeight + 24 : 0
        implicitWidth: buttons.implicitWidth + 48
        RowLayout {
            id: buttons
            anchors.right: parent.right
            anchors.rightMargin: 24
            anchors.top: parent.top
            spacing: 8
            TextButton {
                text: qsTr("Later")
                onClicked: root.close()
            }
            FilledButton {
                id: mainButton
                objectName: "updateMainButton"
                text: session.mainButtonText
                onClicked: session.start()
            }
        }
    }
}
