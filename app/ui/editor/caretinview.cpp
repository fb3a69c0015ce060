#include "ui/editor/caretinview.h"
#include "ui/controls/metaproperty.h"

#include <QRectF>

#include <algorithm>

namespace quorvel {

namespace {

double number(const QMetaProperty& property, const QObject* object)
{
    return property.read(object).toDouble();
}

} // namespace

void CaretInView::setEditor(QQuickItem* editor)
{
    if (editor == editor_)
        return;
    disconnect(moved_);
    editor_ = editor;
    if (editor_) {
        cursorRectangle_ = propertyOf(editor_, "cursorRectangle");
        leftPadding_ = propertyOf(editor_, "leftPadding");
        rightPadding_ = propertyOf(editor_, "rightPadding");
        topPadding_ = propertyOf(editor_, "topPadding");
        bottomPadding_ = propertyOf(editor_, "bottomPadding");
        moved_ = connectByName(editor_, "cursorRectangleChanged()", this, "reveal()");
    }
}

void CaretInView::setView(QQuickItem* view)
{
    if (view == view_)
        return;
    view_ = view;
    if (view_) {
        contentX_ = propertyOf(view_, "contentX");
        contentY_ = propertyOf(view_, "contentY");
        contentWidth_ = propertyOf(view_, "contentWidth");
    }
}

void CaretInView::reveal()
{
    if (!editor_ || !view_)
        return;
    const QRectF caret = cursorRectangle_.read(editor_).toRectF();
    const double leftPadding = number(leftPadding_, editor_);
    const double topPadding = number(topPadding_, editor_);
    const double contentX = number(contentX_, view_);
    const double contentY = number(contentY_, view_);
    const double width = view_->width();
    const double height = view_->height();

    const double right = caret.right() + margin_ + number(rightPadding_, editor_);
    if (caret.x() - leftPadding < contentX) {
        // Back to the lines' start whenever the caret shows there: a view scrolled only as far as
        // the caret would hide the first characters of every line, and with them the indentation.
        contentX_.write(view_, right <= width ? 0.0 : std::max(0.0, caret.x() - leftPadding - width / 4));
    } else if (right > contentX + width) {
        contentX_.write(view_, std::min(right, number(contentWidth_, view_)) - width);
    }
    // Not held to the view's content height: a new last line moves the caret before the content
    // has grown to hold it, and grows it right after.
    const double bottom = caret.bottom() + number(bottomPadding_, editor_);
    if (caret.y() - topPadding < contentY)
        contentY_.write(view_, std::max(0.0, caret.y() - topPadding));
    else if (bottom > contentY + height)
        contentY_.write(view_, bottom - height);
}

} // namespace quorvel
