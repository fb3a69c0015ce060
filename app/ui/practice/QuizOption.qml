pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import QuorvelPath

// One answer option, a radio button of its question: its text in a full-width outlined box. While
// `tappable`, the whole box is the tap target (mouse, Space or Enter) and emits `tap`, and it is a
// Tab stop; once the question is answered it no longer reacts and leaves the Tab order (its name
// still says which option was right, for a screen reader's browsing).
T.RadioButton {
    id: option

    property color boxColor: "transparent"
    property color textColor: TokensX.t.textBody
    property bool tappable: true
    // What the colours say, for the accessibility layer ("" while unanswered).
    property string verdict: ""
    // What the colours say, on screen: "✓" for the right answer, "✗" for a wrong pick, "".
    property string mark: ""
    signal tap()

    implicitWidth: Math.max(120, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    topPadding: 10
    bottomPadding: 10
    leftPadding: 14
    rightPadding: 14
    // Kept while it has the focus (the item cannot leave the Tab order then), dropped as it goes.
    focusPolicy: tappable || activeFocus ? Qt.StrongFocus : Qt.NoFocus
    hoverEnabled: tappable
    // The question's answer sets `checked`; a press alone does not.
    autoExclusive: false
    indicator: null

    onClicked: if (tappable) option.tap()
    Keys.onReturnPressed: if (tappable) option.tap()
    Keys.onEnterPressed: if (tappable) option.tap()

    // Checked once picked: the question's answer decides, a press alone does not (the press's
    // own check is taken back at once).
    property bool picked: false
    checkable: true
    checked: picked
    onToggled: checked = Qt.binding(() => option.picked)
    Accessible.name: (verdict === "" ? InlineMarkup.spoken(text) : InlineMarkup.spoken(text) + ", " + verdict)
    Accessible.onPressAction: if (tappable) option.tap()

    background: Rectangle {
        radius: 8
        color: option.boxColor
        border.width: 1
        border.color: TokensX.t.border

        Rectangle { // state layer
            anchors.fill: parent
            radius: parent.radius
            color: TokensX.t.textBody
            opacity: !option.tappable ? 0 : option.pressed ? 0.10 : option.hovered ? 0.05 : 0
        }
        Rectangle { // focus ring, only for keyboard focus
            anchors.fill: parent
            anchors.margins: -3
            radius: parent.radius + 3
            color: "transparent"
            border.width: 2
            border.color: TokensX.scheme.secondary
            visible: option.visualFocus
        }
    }

    contentItem: Row {
        spacing: 8
        Text {
            id: markText
            visible: option.mark !== ""
            text: option.mark
            color: option.textColor
            font.pixelSize: 16
            font.weight: Font.Bold
            anchors.verticalCenter: parent.verticalCenter
            Accessible.ignored: true
        }
        InlineText {
            width: option.availableWidth - (markText.visible ? markText.width + 8 : 0)
            source: option.text
            color: option.textColor
            font.pixelSize: Typography.body
            verticalAlignment: Text.AlignVCenter
            Accessible.ignored: true
        }
    }
}
