import QtQuick
import QuorvelPath

// "Daily limit: 20 reviews" with buttons to lower and raise it; the learning state stores it.
Row {
    id: row
    objectName: "reviewLimit"
    property Learning learning: null
    readonly property int limit: learning ? learning.dailyLimit : 20
    spacing: 4

    Text {
        objectName: "reviewLimitText"
        anchors.verticalCenter: parent.verticalCenter
        text: row.limit === 1 ? qsTr("Daily limit: 1 review") : qsTr("Daily limit: %1 reviews").arg(row.limit)
        color: TokensX.t.textMuted
        font.pixelSize: 13
        rightPadding: 8
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    IconButton {
        objectName: "reviewLimitDown"
        iconName: "remove"
        iconSize: 20
        tip: qsTr("Fewer reviews a day")
        enabled: row.limit > 5
        onClicked: row.learning.dailyLimit = Math.max(5, row.limit - 5)
    }
    IconButton {
        objectName: "reviewLimitUp"
        iconName: "add"
        iconSize: 20
        tip: qsTr("More reviews a day")
        enabled: row.limit < 200
        onClicked: row.learning.dailyLimit = Math.min(200, row.limit + 5)
    }
}
