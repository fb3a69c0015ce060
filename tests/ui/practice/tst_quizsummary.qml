import QtQuick
import QtTest
import QuorvelPath

Item {
    id: root
    width: 900
    height: 3000

    Component {
        id: practiceComponent
        Practice { width: 900; height: 3000 }
    }

    TestCase {
        id: testCase
        name: "QuizSummary"
        when: windowShown

        PracticeFixture { id: fixture; testCase: testCase }

        function makePage() {
            const state = fixture.loadedState(root)
            state.select(1)
            const page = createTemporaryObject(practiceComponent, root, { day: state.day, appState: state })
            waitForRendering(page)
            return { state: state, page: page }
        }
        function card(p, q) { return fixture.find(p.page, "quizCard" + q) }
        function tap(p, q, i) { mouseClick(fixture.find(card(p, q), "option" + i)) }
        function text(p, name) { return fixture.find(p.page, name).text }
        // The option indices of question q in the order shown.
        function shownOrder(p, q) {
            const c = card(p, q)
            const options = []
            const walk = item => {
                for (let i = 0; i < item.children.length; ++i) {
                    const child = item.children[i]
                    if (/^option[0-9]+$/.test(child.objectName))
                        options.push({ index: Number(child.objectName.slice(6)), y: child.mapToItem(c, 0, 0).y })
                    walk(child)
                }
            }
            walk(c)
            return options.sort((a, b) => a.y - b.y).map(o => o.index)
        }

        // Day 1: the right options are 1, 0 and 2.
        function test_summaryListsTheMissedQuestionsWithTheirAnswers() {
            const p = makePage()
            const summary = fixture.find(p.page, "quizSummary")
            verify(!summary.visible)
            tap(p, 0, 1)
            tap(p, 1, 1)
            verify(!summary.visible, "shown only once every question is answered")
            tap(p, 2, 0)
            verify(summary.visible)
            compare(text(p, "summaryScore"), "Score 1/3")
            compare(text(p, "summaryBest"), "Best 1/3")
            compare(summary.missed, [1, 2])
            const list = fixture.find(summary, "missedList")
            const names = []
            for (let i = 0; i < list.children.length; ++i)
                if (list.children[i].Accessible.name && list.children[i].modelData !== undefined)
                    names.push(list.children[i].Accessible.name)
            compare(names, ["2. Second? Right answer: b0", "3. Third? Right answer: c2"])
        }

        function test_retryTheOnesIMissedKeepsTheRightAnswers() {
            const p = makePage()
            tap(p, 0, 1)
            tap(p, 1, 1)
            tap(p, 2, 0)
            mouseClick(fixture.find(p.page, "retryMissedButton"))
            compare(p.page.attempt.picks, [1, -1, -1])
            verify(!fixture.find(p.page, "quizSummary").visible)
            compare(text(p, "quizStatus"), "1/3 answered")
            tap(p, 1, 0)
            tap(p, 2, 2)
            compare(text(p, "summaryScore"), "Score 3/3")
            compare(text(p, "summaryBest"), "Best 3/3")
            verify(!fixture.find(p.page, "retryMissedButton").visible, "nothing left to retry")
            compare(p.state.progress.best(1), 3)
        }

        function test_retryShowsTheOptionsInANewOrderAndJudgesByIndex() {
            const p = makePage()
            compare(shownOrder(p, 0), [0, 1, 2])
            tap(p, 0, 0)
            tap(p, 1, 0)
            tap(p, 2, 2)
            mouseClick(fixture.find(p.page, "retryAllButton"))
            compare(p.page.attempt.picks, [-1, -1, -1])
            for (let q = 0; q < 3; ++q) {
                const order = shownOrder(p, q)
                compare(order.slice().sort(), q === 1 ? [0, 1] : [0, 1, 2], "a permutation")
                verify(JSON.stringify(order) !== JSON.stringify(q === 1 ? [0, 1] : [0, 1, 2]), "a new order for question " + q)
            }
            // Wherever the right option now stands, picking it is right.
            tap(p, 0, 1)
            const right = fixture.find(card(p, 0), "option1")
            verify(Qt.colorEqual(right.boxColor, TokensX.t.successSoft))
            compare(card(p, 0).correct, true)
        }
    }
}
