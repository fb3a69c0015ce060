import QtQuick
import QuorvelPath

// One line of a bar chart on the overview: a label, a meter and its figure, in columns of the
// same widths on every chart, so that all meters start and end at the same place.
Item {
    id: row
    property string label: ""
    property real fraction: 0
    property string value: ""
    property color fill: TokensX.t.accent
    // What a screen reader is told of the whole line.
    property string spoken: ""

    implicitWidth: 400
    implicitHeight: Math.max(labelText.implicitHeight, 16)
    Accessible.role: Accessible.StaticText
    Accessible.name: spoken

    Text {
        id: labelText
        width: 140
        anchors.verticalCenter: parent.verticalCenter
        text: row.label
        color: TokensX.t.textBody
        font.pixelSize: Typography.label
        elide: Text.ElideRight
        Accessible.ignored: true
    }
    Meter {
        objectName: "meter"
        x: 152
        width: Math.max(60, row.width - x - 76)
        anchors.verticalCenter: parent.verticalCenter
        fraction: row.fraction
        fill: row.fill
    }
    Text {
        width: 64
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: Text.AlignRight
        text: row.value
        color: TokensX.t.textMuted
        font.pixelSize: Typography.caption
        Accessible.ignored: true
    }
}
