import QtQuick
import QtQuick.Controls.Material
import QuorvelPath

// The day list's header: the title with the overview, search and overflow buttons, the reviews due,
// the course's progress, and the way to continue.
Column {
    id: headerColumn
    required property AppState appState
    // The header's buttons: the list acts on them.
    signal overviewRequested()
    signal searchRequested()
    signal reviewRequested()
    signal continueRequested(int day)
    // Shift+Tab from the first control: back to the list itself.
    signal backToList()
    // Takes the focus from whichever of its controls holds it within the list.
    function clearFocusWithin() {
        for (let i = 0; i < headerColumn.children.length; ++i)
            clearIn(headerColumn.children[i])
    }
    function clearIn(item) {
        if (item.focus && item !== headerColumn)
            item.focus = false
        for (let i = 0; i < item.children.length; ++i)
            clearIn(item.children[i])
    }
    topPadding: 24
    bottomPadding: 8
    spacing: 10
    leftPadding: 8
    rightPadding: 8

    AmberBar {}
    Item {
        width: parent.width - 16
        height: Math.max(title.implicitHeight, moreMenu.implicitHeight)
        Text {
            id: title
            anchors.verticalCenter: parent.verticalCenter
            text: "Quorvel Path"
            color: TokensX.t.textStrong
            font.pixelSize: Typography.headline
            font.weight: 600
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        // Declared in their order on screen, which is the Tab order.
        IconButton {
            objectName: "overviewButton"
            anchors.right: searchButton.left
            // Back from the header's first control to the list itself (within the list's
            // focus scope the chain would lead straight back here).
            Keys.onBacktabPressed: headerColumn.backToList()
            anchors.verticalCenter: parent.verticalCenter
            iconName: "assessment"
            tip: qsTr("Progress overview")
            onClicked: headerColumn.overviewRequested()
        }
        IconButton {
            id: searchButton
            objectName: "searchButton"
            anchors.right: moreMenu.left
            anchors.verticalCenter: parent.verticalCenter
            iconName: "search"
            tip: qsTr("Search (Ctrl+K)")
            onClicked: headerColumn.searchRequested()
        }
        MoreMenu {
            id: moreMenu
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            appState: headerColumn.appState
        }
    }
    OutlinedButton {
        objectName: "reviewButton"
        readonly property int due: headerColumn.appState.learning.dueCount
        visible: due > 0
        iconName: "history"
        text: qsTr("Review: %1 due").arg(due)
        onClicked: headerColumn.reviewRequested()
    }
    Text {
        text: qsTr("%1 days · beginner to advanced · free").arg(headerColumn.appState.dayCount)
        color: TokensX.t.textMuted
        font.pixelSize: Typography.caption
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Rectangle {
        id: bar
        width: parent.width - 16
        height: 8
        radius: 4
        color: TokensX.t.accentSoft
        Accessible.role: Accessible.ProgressBar
        Accessible.name: qsTr("Course progress")
        Rectangle {
            objectName: "progressFill"
            width: bar.width * headerColumn.appState.progress.fraction
            height: bar.height
            radius: 4
            color: TokensX.t.accent
        }
    }
    Text {
        objectName: "countLine"
        text: qsTr("%1 of %2 days completed").arg(headerColumn.appState.progress.doneCount).arg(headerColumn.appState.dayCount)
        color: TokensX.t.textBody
        font.pixelSize: Typography.caption
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Text {
        objectName: "allDoneLine"
        visible: !headerColumn.appState.progress.hasNext
        text: qsTr("All days completed. Well done!")
        color: TokensX.t.success
        font.pixelSize: Typography.label
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    FilledButton {
        objectName: "continueButton"
        visible: headerColumn.appState.progress.hasNext
        iconName: "play_arrow"
        text: qsTr("Continue: Day %1").arg(headerColumn.appState.progress.next)
        onClicked: headerColumn.continueRequested(headerColumn.appState.progress.next)
    }
    Item { width: 1; height: 4 }
}
