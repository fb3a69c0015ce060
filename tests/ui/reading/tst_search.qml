import QtQuick
import QtQuick.Controls
import QtTest
import QuorvelPath

// The search dialog: typing finds, results are grouped by day, the keys move and choose.
Item {
    id: root
    width: 900
    height: 700

    Component { id: stateComponent; AppState {} }
    Component { id: spyComponent; SignalSpy {} }
    Component {
        id: dialogComponent
        SearchDialog {}
    }

    TestCase {
        name: "SearchDialog"
        when: windowShown

        function loadedState() {
            const state = createTemporaryObject(stateComponent, root, {
                coursePath: readingSupport.course, storePath: readingSupport.newStorePath() })
            const spy = createTemporaryObject(spyComponent, root, { target: state, signalName: "loadFinished" })
            state.load()
            spy.wait(5000)
            verify(state.loaded)
            return state
        }

        function find(item, name) {
            if (!item)
                return null
            if (item.objectName === name)
                return item
            const children = item.contentItem && item.contentItem !== item ? [item.contentItem].concat(item.children || []) : (item.children || [])
            for (let i = 0; i < children.length; ++i) {
                const found = find(children[i], name)
                if (found)
                    return found
            }
            return null
        }

        function test_typeChooseWithEnter() {
            const state = loadedState()
            const dialog = createTemporaryObject(dialogComponent, root, { appState: state })
            const chosen = createTemporaryObject(spyComponent, root, { target: dialog, signalName: "chosen" })
            dialog.open()
            tryCompare(dialog, "opened", true)
            const field = find(dialog.contentItem, "searchField")
            const list = find(dialog.contentItem, "searchResults")
            const status = find(dialog.contentItem, "searchStatus")
            verify(field && list && status)
            tryVerify(() => field.activeFocus, 2000, "the field has the focus when the dialog opens")
            tryVerify(() => status.text.indexOf("Type a word") === 0, 3000)

            keyClick("q"); keyClick("u"); keyClick("o"); keyClick("k"); keyClick("k"); keyClick("a")
            tryCompare(list, "count", 4)   // day 2: the topic, the heading, the paragraph and the code
            compare(status.text, "4 results")
            keyClick(Qt.Key_Return)
            compare(chosen.count, 1)
            const result = chosen.signalArguments[0][0]
            compare(result.day, 2)
            compare(result.practice, false)
            verify(result.section === 2, "the section that holds the word: " + result.section)
            verify(!dialog.visible)
        }

        function test_groupsByDayAndDownMovesOn() {
            const state = loadedState()
            const dialog = createTemporaryObject(dialogComponent, root, { appState: state })
            const chosen = createTemporaryObject(spyComponent, root, { target: dialog, signalName: "chosen" })
            dialog.open()
            const field = find(dialog.contentItem, "searchField")
            const list = find(dialog.contentItem, "searchResults")
            tryVerify(() => field.activeFocus)
            field.text = "getbyrole"
            tryVerify(() => list.count > 3)
            // Rows of one day stand together; each day's first row carries its heading.
            const model = list.model
            let seen = []
            for (let r = 0; r < list.count; ++r) {
                const row = model.row(r)
                if (row.firstOfDay) {
                    verify(seen.indexOf(row.day) < 0, "day " + row.day + " forms one group")
                    seen.push(row.day)
                }
                compare(row.day, seen[seen.length - 1])
            }
            compare(seen.length, 3)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            compare(list.currentIndex, 2)
            keyClick(Qt.Key_Enter)
            compare(chosen.signalArguments[0][0].day, model.row(2).day)
        }

        function test_nothingFoundSaysSo() {
            const state = loadedState()
            const dialog = createTemporaryObject(dialogComponent, root, { appState: state })
            dialog.open()
            const field = find(dialog.contentItem, "searchField")
            const status = find(dialog.contentItem, "searchStatus")
            field.text = "xylophone"
            tryCompare(status, "text", "Nothing found for “xylophone”.")
            const suggestion = find(dialog.contentItem, "suggestionButton")
            verify(!suggestion.visible, "no word of the course is near")

            // A typo offers the nearest word; Enter searches for it.
            field.text = "Furhter"
            tryCompare(suggestion, "visible", true)
            compare(suggestion.text, "Did you mean “further”?")
            field.forceActiveFocus()
            keyClick(Qt.Key_Return)
            compare(field.text, "further")
            tryVerify(() => status.text.indexOf("result") > 0, 2000, status.text)
            verify(!suggestion.visible)
            keyClick(Qt.Key_Escape)
            verify(!dialog.visible)
        }
    }
}
