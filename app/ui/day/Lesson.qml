import QtQuick
import QuorvelPath

// The day's lesson: each section's heading, paragraph and code sample, in order.
PageColumn {
    id: lesson
    required property var day
    // The sections whose content is made with the page; when the page is made before the window
    // has drawn its first frame, the others follow right after it, so that the first frame waits
    // only for what it shows.
    readonly property int madeFirst: 2
    // Every section has its content.
    property bool complete: false
    accessibleName: qsTr("Lesson")

    // The item that shows `place` (a Place on this tab): its section; null for the top.
    function itemFor(place) {
        return place.section >= 0 ? sections.itemAt(place.section) : null
    }

    // Marks the words of `query` in the paragraph of section `index` for a moment.
    function markWords(index, query) {
        const section = sections.itemAt(index)
        return section && section.paragraph ? section.paragraph.markWords(query) : false
    }

    Component.onCompleted: {
        const window = lesson.Window.window
        if (window && window.visible)
            complete = true
    }
    Connections {
        target: lesson.complete ? null : lesson.Window.window
        function onFrameSwapped() { lesson.complete = true }
    }

    Repeater {
        id: sections
        model: lesson.day.lesson
        Column {
            id: section
            required property var modelData
            required property int index
            objectName: "section" + index
            readonly property Item paragraph: content.item ? content.item.paragraph : null
            width: parent ? parent.width : 0
            Loader {
                id: content
                width: parent.width
                active: section.index < lesson.madeFirst || lesson.complete
                sourceComponent: Column {
                    readonly property alias paragraph: paragraph
                    width: parent.width
                    spacing: 12
                    Heading {
                        width: parent.width
                        text: section.modelData.h
                    }
                    ProseText {
                        id: paragraph
                        objectName: "paragraph"
                        visible: section.modelData.p !== ""
                        width: parent.width
                        source: section.modelData.p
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
    }
}
