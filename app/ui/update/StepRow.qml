pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QuorvelPath

// One step of an install attempt: a marker, the caption, and under the running download a bar.
Item {
    id: row

    // The roles of the dialog's step rows.
    property string caption
    // The caption with the download percentage, when there is one.
    property string label: caption
    property int status: StepStatus.Waiting
    property bool showsBar: false
    // A number from 0 to 1, or undefined while the length of the download is unknown.
    property var downloadProgress

    implicitWidth: 420
    implicitHeight: column.implicitHeight

    RowLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 12

        Item {
            Layout.alignment: Qt.AlignTop
            implicitWidth: 20
            implicitHeight: 20
            Icon {
                anchors.fill: parent
                visible: row.status !== StepStatus.Running
                size: 20
                name: row.status === StepStatus.Done ? "check_circle"
                    : row.status === StepStatus.Failed ? "error" : "radio_button_unchecked"
                color: row.status === StepStatus.Done ? TokensX.t.success
                     : row.status === StepStatus.Failed ? TokensX.t.error : TokensX.t.textMuted
            }
            StepSpinner {
                anchors.centerIn: parent
                visible: row.status === StepStatus.Running
                running: visible
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6
            Text {
                Layout.fillWidth: true
                text: row.label
                color: row.status === StepStatus.Waiting ? TokensX.t.textMuted : TokensX.t.textBody
            }
            ProgressBar {
                Layout.fillWidth: true
                Material.accent: TokensX.t.accent
                visible: row.showsBar
                indeterminate: row.downloadProgress === undefined
                value: row.downloadProgress === undefined ? 0 : row.downloadProgress
            }
        }
    }
}
