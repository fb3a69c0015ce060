/*
 * Writes store files so a crash never leaves a half-written one: `writeAtomically` creates the
 * missing folders, writes into a temporary file, flushes it to the disk, renames it over the old
 * file, then syncs the folder. Each step returns an empty `Outcome` on success, or a plain-words
 * reason built by `plainReason` from `errno`. `fileStamp` and `stampTime` turn times into
 * fixed-width UTC text for file names and back.
 */
#include "store/savefile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

Q_LOGGING_CATEGORY(qpStore, "qp.store")

namespace quorvel::store {

namespace {

// Every field has a fixed width, so stamps sort by time when sorted as text; the literal 'Z' holds
// because `fileStamp` converts to UTC first.
const QString kStampFormat = QStringLiteral("yyyyMMdd'T'HHmmsszzz'Z'");

} // namespace

QString plainReason(int error)
{
    switch (error) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return QStringLiteral("the disk is full");
    case EFBIG:
        return QStringLiteral("the file has grown larger than this system allows");
    case EACCES:
    case EPERM:
        return QStringLiteral("the folder may not be written to");
    case EROFS:
        return QStringLiteral("the disk can only be read");
    case ENOENT:
    case ENOTDIR:
    case EEXIST:
        return QStringLiteral("its folder is missing or is not a folder");
    case EIO:
        return QStringLiteral("the disk reported an error");
    // Zero means the failing call set no `errno`.
    case 0:
        return QStringLiteral("the file could not be written");
    default:
        // Any other code falls back to the system's message, lower-cased so it reads inside a
        // sentence.
        return QString::fromLocal8Bit(std::strerror(error)).toLower();
    }
}

void syncFolder([[maybe_unused]] const QString& folder)
{
#ifdef Q_OS_UNIX
    // Syncing the folder makes the rename itself survive a crash; a folder that cannot be opened
    // is skipped.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#endif
}

Outcome makeFolder(const QString& folder)
{
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    if (QFileInfo(clean).isDir())
        return std::nullopt;
    QStringList missing;
    // Walks upward, prepending each missing level so the outermost is created first; it stops at
    // the root, whose parent is itself.
    for (QString at = clean; !QFileInfo::exists(at);) {
        missing.prepend(at);
        const QString up = QFileInfo(at).absolutePath();
        if (up == at)
            break;
        at = up;
    }
    for (const QString& level : missing) {
        errno = 0;
        // A failed `mkdir` still counts as success when the folder exists now, for example when
        // another thread created it meanwhile.
        if (!QDir().mkdir(level, kPrivateFolder) && !QFileInfo(level).isDir()) {
            const int error = errno;
            qCWarning(qpStore) << "cannot create the folder" << folder;
            // With no `errno`, something that is not a folder is assumed to block the path.
            return plainReason(error ? error : ENOTDIR);
        }
    }
    if (QFileInfo(clean).isDir())
        return std::nullopt;
    qCWarning(qpStore) << "cannot create the folder" << folder;
    return plainReason(ENOTDIR);
}

Outcome writeAtomically(const QString& path, const std::string& content)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (auto failed = makeFolder(folder))
        return failed;
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) {
        const int error = errno;
        qCWarning(qpStore) << "cannot write" << path << ':' << file.errorString();
        return plainReason(error);
    }
    file.setPermissions(kPrivateFile); // also for a file an older version left readable to others
    const auto size = static_cast<qint64>(content.size());
    errno = 0;
    if (file.write(content.data(), size) != size || !file.flush()) {
        const int error = errno;
        qCWarning(qpStore) << "cannot write" << path << ':' << file.errorString();
        file.cancelWriting();
        return plainReason(error);
    }
#ifdef Q_OS_UNIX
    // The data must reach the disk before the rename, or a crash could leave the new name pointing
    // at empty content.
    if (::fsync(file.handle()) != 0) {
        const int error = errno;
        qCWarning(qpStore) << "cannot flush" << path << "to the disk";
        file.cancelWriting();
        return plainReason(error);
    }
#endif
    errno = 0;
    if (!file.commit()) {
        const int error = errno;
        qCWarning(qpStore) << "cannot replace" << path << ':' << file.errorString();
        return plainReason(error);
    }
    syncFolder(folder);
    return std::nullopt;
}

QString fileStamp(const QDateTime& when)
{
    return when.toUTC().toString(kStampFormat);
}

QDateTime stampTime(const QString& stamp)
{
    // Text that is not in the stamp format yields an invalid time. `setTimeSpec` reads the parsed
    // fields as UTC rather than converting them.
    QDateTime when = QDateTime::fromString(stamp, kStampFormat);
    if (when.isValid())
        when.setTimeSpec(Qt::UTC);
    return when;
}

} // namespace quorvel::store
