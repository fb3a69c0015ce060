pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import QuorvelPath

// One line of a check's outcome: a checklist item with its verdict ("pass" ✓, "fail" ✗, "self":
// for the learner to judge), or a problem in the code ("problem"), with where it is (`where`,
// "Line 7: ..."). A row that names a place puts the caret there when activated (click, Enter or
// Space); the others take no focus.
T.AbstractButton {
    id: row

    // "pass", "fail", "self" or "problem"
    property string verdict: "self"
    property string where: ""
    // Only the verdict in words (under a checklist row that shows the item itself).
    property bool compact: false
    readonly property bool placed: where !== ""
    readonly property color markColor: verdict === "pass" ? TokensX.t.success
                                     : verdict === "self" ? TokensX.t.textMuted : TokensX.t.error

    signal activated()

    implicitHeight: Math.max(26, body.implicitHeight + 6)
    focusPolicy: placed ? Qt.StrongFocus : Qt.NoFocus
    hoverEnabled: placed
    onClicked: if (placed) row.activated()
    Keys.onReturnPressed: if (placed) row.activated()
    Keys.onEnterPressed: if (placed) row.activated()

    Accessible.role: placed ? Accessible.Button : Accessible.StaticText
    Accessible.name: {
        const said = verdict === "pass" ? qsTr("Passes") : verdict === "fail" ? qsTr("Fails")
                   : verdict === "self" ? qsTr("Check it yourself") : qsTr("Problem")
        const item = InlineMarkup.spoken(row.text)
        const place = placed ? ". " + InlineMarkup.spoken(where) : ""
        return (compact ? "" : said + ": ") + item + place
    }
    Accessible.onPressAction: if (placed) row.activated()

    background: Rectangle {
        radius: 4
        color: row.placed && (row.hovered || row.pressed) ? Qt.alpha(TokensX.t.error, 0.08) : "transparent"
        border.width: row.visualFocus ? 2 : 0
        border.color: TokensX.scheme.secondary
    }

    contentItem: Item {
        implicitHeight: body.implicitHeight
        Text {
            id: mark
            x: 4
            y: 1
            width: 18
            text: row.verdict === "pass" ? "\u2713" : row.verdict === "self" ? "\u2022" : "\u2717"
            color: row.markColor
            font.pixelSize: Typography.body
            font.weight: Font.Bold
            Accessible.ignored: true
        }
        Column {
            id: body
            x: 26
            width: parent.width - x - 4
            InlineText {
                width: parent.width
                source: row.text + (row.verdict === "self" && !row.compact ? "  \u2014 " + qsTr("check it yourself") : "")
                color: row.compact ? row.markColor : row.verdict === "problem" ? TokensX.t.error : TokensX.t.textBody
                font.pixelSize: Typography.body
                Accessible.ignored: true
            }
            InlineText {
                visible: row.placed
                width: parent.width
                source: row.where
                color: TokensX.t.error
                font.pixelSize: Typography.caption
                font.underline: row.hovered
                Accessible.ignored: true
            }
        }
    }
}
