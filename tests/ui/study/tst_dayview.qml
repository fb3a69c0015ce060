import QtQuick
import QtTest
import QuorvelPath

Item {
    id: root
    width: 1000
    height: 800

    Component { id: hostComponent; DayViewHost { width: 940; height: 760 } }

    TestCase {
        id: testCase
        name: "DayView"
        when: windowShown

        StudyFixture { id: fixture; testCase: testCase }

        function makeHost(course, day) {
            const state = fixture.loadedState(course, root)
            if (day !== undefined)
                state.select(day)
            const host = createTemporaryObject(hostComponent, root, { appState: state })
            waitForRendering(host)
            return { state: state, host: host }
        }
        function button(h, name) { return findChild(h.host, name) }

        function test_stepButtons_data() {
            return [
                { tag: "first day", course: "levels.json", day: 1, previous: false, next: true },
                { tag: "middle day", course: "levels.json", day: 3, previous: true, next: true },
                { tag: "last day", course: "levels.json", day: 5, previous: false || true, next: false },
                { tag: "only day", course: "one.json", day: 7, previous: false, next: false },
            ]
        }
        function test_stepButtons(data) {
            const h = makeHost(data.course, data.day)
            compare(button(h, "previousButton").visible, data.previous)
            compare(button(h, "nextButton").visible, data.next)
        }

        function test_headerLine() {
            const h = makeHost("levels.json", 4)
            const texts = []
            const collect = item => {
                if (item.text !== undefined && item.visible)
                    texts.push(item.text)
                for (let i = 0; i < item.children.length; ++i)
                    collect(item.children[i])
            }
            collect(findChild(h.host, "tabs").parent)
            verify(texts.indexOf("DAY 4 · GAMMA · 44 MIN") >= 0, JSON.stringify(texts))
            verify(texts.indexOf("Title 4") >= 0)
        }

        function test_markCompleteTogglesAndKeepsTheSelection() {
            const h = makeHost("levels.json", 2)
            verify(button(h, "markButton").visible)
            verify(!button(h, "completedButton").visible)
            mouseClick(button(h, "markButton"))
            verify(h.state.progress.isDone(2))
            compare(h.state.selected, 2)
            verify(button(h, "completedButton").visible)
            verify(!button(h, "markButton").visible)
            mouseClick(button(h, "completedButton"))
            verify(!h.state.progress.isDone(2))
            compare(h.state.selected, 2)
        }

        function test_steppingOpensTheNeighbourOnItsLessonTab_data() {
            return [ { tag: "next", button: "nextButton", to: 4 }, { tag: "previous", button: "previousButton", to: 2 } ]
        }
        function test_steppingOpensTheNeighbourOnItsLessonTab(data) {
            const h = makeHost("levels.json", 3)
            const tabs = findChild(h.host, "tabs")
            tabs.currentIndex = 1
            mouseClick(button(h, data.button))
            compare(h.state.selected, data.to)
            const fresh = findChild(h.host, "tabs")
            verify(fresh !== tabs, "a new day view is made")
            compare(fresh.currentIndex, 0)
        }

        function test_sectionsShowWhatTheyHave() {
            const h = makeHost("levels.json", 2)
            const blocks = []
            function collect(item) {
                for (let i = 0; i < item.children.length; ++i) {
                    const c = item.children[i]
                    if (c.code !== undefined && c.availableWidth !== undefined)
                        blocks.push(c)
                    collect(c)
                }
            }
            collect(h.host)
            const visible = blocks.filter(b => b.visible)
            compare(visible.length, 2) // "Only heading" has none; "Empty code" and "Long" have one each
            compare(visible[0].code, "")
            verify(visible[1].width <= visible[1].availableWidth)
            verify(visible[1].width > 0)

            testSupport.setClipboardText("something else")
            mouseClick(findChild(visible[0], "copyButton"))
            compare(testSupport.clipboardText(), "")
            mouseClick(findChild(visible[1], "copyButton"))
            compare(testSupport.clipboardText(), visible[1].code)
        }

        function test_dayWithoutTopicsShowsNoChips() {
            const h = makeHost("levels.json", 2)
            const flow = findChild(findChild(h.host, "tabs").parent, "")
            const header = findChild(h.host, "tabs").parent
            let chipsVisible = false
            for (let i = 0; i < header.children.length; ++i) {
                const c = header.children[i]
                if (c.flow !== undefined)
                    chipsVisible = c.visible
            }
            verify(!chipsVisible)
        }
    }
}
