/*
 * Names, lists, writes and prunes copies of the store file kept in a backups folder beside it, and
 * reads values back from them. Names take the form preferences-<stamp>[-<tag>].json.
 * parseBackupName inverts backupName, and listBackups keeps only names it can parse. backupsIn
 * returns names sorted by name, and the callers treat that order as oldest first. writeBackup uses
 * it to find the newest copy of a tag and pruneBackups to drop the oldest. setAsideUnreadable
 * moves a broken store file and its journals out of the way, and newestReadableBackup picks a copy
 * to offer in its place.
 */
#include "store/backups.h"

#include "core/prefsfile.h"
#include "store/journalfiles.h"
#include "store/savefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quorvel::store {

QString backupFolderOf(const QString& storePath)
{
    return QFileInfo(storePath).absolutePath() + QStringLiteral("/backups");
}

QString backupName(const QDateTime& when, const QString& tag)
{
    QString name = QStringLiteral("preferences-") + fileStamp(when);
    if (!tag.isEmpty())
        name += QLatin1Char('-') + tag;
    return name + QStringLiteral(".json");
}

std::optional<BackupName> parseBackupName(const QString& name)
{
    static const QString prefix = QStringLiteral("preferences-");
    static const QString suffix = QStringLiteral(".json");
    // The length check ensures a whole stamp fits between prefix and suffix before it is cut out.
    if (!name.startsWith(prefix) || !name.endsWith(suffix) || name.size() < prefix.size() + kStampLength + suffix.size())
        return std::nullopt;
    const QDateTime when = stampTime(name.mid(prefix.size(), kStampLength));
    if (!when.isValid())
        return std::nullopt;
    // What lies between the stamp and ".json" must be empty or start with '-'. mid(1) drops the
    // dash, so "-other-copy" yields the tag "other-copy", and an empty remainder yields an empty
    // tag.
    QString tag = name.mid(prefix.size() + kStampLength, name.size() - prefix.size() - kStampLength - suffix.size());
    if (!tag.isEmpty() && !tag.startsWith(QLatin1Char('-')))
        return std::nullopt;
    return BackupName{when, tag.mid(1)};
}

QStringList backupsIn(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("preferences-*.json")}, QDir::Files, QDir::Name);
}

std::vector<BackupFile> listBackups(const QString& folder)
{
    std::vector<BackupFile> out;
    const QStringList names = backupsIn(folder);
    // Walking the name-sorted list backwards gives newest first; names that do not parse are
    // skipped.
    for (auto it = names.crbegin(); it != names.crend(); ++it) {
        if (auto name = parseBackupName(*it))
            out.push_back({folder + QLatin1Char('/') + *it, std::move(*name)});
    }
    return out;
}

void pruneBackups(const QString& folder)
{
    const QStringList names = backupsIn(folder);
    // Files are removed from the front of name order until kBackupsKept remain: with 16 files and
    // 14 kept, i takes the values 0 and 1.
    for (qsizetype i = 0; i + kBackupsKept < names.size(); ++i)
        QFile::remove(folder + QLatin1Char('/') + names[i]);
}

QString writeBackup(const QString& storePath, const QString& tag, const std::string& content, bool* made)
{
    if (made)
        *made = false;
    const QString folder = backupFolderOf(storePath);
    const QStringList names = backupsIn(folder);
    // Only the newest backup with the same tag is compared; the loop stops after the first such
    // file, whether or not it matches.
    for (auto it = names.crbegin(); it != names.crend(); ++it) {
        const auto name = parseBackupName(*it);
        if (!name || name->tag != tag)
            continue;
        QFile last(folder + QLatin1Char('/') + *it);
        // Sizes are compared first, so a file of a different length is never read. Identical bytes
        // return the existing path, with made left false.
        if (last.size() == qint64(content.size()) && last.open(QIODevice::ReadOnly)
            && last.readAll() == QByteArray::fromRawData(content.data(), qsizetype(content.size())))
            return last.fileName();
        break;
    }
    const QDateTime now = QDateTime::currentDateTime();
    QString path = folder + QLatin1Char('/') + backupName(now, tag);
    // If the name is already taken, the time is moved on by 1 ms, then 2 ms and so on, until the
    // name is free.
    for (int n = 2; QFile::exists(path); ++n)
        path = folder + QLatin1Char('/') + backupName(now.addMSecs(n - 1), tag);
    // A set result from writeAtomically is a failure, reported by the empty path.
    if (writeAtomically(path, content))
        return {};
    // Pruning runs only after a successful write, so the new file counts among the kept ones.
    pruneBackups(folder);
    if (made)
        *made = true;
    return path;
}

std::optional<QString> setAsideUnreadable(const QString& storePath)
{
    const QString folder = backupFolderOf(storePath);
    // makeFolder likewise yields a value only on failure; the file is then left where it is.
    if (makeFolder(folder))
        return std::nullopt;
    const QDateTime now = QDateTime::currentDateTime();
    const QString tag = QStringLiteral("unreadable");
    QString to = folder + QLatin1Char('/') + backupName(now, tag);
    for (int n = 2; QFile::exists(to); ++n)
        to = folder + QLatin1Char('/') + backupName(now.addMSecs(n - 1), tag);
    // A rename needs no read access to the file: one the learner cannot read is kept as well.
    if (!QFile::rename(storePath, to)) {
        qCWarning(qpStore) << "cannot move the unreadable store" << storePath << "aside";
        return std::nullopt;
    }
    qCWarning(qpStore) << storePath << "cannot be read; it is kept as" << to;
    // After the rename, the store's folder is synced and its journals are renamed aside, so they
    // are never replayed onto the fresh store that replaces the file.
    syncFolder(QFileInfo(storePath).absolutePath());
    setJournalsAside(storePath);
    return to;
}

std::optional<Values> backupValues(std::string_view content)
{
    const auto object = prefsfile::readOwn(content);
    if (!object)
        return std::nullopt;
    Values out;
    const std::string_view prefix = prefsfile::kPrefix;
    // Only string members under prefsfile::kPrefix become Values, with the prefix removed; all
    // other members are dropped.
    for (const auto& [name, value] : object->items()) {
        if (name.starts_with(prefix) && value.is_string())
            out.emplace_back(QString::fromStdString(name.substr(prefix.size())),
                             QString::fromStdString(value.get<std::string>()));
    }
    return out;
}

namespace {

// Whether a backup file holds any of the store's own values.
bool holdsValues(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = in.readAll();
    const auto object = prefsfile::readOwn(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    if (!object)
        return false;
    const std::string_view prefix = prefsfile::kPrefix;
    for (const auto& [name, value] : object->items()) {
        if (name.starts_with(prefix) && value.is_string())
            return true;
    }
    return false;
}

} // namespace

std::optional<BackupFile> newestReadableBackup(const QString& folder)
{
    for (BackupFile& file : listBackups(folder)) {
        // Files tagged "unreadable" are skipped because they are store files set aside; files with
        // no string value under the prefix are skipped too.
        if (file.name.tag != QStringLiteral("unreadable") && holdsValues(file.path))
            return std::move(file);
    }
    return std::nullopt;
}

} // namespace quorvel::store
