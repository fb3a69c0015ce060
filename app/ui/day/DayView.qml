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

    // Opens `place` (a Place): its tab, scrolled to the item that shows it, which flashes for a
    // moment.
    function goTo(place) {
        tabs.currentIndex = place.tab
        pendingPlace = place
        settle.restart()
    }
    property var pendingPlace: null

    // Gives the keyboard focus to the page on screen (its arrow keys scroll it).
    function focusContent() {
        const page = currentPage
        if (!page)
            return false
        page.forceActiveFocus(Qt.TabFocusReason)
        return true
    }
    // Gives the keyboard focus to `item`'s own choice (a card's answer field, say), else to the
    // first control inside it, else to `item` itself.
    function focusInside(item) {
        if (typeof item.takeFocus === "function") {
            item.takeFocus()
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
                const item = page ? page.itemFor(place) : null
                if (item) {
                    page.showAtTop(item)
                    flash.show(item, page.flickable.contentItem)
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
        const place = uiState ? uiState.takePlace(day.number) : null
        if (place && place.valid) {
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
            const place = day === view.day.number ? view.uiState.takePlace(day) : null
            if (place && place.valid)
                view.goTo(place)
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
                    if (view.uiState)
                        view.goTo(view.uiState.topicPlace(view.day.number, index))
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

        DayFooter {
            Layout.fillWidth: true
            appState: view.appState
            day: view.day
            onLesson: tabs.currentIndex === 0
            compact: view.compact
            practicePage: practiceLoader.item
            onQuizRequested: tabs.currentIndex = 1
            // The focus goes on to the practice page's first control (the button goes).
            onPractiseRequested: {
                tabs.currentIndex = 1
                Qt.callLater(() => {
                    const page = practiceLoader.item
                    const first = page ? page.nextItemInFocusChain(true) : null
                    if (first)
                        first.forceActiveFocus(Qt.TabFocusReason)
                })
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
