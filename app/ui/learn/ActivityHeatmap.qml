pragma ComponentBehavior: Bound
import QtQuick
import QuorvelPath

// A year of answers as a calendar: a column per week (Monday on top), a square per local day,
// darker the more questions were answered that day. Its text equivalent names the active days.
Item {
    id: map
    objectName: "activityHeatmap"
    // Answers per day, oldest first; `first` is the ISO date of the first count and
    // `firstWeekday` its day of the week (1 Monday .. 7 Sunday).
    property var counts: []
    property string first: ""
    property int firstWeekday: 1

    readonly property int lead: firstWeekday - 1
    readonly property int weeks: Math.ceil((lead + counts.length) / 7)
    readonly property real gap: 2
    readonly property real cell: Math.max(4, Math.min(13, Math.floor((width - (weeks - 1) * gap) / Math.max(1, weeks))))
    readonly property int most: counts.reduce((m, n) => Math.max(m, n), 0)
    readonly property int activeDays: counts.reduce((a, n) => a + (n > 0 ? 1 : 0), 0)
    readonly property int total: counts.reduce((a, n) => a + n, 0)

    implicitHeight: 7 * cell + 6 * gap
    implicitWidth: weeks * (cell + gap)

    function shade(n) {
        if (n <= 0)
            return TokensX.t.accentSoft
        const level = most <= 1 ? 1 : Math.min(4, Math.ceil(4 * n / most))
        return Qt.alpha(TokensX.t.accent, [0, 0.35, 0.55, 0.78, 1][level])
    }
    function dayText(index) {
        const d = new Date(first + "T00:00:00Z")
        d.setUTCDate(d.getUTCDate() + index)
        return d.toLocaleDateString(Qt.locale("en_GB"), "d MMMM yyyy")
    }

    Accessible.role: Accessible.Chart
    Accessible.name: qsTr("Activity over the last year")
    Accessible.description: activeDays === 0
        ? qsTr("No answers in the last year yet.")
        : qsTr("Active on %1 of the last %2 days, %3 answers in all; most in one day: %4.")
              .arg(activeDays).arg(counts.length).arg(total).arg(most)

    Repeater {
        model: map.counts.length
        Rectangle {
            required property int index
            readonly property int slot: index + map.lead
            readonly property int n: map.counts[index]
            x: Math.floor(slot / 7) * (map.cell + map.gap)
            y: (slot % 7) * (map.cell + map.gap)
            width: map.cell
            height: map.cell
            radius: 2
            color: map.shade(n)
            Accessible.ignored: true
        }
    }
}
