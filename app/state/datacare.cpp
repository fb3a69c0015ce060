#include "state/datacare.h"

#include "core/exportfile.h"
#include "core/prefsfile.h"
#include "state/prefstore.h"
#include "async/whenfinished.h"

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

QByteArray readWhole(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QObject::tr("The file could not be opened: %1.").arg(file.errorString());
        return {};
    }
    return file.readAll();
}

std::vector<BackupListModel::Entry> scanBackups(const QString& folder)
{
    std::vector<BackupListModel::Entry> out;
    const QStringList names = QDir(folder).entryList({QStringLiteral("preferences-*.json")}, QDir::Files, QDir::Name);
    for (auto it = names.crbegin(); it != names.crend(); ++it) {
        const auto name = PrefStore::parseBackupName(*it);
        if (!name)
            continue;
        const QString path = folder + QLatin1Char('/') + *it;
        QString error;
        const QByteArray bytes = readWhole(path, &error);
        const auto object = prefsfile::readOwn(std::string_view(bytes.constData(), std::size_t(bytes.size())));
        QString summary;
        if (!error.isEmpty() || !object) {
            summary = QObject::tr("cannot be read");
        } else {
            const prefsfile::Summary s = prefsfile::summarize(*object);
            summary = DataCare::describe(s.daysDone, s.drafts);
        }
        out.push_back({path, name->when.toLocalTime(), summary, name->tag});
    }
    return out;
}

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
    const auto object = prefsfile::readOwn(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    if (!object) {
        out.error = QObject::tr("The backup is damaged and cannot be read.");
        return out;
    }
    const std::string_view prefix = prefsfile::kPrefix;
    for (const auto& [name, value] : object->items()) {
        if (name.starts_with(prefix) && value.is_string())
            out.values.emplace_back(QString::fromStdString(name.substr(prefix.size())),
                                    QString::fromStdString(value.get<std::string>()));
    }
    return out;
}

Checked readExport(const QString& path)
{
    Checked out;
    if (QFileInfo(path).size() > kMaxImportBytes) {
        out.error = QObject::tr("The file is larger than %1 MB, far more than a progress export holds.")
                        .arg(kMaxImportBytes / (1024 * 1024));
        return out;
    }
    const QByteArray bytes = readWhole(path, &out.error);
    if (!out.error.isEmpty())
        return out;
    try {
        const exportfile::Exported file = exportfile::read(std::string_view(bytes.constData(), std::size_t(bytes.size())));
        // Summarised in one pass: only the progress is looked at, drafts are counted.
        Json progress = Json::object();
        std::int64_t drafts = 0;
        out.values.reserve(file.values.size());
        for (const auto& [key, value] : file.values) {
            out.values.emplace_back(QString::fromStdString(key), QString::fromStdString(value));
            if (key.starts_with("draft."))
                ++drafts;
            else if (key == "progress")
                progress[key] = value;
        }
        prefsfile::Summary s = prefsfile::summarize(progress, {});
        s.drafts = drafts;
        out.summary = DataCare::describe(s.daysDone, s.drafts);
    } catch (const FormatError& e) {
        out.error = QString::fromUtf8(e.what());
    }
    return out;
}

QString writeExport(const QString& path, const std::vector<std::pair<QString, QString>>& values)
{
    exportfile::Exported file;
    file.program = QP_VERSION_TEXT;
    file.exported = QDateTime::currentDateTime().toOffsetFromUtc(QDateTime::currentDateTime().offsetFromUtc())
                        .toString(Qt::ISODate).toStdString();
    file.values.reserve(values.size());
    for (const auto& [key, value] : values)
        file.values.emplace_back(key.toStdString(), value.toStdString());
    const std::string text = exportfile::write(file);
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(text.data(), qint64(text.size())) != qint64(text.size())
        || !out.commit())
        return QObject::tr("The file could not be written: %1.").arg(out.errorString());
    return {};
}

QString localFile(const QUrl& url)
{
    return url.isLocalFile() ? url.toLocalFile() : url.toString();
}

} // namespace

int BackupListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(entries_.size());
}

QVariant BackupListModel::data(const QModelIndex& index, int role) const
{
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
    const bool countChanges = entries.size() != entries_.size();
    beginResetModel();
    entries_ = std::move(entries);
    endResetModel();
    if (countChanges)
        emit countChanged();
}

DataCare::DataCare(QObject* parent) : QObject(parent), backups_(this) {}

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

QString DataCare::describe(std::optional<std::int64_t> daysDone, std::int64_t drafts)
{
    const QString days = !daysDone        ? tr("progress unreadable")
                         : *daysDone == 1 ? tr("1 day done")
                                          : tr("%1 days done").arg(*daysDone);
    const QString draftsText = drafts == 1 ? tr("1 draft") : tr("%1 drafts").arg(drafts);
    return tr("%1, %2").arg(days, draftsText);
}

void DataCare::listBackups()
{
    if (!appState_ || !appState_->store()) {
        backups_.reset({});
        emit backupsListed();
        return;
    }
    whenFinished(this, QtConcurrent::run(scanBackups, appState_->store()->backupFolder()),
             [this](std::vector<BackupListModel::Entry> entries) {
                 backups_.reset(std::move(entries));
                 emit backupsListed();
             });
}

void DataCare::replaceWith(const std::vector<std::pair<QString, QString>>& values, const QString& tag,
                           const std::function<void(bool, const QString&)>& done)
{
    PrefStore* store = appState_ ? appState_->store() : nullptr;
    if (!store) {
        done(false, tr("Your progress can't be changed: it is not stored on this computer."));
        return;
    }
    setBusy(true);
    QPointer<DataCare> self(this);
    // The state being replaced is kept first; nothing changes when that fails.
    whenFinished(this, store->backup(tag), [self, values, done](const QString& kept) {
        if (!self)
            return;
        self->setBusy(false);
        PrefStore* store = self->appState_ ? self->appState_->store() : nullptr;
        if (kept.isEmpty() || !store) {
            done(false, tr("Nothing was changed: the current progress could not be backed up first."));
            return;
        }
        store->replaceAll(values);
        self->appState_->adoptReplacedValues();
        done(true, {});
    });
}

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
    if (!appState_ || !appState_->store()) {
        emit exported(false, tr("There is no stored progress to export."));
        return;
    }
    setBusy(true);
    whenFinished(this, QtConcurrent::run(writeExport, localFile(file), appState_->store()->values()),
             [this, file](const QString& error) {
                 setBusy(false);
                 const QFileInfo info(localFile(file));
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
    if (pendingValues_.empty() && pendingSummary_.isEmpty()) {
        emit imported(false, tr("Choose a file to import first."));
        return;
    }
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
    PrefStore* store = appState_ ? appState_->store() : nullptr;
    std::vector<std::pair<QString, QString>> kept;
    if (store)
        for (const auto& [key, value] : store->values())
            if (key == QStringLiteral("ui.window") || key == QStringLiteral("ui.zoom") ||
                key == QStringLiteral("reviewlimit"))
                kept.emplace_back(key, value);
    replaceWith(kept, QStringLiteral("before-start-over"), [this](bool ok, const QString& error) {
        emit startedOver(ok, ok ? tr("The course starts over at the beginning. Your previous progress was kept as a backup.")
                                : error);
        listBackups();
    });
}

bool DataCare::backupBeforeUpdate()
{
    PrefStore* store = appState_ ? appState_->store() : nullptr;
    return store && !store->backupNow(QStringLiteral("before-update")).isEmpty();
}

} // namespace quorvel
