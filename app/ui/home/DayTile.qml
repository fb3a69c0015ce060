pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import QuorvelPath

// One row of the day list: a circle with the day number or a tick, the title, and a subtitle
// with the minutes, the best quiz score and the solved tasks.
T.ItemDelegate {
    id: tile
    required property int number
    required property string title
    required property int minutes
    required property bool done
    required property int best
    required property int quizCount
    required property int taskCount
    required property int solvedTasks
    property bool selected: false
    // Drawn with the focus ring: the list has the focus and this is its current row.
    property bool keyboardFocus: false
    signal tapped()

    readonly property string subtitle: {
        let s = qsTr("Day %1 · %2 min").arg(number).arg(minutes)
        if (best >= 0)
            s += qsTr(" · Quiz %1/%2").arg(best).arg(quizCount)
        if (solvedTasks !== 0)
            s += qsTr(" · Tasks %1/%2").arg(solvedTasks).arg(taskCount)
        return s
    }

    implicitHeight: 56
    leftPadding: 12
    rightPadding: 12
    // The list is the tab stop; rows take no focus of their own.
    focusPolicy: Qt.NoFocus
    hoverEnabled: true
    onClicked: tapped()
    // A title cut short shows in full as a tooltip (and is read in full: see the name).
    ToolTip.visible: hovered && titleText.truncated
    ToolTip.text: title
    ToolTip.delay: 500
    Accessible.role: Accessible.ListItem
    Accessible.name: title + ", " + subtitle + (done ? ", " + qsTr("Completed") : "")
    Accessible.selected: selected
    Accessible.onPressAction: tapped()

    background: Rectangle {
        radius: 8
        color: tile.selected ? TokensX.t.accentSoft : "transparent"
        // Not while the window is being laid out before it is shown: nothing would be seen of it.
        Behavior on color { enabled: tile.Window.window?.visible ?? false; ColorAnimation { duration: 200 } }
        Rectangle {
            anchors.fill: parent
            radius: 8
            color: TokensX.t.textBody
            opacity: tile.pressed ? 0.10 : tile.hovered ? 0.05 : 0
        }
        Rectangle {
            anchors.fill: parent
            radius: 8
            color: "transparent"
            border.width: 2
            border.color: TokensX.scheme.primary
            visible: tile.keyboardFocus
        }
    }

    contentItem: Item {
        implicitHeight: 40
        Rectangle {
            id: circle
            anchors.verticalCenter: parent.verticalCenter
            width: 30
            height: 30
            radius: 15
            color: tile.done ? TokensX.t.successSoft : TokensX.t.accentSoft
            // Of the tick and the number only the one shown has a text to lay out.
            Icon {
                anchors.centerIn: parent
                visible: tile.done
                name: tile.done ? "check" : ""
                size: 16
                color: TokensX.t.success
                label: qsTr("Completed")
            }
            Text {
                anchors.centerIn: parent
                visible: !tile.done
                text: tile.done ? "" : tile.number
                color: TokensX.t.accent
                font.pixelSize: Typography.small
                Accessible.ignored: true
            }
        }
        Column {
            anchors.left: circle.right
            anchors.leftMargin: 16
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Text {
                id: titleText
                width: parent.width
                text: tile.title
                color: TokensX.t.textStrong
                font.pixelSize: Typography.label
                elide: Text.ElideRight
                Accessible.ignored: true
            }
            Text {
                width: parent.width
                text: tile.subtitle
                color: TokensX.t.textMuted
                font.pixelSize: Typography.small
                elide: Text.ElideRight
                Accessible.ignored: true
            }
        }
    }
}
