/*
 * Probes two folders relative to the executable in a fixed order and falls back to the first.
 * `dataFolder` applies this to the running program.
 */
#include "paths/datafolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace quorvel {

QString dataFolderFor(const QString& programFolder)
{
    const QDir program(programFolder);
    const QString beside = program.filePath(QStringLiteral("data"));
    if (QFileInfo(beside).isDir())
        return beside;
    // `cleanPath` folds the "..", so the returned path has no parent step.
    const QString installed = QDir::cleanPath(program.filePath(QStringLiteral("../share/quorvel-path")));
    if (QFileInfo(installed).isDir())
        return installed;
    return beside;
}

QString dataFolder()
{
    return dataFolderFor(QCoreApplication::applicationDirPath());
}

} // namespace quorvel
