/*
 * Holds the learner-data chores behind the data screen: reading backups and export files into
 * key/value pairs, summing up the backups folder, and writing exports. The free helpers return a
 * `Checked` or an error text and run on worker threads through `QtConcurrent::run`; `whenFinished`
 * hands each result to a callback tied to the `DataCare` object. Restore, import and start over
 * all end in `replaceWith`, which first backs up the current store under a tag, then replaces
 * every value and has `AppState` re-read its progress. Import takes two calls: `checkImport` keeps
 * the checked values pending, and `confirmImport` consumes them. `busy` is raised around each
 * background step.
 */
#include "state/datacare.h"

#include "core/exportfile.h"
#include "state/learnerdata.h"
#include "async/whenfinished.h"
#include "store/backups.h"
#include "store/prefstore.h"

#include "buildinfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QLocale>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace quorvel {
namespace {

// No progress export comes near this; a larger file is refused before it is read.
constexpr qint64 kMaxImportBytes = 16 * 1024 * 1024;

// On a failed open this sets `*error` and returns empty bytes. On success `*error` is left alone,
// so callers test the error text rather than the bytes, because an empty file is read without
// error.
QByteArray readWhole(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QObject::tr("The file could not be opened: %1.").arg(file.errorString());
        return {};
    }
    return file.readAll();
}

// The outcome of reading a file off the UI thread. A non-empty `error` means `values` are not to
// be used. `summary` is filled only by `readExport`.
struct Checked {
    std::vector<std::pair<QString, QString>> values;
    QString summary;
    QString error;
};

// The application's values in a backup file.
Checked readBackup(const QString& path)
{
    Checked out;
    const QByteArray bytes = readWhole(path, &out.error);
    if (!out.error.isEmpty())
        return out;
    // `backupValues` gives no value for a file it cannot parse, which is reported as a damaged
    // backup.
    if (auto values = store::backupValues(std::string_view(bytes.constData(), std::size_t(bytes.size()))))
        out.values = std::move(*values);
    else
        out.error = QObject::tr("The backup is damaged and cannot be read.");
    return out;
}

// The backups, newest first, each with what it holds. Backups that hold the same counts are told
// apart by what changed from the next older one.
std::vector<BackupListModel::Entry> scanBackups(const QString& folder)
{
    std::vector<BackupListModel::Entry> out;
    std::vector<std::optional<LearnerData::Values>> values;
    // `values` stays index-aligned with `out`. It holds nothing for an unreadable backup, so the
    // comparison below skips that backup.
    for (const store::BackupFile& file : store::listBackups(folder)) {
        const Checked read = readBackup(file.path);
        const bool ok = read.error.isEmpty();
        out.push_back({file.path, file.name.when.toLocalTime(),
                       ok ? LearnerData::describe(LearnerData::summarize(read.values)) : QObject::tr("cannot be read"),
                       file.name.tag});
        values.push_back(ok ? std::optional(read.values) : std::nullopt);
    }
    // Each entry is compared only with the next older one, `i + 1`. Say entries 0 and 1 both read
    // "12 days done": `changes(older, newer)` lists what differs, and that list is appended to
    // entry 0's summary. The oldest entry never gets a suffix.
    for (std::size_t i = 0; i + 1 < out.size(); ++i) {
        if (out[i].summary != out[i + 1].summary || !values[i] || !values[i + 1])
            continue;
        const QStringList changed = LearnerData::changes(*values[i + 1], *values[i]);
        out[i].summary += changed.isEmpty()
                              ? QObject::tr(" · the same as the backup before it")
                              : QObject::tr(" · changed since the backup before it: %1").arg(changed.join(QStringLiteral(", ")));
    }
    return out;
}

Checked readExport(const QString& path)
{
    Checked out;
    // A missing file has size 0 and passes this check. It then fails in `readWhole` with the open
    // error. The message shows 16, from 16 MiB divided by 1024 × 1024.
    if (QFileInfo(path).size() > kMaxImportBytes) {
        out.error = QObject::tr("The file is larger than %1 MB, far more than a progress export holds.")
                        .arg(kMaxImportBytes / (1024 * 1024));
        return out;
    }
    const QByteArray bytes = readWhole(path, &out.error);
    if (!out.error.isEmpty())
        return out;
    // A `FormatError` raised while parsing lands in the catch below. Its text becomes the error
    // shown to the learner.
    try {
        const exportfile::Exported file = exportfile::read(std::string_view(bytes.constData(), std::size_t(bytes.size())));
        out.values.reserve(file.values.size());
        for (const auto& [key, value] : file.values)
            out.values.emplace_back(QString::fromStdString(key), QString::fromStdString(value));
        // The values are cleared, so an import that was refused never leaves a partial set behind
        // next to its error.
        if (const auto problem = LearnerData::importProblem(out.values)) {
            out.values.clear();
            out.error = *problem;
            return out;
        }
        out.summary = LearnerData::describe(LearnerData::summarize(out.values));
    } catch (const FormatError& e) {
        out.error = QString::fromUtf8(e.what());
    }
    return out;
}

QString writeExport(const QString& path, const std::vector<std::pair<QString, QString>>& values)
{
    exportfile::Exported file;
    file.program = QP_VERSION_TEXT;
    // The export time is written as ISO text carrying the local UTC offset.
    file.exported = QDateTime::currentDateTime().toOffsetFromUtc(QDateTime::currentDateTime().offsetFromUtc())
                        .toString(Qt::ISODate).toStdString();
    file.values.reserve(values.size());
    for (const auto& [key, value] : values)
        file.values.emplace_back(key.toStdString(), value.toStdString());
    const std::string text = exportfile::write(file);
    // `QSaveFile` replaces the target only on `commit`. If any step fails, the file that was
    // already there is left as it was.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(text.data(), qint64(text.size())) != qint64(text.size())
        || !out.commit())
        return QObject::tr("The file could not be written: %1.").arg(out.errorString());
    return {};
}

QString localFile(const QUrl& url)
{
    // A URL that is not a local file is passed on as its string form.
    return url.isLocalFile() ? url.toLocalFile() : url.toString();
}

} // namespace

int BackupListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(entries_.size());
}

QVariant BackupListModel::data(const QModelIndex& index, int role) const
{
    // Rejects child indexes and rows outside `entries_`, so the indexing below stays in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Entry& e = entries_[std::size_t(index.row())];
    switch (role) {
    case PathRole: return e.path;
    // Local time, to the minute, without a zone name: "Thursday, 17 December 2026, 17:25".
    case WhenRole:
        return QLocale().toString(e.when.date(), QLocale::LongFormat) + QStringLiteral(", ")
               + QLocale().toString(e.when.time(), QLocale::ShortFormat);
    case SummaryRole: return e.summary;
    case KindRole: return e.kind;
    default: return {};
    }
}

QHash<int, QByteArray> BackupListModel::roleNames() const
{
    return {{PathRole, "path"}, {WhenRole, "when"}, {SummaryRole, "summary"}, {KindRole, "kind"}};
}

void BackupListModel::reset(std::vector<Entry> entries)
{
    // `count` is bound to `rowCount`, so `countChanged` is emitted only when the size differs.
    // Views still get the full model reset every time.
    const bool countChanges = entries.size() != entries_.size();
    beginResetModel();
    entries_ = std::move(entries);
    endResetModel();
    if (countChanges)
        emit countChanged();
}

DataCare::DataCare(QObject* parent) : QObject(parent), backups_(this) {}

PrefStore* DataCare::store() const
{
    // There is a store only while an `AppState` is set and its learner data is open.
    LearnerData* data = appState_ ? appState_->data() : nullptr;
    return data ? &data->store() : nullptr;
}

void DataCare::setAppState(AppState* state)
{
    if (state == appState_)
        return;
    appState_ = state;
    emit appStateChanged();
}

void DataCare::setBusy(bool busy)
{
    if (busy == busy_)
        return;
    busy_ = busy;
    emit busyChanged();
}

void DataCare::listBackups()
{
    if (!store()) {
        backups_.reset({});
        emit backupsListed();
        return;
    }
    // The folder path is taken now, on this thread. Only the scan runs on the worker. An empty
    // list is published at once when there is no store.
    whenFinished(this, QtConcurrent::run(scanBackups, store()->backupFolder()),
             [this](std::vector<BackupListModel::Entry> entries) {
                 backups_.reset(std::move(entries));
                 emit backupsListed();
             });
}

void DataCare::replaceWith(const std::vector<std::pair<QString, QString>>& values, const QString& tag,
                           const std::function<void(bool, const QString&)>& done)
{
    PrefStore* store = this->store();
    if (!store) {
        done(false, tr("Your progress can't be changed: it is not stored on this computer."));
        return;
    }
    setBusy(true);
    // The backup may finish after this object is gone. `self` catches that, and the store is
    // fetched again because it may have closed in the meantime.
    QPointer<DataCare> self(this);
    // The state being replaced is kept first; nothing changes when that fails.
    whenFinished(this, store->backup(tag), [self, values, done](const QString& kept) {
        if (!self)
            return;
        self->setBusy(false);
        PrefStore* store = self->store();
        // An empty path means the backup was not written. In that case nothing is replaced.
        if (kept.isEmpty() || !store) {
            done(false, tr("Nothing was changed: the current progress could not be backed up first."));
            return;
        }
        // The store must hold the new values before `adoptReplacedValues` re-reads them.
        // `appState_` is set here, because a store exists only through it.
        store->replaceAll(values);
        self->appState_->adoptReplacedValues();
        done(true, {});
    });
}

// Runs two background steps: reading the chosen backup, then the safety backup inside
// `replaceWith`. The list is scanned again afterwards so that the new "before-restore" backup
// shows up.
void DataCare::restore(const QString& path)
{
    setBusy(true);
    whenFinished(this, QtConcurrent::run(readBackup, path), [this](const Checked& read) {
        setBusy(false);
        if (!read.error.isEmpty()) {
            emit restored(false, read.error);
            return;
        }
        replaceWith(read.values, QStringLiteral("before-restore"), [this](bool ok, const QString& error) {
            emit restored(ok, ok ? tr("The backup was restored. Your previous progress was kept as a backup.") : error);
            listBackups();
        });
    });
}

void DataCare::exportTo(const QUrl& file)
{
    if (!store()) {
        emit exported(false, tr("There is no stored progress to export."));
        return;
    }
    setBusy(true);
    // The values are copied at the moment of the call. Changes made while the file is being
    // written do not reach the export.
    whenFinished(this, QtConcurrent::run(writeExport, localFile(file), store()->values()),
             [this, file](const QString& error) {
                 setBusy(false);
                 const QFileInfo info(localFile(file));
                 // Only a successful export moves the starting folder for the next file dialog.
                 if (error.isEmpty())
                     lastFolder_ = info.absolutePath();
                 emit exported(error.isEmpty(),
                               error.isEmpty() ? tr("Progress exported to %1 in %2.")
                                                     .arg(info.fileName(), QDir::toNativeSeparators(info.absolutePath()))
                                               : error);
             });
}

QUrl DataCare::startFolder() const
{
    // Tried in order. An empty `lastFolder_` or a folder that no longer exists falls through to
    // the next one, and the file-system root is the last resort.
    const QString candidates[] = {lastFolder_, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                                  QDir::homePath()};
    for (const QString& folder : candidates) {
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return QUrl::fromLocalFile(folder);
    }
    return QUrl::fromLocalFile(QDir::rootPath());
}

void DataCare::checkImport(const QUrl& file)
{
    // Drops any earlier pending import first, so a failed check leaves nothing to confirm. The
    // folder is remembered even when the check fails.
    cancelImport();
    lastFolder_ = QFileInfo(localFile(file)).absolutePath();
    setBusy(true);
    whenFinished(this, QtConcurrent::run(readExport, localFile(file)), [this](const Checked& read) {
        setBusy(false);
        if (!read.error.isEmpty()) {
            emit importChecked(false, read.error);
            return;
        }
        pendingValues_ = read.values;
        pendingSummary_ = read.summary;
        emit pendingImportChanged();
        emit importChecked(true, pendingSummary_);
    });
}

void DataCare::confirmImport()
{
    // Both being empty means no import was checked since the last confirm or cancel.
    if (pendingValues_.empty() && pendingSummary_.isEmpty()) {
        emit imported(false, tr("Choose a file to import first."));
        return;
    }
    // The values are moved out before `cancelImport` clears them. `pendingImport` then reads empty
    // while the replacement is still running.
    const auto values = std::move(pendingValues_);
    cancelImport();
    replaceWith(values, QStringLiteral("before-import"), [this](bool ok, const QString& error) {
        emit imported(ok, ok ? tr("Progress imported. Your previous progress was kept as a backup.") : error);
    });
}

void DataCare::cancelImport()
{
    pendingValues_.clear();
    if (!pendingSummary_.isEmpty()) {
        pendingSummary_.clear();
        emit pendingImportChanged();
    }
}

void DataCare::startOver()
{
    PrefStore* store = this->store();
    // Only the settings survive a start over. Without a store the list is empty, and `replaceWith`
    // reports that nothing is stored.
    const LearnerData::Values kept = store ? LearnerData::settings(store->values()) : LearnerData::Values();
    replaceWith(kept, QStringLiteral("before-start-over"), [this](bool ok, const QString& error) {
        emit startedOver(ok, ok ? tr("The course starts over at the beginning. Your previous progress was kept as a backup.")
                                : error);
        listBackups();
    });
}

bool DataCare::backupBeforeUpdate()
{
    PrefStore* store = this->store();
    // The store's `backupNow` returns the path it wrote, and an empty path counts as failure.
    // Without a store the result is false.
    return store && !store->backupNow(QStringLiteral("before-update")).isEmpty();
}

} // namespace quorvel
