#pragma once
// Looking after the learner's stored data: the list of backups and restoring one, exporting the
// progress to a file of the learner's choice and importing it back. Files are read and written
// on worker threads; every outcome comes back as a signal with a text fit to show the learner.
#include "state/appstate.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <utility>
#include <vector>

namespace quorvel {

class PrefStore;

// The backups beside the store, newest first.
class BackupListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by DataCare")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role { PathRole = Qt::UserRole + 1, WhenRole, SummaryRole, KindRole };
    Q_ENUM(Role)

    struct Entry {
        QString path;
        QDateTime when;
        QString summary; // "12 days done, 3 tasks solved, 7 drafts (120 lines)"
        QString kind;    // why it was made, empty for a daily backup
    };

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    void reset(std::vector<Entry> entries);

signals:
    void countChanged();

private:
    std::vector<Entry> entries_;
};

class DataCare : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quorvel::AppState* appState READ appState WRITE setAppState NOTIFY appStateChanged)
    Q_PROPERTY(quorvel::BackupListModel* backups READ backups CONSTANT)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // What the file chosen for import holds, once it was checked ("12 days done, 7 drafts (120 lines)").
    Q_PROPERTY(QString pendingImport READ pendingImport NOTIFY pendingImportChanged)

public:
    explicit DataCare(QObject* parent = nullptr);

    AppState* appState() const { return appState_; }
    void setAppState(AppState* state);
    BackupListModel* backups() { return &backups_; }
    bool busy() const { return busy_; }
    QString pendingImport() const { return pendingSummary_; }

    // Reads the backups folder again; `backupsListed` follows.
    Q_INVOKABLE void listBackups();
    // Makes the backup at `path` the stored state, after backing up the current one.
    Q_INVOKABLE void restore(const QString& path);
    // Writes every stored key of the learner to `file`.
    Q_INVOKABLE void exportTo(const QUrl& file);
    // The folder a file dialog for an export or an import opens in: the folder of the last file
    // exported or imported, else the documents folder, else the home folder, whichever exists
    // (none is made).
    Q_INVOKABLE QUrl startFolder() const;
    // Reads and checks `file`; `importChecked` follows, and `confirmImport` replaces the stored
    // state with it (after backing up the current one).
    Q_INVOKABLE void checkImport(const QUrl& file);
    Q_INVOKABLE void confirmImport();
    Q_INVOKABLE void cancelImport();
    // Clears the learner's work (progress, drafts, review cards and log, activity) after backing
    // it up; window, zoom and the daily review limit stay. `startedOver` follows.
    Q_INVOKABLE void startOver();
    // A snapshot of the stored state, taken before an update is installed. Blocks until written.
    Q_INVOKABLE bool backupBeforeUpdate();

signals:
    void appStateChanged();
    void busyChanged();
    void pendingImportChanged();
    void backupsListed();
    // `ok` false with `message` saying what went wrong; on success `message` says what happened.
    void restored(bool ok, const QString& message);
    void exported(bool ok, const QString& message);
    void importChecked(bool ok, const QString& message);
    void imported(bool ok, const QString& message);
    void startedOver(bool ok, const QString& message);

private:
    // The store of the learner's data, while there is one.
    PrefStore* store() const;
    void setBusy(bool busy);
    // Backs up the current state, replaces it with `values`, and reports through `done`.
    void replaceWith(const std::vector<std::pair<QString, QString>>& values, const QString& tag,
                     const std::function<void(bool, const QString&)>& done);

    AppState* appState_ = nullptr;
    BackupListModel backups_;
    bool busy_ = false;
    std::vector<std::pair<QString, QString>> pendingValues_;
    QString pendingSummary_;
    QString lastFolder_;
};

} // namespace quorvel
