#pragma once
// The clipboard and the transient message bar, for the screens.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace quorvel {

// Puts text on the clipboard.
class Clipboard : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit Clipboard(QObject* parent = nullptr) : QObject(parent) {}
    static Clipboard* create(QQmlEngine*, QJSEngine*) { return new Clipboard; }

    // Puts `text` on the clipboard as plain text, unchanged.
    Q_INVOKABLE void copyText(const QString& text) const;
};

// Asks the window's message bar (App's snackbar) to show a short text.
class Messages : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit Messages(QObject* parent = nullptr) : QObject(parent) {}
    static Messages* create(QQmlEngine*, QJSEngine*) { return new Messages; }

    // Shows `text` in the message bar at the bottom of the window for `ms` milliseconds, with a
    // button labelled `action` when one is given; pressing it reports `token` by `actionTaken`.
    Q_INVOKABLE void show(const QString& text, int ms = 1000, const QString& action = {}, const QString& token = {})
    {
        emit requested(text, ms, action, token);
    }
    // The message bar's action button was pressed.
    Q_INVOKABLE void take(const QString& token) { emit actionTaken(token); }

signals:
    void requested(const QString& text, int ms, const QString& action, const QString& token);
    void actionTaken(const QString& token);
};

} // namespace quorvel
