/*
 * Answers the About dialog from values fixed when the program was built and from the update
 * endpoint's public key, and opens folders in the system's file manager; as a QML singleton it is
 * made through create().
 */
#include "ui/home/aboutinfo.h"

#include "buildinfo.h"
#include "update/endpoint.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace quorvel {

AboutInfo::AboutInfo(QObject* parent) : QObject(parent) {}

AboutInfo* AboutInfo::create(QQmlEngine*, QJSEngine*)
{
    return new AboutInfo;
}

QString AboutInfo::version()
{
    return QStringLiteral(QP_VERSION_TEXT);
}

QString AboutInfo::licence()
{
    return QStringLiteral(QP_LICENCE_NAME);
}

bool AboutInfo::selfUpdate()
{
    return QP_SELF_UPDATE;
}

bool AboutInfo::unsignedUpdates()
{
    const char* key = quorvel_update_public_key();
    return selfUpdate() && (!key || !*key);
}

QString AboutInfo::folderOf(const QString& filePath) const
{
    if (filePath.isEmpty())
        return QString();
    return QDir::toNativeSeparators(QFileInfo(filePath).absolutePath());
}

bool AboutInfo::openFolder(const QString& folder) const
{
    // mkpath also succeeds for a folder that already exists, which then goes straight on to being
    // opened.
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QDir::fromNativeSeparators(folder)));
}

} // namespace quorvel
