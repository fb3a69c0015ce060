pragma ComponentBehavior: Bound
import QtQuick
import QuorvelPath

// A heading in the strong colour: level 1 heads a part of a page or a card (a lesson section,
// "Quiz", a task's title), level 2 a part inside a card ("Steps", "Your code").
Text {
    property int level: 1
    color: TokensX.t.textStrong
    font.pixelSize: level === 1 ? Typography.title : Typography.label
    font.weight: Font.DemiBold
    wrapMode: Text.Wrap
    Accessible.role: Accessible.Heading
    Accessible.name: text
}
