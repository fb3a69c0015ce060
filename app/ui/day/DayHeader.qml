pragma ComponentBehavior: Bound
import QtQuick
import QuorvelPath

// The day view's header: the day's facts, its title and its topics; collapsed, a single line
// with the title. A topic chip asks for its lesson section through `topicChosen`.
Column {
    id: header
    required property var day
    property bool collapsed: false
    signal topicChosen(int index)

    spacing: 8
    topPadding: collapsed ? 10 : 20
    leftPadding: 24
    rightPadding: 24
    Behavior on topPadding { NumberAnimation { duration: 150 } }

    Text {
        visible: !header.collapsed
        width: header.width - 48
        text: qsTr("DAY %1 · %2 · %3 MIN").arg(header.day.number).arg(header.day.level.toUpperCase()).arg(header.day.minutes)
        color: TokensX.t.textMuted
        font.pixelSize: Typography.small
        font.letterSpacing: 0.8
        elide: Text.ElideRight
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Text {
        objectName: "dayTitle"
        width: header.width - 48
        text: header.collapsed ? qsTr("Day %1 · %2").arg(header.day.number).arg(header.day.title) : header.day.title
        color: TokensX.t.textStrong
        font.pixelSize: header.collapsed ? Typography.label + 2 : Typography.display
        font.weight: 600
        wrapMode: header.collapsed ? Text.NoWrap : Text.Wrap
        elide: Text.ElideRight
        Accessible.role: Accessible.Heading
        Accessible.name: header.day.title
        // Heading level 1: the day's title; lesson headings are level 2.
        Accessible.description: qsTr("Heading level 1")
    }
    Flow {
        objectName: "topics"
        width: header.width - 48
        spacing: 8
        visible: !header.collapsed && header.day.topics.length > 0
        Repeater {
            model: header.day.topics
            TopicChip {
                required property string modelData
                required property int index
                text: modelData
                onClicked: header.topicChosen(index)
            }
        }
    }
}
