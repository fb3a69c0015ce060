#include "update/workfolders.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quorvel {

namespace {

// A reason shown to the learner is one line of plain text of reasonable length.
constexpr qsizetype kMaxReasonLength = 300;

QString readReason(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.read(4096);
    if (bytes.startsWith("\xEF\xBB\xBF"))  // Windows PowerShell writes UTF-8 with a byte-order mark
        bytes.remove(0, 3);
    QString reason = QString::fromUtf8(bytes).simplified();
    if (reason.size() > kMaxReasonLength)
        reason = reason.left(kMaxReasonLength) + QChar(0x2026);
    return reason;
}

} // namespace

QString installFailedMessage(const QString& reason)
{
    QString r = reason.trimmed();
    while (r.endsWith(QLatin1Char('.')))
        r.chop(1);
    if (r.isEmpty())
        r = QStringLiteral("the new files could not be copied");
    return QCoreApplication::translate(
            "quorvel::UpdateSession", "The update could not be installed: %1. Your version is unchanged.").arg(r);
}

QString tidyWorkFolders(const QString& tempFolder)
{
    const QDir temp(tempFolder.isEmpty() ? QDir::tempPath() : tempFolder);
    const QFileInfoList folders = temp.entryInfoList({QLatin1String(kWorkFolderPrefix) + QLatin1Char('*')},
                                                     QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    // The newest attempt that reached the install script.
    QFileInfo newest;
    QDateTime newestTime;
    for (const QFileInfo& folder : folders) {
        const QFileInfo log(QDir(folder.filePath()).filePath(QLatin1String(kInstallLogFile)));
        if (folder.isSymLink() || !log.isFile())
            continue;
        if (!newestTime.isValid() || log.lastModified() > newestTime) {
            newest = folder;
            newestTime = log.lastModified();
        }
    }
    QString message;
    for (const QFileInfo& folder : folders) {
        if (folder.isSymLink())
            continue;
        QDir dir(folder.filePath());
        if (folder != newest) {
            dir.removeRecursively();
            continue;
        }
        const QString status = dir.filePath(QLatin1String(kInstallStatusFile));
        if (QFileInfo(status).isFile())
            message = installFailedMessage(readReason(status));
        const QFileInfoList inside = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        for (const QFileInfo& entry : inside) {
            if (entry.fileName() == QLatin1String(kInstallLogFile))
                continue;
            if (entry.isDir() && !entry.isSymLink())
                QDir(entry.filePath()).removeRecursively();
            else
                QFile::remove(entry.filePath());
        }
    }
    return message;
}

} // namespace quorvel
