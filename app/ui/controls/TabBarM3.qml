import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.Material

// A row of tabs with the primary colour's underline under the current one, sliding to the next.
// No background of its own: it stands on its page's surface (the style's bar brings an effect
// layer whose types would load with the first screen).
T.TabBar {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    spacing: 1

    contentItem: ListView {
        model: control.contentModel
        currentIndex: control.currentIndex
        spacing: control.spacing
        orientation: ListView.Horizontal
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.AutoFlickIfNeeded
        snapMode: ListView.SnapToItem
        // The underline slides to the new tab and takes its width at once: with neither a
        // duration nor a speed the view sets the size itself (a duration of 0 still animates).
        highlightMoveDuration: 250
        highlightResizeDuration: -1
        highlightResizeVelocity: -1
        highlightFollowsCurrentItem: true
        highlightRangeMode: ListView.ApplyRange
        preferredHighlightBegin: 48
        preferredHighlightEnd: width - 48
        highlight: Item {
            z: 2
            Rectangle {
                height: 2
                width: parent.width
                y: control.position === T.TabBar.Footer ? 0 : parent.height - height
                color: control.Material.accentColor
            }
        }
    }
    background: Item {}
}
