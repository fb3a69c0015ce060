/*
 * Gives QML the font families of the interface; each family is worked out on its first call in a
 * function-local static, so every instance, including those create() makes, shares one answer.
 */
#include "ui/appfonts.h"

#include "paths/datafolder.h"

#include <QFontDatabase>
#include <QStringList>

namespace quorvel {
namespace {

QString loadIconFont()
{
    const int id = QFontDatabase::addApplicationFont(dataFolder() + QStringLiteral("/fonts/MaterialIcons-Regular.ttf"));
    const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    // A failed load (id below zero) or an empty family list still yields this name, so text asks
    // for that family by name.
    return families.isEmpty() ? QStringLiteral("Material Icons") : families.front();
}

} // namespace

AppFonts::AppFonts(QObject* parent) : QObject(parent) {}

AppFonts* AppFonts::create(QQmlEngine*, QJSEngine*)
{
    return new AppFonts;
}

QString AppFonts::iconFamily() const
{
    static const QString family = loadIconFont();
    return family;
}

QString AppFonts::monoFamily() const
{
    static const QString family = [] {
        if (QFontDatabase::hasFamily(QStringLiteral("Consolas")))
            return QStringLiteral("Consolas");
        return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    }();
    return family;
}

} // namespace quorvel
