pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QuorvelPath

// A code editor: an outlined field in the monospace style with line numbers and syntax colour.
// At least `minLines` tall, it grows with its text up to `maxLines`, then scrolls inside; lines
// are not wrapped, and a line longer than the field shows a scroll bar and a fade at the cut
// edge. Enter carries the indentation over (one level more after an opening bracket); Tab and
// Shift+Tab indent and outdent the selected lines; Escape, then Tab, leaves the editor. The wheel
// scrolls the field while it can, then the page around it (`page`, a Flickable). Given a code
// checker (`problems`), its problems are underlined with a wavy line, their message as a tooltip;
// Ctrl+Enter asks for a check and F8 / Shift+F8 for the next / previous problem.
Rectangle {
    id: frame

    property alias text: area.text
    property alias placeholderText: placeholder.text
    property string accessibleName: qsTr("Code")
    property int minLines: 6
    property int maxLines: 20
    // The scrolling page around the editor; the nearest Flickable above it when not given.
    property Item page: null
    readonly property Item outerPage: {
        if (page)
            return page
        for (let p = frame.parent; p; p = p.parent) {
            if (p.contentY !== undefined && p.flickableDirection !== undefined)
                return p
        }
        return null
    }
    readonly property alias area: area
    readonly property real lineHeight: metrics.height * Typography.codeLineHeight
    readonly property real padding: 12
    // After Escape the next Tab leaves the editor instead of indenting.
    readonly property alias tabLeaves: editor.tabLeaves
    // The checker whose problems are underlined (a CodeChecker), or null.
    property QtObject problems: null
    // The problem whose message shows at its underline (after F8), -1 for none, until another key
    // or a change of the text (the checker's revision moves on).
    property alias shownProblem: editor.shownProblem
    property int shownAt: -1
    // The width the text needs (a wider placeholder does not count: it wraps instead).
    readonly property real textWidth: area.contentWidth + area.leftPadding + area.rightPadding

    // Ctrl+Enter; F8 (forward) and Shift+F8.
    signal checkRequested()
    signal problemRequested(bool forward)

    // Puts the caret at the start of a problem and shows its message there.
    function showProblem(problem) {
        if (!problems || problem < 0 || problem >= problems.problemCount)
            return
        area.cursorPosition = problems.problemStart(problem)
        area.forceActiveFocus()
        shownProblem = problem
        shownAt = problems.revision
    }

    implicitWidth: 400
    implicitHeight: Math.min(Math.max(area.contentHeight + area.topPadding + area.bottomPadding, minLines * lineHeight + 2 * padding),
                             maxLines * lineHeight + 2 * padding) + (hbar.visible ? hbar.height : 0)
    radius: 4
    color: "transparent"
    border.width: area.activeFocus ? 2 : 1
    border.color: area.activeFocus ? TokensX.scheme.primary
                : hover.hovered ? TokensX.scheme.onSurface : TokensX.scheme.outline

    HoverHandler { id: hover; cursorShape: Qt.IBeamCursor }
    FontMetrics { id: metrics; font: area.font }

    LineNumbers {
        id: gutter
        x: frame.border.width
        y: frame.border.width
        height: scroller.height
        area: area
        contentY: scroller.contentItem.contentY
    }

    ScrollView {
        id: scroller
        x: gutter.x + gutter.width
        y: frame.border.width
        width: frame.width - x - frame.border.width
        height: frame.height - 2 * frame.border.width - (hbar.visible ? hbar.height : 0)
        // Below the text, across the field; shown or hidden by the binding of its policy below. A
        // scroll bar given to the view is placed by whoever gives it.
        ScrollBar.horizontal: SteadyScrollBar {
            id: hbar
            parent: frame
            x: scroller.x
            y: scroller.y + scroller.height
            width: scroller.width
            policy: ScrollBar.AlwaysOff
        }
        contentWidth: Math.max(availableWidth, frame.textWidth)
        contentHeight: Math.max(availableHeight, area.implicitHeight)

        // The text is not a direct child of the scroll view's flickable: that would resize it to the
        // content's width with every character typed on the longest line, and any change of its
        // width lays the whole text out again. Its page grows in steps of half the field across and
        // of ten lines down (a new line then leaves the text's size alone), while the flickable
        // scrolls exactly as far as the text reaches.
        Item {
            id: paper
            readonly property real step: Math.max(160, scroller.availableWidth / 2)
            width: frame.textWidth <= scroller.availableWidth ? scroller.availableWidth
                 : scroller.availableWidth + Math.ceil((frame.textWidth - scroller.availableWidth) / step) * step
            height: area.implicitHeight <= scroller.availableHeight ? scroller.availableHeight
                  : scroller.availableHeight + Math.ceil((area.implicitHeight - scroller.availableHeight) / (10 * frame.lineHeight)) * 10 * frame.lineHeight
            TextArea {
                id: area
                anchors.fill: parent
                topPadding: frame.padding - frame.border.width
                bottomPadding: frame.padding - frame.border.width
                leftPadding: 10
                rightPadding: 14
                wrapMode: TextEdit.NoWrap
                textFormat: TextEdit.PlainText
                selectByMouse: true
                persistentSelection: false
                color: TokensX.t.textBody
                selectionColor: TokensX.t.accent
                selectedTextColor: TokensX.t.surface
                font.family: AppFonts.monoFamily
                font.pointSize: 13.5 * 0.75
                // Code needs neither kerning nor the shaper's optional features (a script that
                // needs shaping still gets it): each key then shapes its line for less.
                font.preferShaping: false
                font.kerning: false
                background: null
                cursorDelegate: Caret {}
                Accessible.role: Accessible.EditableText
                Accessible.name: frame.accessibleName
                Accessible.description: qsTr("Tab indents. To leave the editor, press Escape, then Tab.")
                Accessible.multiLine: true
                // On the text itself, so that it sees the wheel before the scroll view does.
                WheelHandler {
                    target: null
                    acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
                    onWheel: event => {
                        const inner = scroller.contentItem
                        const dy = event.pixelDelta.y !== 0 ? event.pixelDelta.y : event.angleDelta.y / 120 * 3 * frame.lineHeight
                        const innerMax = Math.max(0, inner.contentHeight - inner.height)
                        const wanted = inner.contentY - dy
                        const innerY = Math.max(0, Math.min(innerMax, wanted))
                        const rest = wanted - innerY
                        inner.contentY = innerY
                        const outer = frame.outerPage
                        if (outer && rest !== 0) {
                            const outerMax = Math.max(0, outer.contentHeight - outer.height)
                            outer.contentY = Math.max(0, Math.min(outerMax, outer.contentY + rest))
                        }
                        const dx = event.angleDelta.x / 120 * 3 * frame.lineHeight
                        if (dx !== 0)
                            inner.contentX = Math.max(0, Math.min(inner.contentWidth - inner.width, inner.contentX - dx))
                    }
                }
            }
            // Shown while the field is empty, wrapped to the field's width.
            Text {
                id: placeholder
                objectName: "placeholder"
                x: area.leftPadding
                y: area.topPadding
                width: scroller.availableWidth - area.leftPadding - area.rightPadding
                visible: area.length === 0 && area.preeditText === ""
                wrapMode: Text.Wrap
                font: area.font
                lineHeight: Typography.codeLineHeight
                color: TokensX.scheme.onSurfaceVariant
                Accessible.ignored: true
            }
            // The checker's problems, underlined where they start (on that line), following
            // the text as it is edited.
            Repeater {
                model: frame.problems ? frame.problems.problemCount : 0
                WavyLine {
                    id: underline
                    required property int index
                    readonly property int revision: frame.problems ? frame.problems.revision : 0
                    // Placed again when the checker's revision moves on (edits paused) or the text's
                    // font changes (zoom), not with each key; the padding, which follows the focus
                    // border, is added here.
                    readonly property rect span: revision >= 0 && frame.lineHeight > 0
                                                 ? frame.problems.problemRect(index) : Qt.rect(0, 0, 0, 0)
                    readonly property string message: revision >= 0 ? frame.problems.problemMessage(index) : ""
                    objectName: "underline" + index
                    x: area.leftPadding + span.x
                    y: area.topPadding + span.y + span.height - 2
                    width: Math.max(span.width, metrics.averageCharacterWidth)
                    height: 4
                    color: TokensX.t.error
                    Accessible.ignored: true
                    HoverHandler { id: underlineHover; margin: 8 }
                    ToolTip.visible: underlineHover.hovered || (frame.shownProblem === index && revision === frame.shownAt)
                    ToolTip.text: InlineMarkup.spoken(message)
                    ToolTip.delay: underlineHover.hovered ? 300 : 0
                }
            }
        }
    }
    TextLineHeight {
        document: area.textDocument
        factor: Typography.codeLineHeight
    }
    // Typing, the indentation keys, Escape then Tab, the check's keys; the caret kept in view
    // with a character's width after it.
    CodeEditor {
        id: editor
        textArea: area
        view: scroller.contentItem
        caretMargin: metrics.averageCharacterWidth
        onCheckRequested: frame.checkRequested()
        onProblemRequested: forward => frame.problemRequested(forward)
    }
    CodeHighlighter {
        document: area.textDocument
        darkBackground: TokensX.dark
    }

    // Long lines: the scroll bar shows, and a fade marks the cut edge.
    Rectangle {
        visible: scroller.contentItem.contentX + scroller.width < scroller.contentWidth - 1
        x: scroller.x + scroller.width - width
        y: scroller.y
        width: 28
        height: scroller.height
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 1; color: TokensX.t.surface }
        }
    }
    Binding {
        target: hbar
        property: "policy"
        value: scroller.contentWidth > scroller.width + 1 ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
    }

    // The wheel scrolls the field while it can, the page after that (the field's own flickable
    // leaves the wheel to this handler).
    Binding {
        target: scroller.contentItem
        property: "interactive"
        value: false
    }
}
