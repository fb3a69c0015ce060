import QtQuick
import QtTest
import QuorvelPath

// What a screen reader learns of the practice page, through the accessibility layer (run in a
// process of its own: the layer stays on once turned on).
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
        name: "PracticeAccess"
        when: windowShown

        PracticeFixture { id: fixture; testCase: testCase }

        function initTestCase() {
            access.activate()
            verify(access.active(), "the accessibility layer is on")
        }
        // Day 1's practice page: questions with the right options 1, 0 and 2; fill-in cards.
        function makePage() {
            const state = fixture.loadedState(root)
            const page = createTemporaryObject(practiceComponent, root, { day: state.day, appState: state })
            waitForRendering(page)
            return page
        }
        function tap(page, q, i) { mouseClick(option(page, q, i)) }
        function option(page, q, i) { return fixture.find(fixture.find(page, "quizCard" + q), "option" + i) }
        function typeInto(c, text) {
            fixture.find(c, "answerField").forceActiveFocus()
            for (const ch of text)
                keyClick(ch)
        }

        // What a screen reader hears: options are radio buttons of one group per question, the
        // explanation and the score are alerts announced as they appear, and a hidden alert says
        // nothing.
        function test_screenReaderHearsTheQuiz() {
            const page = makePage()
            const group = access.info(fixture.find(fixture.find(page, "quizCard0"), "options"))
            compare(group.role, Accessible.Grouping)
            for (let i = 0; i < 3; ++i) {
                const o = access.info(option(page, 0, i))
                compare(o.role, Accessible.RadioButton, "option " + i)
                compare(o.description, (i + 1) + " of 3", "its place in the group")
                verify(o.checkable, "checkable"); verify(!o.checked, "not checked"); verify(o.focusable, "focusable")
            }
            const verdict = fixture.find(fixture.find(page, "quizCard0"), "verdict")
            compare(access.info(verdict).name, "", "no stale text before an answer")

            access.clear()
            tap(page, 0, 2)
            const wrong = access.info(option(page, 0, 2))
            verify(wrong.checked)
            compare(wrong.name, "a2, your answer, wrong")
            verify(!option(page, 0, 0).activeFocusOnTab, "answered options leave the Tab order")
            compare(access.info(verdict).role, Accessible.AlertMessage)
            // An alert is announced as it appears; the reader then asks for its name.
            const alertsShown = () => access.events().filter(e => e.type === "show" && e.role === Accessible.AlertMessage).length
            verify(alertsShown() >= 1, "the explanation is announced")
            compare(access.info(verdict).name, "Not quite. Because one.")

            access.clear()
            tap(page, 1, 0)
            verify(alertsShown() >= 1, "the second explanation is announced")
            access.clear()
            tap(page, 2, 2)
            const score = fixture.find(page, "summaryScore")
            verify(alertsShown() >= 2, "the last explanation and the score are announced")
            compare(access.info(score).role, Accessible.AlertMessage)
            compare(access.info(score).name, "Score 2/3. 1 question missed.")
        }

        // The field is named by the label it shows; the verdict is an alert that says nothing
        // while hidden.
        function test_screenReaderNamesAndAlerts() {
            const c = fixture.find(makePage(), "fillCard0")
            const field = access.info(fixture.find(c, "answerField"))
            compare(field.role, Accessible.EditableText)
            compare(field.name, "Your answer for ____")
            compare(field.description, "Exercise 1")
            compare(access.info(fixture.find(c, "verdictText")).name, "", "no stale verdict before a check")
            access.clear()
            typeInto(c, "baz()")
            mouseClick(fixture.find(c, "checkButton"))
            const verdict = access.info(fixture.find(c, "verdictText"))
            compare(verdict.role, Accessible.AlertMessage)
            compare(verdict.name, "Not yet. Check the lesson and try again.")
        }
    }
}
