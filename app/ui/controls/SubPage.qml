import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import QuorvelPath

// A page pushed over the home screen: a title bar with a back control; Escape goes back too.
Page {
    id: page
    property string heading
    background: Rectangle { color: TokensX.t.background }
    Accessible.role: Accessible.Pane
    Accessible.name: heading

    function back() {
        if (page.StackView.view)
            page.StackView.view.pop()
    }

    header: ToolBar {
        Material.background: TokensX.t.surface
        Material.foreground: TokensX.t.textStrong
        RowLayout {
            anchors.fill: parent
            spacing: 4
            IconButton {
                id: backButton
                objectName: "backButton"
                iconName: "arrow_back"
                tip: qsTr("Back")
                onClicked: page.back()
            }
            Text {
                Layout.fillWidth: true
                text: page.heading
                color: TokensX.t.textStrong
                font.pixelSize: 20
                elide: Text.ElideRight
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
        }
    }
    Keys.onEscapePressed: page.back()
}
