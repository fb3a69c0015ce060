#include "ui/shell/appfonts.h"

#include "async/earlywork.h"
#include "core/fontname.h"
#include "paths/datafolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QFontDatabase>
#include <QStringList>

#include <future>

namespace quorvel {
namespace {

// What a worker thread may find out: the font database is safe to use from any thread, the
// platform theme (which knows the system's monospace font) is not.
struct Found {
    QString icon;
    bool consolas = false;
};

Found lookUp()
{
    // The icon font goes in first: adding a font empties the font database, so it is filled once,
    // by the look-up after it.
    const QString icon = AppFonts::addFontAs(dataFolder() + QStringLiteral("/fonts/MaterialIcons-Regular.ttf"),
                                             QStringLiteral("Quorvel Path Icons"));
    Found out;
    out.icon = icon.isEmpty() ? QStringLiteral("Material Icons") : icon;
    out.consolas = QFontDatabase::hasFamily(QStringLiteral("Consolas"));
    return out;
}

// Started on a worker thread as soon as the module is loaded, before any window exists. A font
// added while a window is open makes that window lay out all of its text again during its next
// frame and draw one frame more; and filling the font database takes tens of milliseconds that
// the engine's own set-up can hide.
EarlyWork<Found> early;

void startEarlyLookUp()
{
    // Fonts exist only for a graphical application (a console one, such as a test of the state
    // alone, has no font database).
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    early.start(lookUp);
    // The look-up uses the application's font database: it ends before the application does
    // (post routines run first as the application object is destroyed), however short the run.
    qAddPostRoutine([] {
        if (const std::shared_future<Found> pending = early.peek(); pending.valid())
            pending.wait();
    });
}

const Found& found()
{
    static const Found result = [] {
        const std::shared_future<Found> pending = early.peek();
        return pending.valid() ? pending.get() : lookUp();
    }();
    return result;
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startEarlyLookUp)

AppFonts::AppFonts(QObject* parent) : QObject(parent) {}

QString AppFonts::addFontAs(const QString& file, const QString& family)
{
    QFile in(file);
    // Mapped rather than read: the file's pages leave the process's memory with the mapping.
    const uchar* mapped = in.open(QIODevice::ReadOnly) ? in.map(0, in.size()) : nullptr;
    if (mapped) {
        auto renamed = withFamilyName(std::string_view(reinterpret_cast<const char*>(mapped), std::size_t(in.size())),
                                      family.toStdString());
        in.unmap(const_cast<uchar*>(mapped));
        if (renamed) {
            QByteArray bytes(renamed->data(), qsizetype(renamed->size()));
            renamed.reset();
            const int id = QFontDatabase::addApplicationFontFromData(bytes);
            const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
            if (families.contains(family))
                return family;
            if (id >= 0)
                QFontDatabase::removeApplicationFont(id);
        }
    }
    const int id = QFontDatabase::addApplicationFont(file);
    const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    return families.isEmpty() ? QString() : families.front();
}

AppFonts* AppFonts::create(QQmlEngine*, QJSEngine*)
{
    return new AppFonts;
}

QString AppFonts::iconFamily() const
{
    return found().icon;
}

QString AppFonts::monoFamily() const
{
    static const QString family = found().consolas ? QStringLiteral("Consolas")
                                                   : QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    return family;
}

} // namespace quorvel
