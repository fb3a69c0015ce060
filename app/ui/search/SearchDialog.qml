pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QuorvelPath

// Search over the whole course: one field, results grouped by day with the match in context.
// Up and Down move through the results, Enter or a click opens the one chosen.
Dialog {
    id: root
    objectName: "searchDialog"
    required property AppState appState
    // Run with the chosen result's values (day, practice, field, item, section) and its place.
    signal chosen(var result)

    // Searches for the suggested words instead of the typed ones.
    function takeSuggestion() {
        if (results.suggestion === "")
            return
        field.text = results.suggestion
        field.forceActiveFocus()
    }
    function choose(row) {
        const result = results.row(row)
        if (result.day === undefined)
            return
        result.query = field.text
        result.place = results.place(row)
        root.close()
        root.chosen(result)
    }

    parent: Overlay.overlay
    x: Math.round((parent.width - width) / 2)
    y: Math.min(96, Math.round(parent.height / 10))
    width: Math.min(720, parent.width / Zoom.level - 32)
    // Only as tall as what it shows until there are results (no empty box before typing).
    height: results.count > 0 ? Math.min((parent.height - y - 24) / Zoom.level, 640)
                              : Math.min((parent.height - y - 24) / Zoom.level, implicitHeight)
    // At the learner's zoom, growing down from its top edge.
    scale: Zoom.level
    transformOrigin: Popup.Top
    enter: Transition {}
    exit: Transition {}
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    padding: 0
    title: qsTr("Search the course")

    // No title bar: the field says what the dialog is for.
    header: null
    background: Rectangle {
        radius: 16
        color: TokensX.t.surface
        border.width: 1
        border.color: TokensX.t.border
    }
    onOpened: {
        field.selectAll()
        field.forceActiveFocus()
    }

    SearchModel {
        id: results
        appState: root.appState
        query: field.text
        markColor: TokensX.dark ? "#5B4A12" : "#FDE68A"
    }

    contentItem: ColumnLayout {
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 12
            spacing: 8
            Icon {
                name: "search"
                size: 22
                color: TokensX.t.textMuted
                Accessible.ignored: true
            }
            TextField {
                id: field
                objectName: "searchField"
                Layout.fillWidth: true
                placeholderText: qsTr("Search titles, lessons, code, quizzes and tasks")
                color: TokensX.t.textBody
                font.pixelSize: 16
                background: null
                cursorDelegate: Caret {}
                Accessible.role: Accessible.EditableText
                Accessible.name: root.title
                Accessible.description: status.text
                Keys.onDownPressed: list.incrementCurrentIndex()
                Keys.onUpPressed: list.decrementCurrentIndex()
                Keys.onReturnPressed: results.count === 0 ? root.takeSuggestion() : root.choose(list.currentIndex)
                Keys.onEnterPressed: results.count === 0 ? root.takeSuggestion() : root.choose(list.currentIndex)
            }
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: TokensX.t.border }
        Text {
            id: status
            objectName: "searchStatus"
            Layout.fillWidth: true
            Layout.margins: 12
            Layout.bottomMargin: list.visible ? 4 : 14
            color: TokensX.t.textMuted
            font.pixelSize: 12
            text: !results.ready ? qsTr("Preparing the search…")
                : field.text.trim() === "" ? qsTr("Type a word to search the whole course.")
                : results.total === 0 ? qsTr("Nothing found for “%1”.").arg(field.text.trim())
                : results.total > results.count ? qsTr("%1 results, the best %2 shown").arg(results.total).arg(results.count)
                : results.total === 1 ? qsTr("1 result") : qsTr("%1 results").arg(results.total)
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        // A typo that finds nothing: the nearest words of the course, one click (or Enter) away.
        TextButton {
            objectName: "suggestionButton"
            visible: results.suggestion !== ""
            Layout.leftMargin: 4
            Layout.bottomMargin: 8
            text: qsTr("Did you mean “%1”?").arg(results.suggestion)
            onClicked: root.takeSuggestion()
        }
        ListView {
            id: list
            objectName: "searchResults"
            visible: count > 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: results
            currentIndex: 0
            keyNavigationEnabled: true
            highlightMoveDuration: -1
            highlightMoveVelocity: -1
            bottomMargin: 8
            ScrollBar.vertical: ScrollBar {}
            Accessible.role: Accessible.List
            Accessible.name: qsTr("Results")
            Keys.onReturnPressed: root.choose(currentIndex)
            Keys.onEnterPressed: root.choose(currentIndex)
            onCountChanged: currentIndex = 0

            delegate: Column {
                id: row
                required property int index
                required property string dayTitle
                required property bool firstOfDay
                required property string place
                required property string snippet
                required property string spoken
                width: ListView.view.width

                Text {
                    visible: row.firstOfDay
                    width: parent.width
                    leftPadding: 16
                    topPadding: row.index === 0 ? 4 : 14
                    bottomPadding: 4
                    text: row.dayTitle
                    elide: Text.ElideRight
                    color: TokensX.t.textStrong
                    font.pixelSize: 14
                    font.weight: 600
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                ItemDelegate {
                    id: hit
                    width: parent.width
                    leftPadding: 16
                    rightPadding: 16
                    topPadding: 6
                    bottomPadding: 6
                    highlighted: row.ListView.isCurrentItem
                    focusPolicy: Qt.NoFocus
                    onClicked: root.choose(row.index)
                    background: Rectangle {
                        color: hit.highlighted ? TokensX.t.accentSoft : hit.hovered ? Qt.rgba(0.5, 0.5, 0.5, 0.08) : "transparent"
                        radius: 8
                        anchors.fill: parent
                        anchors.leftMargin: 8
                        anchors.rightMargin: 8
                    }
                    contentItem: Column {
                        spacing: 2
                        Text {
                            width: parent.width
                            text: row.place
                            elide: Text.ElideRight
                            color: TokensX.t.textMuted
                            font.pixelSize: 12
                        }
                        Text {
                            width: parent.width
                            text: row.snippet
                            textFormat: Text.RichText
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            color: TokensX.t.textBody
                            font.pixelSize: 14
                        }
                    }
                    Accessible.role: Accessible.ListItem
                    Accessible.name: row.dayTitle + ", " + row.place + ": " + row.spoken
                }
            }
        }
    }
}
