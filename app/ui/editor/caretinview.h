#pragma once
// Keeps a text editor's caret in sight inside the view that scrolls it (part of CodeEditor).
#include <QMetaProperty>
#include <QObject>
#include <QPointer>
#include <QQuickItem>

namespace quorvel {

// Scrolls `view` (a Flickable whose content holds `editor` at its origin) just enough to show the
// caret of `editor` (a TextEdit), with `margin` after it, each time the caret's rectangle changes.
// It runs on every keystroke, so it reads the few properties it needs directly.
class CaretInView : public QObject {
    Q_OBJECT
public:
    explicit CaretInView(QObject* parent = nullptr) : QObject(parent) {}

    QQuickItem* editor() const { return editor_; }
    void setEditor(QQuickItem* editor);
    QQuickItem* view() const { return view_; }
    void setView(QQuickItem* view);
    double margin() const { return margin_; }
    void setMargin(double margin) { margin_ = margin; }

    // Scrolls the view to the caret now.
    Q_INVOKABLE void reveal();

private:
    QPointer<QQuickItem> editor_;
    QPointer<QQuickItem> view_;
    // The properties read on each move, looked up once per item.
    QMetaProperty cursorRectangle_, leftPadding_, rightPadding_, topPadding_, bottomPadding_;
    QMetaProperty contentX_, contentY_, contentWidth_;
    QMetaObject::Connection moved_;
    double margin_ = 0;
};

} // namespace quorvel
