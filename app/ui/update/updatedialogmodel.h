#pragma once
// What the update dialog shows and does: its texts, its step rows and buttons, and the install
// attempt (update/updateattempt.h) that its main button starts.
//
//   UpdateDialogModel { info: <updateInfo> }   for UpdateDialog.qml
//   StepStatus.Done, .Running, .Failed, .Waiting   the status of a step row
#include "ui/update/qmlupdate.h"
#include "update/updateattempt.h"

#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvel {

// Each step's row caption; the rows are built from this table, in its order.
inline constexpr std::array<std::pair<UpdateStep, std::string_view>, 4> kStepCaptions{{
    {UpdateStep::download, QT_TRANSLATE_NOOP("quorvel::UpdateDialogModel", "Download")},
    {UpdateStep::verify, QT_TRANSLATE_NOOP("quorvel::UpdateDialogModel", "Verify file")},
    {UpdateStep::extract, QT_TRANSLATE_NOOP("quorvel::UpdateDialogModel", "Unpack")},
    {UpdateStep::install, QT_TRANSLATE_NOOP("quorvel::UpdateDialogModel", "Install and restart")},
}};

QString stepCaption(UpdateStep step);

// The status of one row as the dialog shows it (StepStatus.Done and so on in QML).
namespace StepStatus {
Q_NAMESPACE
enum Status : int { Done = 1, Running = 0, Failed = -1, Waiting = 2 };
Q_ENUM_NS(Status)
} // namespace StepStatus

namespace StepStatusForeign {
Q_NAMESPACE
QML_NAMESPACE_EXTENDED(quorvel::StepStatus)
QML_NAMED_ELEMENT(StepStatus)
} // namespace StepStatusForeign

struct StepRow {
    UpdateStep step;
    QString caption;
    int status;
    std::optional<double> downloadProgress;  // only the download row, while it is the current step

    // The caption, followed by two spaces and the rounded percentage when the row has a progress.
    QString label() const;
    // A progress bar under the caption: only under the running download row.
    bool showsBar() const { return step == UpdateStep::download && status == StepStatus::Running; }
    bool operator==(const StepRow&) const = default;
};

// The step rows as a list model, for the dialog's delegates: one role per field.
class StepRowModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { CaptionRole = Qt::UserRole + 1, LabelRole, StatusRole, ShowsBarRole, DownloadProgressRole };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    // Takes the rows, announcing only what differs.
    void setRows(std::vector<StepRow> rows);

private:
    std::vector<StepRow> rows_;
};

// The four rows for an attempt that has reached `step` (none when absent).
std::vector<StepRow> stepRows(std::optional<UpdateStep> step, bool failed, std::optional<double> downloadProgress);

// The dialog's texts for failures (translated in the context quorvel::UpdateDialogModel).
namespace updatetext {
inline constexpr char kCantWrite[] = QT_TRANSLATE_NOOP("quorvel::UpdateDialogModel",
    "Can't write to the app folder. Move the app to a folder you own (e.g. Documents) or download the new "
    "version manually.");
inline constexpr char kChecksum[] = QT_TRANSLATE_NOOP("quorvel::UpdateDialogModel",
    "The downloaded file did not match its checksum, so it was not installed.");
inline constexpr char kMissingApp[] = QT_TRANSLATE_NOOP("quorvel::UpdateDialogModel",
    "The update package is missing the app.");
inline constexpr char kWrongVersion[] = QT_TRANSLATE_NOOP("quorvel::UpdateDialogModel",
    "The package does not match the announced version.");
inline constexpr char kDiskFull[] = QT_TRANSLATE_NOOP("quorvel::UpdateDialogModel",
    "There is not enough free disk space for the update. Free some space and try again.");
inline constexpr char kNoWorkFolder[] = QT_TRANSLATE_NOOP("quorvel::UpdateDialogModel",
    "Can't make a private folder for the update's files. Check that your user's cache folder can be written to.");
inline constexpr char kTooLarge[] = QT_TRANSLATE_NOOP("quorvel::UpdateDialogModel",
    "The download was larger than announced, so it was stopped.");
inline constexpr char kRedirected[] = QT_TRANSLATE_NOOP("quorvel::UpdateDialogModel",
    "The download was sent on to another address, so it was stopped.");
QString downloadFailed(int status);  // Download failed (HTTP <status>)
// The text for the learner of a failed attempt.
QString forError(const AttemptError& error);
} // namespace updatetext

// The dialog's state. Created with the dialog and gone with it; an attempt under way when the
// dialog closes carries on with its current step and ends quietly before the next one, except
// that once the install step has begun it hands over and ends the process as usual.
class UpdateDialogModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quorvel::UpdateInfoValue info READ infoValue WRITE setInfoValue NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString intro READ intro CONSTANT)
    Q_PROPERTY(QString notes READ notes NOTIFY changed)
    Q_PROPERTY(int step READ stepIndex NOTIFY changed)  // -1 while absent
    Q_PROPERTY(QAbstractItemModel* rows READ rowModel CONSTANT)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool storeInstall READ storeInstall NOTIFY changed)
    Q_PROPERTY(QString mainButtonText READ mainButtonText NOTIFY changed)
    Q_PROPERTY(QString executablePath READ executablePath WRITE setExecutablePath NOTIFY changed)
    Q_PROPERTY(QString tempFolder READ tempFolder WRITE setTempFolder NOTIFY changed)

public:
    using ExitFunction = UpdateAttempt::ExitFunction;

    explicit UpdateDialogModel(QObject* parent = nullptr);
    ~UpdateDialogModel() override;

    const UpdateInfo& info() const { return info_.info(); }
    void setInfo(UpdateInfo info) { setInfoValue(UpdateInfoValue(std::move(info))); }
    UpdateInfoValue infoValue() const { return info_; }
    void setInfoValue(const UpdateInfoValue& info);

    // The running executable; empty means QCoreApplication::applicationFilePath().
    QString executablePath() const { return executablePath_; }
    void setExecutablePath(const QString& path);
    // Where work folders are made; empty means privateWorkRoot() (workfolders.h).
    QString tempFolder() const { return tempFolder_; }
    void setTempFolder(const QString& folder);
    // Ends the process once the install script runs; the default is exitNow (updateattempt.h).
    void setExitFunction(ExitFunction exit);
    // The platform steps; the default is the platform's own installer.
    void setInstaller(std::shared_ptr<Installer> installer);

    QString title() const;
    QString intro() const;
    QString notes() const;
    std::optional<UpdateStep> step() const { return step_; }
    int stepIndex() const { return step_ ? static_cast<int>(*step_) : -1; }
    std::optional<double> downloadProgress() const { return downloadProgress_; }
    bool failed() const { return errorText_.has_value(); }
    QString errorText() const { return errorText_.value_or(QString()); }
    bool busy() const;
    bool storeInstall() const;
    QString mainButtonText() const;
    std::vector<StepRow> rows() const;
    StepRowModel* rowModel() { return &rowModel_; }

    // The main button: the Store page for a Store copy, otherwise one install attempt.
    Q_INVOKABLE void start();
    // The dialog was closed: an attempt under way is left to end quietly, and the state returns
    // to the offer, as a dialog opened afresh would show it.
    Q_INVOKABLE void dismiss();

signals:
    void changed();
    // The new files are about to be installed: what must be kept first is kept now (the handler
    // runs before the install script starts).
    void installStarting();
    // The dialog should close itself (after the Store page was opened).
    void closeRequested();

private:
    static QString resolve(const QString& executablePath);
    void letGo();

    UpdateInfoValue info_;
    QString executablePath_;
    QString resolvedExe_;  // the full resolved path of executablePath, or of this program
    QString tempFolder_;
    ExitFunction exit_;
    std::shared_ptr<Installer> installer_;

    std::optional<UpdateStep> step_;
    std::optional<double> downloadProgress_;
    std::optional<QString> errorText_;
    QPointer<UpdateAttempt> attempt_;
    StepRowModel rowModel_;
};

} // namespace quorvel
