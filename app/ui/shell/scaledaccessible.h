#pragma once
// Accessible extents of Qt Quick items as they stand on screen. Qt 6.4's own interface for an
// item reports the item's place mapped through its ancestors' transforms but its unscaled width
// and height, so under the learner's zoom (a scale on the content) a screen magnifier following
// the focus, or a pointer-driven screen reader, would be sent to boxes half their size at 200 %.
#include <QRect>

class QQuickItem;

namespace quorvel {

// The rectangle, in screen coordinates, that `item` covers once every ancestor's transform is
// applied; empty for an item that is not shown (no window, hidden, fully transparent).
QRect itemScreenExtent(const QQuickItem* item);

// Puts the interface above in place of Qt Quick's own for every item; idempotent. The module
// calls it as it loads.
void installScaledAccessibility();

} // namespace quorvel
