import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QuorvelPath

// One step of an install attempt: a marker, the caption, and under the running download a bar.
Item {
    id: row

    property string caption
    // The caption with the download percentage, when there is one.
    property string label: caption
    // 1 done, 0 running, -1 failed, 2 waiting
    property int status: 2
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
                visible: row.status !== 0
                size: 20
                name: row.status === 1 ? "check_circle" : row.status === -1 ? "error" : "radio_button_unchecked"
                color: row.status === 1 ? TokensX.t.success : row.status === -1 ? TokensX.t.error : TokensX.t.textMuted
            }
            StepSpinner {
                anchors.centerIn: parent
                visible: row.status === 0
                running: visible
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6
            Text {
                Layout.fillWidth: true
                text: row.label
                color: row.status === 2 ? TokensX.t.textMuted : TokensX.t.textBody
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
