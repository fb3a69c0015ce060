import QtQuick
import QuorvelPath

// The streak of active days, with what counts as active.
Column {
    id: streak
    property int days: 0
    spacing: 6

    Row {
        spacing: 10
        Icon {
            name: "whatshot"
            size: 28
            color: streak.days > 0 ? TokensX.t.amber : TokensX.t.textMuted
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            objectName: "streakLine"
            anchors.verticalCenter: parent.verticalCenter
            text: streak.days === 0 ? qsTr("No streak yet")
                : streak.days === 1 ? qsTr("Streak: 1 day")
                : qsTr("Streak: %1 days").arg(streak.days)
            color: TokensX.t.textStrong
            font.pixelSize: Typography.title
            font.weight: Font.DemiBold
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
    Text {
        width: streak.width
        text: qsTr("Days in a row on which you marked a day or a task, answered a question or wrote code.")
        color: TokensX.t.textMuted
        font.pixelSize: Typography.label
        wrapMode: Text.Wrap
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
