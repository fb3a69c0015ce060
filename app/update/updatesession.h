#pragma once
// What the update dialog shows and does: its texts, its step rows and buttons, and the install
// attempt that its main button starts.
#include "update/installer.h"
#include "update/manifest.h"

#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvel {

// The steps of an install attempt, in the order in which they run.
enum class UpdateStep { download, verify, extract, install };

// Each step's row caption; the rows are built from this table, in its order.
inline constexpr std::array<std::pair<UpdateStep, std::string_view>, 4> kStepCaptions{{
    {UpdateStep::download, QT_TRANSLATE_NOOP("quorvel::UpdateSession", "Download")},
    {UpdateStep::verify, QT_TRANSLATE_NOOP("quorvel::UpdateSession", "Verify file")},
    {UpdateStep::extract, QT_TRANSLATE_NOOP("quorvel::UpdateSession", "Unpack")},
    {UpdateStep::install, QT_TRANSLATE_NOOP("quorvel::UpdateSession", "Install and restart")},
}};

QString stepCaption(UpdateStep step);

// The status of one row as the dialog shows it (StepStatus.Done and so on in QML).
namespace StepStatus {
Q_NAMESPACE
enum Status : int { Done = 1, Running = 0, Failed = -1, Waiting = 2 };
Q_ENUM_NS(Status)
} // namespace StepStatus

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

// The dialog's texts for failures (translated in the context quorvel::UpdateSession).
namespace updatetext {
inline constexpr char kCantWrite[] = QT_TRANSLATE_NOOP("quorvel::UpdateSession",
    "Can't write to the app folder. Move the app to a folder you own (e.g. Documents) or download the new "
    "version manually.");
inline constexpr char kChecksum[] = QT_TRANSLATE_NOOP("quorvel::UpdateSession",
    "The downloaded file did not match its checksum, so it was not installed.");
inline constexpr char kMissingApp[] = QT_TRANSLATE_NOOP("quorvel::UpdateSession", "The update package is missing the app.");
inline constexpr char kWrongVersion[] = QT_TRANSLATE_NOOP("quorvel::UpdateSession",
    "The package does not match the announced version.");
inline constexpr char kDiskFull[] = QT_TRANSLATE_NOOP("quorvel::UpdateSession",
    "There is not enough free disk space for the update. Free some space and try again.");
inline constexpr char kNoWorkFolder[] = QT_TRANSLATE_NOOP("quorvel::UpdateSession",
    "Can't make a private folder for the update's files. Check that your user's cache folder can be written to.");
inline constexpr char kTooLarge[] = QT_TRANSLATE_NOOP("quorvel::UpdateSession",
    "The download was larger than announced, so it was stopped.");
inline constexpr char kRedirected[] = QT_TRANSLATE_NOOP("quorvel::UpdateSession",
    "The download was sent on to another address, so it was stopped.");
QString downloadFailed(int status);  // Download failed (HTTP <status>)
} // namespace updatetext

// The file at the top of every package that names the version it holds (tools/release writes
// it); after unpacking it must name the manifest's version.
inline constexpr char kPackageVersionFile[] = "quorvel_version.txt";

// True when the first line of `content` is the same version as `announced` (both parsed as
// versions; white space around them does not count).
bool packageVersionMatches(const QByteArray& content, std::string_view announced);

class UpdateAttempt;

// The dialog's state. Created with the dialog and gone with it; an attempt under way when the
// dialog closes carries on with its current step and ends quietly before the next one, except
// that once the install step has begun it hands over and ends the process as usual.
class UpdateSession : public QObject {
    Q_OBJECT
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
    using ExitFunction = std::function<void(int)>;

    explicit UpdateSession(QObject* parent = nullptr);
    ~UpdateSession() override;

    const UpdateInfo& info() const { return info_; }
    void setInfo(UpdateInfo info);

    // The running executable; empty means QCoreApplication::applicationFilePath().
    QString executablePath() const { return executablePath_; }
    void setExecutablePath(const QString& path);
    // Where work folders are made; empty means privateWorkRoot() (workfolders.h).
    QString tempFolder() const { return tempFolder_; }
    void setTempFolder(const QString& folder);
    // Ends the process once the install script runs. The default flushes the standard streams
    // and ends at once with std::_Exit (see the .cpp file for why).
    void setExitFunction(ExitFunction exit);
    // The platform steps; the default is makePlatformInstaller().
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
    friend class UpdateAttempt;
    static QString resolve(const QString& executablePath);

    UpdateInfo info_;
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
