import QtQuick
import QtQuick.Controls
import QuorvelPath

// The scene of the code editor's tests: an editor inside a scrolling page, a button after it, and
// a sample of code with a line longer than its block.
Item {
    id: root
    width: 700
    height: 500

    Flickable {
        id: page
        anchors.fill: parent
        contentHeight: column.height
        Column {
            id: column
            width: page.width
            spacing: 20
            Item { width: 1; height: 300 }
            CodeArea {
                id: editor
                width: 600
                page: page
                maxLines: 8
            }
            Button { id: after; text: "After" }
            CodeBlock { id: sample; availableWidth: 400; code: "const long = '" + "x".repeat(200) + "';\nshort();" }
            Item { width: 1; height: 600 }
        }
    }

    FocusScroller { flickable: page }

    readonly property alias editor: editor
    readonly property alias page: page
    readonly property alias after: after
    readonly property alias sample: sample
}
