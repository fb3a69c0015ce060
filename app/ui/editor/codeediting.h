#pragma once
// The code editor's indentation rules applied to its text document: each is one undo step, and
// the selection after it is returned as {start, end}.
#include <QObject>
#include <QQuickTextDocument>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

class CodeEditing : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit CodeEditing(QObject* parent = nullptr) : QObject(parent) {}
    static CodeEditing* create(QQmlEngine*, QJSEngine*) { return new CodeEditing; }

    // Enter: a line break with the indentation carried over.
    Q_INVOKABLE QVariantMap newline(QQuickTextDocument* document, int selectionStart, int selectionEnd) const;
    // Tab and Shift+Tab.
    Q_INVOKABLE QVariantMap indent(QQuickTextDocument* document, int selectionStart, int selectionEnd) const;
    Q_INVOKABLE QVariantMap outdent(QQuickTextDocument* document, int selectionStart, int selectionEnd) const;
    // A closing bracket typed on a line of indentation only: one level less. An empty map when
    // the character is to be typed as usual.
    Q_INVOKABLE QVariantMap closer(QQuickTextDocument* document, int selectionStart, int selectionEnd,
                                   const QString& character) const;
    // Pastes the clipboard's text at the caret line's indentation. An empty map when the
    // clipboard holds no text.
    Q_INVOKABLE QVariantMap paste(QQuickTextDocument* document, int selectionStart, int selectionEnd) const;
};

} // namespace quorvel
