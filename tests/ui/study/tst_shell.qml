import QtQuick
import QtTest
import QuorvelPath

// Pieces of the shell that are made when first needed: the message bar comes with the first
// message and is used again for the next.
Item {
    id: root
    width: 1000
    height: 700

    Component {
        id: appComponent
        App { anchors.fill: parent }
    }

    TestCase {
        name: "Shell"
        when: windowShown

        function test_messageBarIsMadeWithTheFirstMessage() {
            const app = createTemporaryObject(appComponent, root, {
                coursePath: testSupport.fixtures + "/levels.json",
                storePath: testSupport.tempDir + "/shell/preferences.json" })
            tryCompare(app.appState, "loaded", true)
            compare(app.messageBar, null)

            Messages.show("Code copied", 5000)
            verify(app.messageBar !== null)
            tryCompare(app.messageBar, "opened", true)
            compare(app.messageBar.text, "Code copied")

            const bar = app.messageBar
            Messages.show("Progress exported", 5000)
            compare(app.messageBar, bar)
            compare(bar.text, "Progress exported")
            verify(bar.opened)
        }
    }
}
