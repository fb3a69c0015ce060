import QtQuick
import QtQuick.Layouts
import QuorvelPath

// The learner's code beside the reference solution. Lines that differ are tinted (red on the
// learner's side, green on the reference's) and, within a changed line, the differing words are
// marked more strongly. Side by side in a window from 900 wide, one column below it.
Column {
    id: view
    objectName: "compareView"
    property string draft
    property string reference
    // Side by side; by default from the window's width.
    property bool sideBySide: (Window.window ? Window.window.width : 1280) >= 900

    spacing: 8
    Accessible.role: Accessible.Grouping
    Accessible.name: qsTr("Your code compared with the reference solution")

    // The colours drawn with: the theme in effect.
    property var colours: TokensX.t
    // Code is drawn light on the dark code background in both themes, so the tints are laid over
    // that background (never the page's pale tints): the theme's red or green at a middle
    // lightness, thin for a differing line and stronger for its marked words.
    function over(ink, alpha) {
        const mid = Qt.hsla(ink.hslHue, ink.hslSaturation, 0.55, 1)
        return Qt.tint(colours.codeBackground, Qt.rgba(mid.r, mid.g, mid.b, alpha))
    }
    readonly property color leftLine: over(colours.error, 0.22)
    readonly property color rightLine: over(colours.success, 0.20)
    readonly property color leftWord: over(colours.error, 0.42)
    readonly property color rightWord: over(colours.success, 0.38)
    readonly property color codeText: colours.codeText
    // Line numbers: the code text dimmed towards the background, still readable on the tints.
    readonly property color gutterText: Qt.tint(colours.codeText, Qt.rgba(colours.codeBackground.r, colours.codeBackground.g, colours.codeBackground.b, 0.30))

    CodeComparison {
        id: comparison
        left: view.draft
        right: view.reference
        ignoreWhitespace: !wsToggle.checked
        leftMark: view.leftWord
        rightMark: view.rightWord
    }

    RowLayout {
        width: view.width
        spacing: 12
        Text {
            objectName: "compareSummary"
            Layout.fillWidth: true
            text: view.draft.trim() === "" ? qsTr("Your code is empty: the whole reference solution is new to it.")
                : comparison.differences === 0 ? qsTr("No differences.")
                : comparison.differences === 1 ? qsTr("1 line differs.")
                : qsTr("%1 lines differ.").arg(comparison.differences)
            color: TokensX.t.textBody
            font.pixelSize: 13
            wrapMode: Text.Wrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        TickRow {
            id: wsToggle
            objectName: "whitespaceToggle"
            Layout.preferredWidth: implicitWidth
            text: qsTr("Show white-space differences")
        }
    }

    // Column headings
    Row {
        visible: view.sideBySide
        width: view.width
        spacing: 8
        Repeater {
            model: [qsTr("Your code"), qsTr("Reference solution")]
            Heading {
                level: 2
                required property string modelData
                width: (view.width - 8) / 2
                text: modelData
            }
        }
    }

    Rectangle {
        width: view.width
        height: rows.height + 16
        radius: 8
        color: view.colours.codeBackground
        border.width: 1
        border.color: TokensX.t.border

        Column {
            id: rows
            objectName: "compareRows"
            x: 8
            y: 8
            width: parent.width - 16
            Repeater {
                model: comparison.rows
                Loader {
                    id: rowLoader
                    required property var modelData
                    readonly property var row: modelData
                    width: rows.width
                    sourceComponent: view.sideBySide ? pairRow : stackedRow

                    // Side by side: the learner's line and the reference's.
                    Component {
                        id: pairRow
                        Row {
                            spacing: 8
                            Cell {
                                id: leftCell
                                width: (rows.width - 8) / 2
                                height: Math.max(implicitHeight, rightCell.implicitHeight)
                                number: rowLoader.row.leftNumber
                                html: rowLoader.row.leftHtml
                                plain: rowLoader.row.leftText
                                side: qsTr("Your code")
                                tint: view.leftLine
                                marked: rowLoader.row.kind === "changed" || rowLoader.row.kind === "removed"
                            }
                            Cell {
                                id: rightCell
                                width: (rows.width - 8) / 2
                                height: Math.max(implicitHeight, leftCell.implicitHeight)
                                number: rowLoader.row.rightNumber
                                html: rowLoader.row.rightHtml
                                plain: rowLoader.row.rightText
                                side: qsTr("Reference solution")
                                tint: view.rightLine
                                marked: rowLoader.row.kind === "changed" || rowLoader.row.kind === "added"
                            }
                        }
                    }
                    // One column: an unchanged line once; a changed one as the learner's line
                    // followed by the reference's.
                    Component {
                        id: stackedRow
                        Column {
                            id: stacked
                            readonly property bool same: rowLoader.row.kind === "same" || rowLoader.row.kind === "spacing"
                            Cell {
                                visible: rowLoader.row.leftNumber > 0
                                width: rows.width
                                number: rowLoader.row.leftNumber
                                html: rowLoader.row.leftHtml
                                plain: rowLoader.row.leftText
                                side: qsTr("Your code")
                                tint: view.leftLine
                                marked: !stacked.same
                            }
                            Cell {
                                visible: rowLoader.row.rightNumber > 0 && !(stacked.same && rowLoader.row.leftNumber > 0)
                                width: rows.width
                                number: rowLoader.row.rightNumber
                                html: rowLoader.row.rightHtml
                                plain: rowLoader.row.rightText
                                side: qsTr("Reference solution")
                                tint: view.rightLine
                                marked: !stacked.same
                            }
                        }
                    }
                }
            }
        }
    }

    // One line of one side: its number and its text, tinted when it differs.
    component Cell: Rectangle {
        id: cell
        property int number
        property string html
        property string plain
        property bool marked
        property color tint
        property string side
        implicitHeight: Math.max(lineText.implicitHeight, 20)
        color: marked ? tint : "transparent"
        Accessible.role: Accessible.StaticText
        Accessible.name: number > 0 ? (marked ? qsTr("%1, line %2, differs: %3") : qsTr("%1, line %2: %3"))
                                          .arg(side).arg(number).arg(plain)
                                    : ""
        Accessible.ignored: number === 0
        Text {
            id: gutter
            width: 30
            text: cell.number > 0 ? cell.number : ""
            horizontalAlignment: Text.AlignRight
            color: view.gutterText
            font.family: AppFonts.monoFamily
            font.pointSize: 12 * 0.75
            topPadding: 2
            Accessible.ignored: true
        }
        Text {
            id: lineText
            x: 38
            width: cell.width - 42
            text: cell.html
            textFormat: Text.RichText
            wrapMode: Text.WrapAnywhere
            color: view.codeText
            font.family: AppFonts.monoFamily
            font.pointSize: 12.5 * 0.75
            topPadding: 2
            bottomPadding: 2
            Accessible.ignored: true
        }
    }
}
