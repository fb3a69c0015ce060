import QtQuick
import QtQuick.Controls
import QuorvelPath

// The code editor's line numbers, one per line of `area`'s text (lines are never wrapped), scrolled
// with it (`contentY`). The column holds the numbers up to the next hundred and shows as many as
// there are lines: a new line moves the column's lower edge instead of laying out all the numbers
// again.
Rectangle {
    id: gutter

    required property TextArea area
    property real contentY: 0
    readonly property int digits: String(shownNumbers.count).length

    width: Math.ceil(metrics.advanceWidth("0".repeat(digits))) + 20
    color: TokensX.dark ? Qt.rgba(1, 1, 1, 0.03) : Qt.rgba(0, 0, 0, 0.025)
    clip: true
    Accessible.ignored: true

    FontMetrics { id: metrics; font: gutter.area.font }

    Item {
        id: shownNumbers
        objectName: "lineNumbers"
        readonly property int count: Math.max(1, gutter.area.lineCount)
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
            y: gutter.area.topPadding - gutter.contentY
            horizontalAlignment: Text.AlignRight
            font: gutter.area.font
            color: TokensX.t.textMuted
            lineHeight: Typography.codeLineHeight
            text: {
                let lines = []
                for (let i = 1; i <= capacity; ++i)
                    lines.push(i)
                return lines.join("\n")
            }
        }
    }
}
