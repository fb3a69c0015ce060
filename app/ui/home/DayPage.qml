pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import QuorvelPath

// A day on a page of its own (narrow windows): a title bar with "Day N" and a back control.
Page {
    id: page
    objectName: "dayPage"
    required property AppState appState
    property UiState uiState: null
    background: Rectangle { color: TokensX.t.background }

    header: ToolBar {
        Material.background: TokensX.t.surface
        Material.foreground: TokensX.t.textStrong
        RowLayout {
            anchors.fill: parent
            spacing: 4
            IconButton {
                iconName: "arrow_back"
                tip: qsTr("Back")
                onClicked: page.StackView.view.pop()
            }
            Text {
                Layout.fillWidth: true
                text: qsTr("Day %1").arg(page.appState.selected)
                color: TokensX.t.textStrong
                font.pixelSize: Typography.titleLarge
                elide: Text.ElideRight
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
        }
    }
    Keys.onEscapePressed: page.StackView.view.pop()

    DayViewHost {
        anchors.fill: parent
        appState: page.appState
        uiState: page.uiState
    }
}
