pragma ComponentBehavior: Bound
import QtQuick
import QuorvelPath

// Which shade of the activity chart means what; the chart's text equivalent already says the
// figures, so a screen reader skips this.
Row {
    spacing: 4
    Accessible.ignored: true
    Text {
        text: qsTr("Less")
        color: TokensX.t.textMuted
        font.pixelSize: Typography.small
        anchors.verticalCenter: parent.verticalCenter
    }
    Repeater {
        model: [0, 1, 2, 3, 4]
        Rectangle {
            required property int modelData
            width: 11
            height: 11
            radius: 2
            color: modelData === 0 ? TokensX.t.accentSoft : Qt.alpha(TokensX.t.accent, [0, 0.35, 0.55, 0.78, 1][modelData])
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    Text {
        text: qsTr("More") + "  \u00b7  " + qsTr("answers per day, a column per week, Monday on top")
        color: TokensX.t.textMuted
        font.pixelSize: Typography.small
        anchors.verticalCenter: parent.verticalCenter
    }
}
