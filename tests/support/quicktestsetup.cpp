#include "quicktestsetup.h"

#include "accessprobe.h"

#include <QFontDatabase>
#include <QQmlContext>
#include <QQmlEngine>

void QuickTestSetup::qmlEngineAvailable(QQmlEngine* engine)
{
    engine->addImportPath(QStringLiteral(QP_IMPORT_DIR));
    // The program finds the icon font in its data folder; a test program is not beside one.
    QFontDatabase::addApplicationFont(QStringLiteral(QP_FONTS_DIR "/MaterialIcons-Regular.ttf"));
    engine->rootContext()->setContextProperty(name_, support_);
    // What a screen reader learns: `access.info(item)`, `access.events()`.
    engine->rootContext()->setContextProperty(QStringLiteral("access"), new AccessProbe(engine));
}
