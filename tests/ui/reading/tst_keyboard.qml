import QtQuick
import QtQuick.Controls
import QtTest
import QuorvelPath

// The keyboard path through a day: every item the Tab key reaches is visible and scrolled into
// view, on either tab; the hidden tab page is never reached; the lesson page scrolls by line,
// page and to its ends.
Item {
    id: root
    width: 1000
    height: 640

    Component { id: stateComponent; AppState {} }
    Component { id: uiComponent; UiState {} }
    Component { id: spyComponent; SignalSpy {} }
    Component {
        id: viewComponent
        DayView { anchors.fill: parent }
    }

    TestCase {
        name: "KeyboardPath"
        when: windowShown

        function makeView() {
            const state = createTemporaryObject(stateComponent, root, {
                coursePath: readingSupport.course, storePath: readingSupport.newStorePath() })
            const spy = createTemporaryObject(spyComponent, root, { target: state, signalName: "loadFinished" })
            state.load()
            spy.wait(5000)
            const ui = createTemporaryObject(uiComponent, root, { appState: state })
            const view = createTemporaryObject(viewComponent, root, { appState: state, uiState: ui })
            tryVerify(() => view.placed, 2000)
            return view
        }

        // Visible: the item and all its ancestors, with some size, and inside the window.
        function reallyVisible(item) {
            for (let p = item; p; p = p.parent) {
                if (!p.visible || p.opacity === 0)
                    return false
            }
            return item.width > 0 && item.height > 0
        }
        function onScreen(item) {
            const r = item.mapToItem(root, 0, 0, item.width, item.height)
            // Some of it within the window; all of it when it fits.
            const fits = item.height <= root.height
            return fits ? r.y >= -1 && r.y + r.height <= root.height + 1 && r.x >= -1 && r.x < root.width
                        : r.y < root.height && r.y + r.height > 0
        }

        function walk(view, tab) {
            let seen = []
            for (let i = 0; i < 200; ++i) {
                keyClick(Qt.Key_Tab)
                const item = root.Window.activeFocusItem
                verify(item, "something has the focus after " + (i + 1) + " Tab presses")
                verify(reallyVisible(item), "Tab " + (i + 1) + " reached an invisible item: " + item)
                wait(0)
                verify(onScreen(item), "Tab " + (i + 1) + " reached an item out of view: " + item
                       + " at " + JSON.stringify(item.mapToItem(root, 0, 0)))
                if (seen.indexOf(item) >= 0)
                    break
                seen.push(item)
            }
            return seen
        }

        function test_tabbingThroughTheLesson() {
            const view = makeView()
            const seen = walk(view, 0)
            verify(seen.length >= 8, "the walk went through the day: " + seen.length)
            // No "Copy code" of the lesson when the practice page is shown, and vice versa:
            // the lesson's copy buttons are reached on the lesson.
            verify(seen.some(item => item.objectName === "copyButton"))
            verify(seen.some(item => item.objectName === "markButton"))
        }

        function test_tabbingThroughThePractice() {
            const view = makeView()
            const tabBar = findChild(view, "tabs")
            tabBar.currentIndex = 1
            tryVerify(() => view.practicePage !== null)
            tryVerify(() => view.practicePage !== null && view.practicePage.visible, 3000)
            const seen = walk(view, 1)
            verify(seen.length >= 8, "the walk went through the practice page: " + seen.length)
            // From the tab straight to the first option: no container in between.
            const tab = seen.findIndex(item => item.text === "Practice")
            verify(tab >= 0, "the Practice tab is a stop")
            verify(String(seen[tab + 1].objectName).indexOf("option") === 0, "after the tab: " + seen[tab + 1])
            // The hidden lesson's copy buttons are never reached.
            for (const item of seen) {
                let inLesson = false
                for (let p = item; p; p = p.parent)
                    inLesson = inLesson || p === view.lessonPage
                verify(!inLesson, "the hidden lesson page is out of the tab chain: " + item)
            }
        }

        function test_lessonPageKeys() {
            const view = makeView()
            const page = view.lessonPage
            page.forceActiveFocus(Qt.TabFocusReason)
            const f = page.flickable
            compare(f.contentY, 0)
            keyClick(Qt.Key_Down)
            compare(f.contentY, page.lineStep)
            keyClick(Qt.Key_Up)
            compare(f.contentY, 0)
            keyClick(Qt.Key_PageDown)
            verify(f.contentY > page.height / 2, "a page down scrolls most of a page")
            // Space pages down from the top as well (this lesson may end within one page down),
            // and Shift+Space back up.
            keyClick(Qt.Key_Home)
            keyClick(Qt.Key_Space)
            verify(f.contentY > page.height / 2 || f.contentY === f.contentHeight - f.height,
                   "space scrolls a page: " + f.contentY + " of " + f.contentHeight + " in " + f.height)
            keyClick(Qt.Key_Space, Qt.ShiftModifier)
            compare(f.contentY, 0)
            keyClick(Qt.Key_End)
            fuzzyCompare(f.contentY, f.contentHeight - f.height, 1)
            keyClick(Qt.Key_Home)
            compare(f.contentY, 0)
            keyClick(Qt.Key_PageUp)
            compare(f.contentY, 0)
        }

        // From the page itself (a click or F6), Tab goes on to the first control in view, not
        // out of the page; the page's ring shows only while the page itself has the focus.
        function test_tabFromThePageGoesIntoIt() {
            const view = makeView()
            const page = view.lessonPage
            page.forceActiveFocus(Qt.TabFocusReason)
            const ring = page.background
            compare(ring.border.width, 2)
            page.scrollTo(page.flickable.contentHeight / 2)
            keyClick(Qt.Key_Tab)
            const item = root.Window.activeFocusItem
            let inside = false
            for (let p = item; p; p = p.parent)
                inside = inside || p === page
            verify(inside, "Tab went into the page: " + item)
            verify(item.mapToItem(page, 0, item.height).y > 0, "to a control in view")
            compare(ring.border.width, 0, "one ring: the control's")
        }

        function test_focusFollowsTheSwappedButton() {
            const view = makeView()
            view.appState.saveScore(view.day.number, 1)  // no question about an untouched quiz
            const mark = findChild(view, "markButton")
            mark.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Space)
            const completed = findChild(view, "completedButton")
            verify(completed.visible && completed.activeFocus, "the focus is on the button that took the place")
            keyClick(Qt.Key_Space)
            verify(mark.visible && mark.activeFocus)
        }
    }
}
