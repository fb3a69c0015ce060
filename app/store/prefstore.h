#pragma once
// The per-user preference store: text values under text keys, kept in one JSON file.
//
// Reads are answered from memory on the calling (UI) thread. A write updates memory at once,
// appends the change to a journal file beside the store file (handed to the operating system
// at once, so a killed process loses nothing), and leaves the rewrite of the store file to one
// background thread. That thread encodes the whole store and replaces the file atomically (a
// temporary file in the same folder, flushed to the disk, renamed over the old one), then drops
// the journals it covers. Rewrites coalesce: they start at most once a second, each carrying the
// newest content, so typing never queues hundreds of file writes. Every write still gets its own
// completion, and the file a completed write leaves holds every value stored before that write.
//
// Opening replays the journals that continue the file (see core/journal.h); journals of another
// state of the store are renamed aside, never replayed. One process at a time writes a store: it
// holds the lock file beside it. A process that finds the lock held keeps its changes in memory,
// reports that it cannot save, and takes the lock over (merging its changes into what is on disk)
// once the other process has gone.
//
// When writing fails (a full disk, a folder that cannot be written), the store keeps everything
// in memory, reports the failure through its health listener, retries on its own every few
// seconds and on `retryNow`, and reports again once a write succeeds.
//
// Backups: before the first rewrite of each day the store file is copied into `backups/` beside
// it; `backup` adds a snapshot of the store as it is in memory. The newest 14 are kept
// (store/backups.h).
//
// The store knows no key of the application: what each key holds is LearnerData's business
// (state/learnerdata.h).
#include <QDateTime>
#include <QFuture>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace quorvel {

class PrefStore {
public:
    using Values = std::vector<std::pair<QString, QString>>;

    // Whether the last attempt to save succeeded, and if not, why, in plain words.
    struct Health {
        bool ok = true;
        QString reason;
        bool operator==(const Health&) const = default;
    };
    // Called on any thread whenever the health changes.
    using HealthListener = std::function<void(const Health&)>;

    // The store file for this user: <generic data folder>/com.dornsey/quorvel_path/preferences.json.
    static QString defaultFilePath();
    // Folder names are cleaned as the platform needs: < > : " / \ | ? * become '_', trailing
    // white space and full stops go, and the result is cut to 255 characters.
    static QString cleanFolderName(const QString& name);
    ~PrefStore();
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    // Gives the value to keep for `key` when this process and another both changed it (see
    // `open`), or nullopt to keep this process's. Called on the writer thread.
    using MergeRule = std::function<std::optional<QString>(const QString& key, const QString& mine, const QString& theirs)>;

    // Opens the store at `filePath` without blocking the calling thread; the future always
    // yields a store. A file that cannot be read as a store (damaged, empty, not readable by this
    // user) is moved into the backups folder and a fresh store begins: `recovery` says so.
    // While another process holds the store, this one keeps its changes in memory; when it takes
    // the store over, a value the other process changed meanwhile goes through `merge`.
    static QFuture<std::shared_ptr<PrefStore>> open(const QString& filePath, MergeRule merge = {});
    // The same, on the calling thread.
    static std::shared_ptr<PrefStore> openNow(const QString& filePath, MergeRule merge = {});

    // What opening did with a store file it could not read.
    struct Recovery {
        QString keptAs;     // where the file is now, in the backups folder
        QString backup;     // the newest backup holding values of the store; empty when none
        QDateTime backupWhen;
    };
    std::optional<Recovery> recovery() const;

    // After a take-over the store holds what the other process left on disk, merged with this
    // one's changes. `listener` is called then (on the writer thread); `adoptDiskValues`, on the
    // calling thread, makes `read` answer with those values, and tells whether there were any.
    void setDiskValuesListener(std::function<void()> listener);
    bool adoptDiskValues();

    // The value stored under `key` (without the prefix), or nullopt.
    std::optional<QString> read(const QString& key) const;
    // Every key of the application with its value, in the order of the file.
    Values values() const;

    // Stores `value` under `key` and schedules the file write. The future completes on the
    // writer thread with true once a file holding this value was written, false on failure.
    QFuture<bool> write(const QString& key, const QString& value);
    // Makes `values` the application's whole content: keys not in it are removed. Members of
    // other prefixes stay. Completes like `write`.
    QFuture<bool> replaceAll(const Values& values);

    // Writes a snapshot of the store as it is now into the backups folder; the file name carries
    // `tag` (letters and '-'). The snapshot is taken before this returns; the future gives the
    // backup's path, or an empty text when it could not be written.
    QFuture<QString> backup(const QString& tag);
    // The same, written on the calling thread; `made` tells whether a new file was written (the
    // newest backup of the same tag is reused when it holds the same content).
    QString backupNow(const QString& tag, bool* made = nullptr);
    // The folder of the backups (store/backups.h lists and reads them).
    QString backupFolder() const;

    Health health() const;
    void setHealthListener(HealthListener listener);
    // Tries to save again at once (the store also retries on its own).
    void retryNow();

    // Blocks until every write scheduled so far has been attempted. For tests and benchmarks.
    void flush();

    QString filePath() const;

private:
    struct Impl;
    explicit PrefStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};

} // namespace quorvel
