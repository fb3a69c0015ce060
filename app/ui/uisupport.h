#pragma once
// Small services the screens need from the platform: the clipboard, the icon font, the
// transient message bar, and the monospace family.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace quorvel {

class UiSupport : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString iconFamily READ iconFamily CONSTANT)
    Q_PROPERTY(QString monoFamily READ monoFamily CONSTANT)
public:
    explicit UiSupport(QObject* parent = nullptr);
    static UiSupport* create(QQmlEngine*, QJSEngine*);

    // The family of the icon font shipped in data/fonts, loaded on first use.
    QString iconFamily() const;
    // "Consolas" where it exists, else the system's monospace family.
    QString monoFamily() const;

    // Puts `text` on the clipboard as plain text, unchanged.
    Q_INVOKABLE void copyText(const QString& text) const;
    // Shows `text` in the message bar at the bottom of the window for `ms` milliseconds.
    Q_INVOKABLE void showMessage(const QString& text, int ms = 1000);
    // The text of a TextEdit exactly as typed: unlike its `text`, which gives no-break spaces
    // as plain spaces, this keeps every character (line breaks are "\n").
    Q_INVOKABLE QString exactText(QObject* textEdit) const;
    // Sets the line height of a TextEdit's text, as a multiple of the line's natural height.
    Q_INVOKABLE void setLineHeight(QObject* textEdit, double factor) const;

signals:
    void messageRequested(const QString& text, int ms);
};

} // namespace quorvel
