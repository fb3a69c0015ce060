pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QuorvelPath

// A code sample: monospace, never wrapped, scrolling sideways, with a copy button at the top right.
Rectangle {
    id: block
    property string code
    // The width the block may take; it is as wide as its longest line, never wider than this.
    property real availableWidth: parent ? parent.width : 400
    readonly property real innerMargin: 14
    readonly property real buttonStrip: 48

    width: Math.min(availableWidth, text.implicitWidth + 2 * innerMargin + buttonStrip)
    height: Math.max(scroller.height + 2 * innerMargin, 48)
    radius: 8
    color: TokensX.t.codeBackground
    // The block's edge, where the page is nearly as dark as the code (the dark theme).
    border.width: TokensX.dark ? 1 : 0
    border.color: TokensX.t.border
    Accessible.role: Accessible.Grouping
    Accessible.name: qsTr("Code")

    Flickable {
        id: scroller
        x: block.innerMargin
        y: block.innerMargin
        width: block.width - 2 * block.innerMargin - block.buttonStrip
        // Room below the last line for the scroll bar, so that it covers no code.
        height: text.implicitHeight + (interactive ? 14 : 0)
        contentWidth: text.implicitWidth
        contentHeight: text.implicitHeight
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        interactive: contentWidth > width
        // Lines longer than the box: a scroll bar that stays visible, and a fade at the cut edge.
        ScrollBar.horizontal: SteadyScrollBar {
            policy: scroller.interactive ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            // A light handle on a faint track: the code background is dark in both themes.
            contentItem: Rectangle {
                implicitHeight: 6
                radius: 3
                color: Qt.alpha(TokensX.t.codeText, 0.6)
            }
            background: Rectangle {
                implicitHeight: 6
                radius: 3
                color: Qt.alpha(TokensX.t.codeText, 0.12)
            }
        }

        TextEdit {
            id: text
            readOnly: true
            selectByMouse: true
            persistentSelection: true
            textFormat: TextEdit.PlainText
            text: block.code
            TextLineHeight { document: text.textDocument; factor: Typography.codeLineHeight }
            wrapMode: TextEdit.NoWrap
            color: TokensX.t.codeText
            selectionColor: TokensX.t.accent
            selectedTextColor: TokensX.t.codeBackground
            font.family: AppFonts.monoFamily
            font.pointSize: 13.5 * 0.75
            activeFocusOnPress: true
            Accessible.role: Accessible.StaticText
            Accessible.name: block.code
        }
        CodeHighlighter {
            document: text.textDocument
            darkBackground: true
        }
    }
    Rectangle {
        visible: scroller.interactive && scroller.contentX + scroller.width < scroller.contentWidth - 1
        x: scroller.x + scroller.width - width
        y: scroller.y
        width: 24
        height: text.implicitHeight
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 1; color: TokensX.t.codeBackground }
        }
    }

    IconButton {
        objectName: "copyButton"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 4
        iconName: "content_copy"
        iconSize: 18
        iconColor: TokensX.t.codeText
        tip: qsTr("Copy code")
        onClicked: {
            Clipboard.copyText(block.code)
            Messages.show(qsTr("Code copied"), 1000)
        }
    }
}
