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
        name: "FillCard"
        when: windowShown

        PracticeFixture { id: fixture; testCase: testCase }

        // The fill-in cards of day 1: the first accepts foo() and bar() and explains itself, the
        // second accepts y and has no explanation.
        function makePage() {
            const state = fixture.loadedState(root)
            const page = createTemporaryObject(practiceComponent, root, { day: state.day, appState: state })
            waitForRendering(page)
            return page
        }
        function card(page, i) { return fixture.find(page, "fillCard" + i) }
        function part(c, name) { return fixture.find(c, name) }
        function typeInto(c, text) {
            const field = part(c, "answerField")
            field.forceActiveFocus()
            for (const ch of text)
                keyClick(ch)
        }

        function test_checkJudgesTheTypedText_data() {
            return [
                { tag: "right", card: 0, typed: "foo ( )", right: true, text: "Correct. foo does it." },
                { tag: "another accepted answer", card: 0, typed: "bar();", right: true, text: "Correct. foo does it." },
                { tag: "right without explanation", card: 1, typed: "y", right: true, text: "Correct. " },
                { tag: "wrong", card: 0, typed: "baz()", right: false, text: "Not yet. Check the lesson and try again." },
                { tag: "other letter case", card: 1, typed: "Y", right: false, text: "Almost: letter case matters in code: write `y`.",
                  spoken: "Almost: letter case matters in code: write y." },
                { tag: "empty", card: 1, typed: "", right: false, text: "Not yet. Check the lesson and try again." },
            ]
        }
        function test_checkJudgesTheTypedText(data) {
            const c = card(makePage(), data.card)
            const box = part(c, "verdictBox")
            verify(!box.visible)
            typeInto(c, data.typed)
            mouseClick(part(c, "checkButton"))
            verify(box.visible)
            const verdict = part(c, "verdictText")
            compare(verdict.source, data.text)
            compare(verdict.Accessible.name, data.spoken === undefined ? data.text : data.spoken)
            const t = TokensX.t
            verify(Qt.colorEqual(box.color, data.right ? t.successSoft : t.errorSoft))
            verify(Qt.colorEqual(verdict.color, data.right ? t.success : t.error))
        }

        function test_enterChecksLikeTheButton_data() {
            return [ { tag: "return", key: Qt.Key_Return }, { tag: "enter", key: Qt.Key_Enter } ]
        }
        function test_enterChecksLikeTheButton(data) {
            const c = card(makePage(), 0)
            typeInto(c, "foo()")
            keyClick(data.key)
            verify(part(c, "verdictBox").visible)
            compare(c.result, true)
        }

        function test_theFirstEditRemovesTheVerdict() {
            const c = card(makePage(), 0)
            typeInto(c, "fo")
            keyClick(Qt.Key_Return)
            compare(c.result, false)
            typeInto(c, "o")
            verify(!part(c, "verdictBox").visible, "typing removes the verdict at once")
            keyClick(Qt.Key_Return)
            keyClick(Qt.Key_Return)
            compare(c.result, false, "foo without the call is still wrong")
            keyClick(Qt.Key_Backspace)
            verify(!part(c, "verdictBox").visible, "deleting removes it too")
            typeInto(c, "o()")
            keyClick(Qt.Key_Return)
            compare(c.result, true, "the next check judges the new text")
        }

        function test_showAnswerRevealsTheFirstAcceptedAnswer_data() {
            return [
                { tag: "with explanation", card: 0, answer: "Answer: foo()", why: true },
                { tag: "without explanation", card: 1, answer: "Answer: y", why: false },
            ]
        }
        function test_showAnswerRevealsTheFirstAcceptedAnswer(data) {
            const c = card(makePage(), data.card)
            typeInto(c, "bar()")
            keyClick(Qt.Key_Return)
            const button = part(c, "answerButton")
            const line = part(c, "answerLine")
            compare(button.text, "Show answer")
            verify(!line.visible)
            mouseClick(button)
            compare(button.text, "Hide answer")
            verify(line.visible)
            compare(line.text, data.answer)
            verify(Qt.colorEqual(line.color, TokensX.t.success))
            compare(part(c, "answerWhy").visible, data.why)
            compare(part(c, "answerField").text, "bar()", "revealing leaves the field alone")
            compare(part(c, "verdictBox").visible, true, "and the verdict")
            mouseClick(button)
            verify(!line.visible)
        }

        function test_cardsKeepTheirOwnState() {
            const page = makePage()
            const first = card(page, 0)
            const second = card(page, 1)
            typeInto(first, "foo()")
            keyClick(Qt.Key_Return)
            mouseClick(part(second, "answerButton"))
            compare(part(second, "answerField").text, "")
            compare(second.result, null)
            verify(!part(first, "answerLine").visible)
            verify(part(second, "answerLine").visible)
            compare(first.result, true)
        }
    }
}
