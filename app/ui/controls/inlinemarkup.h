#pragma once
// Running text with `inline code`: as rich text for display (code in the monospace family on a
// subtle background) and as plain text for reading out.
#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace quorvel {

class InlineMarkup : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit InlineMarkup(QObject* parent = nullptr) : QObject(parent) {}
    static InlineMarkup* create(QQmlEngine*, QJSEngine*) { return new InlineMarkup; }

    // True when the text holds a code span.
    Q_INVOKABLE bool hasCode(const QString& text) const;
    // The text as HTML: plain spans escaped, code spans in `monoFamily` on `codeBackground`.
    Q_INVOKABLE QString html(const QString& text, const QString& monoFamily, const QColor& codeBackground) const;
    // The text without its backticks.
    Q_INVOKABLE QString spoken(const QString& text) const;
};

} // namespace quorvel
