#pragma once
// The font families the screens use: the icon font shipped in data/fonts and the monospace family.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace quorvel {

class AppFonts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString iconFamily READ iconFamily CONSTANT)
    Q_PROPERTY(QString monoFamily READ monoFamily CONSTANT)
public:
    explicit AppFonts(QObject* parent = nullptr);
    static AppFonts* create(QQmlEngine*, QJSEngine*);

    // The family of the icon font in data/fonts, loaded while the module loads under a family name
    // of its own (so that an installed copy of the font, perhaps compressed, is not taken for it);
    // "Material Icons" when it cannot be loaded from there (an installed font of that family is
    // then used).
    QString iconFamily() const;
    // Adds the font in `file` to the application's fonts as `family`. Yields the family to ask for
    // it by: `family`, or the font's own family where its names could not be rewritten; empty when
    // the file is no font.
    static QString addFontAs(const QString& file, const QString& family);
    // "Consolas" where it exists, else the system's monospace family.
    QString monoFamily() const;
};

} // namespace quorvel
