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
    Component {
        id: spyComponent
        SignalSpy { signalName: "progressChanged" }
    }

    TestCase {
        id: testCase
        name: "Quiz"
        when: windowShown

        PracticeFixture { id: fixture; testCase: testCase }

        // A practice page for `day`, and a spy on every change of progress (only saveScore here).
        function makePage(day) {
            const state = fixture.loadedState(root)
            state.select(day)
            const page = createTemporaryObject(practiceComponent, root, { day: state.day, appState: state })
            const saves = createTemporaryObject(spyComponent, root, { target: state })
            waitForRendering(page)
            return { state: state, page: page, saves: saves }
        }
        function option(p, q, i) { return fixture.find(fixture.find(p.page, "quizCard" + q), "option" + i) }
        function tap(p, q, i) { mouseClick(option(p, q, i)) }
        function status(p) { return fixture.find(p.page, "quizStatus").text }

        // Day 1: the right options are 1, 0 and 2.
        function test_scoreIsSavedOnceWhenTheLastQuestionIsAnswered_data() {
            return [
                { tag: "in order, all right", picks: [[0, 1], [1, 0], [2, 2]], score: 3 },
                { tag: "third, first, second", picks: [[2, 2], [0, 0], [1, 0]], score: 2 },
                { tag: "second last, one right", picks: [[0, 2], [2, 2], [1, 1]], score: 1 },
                { tag: "none right", picks: [[1, 1], [0, 0], [2, 0]], score: 0 },
            ]
        }
        function test_scoreIsSavedOnceWhenTheLastQuestionIsAnswered(data) {
            const p = makePage(1)
            for (let k = 0; k < data.picks.length; ++k) {
                compare(p.saves.count, 0, "nothing is saved before the pass is complete")
                tap(p, data.picks[k][0], data.picks[k][1])
            }
            compare(p.saves.count, 1)
            verify(p.state.progress.hasBest(1))
            compare(p.state.progress.best(1), data.score)
            compare(status(p), "Score " + data.score + "/3")
            fixture.waitForStored(p.state, "progress", JSON.stringify({ done: [], best: { "1": data.score }, tasks: [] }))
        }

        function test_headerCountsAnswersAndRetryAppearsWithTheFirst() {
            const p = makePage(1)
            const retry = fixture.find(p.page, "retryButton")
            compare(status(p), "0/3 answered")
            verify(!retry.visible)
            tap(p, 1, 1)
            compare(status(p), "1/3 answered")
            verify(retry.visible, "Retry is offered before the pass is complete")
            tap(p, 0, 1)
            compare(status(p), "2/3 answered")
        }

        function test_aSecondPickIsIgnored() {
            const p = makePage(1)
            tap(p, 0, 0)
            tap(p, 0, 1)
            p.page.attempt.pick(0, 1)
            compare(p.page.attempt.picks[0], 0)
            compare(status(p), "1/3 answered")
            tap(p, 1, 0)
            tap(p, 2, 2)
            compare(p.saves.count, 1)
            tap(p, 2, 0)
            p.page.attempt.pick(1, 1)
            compare(p.saves.count, 1, "picks after the pass save nothing")
            compare(status(p), "Score 2/3")
        }

        function test_retryStartsANewPassThatIsSavedAgain() {
            const p = makePage(1)
            tap(p, 0, 1); tap(p, 1, 0); tap(p, 2, 2)
            compare(p.saves.count, 1)
            mouseClick(fixture.find(p.page, "retryButton"))
            compare(status(p), "0/3 answered")
            verify(!fixture.find(p.page, "retryButton").visible)
            verify(option(p, 0, 1).tappable, "the questions can be answered again")
            compare(p.saves.count, 1, "Retry itself saves nothing")
            tap(p, 0, 0); tap(p, 1, 1); tap(p, 2, 0)
            compare(p.saves.count, 2)
            compare(status(p), "Score 0/3")
            compare(p.state.progress.best(1), 3, "the best score is kept")
        }

        function test_optionColoursAfterAnAnswer_data() {
            return [
                { tag: "right pick", pick: 1, kinds: ["other", "answer", "other"] },
                { tag: "wrong pick", pick: 2, kinds: ["other", "answer", "wrong"] },
            ]
        }
        function test_optionColoursAfterAnAnswer(data) {
            const p = makePage(1)
            const t = TokensX.t
            for (let i = 0; i < 3; ++i) {
                verify(Qt.colorEqual(option(p, 0, i).boxColor, "transparent"))
                verify(Qt.colorEqual(option(p, 0, i).textColor, t.textBody))
                verify(option(p, 0, i).tappable)
            }
            tap(p, 0, data.pick)
            const expected = {
                answer: [t.successSoft, t.success],
                wrong: [t.errorSoft, t.error],
                other: ["transparent", t.textMuted],
            }
            for (let i = 0; i < 3; ++i) {
                const o = option(p, 0, i)
                const want = expected[data.kinds[i]]
                verify(Qt.colorEqual(o.boxColor, want[0]), "box of option " + i + " is " + data.kinds[i])
                verify(Qt.colorEqual(o.textColor, want[1]), "text of option " + i + " is " + data.kinds[i])
                verify(!o.tappable, "an answered question takes no more taps")
            }
            // The other questions are untouched.
            verify(option(p, 1, 0).tappable)
            verify(Qt.colorEqual(option(p, 1, 0).textColor, t.textBody))
        }

        function test_verdictLine_data() {
            return [
                { tag: "right", q: 0, pick: 1, visible: true, text: "Correct. Because one." },
                { tag: "wrong", q: 0, pick: 0, visible: true, text: "Not quite. Because one." },
                { tag: "empty explanation", q: 1, pick: 0, visible: true, text: "Correct." },
            ]
        }
        function test_verdictLine(data) {
            const p = makePage(1)
            const verdict = fixture.find(fixture.find(p.page, "quizCard" + data.q), "verdict")
            verify(!verdict.visible)
            tap(p, data.q, data.pick)
            compare(verdict.visible, data.visible)
            if (data.visible)
                compare(verdict.text, data.text)
        }

        function test_keyboardPicksWithSpaceAndEnter_data() {
            return [ { tag: "space", key: Qt.Key_Space }, { tag: "enter", key: Qt.Key_Return } ]
        }
        function test_keyboardPicksWithSpaceAndEnter(data) {
            const p = makePage(1)
            const first = option(p, 0, 0)
            first.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Tab)
            verify(option(p, 0, 1).activeFocus, "Tab moves to the next option")
            keyClick(data.key)
            compare(p.page.attempt.picks[0], 1)
            verify(!option(p, 0, 1).tappable)
            keyClick(data.key)
            compare(p.page.attempt.picks[0], 1, "an answered question takes no other answer")
            keyClick(Qt.Key_Tab)
            verify(option(p, 1, 0).activeFocus, "answered options leave the Tab order")
            compare(p.saves.count, 0)
        }

        function test_dayWithoutQuestions() {
            const p = makePage(2)
            compare(status(p), "Score 0/0")
            verify(!fixture.find(p.page, "retryButton").visible)
            compare(findChild(p.page, "quizCard0"), null)
            compare(p.saves.count, 0)
        }

        function test_answerOutsideTheOptionsNeverCounts() {
            const p = makePage(3)
            for (let i = 0; i < 2; ++i)
                verify(!Qt.colorEqual(option(p, 0, i).boxColor, TokensX.t.successSoft))
            tap(p, 0, 0)
            compare(p.saves.count, 1)
            compare(p.state.progress.best(3), 0)
            verify(Qt.colorEqual(option(p, 0, 0).boxColor, TokensX.t.errorSoft))
            verify(Qt.colorEqual(option(p, 0, 1).boxColor, "transparent"))
        }

        // The mini project is a card like a task's: its solution shown and hidden on request, the
        // comparison with the reference, and a "Mark solved" that is kept with the day's work.
        function test_miniProjectIsACardMarkedSolvedLikeATask() {
            const p = makePage(1)
            const card = fixture.find(p.page, "project")
            const solution = fixture.find(card, "solutionButton")
            compare(solution.text, "Show solution")
            verify(!fixture.find(card, "solutionCode").visible)
            mouseClick(solution)
            compare(solution.text, "Hide solution")
            verify(fixture.find(card, "solutionCode").visible)
            verify(fixture.find(card, "projectCompareButton").visible)
            const mark = fixture.find(card, "projectMarkSolvedButton")
            const solved = fixture.find(card, "projectSolvedButton")
            verify(mark.visible && !solved.visible)
            verify(!fixture.find(card, "projectSolvedMark").visible)
            mouseClick(mark)
            verify(solved.visible && !mark.visible)
            verify(solved.activeFocus, "the focus moves to the button in its place")
            compare(solved.width, mark.width)
            verify(fixture.find(card, "projectSolvedMark").visible)

            const again = createTemporaryObject(practiceComponent, root, { day: p.state.day, appState: p.state })
            const solvedAgain = fixture.find(again, "projectSolvedButton")
            verify(solvedAgain.visible, "kept for the day")
            mouseClick(solvedAgain)
            verify(fixture.find(again, "projectMarkSolvedButton").visible)
            compare(p.state.work(1, "projectSolved"), false)
        }

        function test_fillBlockOnlyWithExercises() {
            verify(fixture.find(makePage(1).page, "fillBlock").visible)
            verify(!fixture.find(makePage(2).page, "fillBlock").visible)
        }
    }
}
