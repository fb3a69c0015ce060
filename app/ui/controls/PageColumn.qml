pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QuorvelPath

// A vertically scrolling page; its content stands in a column at most 820 wide, at the top left.
// The page takes the keyboard focus on a click or from F6 (with a focus ring then), not from Tab,
// which goes from control to control: the arrow keys scroll it by a line, Page Up / Page Down
// and Space / Shift+Space by a page, Home and End to its ends, also while a control inside it
// has the focus and leaves the key. Whatever inside it gets the focus is scrolled into view.
ScrollView {
    id: page
    default property alias content: column.data
    property real maxWidth: 820
    property real pagePadding: 24
    readonly property Flickable flickable: page.contentItem
    readonly property real lineStep: 48
    // The page's name for screen readers.
    property string accessibleName: ""

    contentWidth: availableWidth
    contentHeight: column.implicitHeight
    clip: true
    focusPolicy: Qt.ClickFocus
    Accessible.role: Accessible.Pane
    Accessible.name: accessibleName

    function scrollTo(y) {
        const f = page.flickable
        f.contentY = Math.max(0, Math.min(y, f.contentHeight - f.height))
    }
    function scrollBy(dy) {
        scrollTo(page.flickable.contentY + dy)
    }
    // Scrolls so that `item` stands at the top of the page (below a small margin).
    function showAtTop(item) {
        scrollTo(item.mapToItem(column, 0, 0).y - 12)
    }

    // The first control in `item` (itself or inside it), in the order items are laid down; with
    // `below`, only one that ends below the top of what the page shows.
    function firstControl(item, below) {
        if (!item.visible || !item.enabled)
            return null
        if (item.activeFocusOnTab && item !== page)
            return !below || item.mapToItem(column, 0, item.height).y > page.flickable.contentY ? item : null
        for (let i = 0; i < item.children.length; ++i) {
            const found = firstControl(item.children[i], below)
            if (found)
                return found
        }
        return null
    }
    // The first control after the page, in the order items are laid down.
    function controlAfterPage() {
        for (let node = page; node && node.parent; node = node.parent) {
            const siblings = node.parent.children
            let i = 0
            while (i < siblings.length && siblings[i] !== node)
                ++i
            for (++i; i < siblings.length; ++i) {
                const found = firstControl(siblings[i], false)
                if (found)
                    return found
            }
        }
        return null
    }
    // Tab from the page itself (after a click or F6) goes on to its first control in view, else
    // to what follows the page; from a control inside the page it goes on as usual.
    Keys.onTabPressed: event => {
        const next = page.Window.activeFocusItem !== page ? null : firstControl(column, true) ?? controlAfterPage()
        if (next)
            next.forceActiveFocus(Qt.TabFocusReason)
        else
            event.accepted = false
    }

    Keys.onPressed: event => {
        const pageStep = Math.max(page.lineStep, page.height - 2 * page.lineStep)
        switch (event.key) {
        case Qt.Key_Up: page.scrollBy(-page.lineStep); break
        case Qt.Key_Down: page.scrollBy(page.lineStep); break
        case Qt.Key_PageUp: page.scrollBy(-pageStep); break
        case Qt.Key_PageDown: page.scrollBy(pageStep); break
        case Qt.Key_Space: page.scrollBy(event.modifiers & Qt.ShiftModifier ? -pageStep : pageStep); break
        case Qt.Key_Home: page.scrollTo(0); break
        case Qt.Key_End: page.scrollTo(page.flickable.contentHeight); break
        default: return
        }
        event.accepted = true
    }

    FocusScroller {
        flickable: page.flickable
    }

    Column {
        id: column
        x: page.pagePadding
        width: Math.max(0, Math.min(page.maxWidth, page.availableWidth - 2 * page.pagePadding))
        spacing: 16
        topPadding: page.pagePadding
        bottomPadding: 2 * page.pagePadding
    }

    // The focus ring, while the page itself has the keyboard focus.
    background: Rectangle {
        color: "transparent"
        radius: 4
        // Only while the page itself has it, not a control inside it (one focus ring at a time).
        border.width: page.visualFocus && page.Window.activeFocusItem === page ? 2 : 0
        border.color: TokensX.scheme.primary
    }
}
