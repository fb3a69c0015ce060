pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QuorvelPath

// The code editor of a task card: an outlined multi-line field in the monospace style, at least
// 6 lines tall, growing with its text up to 20 lines and scrolling inside after that. Enter
// inserts a line break; Tab and Shift+Tab move the focus on, as in every other field of the page.
// It holds the stored draft of task `index` of day `day` and saves every change of it.
Rectangle {
    id: frame

    property alias appState: draft.appState
    property alias day: draft.day
    property alias index: draft.index
    // The day's mini project instead of a task.
    property alias project: draft.project
    // The text exactly as typed (`text` gives no-break spaces as plain spaces).
    readonly property alias exactText: draft.text
    property alias text: area.text
    property alias placeholderText: area.placeholderText
    readonly property alias area: area
    // The height of one line as laid out (the text carries the line height of the monospace style).
    readonly property real lineHeight: area.lineCount > 0 && area.contentHeight > 0
                                       ? area.contentHeight / area.lineCount : metrics.height * 1.45
    readonly property real padding: 12

    // The stored draft of another task was read into the editor.
    signal loaded()

    implicitWidth: 400
    implicitHeight: Math.min(Math.max(area.contentHeight, 6 * lineHeight), 20 * lineHeight) + 2 * padding
    radius: 4
    color: "transparent"
    border.width: area.activeFocus ? 2 : 1
    border.color: area.activeFocus ? TokensX.scheme.primary
                : hover.hovered ? TokensX.scheme.onSurface : TokensX.scheme.outline

    // Applies the line height of the monospace style to every paragraph of the text.
    function applyLineHeight() {
        draft.applyLineHeight()
    }

    // Made before the text area, so that it completes after it and the loaded draft stays.
    DraftEditor {
        id: draft
        document: area.textDocument
        lineHeight: 1.45
        onLoaded: frame.loaded()
    }

    HoverHandler { id: hover; cursorShape: Qt.IBeamCursor }
    FontMetrics { id: metrics; font: area.font }

    ScrollView {
        id: scroller
        anchors.fill: parent
        anchors.margins: frame.border.width
        contentWidth: availableWidth

        TextArea {
            id: area
            topPadding: frame.padding - frame.border.width
            bottomPadding: frame.padding - frame.border.width
            leftPadding: 14
            rightPadding: 14
            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.PlainText
            selectByMouse: true
            persistentSelection: false
            color: TokensX.t.textBody
            placeholderTextColor: TokensX.scheme.onSurfaceVariant
            selectionColor: TokensX.t.accent
            selectedTextColor: TokensX.t.surface
            font.family: AppFonts.monoFamily
            font.pointSize: 13.5 * 0.75
            background: null
            Accessible.role: Accessible.EditableText
            Accessible.name: qsTr("Your code")
            Accessible.description: placeholderText
            Accessible.multiLine: true

            Keys.onTabPressed: event => {
                const next = area.nextItemInFocusChain(true)
                if (next)
                    next.forceActiveFocus(Qt.TabFocusReason)
            }
            Keys.onBacktabPressed: event => {
                const previous = area.nextItemInFocusChain(false)
                if (previous)
                    previous.forceActiveFocus(Qt.BacktabFocusReason)
            }
        }
    }
}
