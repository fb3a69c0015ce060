import QtQuick
import QtTest
import QuorvelPath

// A search result opens its place: for every kind of text the index holds, the chosen result
// opens the day on the right tab with the item that shows it at the top and, on the practice tab,
// the keyboard inside it. Rows name the kinds, not their numbers: a reordered kind list still
// has to open the same item.
Item {
    id: root
    width: 1000
    height: 900

    Component { id: viewComponent; DayView { width: 1000; height: 600 } }
    Component { id: uiStateComponent; UiState {} }
    Component { id: searchComponent; SearchModel {} }

    TestCase {
        id: testCase
        name: "Places"
        when: windowShown

        PracticeFixture { id: fixture; testCase: testCase }

        // Each word stands in one text of day 1 of the fixture (places.json).
        function test_aResultOpensItsItem_data() {
            return [
                { tag: "title", field: SearchField.Title, query: "titleword", tab: 0, item: "" },
                { tag: "topic", field: SearchField.Topic, query: "topicword", tab: 0, item: "section2" },
                { tag: "heading", field: SearchField.Heading, query: "headingword", tab: 0, item: "section1" },
                { tag: "paragraph", field: SearchField.Paragraph, query: "paragraphword", tab: 0, item: "section2" },
                { tag: "paragraph, day shown", field: SearchField.Paragraph, query: "paragraphword", tab: 0, item: "section2", shown: true },
                { tag: "code", field: SearchField.Code, query: "codeword", tab: 0, item: "section2" },
                { tag: "quiz", field: SearchField.Quiz, query: "quizword", tab: 1, item: "quizCard2" },
                { tag: "quiz, day shown", field: SearchField.Quiz, query: "quizword", tab: 1, item: "quizCard2", shown: true },
                { tag: "fill", field: SearchField.Fill, query: "fillword", tab: 1, item: "fillCard1", focus: "answerField" },
                { tag: "exercise", field: SearchField.Exercise, query: "exerciseword", tab: 1, item: "project", focus: "solutionButton" },
                { tag: "task", field: SearchField.Task, query: "taskword", tab: 1, item: "taskCard1" },
            ]
        }
        function test_aResultOpensItsItem(data) {
            const state = fixture.loadedState(root, undefined, practiceSupport.course.replace("course.json", "places.json"))
            const ui = createTemporaryObject(uiStateComponent, root, { appState: state })
            const search = createTemporaryObject(searchComponent, root, { appState: state })
            tryVerify(() => search.ready, 5000)
            search.query = data.query
            tryCompare(search, "count", 1)
            compare(search.row(0).field, data.field, "the word stands in a text of this kind")
            const place = search.place(0)
            compare(place.day, 1)
            compare(place.target, data.field)
            compare(place.query, data.query)

            // The day is made with the place requested, or (the day shown) goes to it.
            state.select(1)
            let view = null
            if (data.shown) {
                view = createTemporaryObject(viewComponent, root, { appState: state, uiState: ui })
                tryVerify(() => view.placed, 3000)
                ui.requestPlace(place)
                verify(view.pendingPlace !== null)
                tryVerify(() => view.pendingPlace === null, 3000)
            } else {
                ui.requestPlace(place)
                view = createTemporaryObject(viewComponent, root, { appState: state, uiState: ui })
                tryVerify(() => view.placed, 3000)
            }
            compare(view.currentTab, data.tab)
            const page = view.currentPage
            if (data.item === "") {
                compare(page.flickable.contentY, 0, "the top of the lesson")
                return
            }
            const item = fixture.find(page, data.item)
            tryVerify(() => page.flickable.contentY > 0, 2000, "the page is scrolled down to the item")
            const top = item.mapToItem(page, 0, 0).y
            verify(top >= 0 && top < 40, "the item stands at the top: " + top)
            if (data.tab === 0)
                return
            const focus = data.focus ? fixture.find(item, data.focus) : item
            tryVerify(() => {
                for (let p = root.Window.activeFocusItem; p; p = p.parent)
                    if (p === focus)
                        return true
                return false
            }, 2000, "the keyboard is inside " + (data.focus || data.item))
        }
    }
}
