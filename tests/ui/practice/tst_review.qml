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
            mouseClick(fixture.find(fixture.find(page, "quizCard0"), "option1"))  // right
            compare(state.learning.deckSize, 1)
            compare(state.learning.dueCount, 0)
            verify(state.learning.isInDeck("quiz", 1, 1))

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
            compare(fixture.find(review, "nextDueLine").text, "Next card due in 3 days, on 21 December.")
        }

        function test_aFillCheckedWrongBeforeItWasSolvedEntersTheDeck() {
            const state = fixture.loadedState(root)
            practiceSupport.setNow(state, today)
            const page = practiceOn(state)
            const first = fixture.find(page, "fillCard0")
            const second = fixture.find(page, "fillCard1")
            // Right first: a later wrong check does not bring it into the deck.
            first.answer.text = "foo()"
            first.check()
            first.answer.text = "baz()"
            first.check()
            verify(!state.learning.isInDeck("fill", 1, 0))
            // Wrong first: it is in the deck.
            second.answer.text = "z"
            second.check()
            verify(state.learning.isInDeck("fill", 1, 1))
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
