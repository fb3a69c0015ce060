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
            page.showSolution = true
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
            verify(page.showSolution)
            compare(fill.answer.text, "foo()")
            compare(fill.result, true)
            compare(task.checked, [1])
            verify(task.showHints)
            verify(fixture.find(fixture.find(host, "taskCard1"), "solvedMark").visible)
        }

        function test_anotherDayStartsAfresh() {
            const { state, host } = makeHost()
            let page = practicePage(host)
            page.attempt.pick(0, 1)
            page.attempt.pick(1, 0)
            page.attempt.pick(2, 2)
            compare(state.progress.best(1), 3)
            const fill = fixture.find(host, "fillCard0")
            fill.answer.text = "foo()"
            const task = fixture.find(host, "taskCard0")
            press(fixture.find(task, "tick0"))
            fixture.find(task, "editor").area.forceActiveFocus()
            keyClick("z")

            state.select(2)
            tryVerify(() => findChild(host, "practicePage") === null)
            compare(fixture.find(host, "tabs").currentIndex, 0, "the new day opens on its lesson")
            state.select(1)
            page = practicePage(host)
            compare(page.attempt.picks, [-1, -1, -1], "every question is unanswered again")
            verify(!page.showSolution)
            compare(fixture.find(host, "fillCard0").answer.text, "")
            compare(fixture.find(host, "fillCard0").result, null)
            compare(fixture.find(host, "taskCard0").checked, [])
            compare(fixture.find(fixture.find(host, "taskCard0"), "editor").text, "z", "the draft stays")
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
