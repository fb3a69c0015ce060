#pragma once
// Keeps the shaped glyphs of a text item's lines between layouts.
#include <QObject>
#include <QPointer>
#include <QQuickTextDocument>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

// TextLayoutCache { document: edit.textDocument } makes every paragraph of a TextEdit keep its
// shaped glyphs after it is laid out. Without it a paragraph drops them at the end of each layout,
// and every later question about it (where the cursor is, the cursor rectangle, the caret's
// place, keeping the caret in view) shapes its text again: several times per keystroke in the
// line being typed. Meant for editors of small texts such as code, where the glyphs of the whole
// text take little memory.
class TextLayoutCache : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickTextDocument* document READ document WRITE setDocument NOTIFY documentChanged)
public:
    explicit TextLayoutCache(QObject* parent = nullptr) : QObject(parent) {}

    QQuickTextDocument* document() const { return document_; }
    void setDocument(QQuickTextDocument* document);

signals:
    void documentChanged();

private:
    void enable(int position, int added);

    QPointer<QQuickTextDocument> document_;
    QMetaObject::Connection contents_;
};

} // namespace quorvel
