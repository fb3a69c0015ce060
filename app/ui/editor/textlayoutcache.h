#pragma once
// Keeps the shaped glyphs of a text document's lines between layouts (part of CodeEditor).
#include <QObject>
#include <QPointer>
#include <QTextDocument>

namespace quorvel {

// Makes every paragraph of `document` keep its shaped glyphs after it is laid out. Without it a
// paragraph drops them at the end of each layout, and every later question about it (where the
// cursor is, the cursor rectangle, the caret's place, keeping the caret in view) shapes its text
// again: several times per keystroke in the line being typed. Meant for editors of small texts
// such as code, where the glyphs of the whole text take little memory.
class TextLayoutCache : public QObject {
    Q_OBJECT
public:
    explicit TextLayoutCache(QObject* parent = nullptr) : QObject(parent) {}

    void setDocument(QTextDocument* document);

private:
    void enable(int position, int added);

    QPointer<QTextDocument> document_;
    QMetaObject::Connection contents_;
};

} // namespace quorvel
