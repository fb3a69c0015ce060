import QtQuick
import QtQuick.Controls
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
        id: stackComponent
        StackView { width: 900; height: 1200 }
    }
    Component {
        id: homeComponent
        Item {}
    }
    Component {
        id: reviewComponent
        ReviewPage {}
    }
    Component {
        id: overviewComponent
        OverviewPage {}
    }

    TestCase {
        id: testCase
        name: "Review"
        when: windowShown

        PracticeFixture { id: fixture; testCase: testCase }

        // 2026-12-17 10:00 UTC, and a day later.
        readonly property double today: Date.UTC(2026, 11, 17, 10, 0)
        readonly property double tomorrow: today + 86400000

        function practiceOn(state) {
            state.select(1)
            const page = createTemporaryObject(practiceComponent, root, { day: state.day, appState: state })
            waitForRendering(page)
            return page
        }
        function openReview(state) {
            const stack = createTemporaryObject(stackComponent, root)
            stack.push(homeComponent)
            stack.push(reviewComponent, { appState: state })
            tryCompare(stack, "busy", false)
            const page = stack.currentItem
            waitForRendering(page)
            return page
        }

        // Day 1: the right options are 1, 0 and 2; fill-ins accept foo() or bar(), and y.
        function test_aWrongAnswerComesBackTheNextDay() {
            const path = practiceSupport.newStorePath()
            const state = fixture.loadedState(root, path)
            practiceSupport.setNow(state, today)
            const page = practiceOn(state)
            mouseClick(fixture.find(fixture.find(page, "quizCard1"), "option1"))  // wrong
            mouseClick(fixture.find(fixture.find(page, "quizCard0"), "option1"))  // right: due later
            compare(state.learning.deckSize, 2)
            compare(state.learning.dueCount, 0)

            // A restart the next day: the card is due, and the review page asks it.
            const again = fixture.loadedState(root, path)
            practiceSupport.setNow(again, tomorrow)
            compare(again.learning.dueCount, 1)
            const review = openReview(again)
            compare(fixture.find(review, "reviewPosition").text, "Card 1 of 1 · Day 1: One")
            const card = fixture.find(review, "reviewQuizCard")
            verify(!fixture.find(review, "nextCardButton").visible)
            mouseClick(fixture.find(card, "option0"))  // right this time
            compare(again.learning.dueCount, 0)
            const next = fixture.find(review, "nextCardButton")
            verify(next.visible)
            compare(next.text, "Finish")
            mouseClick(next)
            verify(fixture.find(review, "reviewDone").visible)
            compare(fixture.find(review, "nextDueLine").text, "Next card due tomorrow.")
        }

        // Two quiz cards, then two fill-in cards: each card starts with nothing picked, typed or
        // judged, offers no way on until it is answered, records its own answer, and has the
        // keyboard on it.
        function test_cardsOfOneKindInARowStartAfresh() {
            const path = practiceSupport.newStorePath()
            const state = fixture.loadedState(root, path)
            practiceSupport.setNow(state, today)
            const page = practiceOn(state)
            mouseClick(fixture.find(fixture.find(page, "quizCard0"), "option0"))  // wrong
            mouseClick(fixture.find(fixture.find(page, "quizCard1"), "option1"))  // wrong
            for (const name of ["fillCard0", "fillCard1"]) {
                const fill = fixture.find(page, name)
                fill.answer.text = "zzz"
                fill.check()
            }

            const again = fixture.loadedState(root, path)
            practiceSupport.setNow(again, tomorrow)
            const review = openReview(again)
            const next = fixture.find(review, "nextCardButton")
            const answers = [{ option: 1 }, { option: 1 }, { text: "foo()" }, { text: "y" }]
            for (let i = 0; i < 4; ++i) {
                const card = fixture.find(review, "reviewCardLoader").item
                verify(card !== null, "card " + (i + 1) + " is shown")
                compare(fixture.find(review, "reviewPosition").text.indexOf("Card " + (i + 1) + " of 4"), 0)
                verify(!next.visible, "no way on before card " + (i + 1) + " is answered")
                if (answers[i].option !== undefined) {
                    compare(card.objectName, "reviewQuizCard")
                    compare(card.picked, -1)
                    verify(!fixture.find(card, "verdict").visible)
                    for (let o = 0; o < card.quiz.options.length; ++o)
                        compare(fixture.find(card, "option" + o).verdict, "")
                    tryVerify(() => fixture.find(card, "option0").activeFocus, 2000, "the first option has the keyboard")
                    verify(fixture.find(card, "option0").visualFocus, "with its focus ring")
                    mouseClick(fixture.find(card, "option" + answers[i].option))
                    verify(next.activeFocus && next.visualFocus, "the way on has the keyboard, and shows it")
                } else {
                    compare(card.objectName, "reviewFillCard")
                    compare(card.answer.text, "")
                    verify(!fixture.find(card, "verdictBox").visible)
                    tryVerify(() => card.answer.activeFocus, 2000, "the field has the keyboard")
                    keyClick(Qt.Key_Tab)  // Tab goes on within the card, to Check
                    verify(fixture.find(card, "checkButton").activeFocus)
                    card.answer.text = answers[i].text
                    mouseClick(fixture.find(card, "checkButton"))
                }
                compare(again.learning.dueTotal, 3 - i, "card " + (i + 1) + "'s answer is recorded")
                verify(next.visible)
                mouseClick(next)
            }
            verify(fixture.find(review, "reviewDone").visible)
            compare(fixture.find(review, "reviewScore").text, "3 of 4 remembered.")
        }

        function test_aNearMissSaysWhatIsOff() {
            const state = fixture.loadedState(root)
            const page = practiceOn(state)
            const card = fixture.find(page, "fillCard0")
            card.answer.text = "foo("
            mouseClick(fixture.find(card, "checkButton"))
            compare(fixture.find(card, "verdictText").text, "Almost: a parenthesis is missing.")
            compare(fixture.find(card, "verdictText").Accessible.name, "Almost: a parenthesis is missing.")
            card.answer.text = "qux()"
            mouseClick(fixture.find(card, "checkButton"))
            compare(fixture.find(card, "verdictText").text, "Not yet. Check the lesson and try again.")
        }

        // The overview draws the schedule's figures, and says each chart in words.
        function test_overviewChartsAndTheirTextEquivalents() {
            const state = fixture.loadedState(root)
            for (let i = 0; i < 8; ++i) {  // missed on 8 days in a row, due each time: keeps slipping
                practiceSupport.setNow(state, today - (7 - i) * 86400000)
                state.learning.answerQuiz(1, 0, false)
            }
            state.learning.answerQuiz(1, 1, true)
            state.saveScore(1, 2)
            const stack = createTemporaryObject(stackComponent, root)
            stack.push(homeComponent)
            let opened = null
            stack.push(overviewComponent, { appState: state, openLesson: (day, section) => opened = [day, section] })
            tryCompare(stack, "busy", false)
            const page = stack.currentItem
            waitForRendering(page)
            const heat = fixture.find(page, "activityHeatmap")
            compare(heat.Accessible.role, Accessible.Chart)
            compare(heat.Accessible.description, "Active on 8 of the last 365 days, 9 answers in all; most in one day: 2.")
            const bars = fixture.find(page, "forecastBars")
            compare(bars.counts.length, 14)
            compare(bars.Accessible.name, "Reviews due in the next 14 days")
            verify(bars.Accessible.description.indexOf("Tomorrow: 1") >= 0, bars.Accessible.description)
            compare(fixture.find(page, "retentionLine").text, "Last 30 days: 0% of due reviews right (0 of 7).")
            compare(fixture.find(page, "recallBeginner").Accessible.name.indexOf("Beginner: "), 0)
            // Every meter of the page (days per level, tasks, retention, recall) starts and ends
            // at the same place, and a scored day's bar shows its score.
            const meters = []
            const collect = item => {
                if (item.objectName === "meter" && item.visible)
                    meters.push(item.mapToItem(page, 0, 0).x + "-" + Math.round(item.mapToItem(page, item.width, 0).x))
                for (let i = 0; i < item.children.length; ++i)
                    collect(item.children[i])
            }
            collect(page)
            verify(meters.length >= 3, "meters: " + meters.length)
            compare(new Set(meters).size, 1, "meters of one width: " + meters.join(", "))
            compare(fixture.find(fixture.find(page, "scoreBars"), "score").text, "2/3")
            const link = fixture.find(page, "slippingLink")
            compare(link.text, "Day 1: H")
            mouseClick(link)
            compare(opened, [1, 0])
        }

        function test_withNothingDueThePageSaysSo() {
            const state = fixture.loadedState(root)
            practiceSupport.setNow(state, today)
            const review = openReview(state)
            verify(fixture.find(review, "reviewDone").visible)
            compare(fixture.find(review, "nextDueLine").text, "No cards left to review.")
            const stack = review.StackView.view
            keyClick(Qt.Key_Escape)
            tryCompare(stack, "depth", 1)
        }
    }
}
