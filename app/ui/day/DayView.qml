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
        const children = item.children || []
        for (let i = 0; i < children.length; ++i) {
            const found = findNamed(children[i], name)
            if (found)
                return found
        }
        if (item.contentItem && item.contentItem !== item && children.indexOf(item.contentItem) < 0)
            return findNamed(item.contentItem, name)
        return null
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
        // The pages' view gives its highlight its size at once (as the tabs' does): grown at the
        // default speed it would keep the window drawing for seconds after the day is shown.
        // With neither a duration nor a speed the view sets the size itself; a duration of 0
        // still runs an animation for a few frames.
        pages.contentItem.highlightResizeDuration = -1
        pages.contentItem.highlightResizeVelocity = -1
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
            implicitHeight: header.implicitHeight + tabs.height
            color: TokensX.t.surface
            DayHeader {
                id: header
                width: parent.width
                day: view.day
                // Collapsed once the page is scrolled down; expanded again at its top.
                collapsed: false
                onTopicChosen: index => {
                    const section = view.uiState ? view.uiState.topicSection(view.day.number, index) : -1
                    view.goTo({ tab: 0, section: section })
                }
            }
            TabBarM3 {
                id: tabs
                objectName: "tabs"
                x: 12
                y: header.height
                contentHeight: 48
                currentIndex: pages.currentIndex
                TabButtonM3 { text: qsTr("Lesson"); iconName: "menu_book"; width: implicitWidth }
                TabButtonM3 { text: qsTr("Practice"); iconName: "checklist"; width: implicitWidth }
            }
        }

        SwipeView {
            id: pages
            objectName: "pages"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            currentIndex: tabs.currentIndex
            // The tab bar is the page tab list; this only holds the pages.
            Accessible.role: Accessible.Pane
            Accessible.name: ""
            // Only the page on screen is in the tab chain and the accessibility tree.
            Lesson {
                id: lesson
                day: view.day
                visible: SwipeView.isCurrentItem || pages.contentItem.moving
            }
            Loader {
                id: practiceLoader
                visible: SwipeView.isCurrentItem || pages.contentItem.moving
                // The practice page is made when the tab is first shown and then kept alive.
                active: SwipeView.isCurrentItem || item !== null
                // Loaded from its file when first shown: its types are not needed before.
                Component.onCompleted: setSource(Qt.resolvedUrl("../practice/Practice.qml"), { day: view.day, appState: view.appState })
                onLoaded: if (view.placed && view.uiState && !view.pendingPlace) item.scrollTo(view.uiState.scroll(view.day.number, 1))
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 64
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
                // The two buttons swap; the focus moves to the one that takes the other's place.
                FilledButton {
                    id: markButton
                    objectName: "markButton"
                    visible: !view.done
                    iconName: "check"
                    text: qsTr("Mark day complete")
                    onClicked: {
                        view.appState.toggleDone(view.day.number)
                        completedButton.forceActiveFocus(Qt.TabFocusReason)
                    }
                }
                OutlinedButton {
                    id: completedButton
                    objectName: "completedButton"
                    visible: view.done
                    iconName: "check_circle"
                    iconColor: TokensX.t.success
                    text: qsTr("Completed")
                    onClicked: {
                        view.appState.toggleDone(view.day.number)
                        markButton.forceActiveFocus(Qt.TabFocusReason)
                    }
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
            header.collapsed = true
        else if (y < 4)
            header.collapsed = false
    }
}
