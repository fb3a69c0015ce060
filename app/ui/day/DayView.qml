import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import QuorvelPath

// The selected day: a header with its facts and topics, the "Lesson" and "Practice" tabs, and a
// footer to step between days and mark the day complete. The view opens on the tab and at the
// scroll position the learner left the day at (`uiState`), or at a requested place (a search
// result, a topic); the header collapses to one line while the page is scrolled down.
Rectangle {
    id: view
    required property AppState appState
    property UiState uiState: null
    readonly property var day: appState.day
    readonly property bool done: appState.progress.isDone(day.number)
    readonly property alias currentTab: tabs.currentIndex
    readonly property Item lessonPage: lesson
    readonly property Item practicePage: practiceLoader.item
    readonly property Item currentPage: tabs.currentIndex === 0 ? lesson : practiceLoader.item
    // A short view: the bars above and below the page take less of it.
    readonly property bool compact: height > 0 && height < 560
    // The page on screen is scrolled down (the header collapses).
    property bool scrolledDown: false
    // Set once the remembered (or requested) place has been taken.
    property bool placed: false

    color: TokensX.t.background

    // Opens `place` ({tab, section, field, item}): its tab, scrolled to its section or element,
    // which flashes for a moment.
    function goTo(place) {
        tabs.currentIndex = place.tab === 1 ? 1 : 0
        pendingPlace = place
        settle.restart()
    }
    property var pendingPlace: null

    function placeItem(place) {
        if (place.tab !== 1)
            return place.section >= 0 ? lesson.sectionItem(place.section) : null
        const page = practiceLoader.item
        if (!page)
            return null
        const names = { 5: "quizCard", 6: "fillCard", 8: "taskCard" }
        const name = place.field === 7 ? "solutionButton" : (names[place.field] || "") + place.item
        return view.findNamed(page, name)
    }
    function findNamed(item, name) {
        if (!item)
            return null
        if (item.objectName === name)
            return item
        // `children` is a list property, not an array: it has no indexOf.
        const children = item.children || []
        let hasContent = false
        for (let i = 0; i < children.length; ++i) {
            hasContent = hasContent || children[i] === item.contentItem
            const found = findNamed(children[i], name)
            if (found)
                return found
        }
        if (item.contentItem && item.contentItem !== item && !hasContent)
            return findNamed(item.contentItem, name)
        return null
    }
    // Gives the keyboard focus to the page on screen (its arrow keys scroll it).
    function focusContent() {
        const page = currentPage
        if (!page)
            return false
        page.forceActiveFocus(Qt.TabFocusReason)
        return true
    }
    // Gives the keyboard focus to the first control inside `item` (or to `item` itself).
    function focusInside(item) {
        // A fill-in card: its answer field, where the learner answers.
        const field = findNamed(item, "answerField")
        if (field) {
            field.forceActiveFocus(Qt.TabFocusReason)
            return
        }
        if (item.activeFocusOnTab) {
            item.forceActiveFocus(Qt.TabFocusReason)
            return
        }
        const next = item.nextItemInFocusChain(true)
        for (let p = next; p; p = p.parent) {
            if (p === item) {
                next.forceActiveFocus(Qt.TabFocusReason)
                return
            }
        }
    }

    QuietTimer {
        id: settle
        interval: 60
        onTriggered: {
            // A place is taken once the lesson has all its sections (see the connection below).
            if (!lesson.complete)
                return
            const place = view.pendingPlace
            view.pendingPlace = null
            view.placed = true
            if (view.uiState)
                view.uiState.setTab(view.day.number, tabs.currentIndex)
            if (place) {
                const page = view.currentPage
                const item = view.placeItem(place)
                if (page && item) {
                    // The mini project is found by its button: show the whole block.
                    const target = place.field === 7 ? item.parent : item
                    page.showAtTop(target)
                    flash.show(target, page.flickable.contentItem)
                    // A practice item takes the keyboard focus: the learner can answer at once.
                    if (place.tab === 1)
                        view.focusInside(item)
                    if (place.tab !== 1 && place.query)
                        lesson.markWords(place.section, place.query)
                } else if (page) {
                    page.scrollTo(0)
                }
            } else if (view.uiState) {
                lesson.scrollTo(view.uiState.scroll(view.day.number, 0))
                if (practiceLoader.item)
                    practiceLoader.item.scrollTo(view.uiState.scroll(view.day.number, 1))
            }
        }
    }
    Connections {
        target: lesson
        function onCompleteChanged() {
            if (!view.placed)
                settle.restart()
        }
    }
    Component.onCompleted: {
        const place = uiState ? uiState.takePlace(day.number) : ({})
        if (place.day !== undefined) {
            goTo(place)
            return
        }
        if (uiState)
            tabs.currentIndex = uiState.tab(day.number)
        settle.restart()
    }
    Connections {
        target: view.uiState
        function onPlaceRequested(day) {
            if (day === view.day.number)
                view.goTo(view.uiState.takePlace(day))
        }
    }
    Connections {
        target: tabs
        function onCurrentIndexChanged() {
            if (view.uiState && view.placed)
                view.uiState.setTab(view.day.number, tabs.currentIndex)
        }
    }

    PlaceFlash { id: flash }

    // Marking the day complete. A day whose quiz was never answered is marked only once the
    // learner confirms; each change is told with a short summary and can be undone from there.
    readonly property real markWidth: Math.max(markButton.implicitWidth, completedButton.implicitWidth)
    readonly property bool quizUntouched: {
        if (!day || day.quiz.length === 0 || appState.progress.hasBest(day.number))
            return false
        const page = practiceLoader.item
        if (page)
            return page.attempt.answered === 0
        const picks = appState.work(day.number, "quiz") || []
        return !picks.some(p => p >= 0)
    }
    function markComplete() {
        if (quizUntouched) {
            if (!quizQuestion.item)
                quizQuestion.setSource(Qt.resolvedUrl("../controls/MessageDialog.qml"), {
                    title: qsTr("The quiz isn't answered yet"),
                    message: qsTr("Day %1's quiz hasn't been answered. Mark the day complete anyway?").arg(day.number),
                    acceptText: qsTr("Mark complete"),
                    rejectText: qsTr("Take the quiz")
                })
            quizQuestion.item.open()
            return
        }
        setDone(true)
    }
    function markNotComplete() { setDone(false) }
    function setDone(on) {
        const number = day.number
        if (appState.progress.isDone(number) !== on)
            appState.toggleDone(number)
        const token = "done." + number + "." + Date.now()
        undoToken = token
        Messages.show(on ? completionSummary() : qsTr("Day %1 is no longer marked complete.").arg(number),
                      on ? 10000 : 6000, qsTr("Undo"), token)
        if (on)
            completedButton.forceActiveFocus(Qt.TabFocusReason)
        else
            markButton.forceActiveFocus(Qt.TabFocusReason)
    }
    property string undoToken: ""
    Connections {
        target: Messages
        function onActionTaken(token) {
            if (token !== view.undoToken)
                return
            view.undoToken = ""
            view.appState.toggleDone(view.day.number)
        }
    }
    // "Day 3 complete. Quiz 4/5 · Tasks 1/2 solved. Next: day 4."
    function completionSummary() {
        const number = day.number
        const progress = appState.progress
        const parts = []
        if (day.quiz.length > 0)
            parts.push(progress.hasBest(number) ? qsTr("Quiz %1/%2").arg(progress.best(number)).arg(day.quiz.length)
                                                : qsTr("Quiz not taken"))
        if (day.tasks.length > 0) {
            let solved = 0
            for (let i = 0; i < day.tasks.length; ++i)
                solved += progress.isTaskSolved(number, i) ? 1 : 0
            parts.push(qsTr("Tasks %1/%2 solved").arg(solved).arg(day.tasks.length))
        }
        let text = qsTr("Day %1 complete.").arg(number)
        if (parts.length > 0)
            text += " " + parts.join(" · ") + "."
        text += progress.hasNext ? " " + qsTr("Next: day %1.").arg(progress.next) : " " + qsTr("That was the last day to do.")
        return text
    }
    Loader { id: quizQuestion; objectName: "quizQuestion" }
    Connections {
        target: quizQuestion.item
        function onAccepted() { view.setDone(true) }
        function onRejectClicked() {
            tabs.currentIndex = 1
        }
    }
    Binding {
        target: practiceLoader.item
        when: practiceLoader.item !== null
        property: "day"
        value: view.day
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: (header.visible ? header.height : 0) + tabs.height
            color: TokensX.t.surface
            DayHeader {
                id: header
                width: parent.width
                // In a short window (a small one, or a large zoom) the header is one line at the
                // page's top and goes away once the page is scrolled, leaving the tabs.
                visible: !(view.compact && view.scrolledDown)
                day: view.day
                // Collapsed once the page is scrolled down; expanded again at its top.
                collapsed: view.compact || view.scrolledDown
                onTopicChosen: index => {
                    const section = view.uiState ? view.uiState.topicSection(view.day.number, index) : -1
                    view.goTo({ tab: 0, section: section })
                }
            }
            TabBarM3 {
                id: tabs
                objectName: "tabs"
                x: 12
                y: header.visible ? header.height : 0
                contentHeight: 48
                currentIndex: pages.currentIndex
                TabButtonM3 { text: qsTr("Lesson"); iconName: "menu_book"; width: implicitWidth }
                TabButtonM3 { text: qsTr("Practice"); iconName: "checklist"; width: implicitWidth }
            }
        }

        // The two pages, one shown at a time. The tabs alone switch them: no swipe, so a drag on
        // the content selects text or scrolls and the tab bar always names the page shown. Only
        // the page on screen is in the Tab chain and the accessibility tree (a stack hides the
        // other; a swiping view's list was a Tab stop of its own).
        StackLayout {
            id: pages
            objectName: "pages"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            currentIndex: tabs.currentIndex
            Lesson {
                id: lesson
                day: view.day
            }
            Loader {
                id: practiceLoader
                // The practice page is made when the tab is first shown and then kept alive.
                active: pages.currentIndex === 1 || item !== null
                // Loaded from its file when first shown: its types are not needed before.
                Component.onCompleted: setSource(Qt.resolvedUrl("../practice/Practice.qml"), { day: view.day, appState: view.appState })
                onLoaded: if (view.placed && view.uiState && !view.pendingPlace) item.scrollTo(view.uiState.scroll(view.day.number, 1))
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: view.compact ? 52 : 64
            color: TokensX.t.surface
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                spacing: 8
                TextButton {
                    objectName: "previousButton"
                    visible: view.appState.hasPrevious
                    iconName: "chevron_left"
                    text: qsTr("Previous")
                    onClicked: view.appState.selectPrevious()
                }
                Item { Layout.fillWidth: true }
                // From the lesson the main action leads on to the day's practice.
                FilledButton {
                    objectName: "practiseButton"
                    visible: tabs.currentIndex === 0
                    iconName: "checklist"
                    text: qsTr("Practise day %1").arg(view.day.number)
                    // The focus goes on to the practice page's first control (this button goes).
                    onClicked: {
                        tabs.currentIndex = 1
                        Qt.callLater(() => {
                            const page = practiceLoader.item
                            const first = page ? page.nextItemInFocusChain(true) : null
                            if (first)
                                first.forceActiveFocus(Qt.TabFocusReason)
                        })
                    }
                }
                // The two buttons swap, at one width (nothing moves under the pointer); the
                // focus moves to the one that takes the other's place.
                ButtonBase {
                    id: markButton
                    objectName: "markButton"
                    kind: tabs.currentIndex === 0 ? "outlined" : "filled"
                    visible: !view.done
                    Layout.preferredWidth: view.markWidth
                    iconName: "check"
                    text: qsTr("Mark day complete")
                    onClicked: view.markComplete()
                }
                OutlinedButton {
                    id: completedButton
                    objectName: "completedButton"
                    visible: view.done
                    Layout.preferredWidth: view.markWidth
                    iconName: "check_circle"
                    iconColor: TokensX.t.success
                    text: qsTr("Completed")
                    Accessible.description: qsTr("Press to mark the day not complete")
                    onClicked: view.markNotComplete()
                }
                TextButton {
                    objectName: "nextButton"
                    visible: view.appState.hasNext
                    iconName: "chevron_right"
                    text: qsTr("Next day")
                    onClicked: view.appState.selectNext()
                }
            }
        }
    }

    // Scroll positions: remembered per day and tab; the header follows the current page.
    Connections {
        target: lesson.flickable
        function onContentYChanged() { view.scrolled(0, lesson.flickable.contentY) }
    }
    Connections {
        target: practiceLoader.item ? practiceLoader.item.flickable : null
        function onContentYChanged() { view.scrolled(1, practiceLoader.item.flickable.contentY) }
    }
    Connections {
        target: tabs
        function onCurrentIndexChanged() {
            const page = view.currentPage
            if (page)
                view.scrolled(tabs.currentIndex, page.flickable.contentY)
        }
    }
    function scrolled(tab, y) {
        if (view.uiState && view.placed)
            view.uiState.setScroll(view.day.number, tab, y)
        if (tab !== tabs.currentIndex)
            return
        if (y > 80)
            view.scrolledDown = true
        else if (y < 4)
            view.scrolledDown = false
    }
}
