pragma ComponentBehavior: Bound
import QtQuick
import QuorvelPath

// The day's lesson: each section's heading, paragraph and code sample, in order.
PageColumn {
    id: lesson
    required property var day

    Repeater {
        model: lesson.day.lesson
        Column {
            id: section
            required property var modelData
            width: parent.width
            spacing: 12
            Heading {
                width: parent.width
                text: section.modelData.h
            }
            SelectableText {
                visible: section.modelData.p !== ""
                width: parent.width
                text: section.modelData.p
                color: TokensX.t.textBody
                font.pixelSize: Typography.body
            }
            CodeBlock {
                visible: section.modelData.hasCode
                code: section.modelData.code
                availableWidth: parent.width
            }
        }
    }
}
