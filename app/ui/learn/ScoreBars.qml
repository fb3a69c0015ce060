pragma ComponentBehavior: Bound
import QtQuick
import QuorvelPath

// The best quiz score of every day as a bar, with the score above it and the day below.
Flow {
    id: chart
    objectName: "scoreBars"
    // Per day: number, best (-1 while unscored) and questions.
    property var days: []
    spacing: 3

    Repeater {
        model: chart.days
        Column {
            id: dayBar
            required property var modelData
            readonly property bool scored: modelData.best >= 0
            spacing: 2
            Accessible.role: Accessible.StaticText
            Accessible.name: scored ? qsTr("Day %1: best %2/%3").arg(modelData.number).arg(modelData.best).arg(modelData.questions)
                                    : qsTr("Day %1: no score yet").arg(modelData.number)
            Text {
                objectName: "score"
                width: 24
                horizontalAlignment: Text.AlignHCenter
                text: dayBar.scored ? dayBar.modelData.best + "/" + dayBar.modelData.questions : ""
                color: TokensX.t.textMuted
                font.pixelSize: 10
                Accessible.ignored: true
            }
            Rectangle {
                width: 24
                height: 64
                radius: 3
                color: TokensX.t.accentSoft
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    radius: 3
                    height: dayBar.scored && dayBar.modelData.questions > 0
                            ? Math.max(3, parent.height * dayBar.modelData.best / dayBar.modelData.questions) : 0
                    color: dayBar.modelData.best === dayBar.modelData.questions ? TokensX.t.success : TokensX.t.accent
                }
            }
            Text {
                width: 24
                horizontalAlignment: Text.AlignHCenter
                text: dayBar.modelData.number
                color: TokensX.t.textMuted
                font.pixelSize: 10
                Accessible.ignored: true
            }
        }
    }
}
