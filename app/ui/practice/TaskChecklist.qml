pragma ComponentBehavior: Bound
import QtQuick
import QuorvelPath

// A task's "Check your work" list: the learner's own tick for each item and, once the code was
// checked, the item's verdict, which puts the caret on the line it names when activated.
Column {
    id: list

    // The items' texts, the 0-based indices of the ticked ones, and the code checker.
    property var itemTexts: []
    property var checkedItems: []
    property CodeChecker checker: null

    signal ticked(int item, bool on)
    signal problemActivated(int problem)

    Repeater {
        model: list.itemTexts
        Column {
            id: checkRow
            required property string modelData
            required property int index
            // The item's verdict from the last check, when there is one.
            readonly property var result: list.checker && list.checker.active && index < list.checker.items.length
                                          ? list.checker.items[index] : null
            width: list.width
            TickRow {
                objectName: "tick" + checkRow.index
                width: list.width
                text: checkRow.modelData
                checked: list.checkedItems.indexOf(checkRow.index) >= 0
                onTicked: on => list.ticked(checkRow.index, on)
            }
            CheckResultRow {
                objectName: "verdict" + checkRow.index
                visible: checkRow.result !== null
                x: 32
                width: list.width - x
                compact: true
                verdict: checkRow.result ? checkRow.result.state : "self"
                text: verdict === "pass" ? qsTr("Passes") : verdict === "fail" ? qsTr("Not met yet")
                                                                                : qsTr("Check it yourself")
                where: checkRow.result && checkRow.result.line > 0
                       ? qsTr("Line %1: %2").arg(checkRow.result.line).arg(checkRow.result.why) : ""
                onActivated: list.problemActivated(checkRow.result.problem)
            }
        }
    }
}
