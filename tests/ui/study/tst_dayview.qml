import QtQuick
import QtTest
import QuorvelPath

Item {
    id: root
    width: 1000
    height: 800

    Component { id: hostComponent; DayViewHost { width: 940; height: 760 } }
    Component { id: messageSpy; SignalSpy {} }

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

        // Marking a day: a quiz never answered is asked about first; each change is told with a
        // summary that offers an undo; the two buttons keep one width.
        function test_markCompleteAsksSummarisesAndUndoes() {
            const h = makeHost("levels.json", 2)
            const requested = createTemporaryObject(messageSpy, root, { target: Messages, signalName: "requested" })
            const mark = button(h, "markButton")
            const markWidth = mark.width
            verify(button(h, "completedButton").implicitWidth < markWidth, "\"Completed\" is narrower by itself")

            mouseClick(mark)
            verify(!h.state.progress.isDone(2), "not yet: the quiz was never answered")
            const question = findChild(h.host, "quizQuestion").item
            tryCompare(question, "opened", true)
            compare(question.title, "The quiz isn't answered yet")
            question.accept()
            verify(h.state.progress.isDone(2))
            compare(h.state.selected, 2)
            compare(requested.count, 1)
            const [text, , action, token] = requested.signalArguments[0]
            compare(text, "Day 2 complete. Quiz not taken · Tasks 0/2 solved. Next: day 1.")
            compare(action, "Undo")
            Messages.take(token)
            verify(!h.state.progress.isDone(2), "undone")

            // With the quiz answered there is no question; "Completed" undoes with an undo offer.
            h.state.saveScore(2, 3)
            mouseClick(mark)
            verify(h.state.progress.isDone(2))
            compare(requested.signalArguments[1][0], "Day 2 complete. Quiz 3/5 · Tasks 0/2 solved. Next: day 1.")
            verify(button(h, "completedButton").visible)
            tryCompare(button(h, "completedButton"), "width", markWidth, 1000, "the button keeps its width")
            mouseClick(button(h, "completedButton"))
            verify(!h.state.progress.isDone(2))
            compare(requested.signalArguments[2][0], "Day 2 is no longer marked complete.")
            Messages.take(requested.signalArguments[2][3])
            verify(h.state.progress.isDone(2), "the undo marks it again")
            Messages.take(requested.signalArguments[2][3])
            verify(h.state.progress.isDone(2), "an undo acts once")
        }

        function test_theLessonLeadsToPractice() {
            const h = makeHost("levels.json", 3)
            const practise = button(h, "practiseButton")
            verify(practise.visible)
            compare(practise.text, "Practise day 3")
            compare(button(h, "markButton").kind, "outlined", "practice is the main action")
            practise.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Space)
            compare(findChild(h.host, "tabs").currentIndex, 1)
            tryVerify(() => String(root.Window.activeFocusItem.objectName).indexOf("option") === 0, 2000,
                      "the focus goes on to the first quiz option: " + root.Window.activeFocusItem)
            verify(!practise.visible)
            compare(button(h, "markButton").kind, "filled")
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
