#include "quicktestsetup.h"

#include <QQmlContext>
#include <QQmlEngine>

void QuickTestSetup::qmlEngineAvailable(QQmlEngine* engine)
{
    engine->addImportPath(QStringLiteral(QP_IMPORT_DIR));
    engine->rootContext()->setContextProperty(name_, support_);
}
