pragma ComponentBehavior: Bound
import QtQuick
import QuorvelPath

// How well the learner remembers: due reviews answered right in the last 30 days, and the
// predicted recall today per level.
Column {
    id: memory
    // The review schedule's charts (retentionAnswered, retentionRight, recall per level).
    property var charts: ({})
    readonly property int answered: charts.retentionAnswered ?? 0
    readonly property int rightCount: charts.retentionRight ?? 0
    spacing: 10

    Text {
        objectName: "retentionLine"
        width: memory.width
        text: memory.answered === 0
              ? qsTr("Last 30 days: no due reviews yet.")
              : qsTr("Last 30 days: %1% of due reviews right (%2 of %3).")
                    .arg(Math.round(100 * memory.rightCount / memory.answered)).arg(memory.rightCount).arg(memory.answered)
        color: TokensX.t.textBody
        font.pixelSize: Typography.label
        wrapMode: Text.Wrap
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    MeterRow {
        visible: memory.answered > 0
        width: memory.width
        label: qsTr("Right")
        fraction: memory.answered > 0 ? memory.rightCount / memory.answered : 0
        value: memory.answered > 0 ? Math.round(100 * memory.rightCount / memory.answered) + "%" : ""
        Accessible.ignored: true
    }
    Text {
        width: memory.width
        topPadding: 6
        text: qsTr("Predicted recall today, per level")
        color: TokensX.t.textMuted
        font.pixelSize: Typography.label
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Repeater {
        model: memory.charts.recall ?? []
        MeterRow {
            required property var modelData
            readonly property string amount: modelData.cards > 0 ? Math.round(100 * modelData.recall) + "%" : qsTr("no cards")
            objectName: "recall" + modelData.level
            width: memory.width
            label: modelData.level
            fraction: modelData.recall
            value: amount
            // Green where the schedule aims (85 % and more), amber below it.
            fill: modelData.recall >= 0.85 ? TokensX.t.success : TokensX.t.amber
            spoken: modelData.cards > 0
                ? qsTr("%1: %2 predicted recall over %3 cards").arg(modelData.level).arg(amount).arg(modelData.cards)
                : qsTr("%1: no cards yet").arg(modelData.level)
        }
    }
}
