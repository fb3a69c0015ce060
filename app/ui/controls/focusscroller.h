#pragma once
// Keeps what has the keyboard focus on screen: when the focus moves to an item inside the
// flickable (a page), or the caret of a focused text field moves, the flickable scrolls just
// enough to show the item (or the caret) with a margin. Items that fit are shown whole.
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

class FocusScroller : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // A Flickable (for a ScrollView: its contentItem).
    Q_PROPERTY(QQuickItem* flickable READ flickable WRITE setFlickable NOTIFY flickableChanged)
    Q_PROPERTY(qreal margin READ margin WRITE setMargin NOTIFY marginChanged)
public:
    explicit FocusScroller(QObject* parent = nullptr);

    QQuickItem* flickable() const { return flickable_; }
    void setFlickable(QQuickItem* flickable);
    qreal margin() const { return margin_; }
    void setMargin(qreal margin);

    // Scrolls so that `rect` (in `item`'s coordinates) is visible; returns whether it moved.
    Q_INVOKABLE bool reveal(QQuickItem* item, const QRectF& rect);
    Q_INVOKABLE bool revealItem(QQuickItem* item);

signals:
    void flickableChanged();
    void marginChanged();

private slots:
    void caretMovedSlot() { caretMoved(); }

private:
    void watchWindow();
    void focusMoved();
    void caretMoved();
    bool inside(QQuickItem* item) const;

    QPointer<QQuickItem> flickable_;
    QPointer<QQuickWindow> window_;
    QPointer<QQuickItem> focused_;
    QMetaObject::Connection windowConnection_;
    QMetaObject::Connection caretConnection_;
    qreal margin_ = 24;
};

} // namespace quorvel
