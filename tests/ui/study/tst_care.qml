import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import QtTest
import QuorvelPath

// The stored-progress pieces of the shell: the bar shown while saving fails, and the menu's
// way to the backups.
Item {
    id: root
    width: 1000
    height: 700

    Component { id: stateComponent; AppState {} }
    Component { id: spyComponent; SignalSpy {} }
    Component { id: barComponent; SaveProblemBar { width: 1000 } }
    Component { id: menuComponent; MoreMenu {} }
    Component { id: actionsComponent; DataActions {} }
    Component {
        id: dialogComponent
        MessageDialog {
            title: "Quit without saving?"
            acceptText: "Keep open"
            rejectText: "Quit anyway"
            // As in the program's style: the dialog is opened only once this is over.
            enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 300 } }
        }
    }

    TestCase {
        id: testCase
        name: "Care"
        when: windowShown

        function loaded(storePath) {
            const state = createTemporaryObject(stateComponent, root, {
                coursePath: testSupport.fixtures + "/levels.json", storePath: storePath })
            const spy = createTemporaryObject(spyComponent, root, { target: state, signalName: "loadFinished" })
            state.load()
            spy.wait(5000)
            return state
        }

        function test_barSaysWhySavingFailsAndOffersToTryAgain() {
            // The store's folder would lie inside a regular file: nothing can be written there.
            const state = loaded(testSupport.fixtures + "/levels.json/store/preferences.json")
            const bar = createTemporaryObject(barComponent, root, { appState: state })
            tryCompare(bar, "visible", true)
            const text = "Your progress can't be saved: its folder is missing or is not a folder."
            compare(findChild(bar, "saveProblemText").text, text)
            compare(bar.Accessible.name, text)
            verify(bar.height > 0)
            const retry = findChild(bar, "retrySaveButton")
            compare(retry.Accessible.name, "Try again")
            compare(retry.activeFocusOnTab, true)
        }

        // The toolkit's export dialog looks like the application's: its main button says
        // "Save" as written (not in capitals), in the application's colour, the selected file
        // can be read, and its file-name field is named for a screen reader.
        function test_exportDialogIsDressedInTheAppsStyle() {
            const state = loaded(testSupport.tempDir + "/export-dialog/preferences.json")
            const actions = createTemporaryObject(actionsComponent, root, { appState: state })
            actions.exportProgress()
            const dialog = findChild(actions, "exportDialog")
            let field = null
            tryVerify(() => (field = findChild(root.Window.window, "fileNameTextField")) !== null, 3000, "the field")
            tryVerify(() => field.visible, 3000, "the field shown")
            compare(access.info(field).name, "File name")
            let box = null
            const row = field.parent.children
            for (let i = 0; i < row.length; ++i)
                if (row[i].standardButtons !== undefined)
                    box = row[i]
            const save = box.standardButton(Dialog.Open)
            compare(save.text, "Save")
            compare(save.font.capitalization, Font.MixedCase)
            verify(Qt.colorEqual(save.Material.accent, TokensX.scheme.primary), "accent " + save.Material.accent)
            // The selected file's row: its text in the text colour, not white on a pale tint.
            let popupItem = field
            while (popupItem.parent && popupItem.parent !== root.Overlay.overlay)
                popupItem = popupItem.parent
            verify(Qt.colorEqual(popupItem.palette.highlightedText, TokensX.t.textBody), "selected " + popupItem.palette.highlightedText)
            dialog.close()
        }

        // Enter pressed the moment the question appears keeps the program open: the main button
        // has the focus before the dialog's opening transition is over.
        function test_dialogEnterAtOnceTakesTheMainButton() {
            const dialog = createTemporaryObject(dialogComponent, root)
            const accepted = createTemporaryObject(spyComponent, root, { target: dialog, signalName: "accepted" })
            const rejected = createTemporaryObject(spyComponent, root, { target: dialog, signalName: "rejectClicked" })
            dialog.open()
            verify(findChild(dialog.contentItem, "acceptButton").activeFocus, "the main button has the focus at once")
            keyClick(Qt.Key_Return)
            compare(rejected.count, 0)
            tryCompare(accepted, "count", 1)
        }

        function test_barIsHiddenWhileSavingWorks() {
            const state = loaded(testSupport.tempDir + "/care-ok/preferences.json")
            const bar = createTemporaryObject(barComponent, root, { appState: state })
            compare(state.saveProblem, "")
            compare(bar.visible, false)
            compare(bar.height, 0)
        }

        function test_backupsAreReachedByKeyboard() {
            const state = loaded(testSupport.tempDir + "/care-menu/preferences.json")
            const more = createTemporaryObject(menuComponent, root, { appState: state, x: 900 })
            more.forceActiveFocus()
            keyClick(Qt.Key_Space)
            tryCompare(more.menu, "opened", true)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Return)
            const dialog = more.dataActions.restoreDialog
            tryCompare(dialog, "opened", true)
            compare(dialog.title, "Restore from a backup")
            tryCompare(dialog.care, "busy", false)
            compare(dialog.care.backups.count, 0)
            keyClick(Qt.Key_Escape)
            tryCompare(dialog, "visible", false)
        }
    }
}
