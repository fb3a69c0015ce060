/*
 * Scrolls a flickable to follow the keyboard focus: setFlickable tracks the flickable's window,
 * whose activeFocusItemChanged drives focusMoved. That reveals the newly focused item or, for a
 * text item taller than the view, its caret, and follows later caret moves through
 * cursorRectangleChanged(). reveal() reads and writes contentY as a property by name.
 */
#include "focusscroller.h"

#include <algorithm>

namespace quorvel {

FocusScroller::FocusScroller(QObject* parent) : QObject(parent) {}

void FocusScroller::setFlickable(QQuickItem* flickable)
{
    if (flickable_ == flickable)
        return;
    if (flickable_)
        disconnect(flickable_, nullptr, this, nullptr);
    flickable_ = flickable;
    if (flickable_)
        connect(flickable_, &QQuickItem::windowChanged, this, &FocusScroller::watchWindow);
    watchWindow();
    emit flickableChanged();
}

void FocusScroller::setMargin(qreal margin)
{
    if (qFuzzyCompare(margin_, margin))
        return;
    margin_ = margin;
    emit marginChanged();
}

void FocusScroller::watchWindow()
{
    QQuickWindow* window = flickable_ ? flickable_->window() : nullptr;
    if (window == window_)
        return;
    disconnect(windowConnection_);
    window_ = window;
    if (window_)
        windowConnection_ = connect(window_, &QQuickWindow::activeFocusItemChanged, this, &FocusScroller::focusMoved);
}

bool FocusScroller::inside(QQuickItem* item) const
{
    if (!flickable_)
        return false;
    for (QQuickItem* p = item; p; p = p->parentItem()) {
        if (p == flickable_)
            return true;
    }
    return false;
}

void FocusScroller::focusMoved()
{
    // The caret connection is dropped on every focus change, so only the current focus item's
    // caret is followed.
    disconnect(caretConnection_);
    focused_ = window_ ? window_->activeFocusItem() : nullptr;
    if (!focused_ || !inside(focused_) || focused_ == flickable_)
        return;
    const int signal = focused_->metaObject()->indexOfSignal("cursorRectangleChanged()");
    if (signal >= 0) {
        caretConnection_ = connect(focused_, SIGNAL(cursorRectangleChanged()), this, SLOT(caretMovedSlot()));
        // A text field that does not fit is shown from its caret.
        if (focused_->height() + 2 * margin_ > flickable_->height()) {
            caretMoved();
            return;
        }
    }
    revealItem(focused_);
}

void FocusScroller::caretMoved()
{
    if (!focused_ || !focused_->hasActiveFocus())
        return;
    const QRectF caret = focused_->property("cursorRectangle").toRectF();
    reveal(focused_, caret);
}

bool FocusScroller::revealItem(QQuickItem* item)
{
    return item && reveal(item, QRectF(0, 0, item->width(), item->height()));
}

bool FocusScroller::reveal(QQuickItem* item, const QRectF& rect)
{
    if (!flickable_ || !item || !item->isVisible())
        return false;
    auto* content = flickable_->property("contentItem").value<QQuickItem*>();
    if (!content)
        return false;
    const QRectF r = item->mapRectToItem(content, rect);
    const qreal contentY = flickable_->property("contentY").toReal();
    const qreal originY = flickable_->property("originY").toReal();
    const qreal viewHeight = flickable_->height();
    const qreal contentHeight = flickable_->property("contentHeight").toReal();
    qreal y = contentY;
    // With margin 24, a view of 400 and contentY 100: a rect from 50 to 90 fits (40 + 48 is at
    // most 400), and its top less the margin, 26, is above 100, so y becomes 26. A rect taller
    // than the view moves to its top unless it already covers the view with both margins.
    if (r.height() + 2 * margin_ <= viewHeight) {
        if (r.top() - margin_ < contentY)
            y = r.top() - margin_;
        else if (r.bottom() + margin_ > contentY + viewHeight)
            y = r.bottom() + margin_ - viewHeight;
    } else if (r.top() - margin_ > contentY || r.bottom() + margin_ < contentY + viewHeight) {
        y = r.top() - margin_;  // taller than the view: its top
    }
    // Clamped to the content's range: from originY to the last position that still fills the view,
    // or originY alone when the content is shorter than the view.
    y = std::clamp(y, originY, std::max(originY, originY + contentHeight - viewHeight));
    // Adding 1 keeps qFuzzyCompare usable when both positions are 0; an unchanged position reports
    // no move.
    if (qFuzzyCompare(y + 1, contentY + 1))
        return false;
    flickable_->setProperty("contentY", y);
    return true;
}

} // namespace quorvel
