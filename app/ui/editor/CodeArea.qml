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
    property alias placeholderText: area.placeholderText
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
    readonly property real lineHeight: metrics.height * 1.45
    readonly property real padding: 12
    // After Escape the next Tab leaves the editor instead of indenting.
    property alias tabLeaves: typing.tabLeaves
    // The checker whose problems are underlined (a CodeChecker), or null.
    property QtObject problems: null
    // The problem whose message shows at its underline (after F8), -1 for none, until the text
    // changes (the checker's revision moves on).
    property int shownProblem: -1
    property int shownAt: -1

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

    function applyEdit(selection) {
        if (selection.start === undefined)
            return
        if (selection.start === selection.end)
            area.cursorPosition = selection.start
        else
            area.select(selection.start, selection.end)
    }

    HoverHandler { id: hover; cursorShape: Qt.IBeamCursor }
    FontMetrics { id: metrics; font: area.font }

    // Line numbers, one per line of text (lines are never wrapped). The column holds the numbers
    // up to the next hundred and shows as many as there are lines: a new line moves the column's
    // lower edge instead of laying out all the numbers again.
    Rectangle {
        id: gutter
        readonly property int digits: String(shownNumbers.count).length
        x: frame.border.width
        y: frame.border.width
        width: Math.ceil(metrics.advanceWidth("0".repeat(digits))) + 20
        height: scroller.height
        color: TokensX.dark ? Qt.rgba(1, 1, 1, 0.03) : Qt.rgba(0, 0, 0, 0.025)
        clip: true
        Accessible.ignored: true
        Item {
            id: shownNumbers
            objectName: "lineNumbers"
            readonly property int count: Math.max(1, area.lineCount)
            x: 8
            width: gutter.width - 20
            // Down to the last line's foot.
            height: Math.max(0, numbers.y + count * numbers.step)
            clip: true
            Text {
                id: numbers
                readonly property int capacity: Math.ceil(shownNumbers.count / 100) * 100
                readonly property real step: contentHeight / Math.max(1, lineCount)
                width: parent.width
                y: area.topPadding - scroller.contentItem.contentY
                horizontalAlignment: Text.AlignRight
                font: area.font
                color: TokensX.t.textMuted
                lineHeight: 1.45
                text: {
                    let lines = []
                    for (let i = 1; i <= capacity; ++i)
                        lines.push(i)
                    return lines.join("\n")
                }
            }
        }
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
        contentWidth: Math.max(availableWidth, area.implicitWidth)
        contentHeight: paper.height

        // The text is not a direct child of the scroll view's flickable: that would resize it to the
        // content's width with every character typed on the longest line, and any change of its
        // width lays the whole text out again. Its page grows in steps of half the field instead,
        // while the flickable scrolls exactly as far as the text reaches.
        Item {
            id: paper
            readonly property real step: Math.max(160, scroller.availableWidth / 2)
            width: area.implicitWidth <= scroller.availableWidth ? scroller.availableWidth
                 : scroller.availableWidth + Math.ceil((area.implicitWidth - scroller.availableWidth) / step) * step
            height: Math.max(scroller.availableHeight, area.implicitHeight)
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
                placeholderTextColor: TokensX.scheme.onSurfaceVariant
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
                onActiveFocusChanged: frame.tabLeaves = false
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

                Keys.onPressed: event => {
                    if (event.key === Qt.Key_F8) {
                        frame.problemRequested(!(event.modifiers & Qt.ShiftModifier))
                        event.accepted = true
                        return
                    }
                    frame.shownProblem = -1
                    if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter) && (event.modifiers & Qt.ControlModifier)) {
                        frame.checkRequested()
                        event.accepted = true
                        return
                    }
                    if (event.key === Qt.Key_Escape) {
                        frame.tabLeaves = true
                        event.accepted = true
                        return
                    }
                    const leaving = frame.tabLeaves
                    frame.tabLeaves = false
                    if (event.key === Qt.Key_Tab && !(event.modifiers & (Qt.ControlModifier | Qt.AltModifier))) {
                        if (leaving) {
                            const next = area.nextItemInFocusChain(true)
                            if (next)
                                next.forceActiveFocus(Qt.TabFocusReason)
                        } else {
                            frame.applyEdit(CodeEditing.indent(area.textDocument, area.selectionStart, area.selectionEnd))
                        }
                        event.accepted = true
                    } else if (event.key === Qt.Key_Backtab) {
                        if (leaving) {
                            const previous = area.nextItemInFocusChain(false)
                            if (previous)
                                previous.forceActiveFocus(Qt.BacktabFocusReason)
                        } else {
                            frame.applyEdit(CodeEditing.outdent(area.textDocument, area.selectionStart, area.selectionEnd))
                        }
                        event.accepted = true
                    } else if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter) && !(event.modifiers & Qt.ShiftModifier)) {
                        frame.applyEdit(CodeEditing.newline(area.textDocument, area.selectionStart, area.selectionEnd))
                        event.accepted = true
                    } else if (event.text === "}" || event.text === ")" || event.text === "]") {
                        // On a line of indentation only, a closer takes one level off it.
                        const edit = CodeEditing.closer(area.textDocument, area.selectionStart, area.selectionEnd, event.text)
                        if (edit.start !== undefined) {
                            frame.applyEdit(edit)
                            event.accepted = true
                        }
                    } else if (event.matches(StandardKey.Paste) && !area.readOnly) {
                        // Pasted lines take the caret line's indentation.
                        const edit = CodeEditing.paste(area.textDocument, area.selectionStart, area.selectionEnd)
                        if (edit.start !== undefined)
                            frame.applyEdit(edit)
                        event.accepted = true
                    } else if (event.key === Qt.Key_Y && event.modifiers === Qt.ControlModifier) {
                        // Redo as on other desktops, beside Ctrl+Shift+Z.
                        area.redo()
                        event.accepted = true
                    }
                }
            }
            // The checker's problems, underlined where they start (on that line), following
            // the text as it is edited.
            Repeater {
                model: frame.problems ? frame.problems.problemCount : 0
                WavyLine {
                    id: underline
                    required property int index
                    readonly property int revision: frame.problems ? frame.problems.revision : 0
                    // Placed again when the text changes or is laid out anew (line height, zoom);
                    // the padding, which follows the focus border, is added here.
                    readonly property rect span: revision >= 0 && area.contentHeight >= 0 && area.contentWidth >= 0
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
        factor: 1.45
    }
    // Plainly typed characters go straight into the text; every other key reaches the handler
    // above and the editor's own.
    DirectTyping {
        id: typing
        editor: area
    }
    // Scrolls the field just enough to show the caret and a character's width after it.
    CaretInView {
        editor: area
        view: scroller.contentItem
        margin: metrics.averageCharacterWidth
    }
    TextLayoutCache {
        document: area.textDocument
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
