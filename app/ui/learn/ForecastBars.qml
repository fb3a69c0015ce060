pragma ComponentBehavior: Bound
import QtQuick
import QuorvelPath

// Reviews due on each of the coming days as bars, today (with anything overdue) first.
Item {
    id: chart
    objectName: "forecastBars"
    property var counts: []
    readonly property int most: Math.max(1, counts.reduce((m, n) => Math.max(m, n), 0))
    readonly property real barWidth: Math.max(8, Math.min(32, (width - (counts.length - 1) * 6) / Math.max(1, counts.length)))
    readonly property real plotHeight: 90

    implicitHeight: plotHeight + 38
    implicitWidth: counts.length * (barWidth + 6)

    function label(index) {
        if (index === 0)
            return qsTr("Today")
        if (index === 1)
            return qsTr("Tomorrow")
        const d = new Date()
        d.setDate(d.getDate() + index)
        return d.toLocaleDateString(Qt.locale("en_GB"), "d MMM")
    }
    function spoken() {
        let parts = []
        for (let i = 0; i < counts.length; ++i)
            parts.push(label(i) + ": " + counts[i])
        return parts.join(", ")
    }

    Accessible.role: Accessible.Chart
    Accessible.name: qsTr("Reviews due in the next %1 days").arg(counts.length)
    Accessible.description: spoken()

    Row {
        spacing: 6
        Repeater {
            model: chart.counts.length
            Column {
                id: bar
                required property int index
                readonly property int n: chart.counts[index]
                spacing: 2
                Accessible.ignored: true
                Text {
                    width: chart.barWidth
                    height: 14
                    horizontalAlignment: Text.AlignHCenter
                    text: bar.n > 0 ? bar.n : ""
                    color: TokensX.t.textMuted
                    font.pixelSize: 11
                }
                Item {
                    width: chart.barWidth
                    height: chart.plotHeight - 16
                    Rectangle {
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: bar.n > 0 ? Math.max(3, parent.height * bar.n / chart.most) : 1
                        radius: 3
                        color: bar.n > 0 ? (bar.index === 0 ? TokensX.t.amber : TokensX.t.accent) : TokensX.t.border
                    }
                }
                Text {
                    width: chart.barWidth
                    horizontalAlignment: Text.AlignHCenter
                    text: bar.index === 0 ? qsTr("now") : (bar.index % 2 === 0 ? "+" + bar.index : "")
                    color: TokensX.t.textMuted
                    font.pixelSize: 10
                }
            }
        }
    }
}
