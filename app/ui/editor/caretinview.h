#pragma once
// Keeps a text editor's caret in sight inside the view that scrolls it.
#include <QMetaProperty>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

// CaretInView { editor: area; view: flickable; margin: metrics.averageCharacterWidth } scrolls
// `view` (a Flickable whose content holds `editor` at its origin) just enough to show the caret of
// `editor` (a TextEdit), with `margin` after it, each time the caret's rectangle changes. It runs
// on every keystroke, so it reads the few properties it needs directly.
class CaretInView : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* editor READ editor WRITE setEditor NOTIFY editorChanged)
    Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(double margin READ margin WRITE setMargin NOTIFY marginChanged)
public:
    explicit CaretInView(QObject* parent = nullptr) : QObject(parent) {}

    QQuickItem* editor() const { return editor_; }
    void setEditor(QQuickItem* editor);
    QQuickItem* view() const { return view_; }
    void setView(QQuickItem* view);
    double margin() const { return margin_; }
    void setMargin(double margin);

    // Scrolls the view to the caret now.
    Q_INVOKABLE void reveal();

signals:
    void editorChanged();
    void viewChanged();
    void marginChanged();

private:
    QPointer<QQuickItem> editor_;
    QPointer<QQuickItem> view_;
    // The properties read on each move, looked up once per item.
    QMetaProperty cursorRectangle_, leftPadding_, rightPadding_, topPadding_, bottomPadding_;
    QMetaProperty contentX_, contentY_, contentWidth_, contentHeight_;
    QMetaObject::Connection moved_;
    double margin_ = 0;
};

} // namespace quorvel
