pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QuorvelPath

// The learner's progress at a glance, all from what is stored: the streak of active days, days
// done per level, the best quiz score of each day, tasks solved and the review cards per box.
SubPage {
    id: page
    objectName: "overviewPage"
    required property AppState appState
    readonly property Learning learning: appState?.learning ?? null
    readonly property var figures: learning ? learning.overview(appState.progress) : ({})

    heading: qsTr("Progress overview")

    Component.onCompleted: {
        learning.refresh()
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

        // Review cards per box
        Heading { text: qsTr("Cards in review") }
        Text {
            visible: page.learning.deckSize === 0
            text: qsTr("No cards: questions you miss come back here for review.")
            color: TokensX.t.textMuted
            font.pixelSize: 13
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Column {
            id: boxes
            visible: page.learning.deckSize > 0
            width: parent.width
            spacing: 8
            Repeater {
                model: 5
                Row {
                    id: boxRow
                    required property int index
                    readonly property int count: page.learning.boxCounts[index] ?? 0
                    readonly property int interval: [1, 3, 7, 16, 35][index]
                    objectName: "box" + (index + 1)
                    spacing: 12
                    Accessible.role: Accessible.StaticText
                    Accessible.name: label.text + ": " + countText.text
                    Text {
                        id: label
                        width: 200
                        text: boxRow.interval === 1 ? qsTr("Box %1 (again after 1 day)").arg(boxRow.index + 1)
                                                    : qsTr("Box %1 (again after %2 days)").arg(boxRow.index + 1).arg(boxRow.interval)
                        color: TokensX.t.textBody
                        font.pixelSize: 14
                        Accessible.ignored: true
                    }
                    Meter {
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.max(80, boxes.width - 300)
                        fraction: page.learning.deckSize > 0 ? boxRow.count / page.learning.deckSize : 0
                    }
                    Text {
                        id: countText
                        text: boxRow.count === 1 ? qsTr("1 card") : qsTr("%1 cards").arg(boxRow.count)
                        color: TokensX.t.textMuted
                        font.pixelSize: 13
                        Accessible.ignored: true
                    }
                }
            }
        }
    }
}
