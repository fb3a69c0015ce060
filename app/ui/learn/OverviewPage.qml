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

        // Streak
        Row {
            spacing: 10
            Icon {
                name: "whatshot"
                size: 28
                color: page.learning.streak > 0 ? TokensX.t.amber : TokensX.t.textMuted
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                objectName: "streakLine"
                anchors.verticalCenter: parent.verticalCenter
                text: page.learning.streak === 0 ? qsTr("No streak yet")
                    : page.learning.streak === 1 ? qsTr("Streak: 1 day")
                    : qsTr("Streak: %1 days").arg(page.learning.streak)
                color: TokensX.t.textStrong
                font.pixelSize: 18
                font.weight: Font.DemiBold
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
        Text {
            width: parent.width
            text: qsTr("Days in a row on which you marked a day or a task, answered a question or wrote code.")
            color: TokensX.t.textMuted
            font.pixelSize: 13
            wrapMode: Text.Wrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        // Days done per level
        Heading { text: qsTr("Days done per level") }
        Column {
            id: levels
            width: parent.width
            spacing: 10
            Repeater {
                model: page.figures.levels ?? []
                Row {
                    id: levelRow
                    required property var modelData
                    objectName: "level" + modelData.level
                    spacing: 12
                    Accessible.role: Accessible.StaticText
                    Accessible.name: qsTr("%1: %2 of %3 days done").arg(modelData.level).arg(modelData.done).arg(modelData.total)
                    Text {
                        width: 130
                        text: levelRow.modelData.level
                        color: TokensX.t.textBody
                        font.pixelSize: 14
                        elide: Text.ElideRight
                        Accessible.ignored: true
                    }
                    Meter {
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.max(80, levels.width - 200)
                        fraction: levelRow.modelData.total > 0 ? levelRow.modelData.done / levelRow.modelData.total : 0
                    }
                    Text {
                        text: qsTr("%1/%2").arg(levelRow.modelData.done).arg(levelRow.modelData.total)
                        color: TokensX.t.textMuted
                        font.pixelSize: 13
                        Accessible.ignored: true
                    }
                }
            }
        }

        // Quiz best scores, a bar per day
        Heading { text: qsTr("Quiz best scores") }
        Flow {
            objectName: "scoreBars"
            width: parent.width
            spacing: 4
            Repeater {
                model: page.figures.days ?? []
                Column {
                    id: dayBar
                    required property var modelData
                    readonly property bool scored: modelData.best >= 0
                    spacing: 2
                    Accessible.role: Accessible.StaticText
                    Accessible.name: scored ? qsTr("Day %1: best %2/%3").arg(modelData.number).arg(modelData.best).arg(modelData.questions)
                                            : qsTr("Day %1: no score yet").arg(modelData.number)
                    Rectangle {
                        width: 20
                        height: 64
                        radius: 3
                        color: TokensX.t.accentSoft
                        Rectangle {
                            anchors.bottom: parent.bottom
                            width: parent.width
                            radius: 3
                            height: dayBar.scored && dayBar.modelData.questions > 0
                                    ? Math.max(3, parent.height * dayBar.modelData.best / dayBar.modelData.questions) : 0
                            color: dayBar.modelData.best === dayBar.modelData.questions ? TokensX.t.success : TokensX.t.accent
                        }
                    }
                    Text {
                        width: 20
                        horizontalAlignment: Text.AlignHCenter
                        text: dayBar.modelData.number
                        color: TokensX.t.textMuted
                        font.pixelSize: 10
                        Accessible.ignored: true
                    }
                }
            }
        }

        // Tasks solved
        Heading { text: qsTr("Practice tasks") }
        Column {
            width: parent.width
            spacing: 6
            Text {
                objectName: "tasksLine"
                text: qsTr("%1 of %2 tasks solved").arg(page.figures.tasksSolved ?? 0).arg(page.figures.tasksTotal ?? 0)
                color: TokensX.t.textBody
                font.pixelSize: 14
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Meter {
                width: Math.min(parent.width, 400)
                fraction: (page.figures.tasksTotal ?? 0) > 0 ? page.figures.tasksSolved / page.figures.tasksTotal : 0
                fill: TokensX.t.success
            }
        }

        // Memory: what the review schedule knows, drawn
        Heading { text: qsTr("Activity") }
        ActivityHeatmap {
            width: parent.width
            counts: page.charts.activity ?? []
            first: page.charts.first ?? ""
            firstWeekday: page.charts.firstWeekday ?? 1
        }
        // Which shade means what; the chart's text equivalent already says the figures.
        Row {
            spacing: 4
            Accessible.ignored: true
            Text {
                text: qsTr("Less")
                color: TokensX.t.textMuted
                font.pixelSize: 11
                anchors.verticalCenter: parent.verticalCenter
            }
            Repeater {
                model: [0, 1, 2, 3, 4]
                Rectangle {
                    required property int modelData
                    width: 11
                    height: 11
                    radius: 2
                    color: modelData === 0 ? TokensX.t.accentSoft : Qt.alpha(TokensX.t.accent, [0, 0.35, 0.55, 0.78, 1][modelData])
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            Text {
                text: qsTr("More") + "  \u00b7  " + qsTr("answers per day, a column per week, Monday on top")
                color: TokensX.t.textMuted
                font.pixelSize: 11
                anchors.verticalCenter: parent.verticalCenter
            }
        }

        Heading { text: qsTr("Reviews coming up") }
        Text {
            visible: page.learning.deckSize === 0
            width: parent.width
            text: qsTr("No cards yet: every quiz question and fill-in you answer comes back here for review.")
            color: TokensX.t.textMuted
            font.pixelSize: 13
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
        Column {
            id: memory
            width: parent.width
            spacing: 8
            readonly property int answered: page.charts.retentionAnswered ?? 0
            readonly property int rightCount: page.charts.retentionRight ?? 0
            Text {
                objectName: "retentionLine"
                width: parent.width
                text: memory.answered === 0
                      ? qsTr("Last 30 days: no due reviews yet.")
                      : qsTr("Last 30 days: %1% of due reviews right (%2 of %3).")
                            .arg(Math.round(100 * memory.rightCount / memory.answered)).arg(memory.rightCount).arg(memory.answered)
                color: TokensX.t.textBody
                font.pixelSize: 14
                wrapMode: Text.Wrap
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Meter {
                visible: memory.answered > 0
                width: Math.min(parent.width, 400)
                fraction: memory.answered > 0 ? memory.rightCount / memory.answered : 0
                fill: TokensX.t.success
            }
            Text {
                width: parent.width
                topPadding: 6
                text: qsTr("Predicted recall today, per level")
                color: TokensX.t.textMuted
                font.pixelSize: 13
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Repeater {
                model: page.charts.recall ?? []
                Row {
                    id: recallRow
                    required property var modelData
                    readonly property string amount: modelData.cards > 0 ? Math.round(100 * modelData.recall) + "%" : qsTr("no cards")
                    objectName: "recall" + modelData.level
                    spacing: 12
                    Accessible.role: Accessible.StaticText
                    Accessible.name: modelData.cards > 0
                        ? qsTr("%1: %2 predicted recall over %3 cards").arg(modelData.level).arg(amount).arg(modelData.cards)
                        : qsTr("%1: no cards yet").arg(modelData.level)
                    Text {
                        width: 130
                        text: recallRow.modelData.level
                        color: TokensX.t.textBody
                        font.pixelSize: 14
                        elide: Text.ElideRight
                        Accessible.ignored: true
                    }
                    Meter {
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.max(80, memory.width - 220)
                        fraction: recallRow.modelData.recall
                        fill: recallRow.modelData.recall >= 0.85 ? TokensX.t.success : TokensX.t.amber
                    }
                    Text {
                        text: recallRow.amount
                        color: TokensX.t.textMuted
                        font.pixelSize: 13
                        Accessible.ignored: true
                    }
                }
            }
        }

        // Questions that keep slipping, each with the lesson section that teaches it
        Heading {
            visible: slipping.count > 0
            text: qsTr("Keeps slipping")
        }
        Column {
            width: parent.width
            spacing: 6
            Repeater {
                id: slipping
                model: page.slippingCards
                Column {
                    id: slip
                    required property var modelData
                    width: parent.width
                    spacing: 2
                    InlineText {
                        width: parent.width
                        source: slip.modelData.question
                        color: TokensX.t.textBody
                        font.pixelSize: 14
                    }
                    TextButton {
                        objectName: "slippingLink"
                        text: slip.modelData.sectionTitle !== ""
                              ? qsTr("Day %1: %2").arg(slip.modelData.day).arg(slip.modelData.sectionTitle)
                              : qsTr("Day %1: %2").arg(slip.modelData.day).arg(slip.modelData.dayTitle)
                        iconName: "menu_book"
                        onClicked: page.openLesson(slip.modelData.day, slip.modelData.section)
                    }
                }
            }
        }
    }
}
