import QtQuick
import QtQuick.Controls
import QtQuick.Window
import QtTest
import QuorvelPath

Item {
    id: root
    width: 1200
    height: 800

    Component { id: stackComponent; StackView { anchors.fill: parent } }
    Component { id: homeComponent; Home {} }
    Component { id: windowComponent; Window { width: 1200; height: 700 } }

    TestCase {
        id: testCase
        name: "Home"
        when: windowShown

        StudyFixture { id: fixture; testCase: testCase }

        function makeHome(course, width) {
            const state = fixture.loadedState(course, root)
            const stack = createTemporaryObject(stackComponent, root)
            const home = createTemporaryObject(homeComponent, root, { appState: state, stack: stack, width: width, height: 700 })
            waitForRendering(home)
            return { state: state, home: home, stack: stack, list: findChild(home, "dayListView") }
        }

        function tiles(list) {
            const out = []
            for (let i = 0; i < list.count; ++i) {
                list.positionViewAtIndex(i, ListView.Contain)
                out.push(list.itemAtIndex(i))
            }
            return out
        }

        function test_layoutSwitchesAt900_data() {
            return [
                { tag: "900 is wide", width: 900, wide: true },
                { tag: "899 is narrow", width: 899, wide: false },
                { tag: "wide window", width: 1280, wide: true },
                { tag: "narrow window", width: 500, wide: false },
            ]
        }
        function test_layoutSwitchesAt900(data) {
            const h = makeHome("levels.json", data.width)
            compare(findChild(h.home, "dayPane").visible, data.wide)
            compare(h.list.parent.width === 340, data.wide)
        }

        // In a very wide window the list grows so that titles fit, and the day stands centred
        // in its pane with its action bar beside its text, not at the pane's far edge.
        function test_wideWindowCentresTheDay() {
            const h = makeHome("levels.json", 1600)
            compare(h.list.parent.width, 400)
            const pane = findChild(h.home, "dayPane")
            const text = findChild(pane, "pages")
            const next = findChild(pane, "nextButton")
            tryVerify(() => text.width > 0 && next.width > 0)
            const paneLeft = pane.mapToItem(h.home, 0, 0).x
            const textLeft = text.mapToItem(h.home, 0, 0).x
            const textRight = textLeft + text.width
            const paneRight = paneLeft + pane.width
            verify(Math.abs((textLeft - paneLeft) - (paneRight - textRight)) <= 2, "centred: " + textLeft + "–" + textRight + " in " + paneLeft + "–" + paneRight)
            verify(next.mapToItem(h.home, next.width, 0).x <= textRight, "the action bar ends with the day")
            verify(text.width < pane.width - 200)
        }

        // The keyboard: Tab keeps coming back to the day list, F6 and Shift+F6 move between the
        // list and the day, and a click on a day moves the focus to the list.
        function test_keyboardReachesTheListAndThePanes() {
            const h = makeHome("levels.json", 1200)
            const focused = () => root.Window.activeFocusItem
            const inside = (item, outer) => { for (let p = item; p; p = p.parent) if (p === outer) return true; return false }
            h.list.forceActiveFocus(Qt.TabFocusReason)
            const seen = []
            let back = false
            for (let i = 0; i < 80 && !back; ++i) {
                keyClick(Qt.Key_Tab)
                seen.push(String(focused()))
                back = focused() === h.list
            }
            verify(back, "Tab comes back to the day list: " + seen.join(" "))
            verify(seen.length > 4, "after going through the header and the day")
            const back2 = []
            for (let i = 0; i < 80; ++i) {
                keyClick(Qt.Key_Backtab, Qt.ShiftModifier)
                back2.push(String(focused()))
                if (focused() === h.list)
                    break
            }
            compare(focused(), h.list, "and so does Shift+Tab: " + back2.slice(0, 12).join(" "))

            const pane = findChild(h.home, "dayPane")
            keyClick(Qt.Key_F6)
            verify(inside(focused(), pane), "F6 moves into the day: " + focused())
            keyClick(Qt.Key_F6, Qt.ShiftModifier)
            compare(focused(), h.list, "Shift+F6 back to the list")

            keyClick(Qt.Key_F6)
            const tile = tiles(h.list)[2]
            mouseClick(tile)
            compare(h.state.selected, tile.number)
            tryCompare(findChild(h.home, "dayPane"), "visible", true)
            verify(inside(focused(), h.list) && !inside(focused(), h.list.headerItem), "a click on a day moves the focus to the list: " + focused())
            verify(tile.keyboardFocus)
        }

        function test_headerWithNothingDone() {
            const h = makeHome("levels.json", 1200)
            compare(findChild(h.home, "countLine").text, "0 of 5 days completed")
            compare(findChild(h.home, "progressFill").width, 0)
            const cont = findChild(h.home, "continueButton")
            verify(cont.visible)
            compare(cont.text, "Continue: Day 1")
            verify(!findChild(h.home, "allDoneLine").visible)
        }

        function test_headerWithEveryDayDone() {
            const h = makeHome("levels.json", 1200)
            for (const d of [1, 2, 3, 4, 5])
                h.state.toggleDone(d)
            h.state.toggleDone(99) // a number the course does not have is not counted
            compare(findChild(h.home, "countLine").text, "5 of 5 days completed")
            verify(!findChild(h.home, "continueButton").visible)
            const done = findChild(h.home, "allDoneLine")
            verify(done.visible)
            compare(done.text, "All days completed. Well done!")
            compare(done.color, TokensX.t.success)
            const fill = findChild(h.home, "progressFill")
            compare(fill.width, fill.parent.width)
        }

        function test_continueNamesTheFirstDayNotDone() {
            const h = makeHome("levels.json", 1200)
            h.state.toggleDone(1)
            h.state.toggleDone(2)
            compare(findChild(h.home, "continueButton").text, "Continue: Day 3")
            mouseClick(findChild(h.home, "continueButton"))
            compare(h.state.selected, 3)
            compare(h.stack.depth, 0) // two panes: nothing is pushed
        }

        function test_levelsFormOneGroupWhereTheyFirstOccur() {
            const h = makeHome("levels.json", 1200)
            const rows = tiles(h.list).map(t => t.number + ":" + t.ListView.section)
            compare(rows, ["1:Alpha", "3:Alpha", "2:Beta", "5:Beta", "4:gamma"])
        }

        function test_subtitleParts() {
            const h = makeHome("levels.json", 1200)
            h.state.saveScore(1, 0)
            h.state.saveScore(3, 3)
            h.state.toggleTask(3, 1)
            const byNumber = {}
            for (const t of tiles(h.list))
                byNumber[t.number] = t.subtitle
            compare(byNumber[1], "Day 1 · 41 min · Quiz 0/5")
            compare(byNumber[3], "Day 3 · 43 min · Quiz 3/5 · Tasks 1/2")
            compare(byNumber[2], "Day 2 · 42 min")
        }

        function test_selectedRowOnlyInTwoPanes() {
            const wide = makeHome("levels.json", 1200)
            wide.state.select(3)
            let selected = tiles(wide.list).filter(t => t.selected).map(t => t.number)
            compare(selected, [3])

            const narrow = makeHome("levels.json", 600)
            narrow.state.select(3)
            selected = tiles(narrow.list).filter(t => t.selected)
            compare(selected.length, 0)
        }

        function test_narrowRowOpensTheDayPage() {
            const h = makeHome("levels.json", 600)
            const all = tiles(h.list)
            const index = all.findIndex(t => t.number === 5)
            h.list.positionViewAtIndex(index, ListView.Contain) // on screen, where a click reaches it
            waitForRendering(h.list)
            mouseClick(h.list.itemAtIndex(index))
            compare(h.state.selected, 5)
            compare(h.stack.depth, 1)
            compare(h.stack.currentItem.appState, h.state)
        }

        function test_pressingTheSelectedRowKeepsTheDayView() {
            const h = makeHome("levels.json", 1200)
            const pane = findChild(h.home, "dayPane")
            const before = findChild(pane, "tabs")
            before.currentIndex = 1
            const tile = tiles(h.list).find(t => t.number === h.state.selected)
            mouseClick(tile)
            const after = findChild(pane, "tabs")
            verify(before === after)
            compare(after.currentIndex, 1)
        }

        // Home made for a day further down than the window shows: that day's row is current
        // and in view from the start.
        function test_theSelectedDayIsInViewFromTheStart() {
            const state = fixture.loadedState("levels.json", root)
            state.select(5)
            const stack = createTemporaryObject(stackComponent, root)
            const home = createTemporaryObject(homeComponent, root, { appState: state, stack: stack, width: 1200, height: 380 })
            waitForRendering(home)
            const list = findChild(home, "dayListView")
            const row = state.dayList.rowOf(5)
            compare(list.currentIndex, row)
            const tile = list.itemAtIndex(row)
            verify(tile !== null, "the selected day's row is made")
            verify(tile.y >= list.contentY && tile.y + tile.height <= list.contentY + list.height,
                   "the selected day's row is in view: " + tile.y + " in " + list.contentY + "+" + list.height)
        }

        // Home made before its window is first drawn (as at start-up): the selected day shows
        // beside the list once the window is up.
        function test_theDayFollowsTheFirstFrame() {
            const window = createTemporaryObject(windowComponent, root)
            const state = fixture.loadedState("levels.json", window.contentItem)
            const stack = createTemporaryObject(stackComponent, window.contentItem)
            const home = createTemporaryObject(homeComponent, window.contentItem, { appState: state, stack: stack, width: 1200, height: 700 })
            const pane = findChild(home, "dayPane")
            window.show()
            tryVerify(() => findChild(pane, "tabs") !== null, 5000, "the day view is made after the first frame")
            window.close()
        }
    }
}
