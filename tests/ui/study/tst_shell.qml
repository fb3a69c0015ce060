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
    Component { id: spyComponent; SignalSpy {} }
    Component { id: fieldComponent; TextInput { width: 100; height: 20 } }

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

        // A message's "Undo" is also the undo key while it shows, except in a text field.
        function test_undoKeyTakesTheMessagesAction() {
            const app = createTemporaryObject(appComponent, root, {
                coursePath: testSupport.fixtures + "/levels.json",
                storePath: testSupport.tempDir + "/shell-undo/preferences.json" })
            tryCompare(app.appState, "loaded", true)
            const taken = createTemporaryObject(spyComponent, root, { target: Messages, signalName: "actionTaken" })
            const field = createTemporaryObject(fieldComponent, root)
            Messages.show("Day 1 complete.", 5000, "Undo", "t1")
            tryCompare(app.messageBar, "opened", true)
            field.forceActiveFocus()
            keyClick(Qt.Key_Z, Qt.ControlModifier)
            compare(taken.count, 0, "in a text field the key is the field's own")
            app.forceActiveFocus()
            keyClick(Qt.Key_Z, Qt.ControlModifier)
            compare(taken.count, 1)
            compare(taken.signalArguments[0][0], "t1")
            tryCompare(app.messageBar, "opened", false)
        }
    }
}
