pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QuorvelPath

// A vertically scrolling page; its content stands in a column at most 820 wide, at the top left.
ScrollView {
    id: page
    default property alias content: column.data
    property real maxWidth: 820
    property real pagePadding: 24

    contentWidth: availableWidth
    contentHeight: column.implicitHeight
    clip: true

    Column {
        id: column
        x: page.pagePadding
        width: Math.max(0, Math.min(page.maxWidth, page.availableWidth - 2 * page.pagePadding))
        spacing: 16
        topPadding: page.pagePadding
        bottomPadding: 2 * page.pagePadding
    }
}
