#pragma once
// The per-user preference store: text values under text keys, kept in one JSON file.
//
// Reads are answered from memory on the calling (UI) thread. A write updates memory at once,
// appends the change to a journal file beside the store file (handed to the operating system
// at once, so a killed process loses nothing), and leaves the rewrite of the store file to one
// background thread. That thread encodes the whole store and replaces the file atomically (a
// temporary file in the same folder, flushed to the disk, renamed over the old one), then drops
// the journal it covers. Rewrites coalesce: they start at most once a second, each carrying the
// newest content, so typing never queues hundreds of file writes. Every write still gets its own
// completion, and the file a completed write leaves holds every value stored before that write.
// Opening replays any journal left by a process that ended before its last rewrite.
#include <QFuture>
#include <QString>

#include <memory>
#include <optional>

namespace quorvel {

class PrefStore {
public:
    // The store file for this user: <generic data folder>/com.dornsey/quorvel_path/preferences.json.
    static QString defaultFilePath();
    // Folder names are cleaned as the platform needs: < > : " / \ | ? * become '_', trailing
    // white space and full stops go, and the result is cut to 255 characters.
    static QString cleanFolderName(const QString& name);

    ~PrefStore();
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    // Opens the store at `filePath` without blocking the calling thread. The future yields the
    // store, or nullptr when the file exists but cannot be read as a store (it is left untouched).
    static QFuture<std::shared_ptr<PrefStore>> open(const QString& filePath);

    // The value stored under `key` (without the prefix), or nullopt.
    std::optional<QString> read(const QString& key) const;

    // Stores `value` under `key` and schedules the file write. The future completes on the
    // writer thread with true once a file holding this value was written, false on failure.
    QFuture<bool> write(const QString& key, const QString& value);

    // Blocks until every write scheduled so far has completed. For tests and benchmarks.
    void flush();

    QString filePath() const;

private:
    struct Impl;
    explicit PrefStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};

} // namespace quorvel
