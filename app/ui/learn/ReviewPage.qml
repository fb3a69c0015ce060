import QtQuick
import QuorvelPath

// The cards to review today, one at a time, asked as the practice tab asks them; then what is
// due next. The session (C++) decides which card is shown and records each answer once; every
// card is a fresh item, so nothing of the previous card's answer stays on screen.
SubPage {
    id: page
    objectName: "reviewPage"
    required property AppState appState
    readonly property Learning learning: appState?.learning ?? null

    heading: qsTr("Review")

    ReviewSession {
        id: session
        appState: page.appState
    }
    readonly property alias session: session

    // The card shown: a QuizCard or a FillCard, null once the pass is finished.
    function shownCard() {
        const holder = cards.count > 0 ? cards.itemAt(0) : null
        return holder ? holder.item : null
    }

    // Puts the keyboard on the card just shown: its first option or its answer field, with its
    // focus ring (the learner came by keyboard or is about to go on by it).
    function focusCard() {
        const card = shownCard()
        if (card)
            card.takeFocus()
        else
            content.forceActiveFocus()
    }

    Component.onCompleted: {
        session.start()
        focusCard()
    }

    PageColumn {
        id: content
        anchors.fill: parent
        focus: true
        Keys.onEscapePressed: page.back()

        Text {
            objectName: "reviewPosition"
            visible: !session.finished
            width: parent.width
            text: !session.finished
                  ? qsTr("Card %1 of %2 · Day %3: %4").arg(session.position + 1).arg(session.count)
                        .arg(session.current.day).arg(session.current.dayTitle)
                  : ""
            color: TokensX.t.textMuted
            font.pixelSize: 13
            wrapMode: Text.Wrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        // One card at a time; a new position makes a new item, which keeps its card.
        Repeater {
            id: cards
            model: session.finished ? [] : [session.current]
            delegate: Item {
                id: shown
                required property var modelData
                readonly property alias item: loader.item
                width: cards.parent ? cards.parent.width : 0
                implicitHeight: loader.implicitHeight
                height: implicitHeight
                Loader {
                    id: loader
                    objectName: "reviewCardLoader"
                    width: parent.width
                    sourceComponent: shown.modelData.isQuiz ? quizCard : fillCard
                }
                Component {
                    id: quizCard
                    QuizCard {
                        objectName: "reviewQuizCard"
                        width: shown.width
                        n: session.position + 1
                        quiz: shown.modelData.quiz
                        picked: session.picked
                        correct: session.answeredRight
                        onPick: option => {
                            session.pick(option)
                            nextButton.forceActiveFocus(Qt.TabFocusReason)
                        }
                    }
                }
                Component {
                    id: fillCard
                    FillCard {
                        id: fill
                        objectName: "reviewFillCard"
                        width: shown.width
                        n: session.position + 1
                        fill: shown.modelData.fill
                        // Judged and hinted here; the session records the answer.
                        appState: page.appState
                        records: false
                        onChecked: session.check(fill.answer.text)
                    }
                }
            }
            onItemAdded: Qt.callLater(page.focusCard)
        }

        Text {
            objectName: "slippingNote"
            visible: session.slipping
            width: parent.width
            text: qsTr("This one keeps slipping. The lesson of day %1 explains it again.").arg(session.current.day)
            color: TokensX.t.amber
            font.pixelSize: 13
            wrapMode: Text.Wrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        FilledButton {
            id: nextButton
            objectName: "nextCardButton"
            visible: session.answered && !session.finished
            text: session.position + 1 < session.count ? qsTr("Next card") : qsTr("Finish")
            iconName: "arrow_forward"
            onClicked: {
                session.next()
                if (session.finished)
                    doneColumn.takeFocus()
            }
        }

        Column {
            id: doneColumn
            objectName: "reviewDone"
            visible: session.finished
            width: parent.width
            spacing: 8
            function takeFocus() {
                if (moreButton.visible)
                    moreButton.forceActiveFocus(Qt.TabFocusReason)
                else
                    backButton.forceActiveFocus(Qt.TabFocusReason)
            }
            Heading {
                text: session.count > 0 ? qsTr("Review done") : qsTr("Nothing to review")
            }
            Text {
                objectName: "reviewScore"
                visible: session.count > 0
                width: parent.width
                text: qsTr("%1 of %2 remembered.").arg(session.right).arg(session.count)
                color: TokensX.t.textBody
                font.pixelSize: 15
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Text {
                objectName: "nextDueLine"
                width: parent.width
                text: session.finishText
                color: TokensX.t.textBody
                font.pixelSize: 15
                wrapMode: Text.Wrap
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Row {
                spacing: 12
                FilledButton {
                    id: moreButton
                    objectName: "reviewMoreButton"
                    visible: session.moreDue
                    text: qsTr("Review more")
                    iconName: "replay"
                    onClicked: {
                        session.reviewMore()
                        page.focusCard()
                    }
                }
                OutlinedButton {
                    id: backButton
                    objectName: "reviewBackButton"
                    text: qsTr("Back to the course")
                    iconName: "arrow_back"
                    onClicked: page.back()
                }
            }
        }

        ReviewLimit {
            width: parent.width
            learning: page.learning
        }
    }
}
