#pragma once
// The backups beside the store file, in `backups/`: "preferences-<UTC stamp>[-<tag>].json",
// copies of the store file at one moment. The newest `kBackupsKept` are kept.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvel::store {

// How many backups are kept.
inline constexpr int kBackupsKept = 14;

// The application's keys (without the prefix) with their texts, in the order of the file.
using Values = std::vector<std::pair<QString, QString>>;

QString backupFolderOf(const QString& storePath);

// A backup file's name read back: when it was made (UTC), and its tag (empty for a daily backup).
struct BackupName {
    QDateTime when;
    QString tag;
};
QString backupName(const QDateTime& when, const QString& tag);
std::optional<BackupName> parseBackupName(const QString& fileName);

// The names of the backup files in `folder`, oldest first.
QStringList backupsIn(const QString& folder);

// The backups in `folder` whose names the store writes, newest first.
struct BackupFile {
    QString path;
    BackupName name;
};
std::vector<BackupFile> listBackups(const QString& folder);

// Removes the oldest backups beyond `kBackupsKept`.
void pruneBackups(const QString& folder);

// Writes `content` as a new backup of the store at `storePath`; gives its path, or an empty text
// on failure. When the newest backup of the same tag holds the same bytes already, that one is
// given instead (`made` false).
QString writeBackup(const QString& storePath, const QString& tag, const std::string& content, bool* made);

// Moves a store file that cannot be read into the backups folder (tag "unreadable"), with the
// journals that went with it set aside, so that a fresh store can take its place. Gives where the
// file is kept, or nothing when it could not be moved (it is then left where it is).
std::optional<QString> setAsideUnreadable(const QString& storePath);

// The application's values in a backup file's content; nullopt when it cannot be read.
std::optional<Values> backupValues(std::string_view content);

// The newest backup in `folder` that holds values of the store, other than a file set aside as
// unreadable.
std::optional<BackupFile> newestReadableBackup(const QString& folder);

} // namespace quorvel::store
