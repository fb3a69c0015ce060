import QtQuick
import QtTest
import QuorvelPath

Item {
    id: root
    width: 1000
    height: 900

    Component { id: hostComponent; DayViewHost { width: 1000; height: 900 } }

    TestCase {
        id: testCase
        name: "PracticeTab"
        when: windowShown

        PracticeFixture { id: fixture; testCase: testCase }

        // Day views go before their states, as in the program.
        property var hosts: []
        function makeHost() {
            const state = fixture.loadedState(root)
            const host = createTemporaryObject(hostComponent, root, { appState: state })
            hosts.push(host)
            return { state: state, host: host }
        }
        function cleanup() {
            for (const host of hosts)
                host.destroy()
            hosts = []
        }

        function tabButton(host, text) {
            const tabs = fixture.find(host, "tabs")
            for (let i = 0; i < tabs.count; ++i)
                if (tabs.itemAt(i).text === text)
                    return tabs.itemAt(i)
            fail("no tab " + text)
        }
        function openTab(host, text) {
            mouseClick(tabButton(host, text))
            tryCompare(fixture.find(host, "tabs"), "currentIndex", text === "Lesson" ? 0 : 1)
        }
        // Presses a control with the keyboard: it works wherever the page is scrolled to.
        function press(control) {
            control.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Space)
        }
        // The practice page of the day shown, after opening its tab.
        function practicePage(host) {
            openTab(host, "Practice")
            let page = null
            tryVerify(() => (page = findChild(host, "practicePage")) !== null)
            return page
        }

        function test_stateSurvivesTabSwitchesAndNotifications() {
            const { state, host } = makeHost()
            const page = practicePage(host)
            page.attempt.pick(0, 2)
            page.project.work.showCompare = true
            const fill = fixture.find(host, "fillCard0")
            fill.answer.text = "foo()"
            fill.check()
            const task = fixture.find(host, "taskCard0")
            press(fixture.find(task, "tick1"))
            press(fixture.find(task, "hintsButton"))

            openTab(host, "Lesson")
            state.toggleTask(1, 1)  // a notification while the page is off screen
            state.toggleDone(1)
            openTab(host, "Practice")

            compare(findChild(host, "practicePage"), page, "the same page")
            compare(page.attempt.picks, [2, -1, -1])
            verify(page.project.work.showCompare)
            compare(fill.answer.text, "foo()")
            compare(fill.result, true)
            compare(task.checked, [1])
            verify(task.showHints)
            verify(fixture.find(fixture.find(host, "taskCard1"), "solvedMark").visible)
        }

        function test_dragOnContentKeepsTabAndPage() {
            const { host } = makeHost()
            practicePage(host)
            const pages = fixture.find(host, "pages")
            const tabs = fixture.find(host, "tabs")
            // A sideways drag, as when starting a selection just beside a code block.
            mouseDrag(pages, 40, 300, 500, 10)
            wait(50)
            compare(pages.currentIndex, 1, "the practice page stays")
            compare(tabs.currentIndex, 1)
            openTab(host, "Lesson")
            compare(pages.currentIndex, 0, "the tabs still switch the pages")
            openTab(host, "Practice")
            compare(pages.currentIndex, 1)
        }

        // The work on a day's practice page is the learner's: another day and back, or a
        // restart, shows it again, and the program opens on the day the learner was last on.
        function test_workOfADayIsKeptAcrossDaysAndRestarts() {
            const { state, host } = makeHost()
            let page = practicePage(host)
            page.attempt.pick(0, 1)
            page.attempt.pick(2, 2)
            const fill = fixture.find(host, "fillCard0")
            fill.answer.text = "baz()"
            fill.check()
            compare(fill.result, false)
            const task = fixture.find(host, "taskCard0")
            press(fixture.find(task, "tick0"))
            press(fixture.find(task, "tick2"))
            press(fixture.find(task, "referenceButton"))
            verify(task.showSolution)
            fixture.find(task, "editor").area.forceActiveFocus()
            keyClick("z")

            state.select(2)
            tryVerify(() => findChild(host, "practicePage") === null)
            compare(fixture.find(host, "tabs").currentIndex, 0, "the new day opens on its lesson")
            state.select(1)
            const check = (host, what) => {
                const page = practicePage(host)
                compare(page.attempt.picks, [1, -1, 2], what + ": the quiz's answers")
                const fill = fixture.find(host, "fillCard0")
                compare(fill.answer.text, "baz()", what + ": the fill-in answer")
                compare(fill.result, false, what + ": its verdict")
                const task = fixture.find(host, "taskCard0")
                compare(task.checked.slice().sort(), [0, 2], what + ": the ticks")
                verify(task.showSolution, what + ": the open comparison")
                compare(fixture.find(task, "editor").text, "z", what + ": the draft")
            }
            check(host, "another day and back")

            state.select(2)
            const again = fixture.loadedState(root, state.storePath)
            compare(again.selected, 2, "a restart opens the day the learner was on")
            again.select(1)
            const host2 = createTemporaryObject(hostComponent, root, { appState: again })
            hosts.push(host2)
            check(host2, "after a restart")
        }

        function test_aKeptPassThatNoLongerFitsTheQuizIsNotRestored() {
            const { state } = makeHost()
            state.saveWork(1, "quiz", [0, 9, -1])   // question 2 has two options
            state.saveWork(3, "quiz", [0, 1])       // day 3's quiz has one question
            const host = createTemporaryObject(hostComponent, root, { appState: state })
            hosts.push(host)
            compare(practicePage(host).attempt.picks, [0, -1, -1], "an option the question lacks is no answer")
            state.select(3)
            tryVerify(() => findChild(host, "practicePage") === null)
            compare(practicePage(host).attempt.picks, [-1])
        }

        function test_selectingTheSameDayAgainKeepsThePage() {
            const { state, host } = makeHost()
            const page = practicePage(host)
            page.attempt.pick(1, 1)
            const task = fixture.find(host, "taskCard0")
            press(fixture.find(task, "tick2"))
            state.select(1)
            compare(page.attempt.picks, [-1, 1, -1])
            compare(fixture.find(host, "taskCard0"), task)
            compare(task.checked, [2])
        }
    }
}
