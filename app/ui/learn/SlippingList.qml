pragma ComponentBehavior: Bound
import QtQuick
import QuorvelPath

// Questions that keep slipping, each with a link to the lesson section that teaches it.
Column {
    id: list
    property var cards: []
    readonly property int count: slipping.count
    // Opens a day's lesson at a section.
    signal openLesson(int day, int section)
    spacing: 6

    Repeater {
        id: slipping
        model: list.cards
        Column {
            id: slip
            required property var modelData
            width: list.width
            spacing: 2
            InlineText {
                width: parent.width
                source: slip.modelData.question
                color: TokensX.t.textBody
                font.pixelSize: Typography.label
            }
            TextButton {
                objectName: "slippingLink"
                text: qsTr("Day %1: %2").arg(slip.modelData.day)
                      .arg(slip.modelData.sectionTitle !== "" ? slip.modelData.sectionTitle : slip.modelData.dayTitle)
                iconName: "menu_book"
                onClicked: list.openLesson(slip.modelData.day, slip.modelData.section)
            }
        }
    }
}
