pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QuorvelPath

// The learner's progress at a glance, all from what is stored: the streak of active days, days
// done per level, the best quiz score of each day, tasks solved, and the review schedule's
// charts: a year of activity, reviews coming up, retention, predicted recall per level, and the
// questions that keep slipping with a way back to their lesson.
SubPage {
    id: page
    objectName: "overviewPage"
    required property AppState appState
    readonly property Learning learning: appState?.learning ?? null
    readonly property var figures: learning ? learning.overview(appState.progress) : ({})
    // Read once when the page opens: the page is made afresh each time it is shown.
    property var charts: ({})
    property var slippingCards: []
    // Opens a day's lesson at a section; given by whoever shows the page.
    property var openLesson: function(day, section) {}

    heading: qsTr("Progress overview")

    Component.onCompleted: {
        learning.refresh()
        charts = learning.charts()
        slippingCards = learning.slippingCards()
        scroller.forceActiveFocus()
    }

    PageColumn {
        id: scroller
        anchors.fill: parent
        focus: true
        activeFocusOnTab: true
        Keys.onUpPressed: ScrollBar.vertical.decrease()
        Keys.onDownPressed: ScrollBar.vertical.increase()
        Keys.onEscapePressed: page.back()

        StreakLine {
            width: parent.width
            days: page.learning.streak
        }

        // Days done per level
        Heading { text: qsTr("Days done per level") }
        Column {
            width: parent.width
            spacing: 10
            Repeater {
                model: page.figures.levels ?? []
                MeterRow {
                    required property var modelData
                    objectName: "level" + modelData.level
                    width: parent.width
                    label: modelData.level
                    fraction: modelData.total > 0 ? modelData.done / modelData.total : 0
                    value: qsTr("%1/%2").arg(modelData.done).arg(modelData.total)
                    spoken: qsTr("%1: %2 of %3 days done").arg(modelData.level).arg(modelData.done).arg(modelData.total)
                }
            }
        }

        Heading { text: qsTr("Quiz best scores") }
        ScoreBars {
            width: parent.width
            days: page.figures.days ?? []
        }

        Heading { text: qsTr("Practice tasks") }
        MeterRow {
            objectName: "tasksLine"
            width: parent.width
            label: qsTr("Solved")
            fraction: (page.figures.tasksTotal ?? 0) > 0 ? page.figures.tasksSolved / page.figures.tasksTotal : 0
            value: qsTr("%1/%2").arg(page.figures.tasksSolved ?? 0).arg(page.figures.tasksTotal ?? 0)
            spoken: qsTr("%1 of %2 tasks solved").arg(page.figures.tasksSolved ?? 0).arg(page.figures.tasksTotal ?? 0)
        }

        // Memory: what the review schedule knows, drawn
        Heading { text: qsTr("Activity") }
        ActivityHeatmap {
            width: parent.width
            counts: page.charts.activeDays ?? []
            first: page.charts.first ?? ""
            firstWeekday: page.charts.firstWeekday ?? 1
        }
        ActivityLegend {}

        Heading { text: qsTr("Reviews coming up") }
        Text {
            visible: page.learning.deckSize === 0
            width: parent.width
            text: qsTr("No cards yet: every quiz question and fill-in you answer comes back here for review.")
            color: TokensX.t.textMuted
            font.pixelSize: Typography.label
            wrapMode: Text.Wrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        ForecastBars {
            visible: page.learning.deckSize > 0
            width: parent.width
            counts: page.charts.forecast ?? []
        }

        Heading { text: qsTr("How well you remember") }
        MemoryFigures {
            width: parent.width
            charts: page.charts
        }

        // Questions that keep slipping, each with the lesson section that teaches it
        Heading {
            visible: slipping.count > 0
            text: qsTr("Keeps slipping")
        }
        SlippingList {
            id: slipping
            width: parent.width
            cards: page.slippingCards
            onOpenLesson: (day, section) => page.openLesson(day, section)
        }
    }
}
