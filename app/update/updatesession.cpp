/*
 * Builds the update dialog's step rows and runs the install attempt behind its main button.
 * UpdateSession::start creates an UpdateAttempt parented to the application. The attempt probes
 * the app folder, makes a work folder, then goes download, verify, extract, install. Each step
 * passes through enter(), which writes step_ into the session and emits changed, and every changed
 * rebuilds the rows into rowModel_. The attempt counts as attached only while the session still
 * exists and its attempt_ points at it. dismiss clears attempt_, so the next enter deletes the
 * attempt, but once install has been entered the script is launched and exit_ ends the process.
 */
#include "update/updatesession.h"

#include "update/download.h"
#include "update/workfolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace quorvel {

// A linear search of the four-entry table; a step missing from it gives an empty caption.
QString stepCaption(UpdateStep step)
{
    for (const auto& [value, caption] : kStepCaptions) {
        if (value == step)
            return QCoreApplication::translate("quorvel::UpdateSession", caption.data()); // a literal: ends in 0
    }
    return {};
}

// Example: caption "Download" with progress 0.425 gives lround(42.5) = 43, so the label is
// "Download  43%".
QString StepRow::label() const
{
    if (!downloadProgress)
        return caption;
    // std::lround rounds halves away from zero.
    return caption + QLatin1String("  ") + QString::number(std::lround(*downloadProgress * 100.0))
           + QLatin1Char('%');
}

// Example: step verify with failed true gives download Done, verify Failed, extract and install
// Waiting. With no step the list is empty, which is how a dismissed dialog shows no rows.
std::vector<StepRow> stepRows(std::optional<UpdateStep> step, bool failed, std::optional<double> downloadProgress)
{
    std::vector<StepRow> rows;
    if (!step)
        return rows;
    for (const auto& [value, caption] : kStepCaptions) {
        StepRow row{value, stepCaption(value), StepStatus::Waiting, std::nullopt};
        // Enum class values compare by declaration order, which is the run order of the steps.
        if (value < *step)
            row.status = StepStatus::Done;
        else if (value == *step)
            row.status = failed ? StepStatus::Failed : StepStatus::Running;
        // The progress is attached only while download is the current step, so later rows never
        // carry it and showsBar stays false for them.
        if (value == UpdateStep::download && *step == UpdateStep::download)
            row.downloadProgress = downloadProgress;
        rows.push_back(std::move(row));
    }
    return rows;
}

int StepRowModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: only the invalid root index has children.
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant StepRowModel::data(const QModelIndex& index, int role) const
{
    // Rejects out-of-range rows and child indexes before rows_ is indexed.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const StepRow& row = rows_[std::size_t(index.row())];
    switch (role) {
    case CaptionRole:
        return row.caption;
    case LabelRole:
        return row.label();
    case StatusRole:
        return row.status;
    case ShowsBarRole:
        return row.showsBar();
    case DownloadProgressRole: // undefined in QML while there is none: the bar is indeterminate then
        return row.downloadProgress ? QVariant(*row.downloadProgress) : QVariant();
    default:
        return {};
    }
}

QHash<int, QByteArray> StepRowModel::roleNames() const
{
    return {{CaptionRole, "caption"},
            {LabelRole, "label"},
            {StatusRole, "status"},
            {ShowsBarRole, "showsBar"},
            {DownloadProgressRole, "downloadProgress"}};
}

// A change in row count, such as 0 to 4 on the first step or 4 to 0 on dismiss, resets the whole
// model. Otherwise each row is compared with the defaulted operator==, so a progress tick signals
// dataChanged for the download row alone.
void StepRowModel::setRows(std::vector<StepRow> rows)
{
    if (rows.size() != rows_.size()) {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
        return;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] == rows_[i])
            continue;
        rows_[i] = std::move(rows[i]);
        emit dataChanged(index(int(i)), index(int(i)));
    }
}

namespace updatetext {
QString downloadFailed(int status)
{
    return QCoreApplication::translate("quorvel::UpdateSession", "Download failed (HTTP %1)").arg(status);
}
} // namespace updatetext

// Only the text before the first '\n' is parsed, so "1.4.0\nnotes" is compared as "1.4.0". Both
// parses must succeed and be equal. An unparsable side, or any std::exception thrown while
// parsing, gives false.
bool packageVersionMatches(const QByteArray& content, std::string_view announced)
{
    try {
        const qsizetype end = content.indexOf('\n');
        const QByteArray line = end < 0 ? content : content.left(end);
        const auto inPackage = parseVersion(std::string_view(line.constData(), static_cast<std::size_t>(line.size())));
        const auto inManifest = parseVersion(announced);
        return inPackage && inManifest && *inPackage == *inManifest;
    } catch (const std::exception&) {
        return false;
    }
}

namespace {

// A text of the dialog in the learner's language.
QString text(const char* source)
{
    return QCoreApplication::translate("quorvel::UpdateSession", source);
}

// Ends the process at once. The install script waits for this process to be gone before it
// copies, so the end must not hang on anything: a normal return through the event loop would
// tear down the QML engine and every other subsystem first, and static destructors and atexit
// handlers could run while worker threads are still busy. The standard streams are flushed so
// that nothing already printed is lost; the preference store replaces its file atomically, so
// ending it mid-write leaves the previous file intact.
void exitNow(int code)
{
    // std::_Exit skips atexit handlers, static destructors and stdio flushing, so every open
    // output stream is flushed here by passing nullptr.
    std::fflush(nullptr);
    std::_Exit(code);
}

} // namespace

// One run of the self-install steps. It outlives a closed dialog: while its session is gone or
// dismissed it finishes the step under way and then stops, except that the install step, once
// begun, always ends the process.
class UpdateAttempt : public QObject {
public:
    // The parent is the application object, so the attempt survives the session's deletion. The
    // session's settings are copied into const members, so setters called later affect only the
    // next attempt.
    UpdateAttempt(UpdateSession* session)
        : QObject(QCoreApplication::instance()),
          session_(session),
          info_(session->info_),
          installer_(session->installer_),
          exit_(session->exit_),
          exe_(session->resolvedExe_),
          tempFolder_(session->tempFolder_)
    {
    }

    void run()
    {
        // A retry clears the previous error first; the row of the failed step shows Running again
        // until enter(download) moves the step.
        UpdateSession* s = session_;
        s->errorText_.reset();
        emit s->changed();

        const QString appFolder = QFileInfo(exe_).absolutePath();
        // Fails before any work folder is made when the app folder cannot take a test file.
        if (!probe(appFolder))
            return fail(text(updatetext::kCantWrite));

        const QString root = tempFolder_.isEmpty() ? privateWorkRoot() : tempFolder_;
        if (root.isEmpty())
            return fail(text(updatetext::kNoWorkFolder));
        // QTemporaryDir replaces the trailing XXXXXX with random characters to get a fresh folder
        // under the root.
        QTemporaryDir work(QDir(root).filePath(QLatin1String(kWorkFolderPrefix) + QStringLiteral("XXXXXX")));
        if (!work.isValid())
            return fail(text(nearlyFull(root) ? updatetext::kDiskFull : updatetext::kNoWorkFolder));
        // The folder must outlive this local object: the package, the unpacked files and the
        // script stay in it for later steps and for the install script.
        work.setAutoRemove(false);
        workFolder_ = QDir::toNativeSeparators(work.path());
        package_ = inWork(QStringLiteral("update.zip"));

        if (!enter(UpdateStep::download))
            return;
        download();
    }

private:
    // False once the session is destroyed (the QPointer is null) or once its attempt_ names
    // another attempt or none, as after dismiss or fail.
    bool attached() const { return session_ && session_->attempt_ == this; }

    QString inWork(const QString& name) const
    {
        return workFolder_ + QDir::separator() + name;
    }

    // True only when one byte was written and flushed and the file was removed again.
    static bool probe(const QString& folder)
    {
        QFile file(QDir(folder).filePath(QStringLiteral(".update_probe")));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        const bool written = file.write("x", 1) == 1 && file.flush();
        file.close();
        return file.remove() && written;
    }

    // Too little room left on the disk of `folder` for even a small file.
    static bool nearlyFull(const QString& folder)
    {
        const QStorageInfo disk(folder);
        // The threshold is 1 MiB (1 << 20 = 1048576 bytes). Storage info that cannot be read
        // counts as not full, so callers report noWorkFolder instead.
        return disk.isValid() && disk.bytesAvailable() < (qint64(1) << 20);
    }

    // A step change: carries on only while the dialog is still there.
    bool enter(UpdateStep step)
    {
        // deleteLater, not delete, because this runs inside callbacks of jobs the attempt owns.
        if (!attached()) {
            deleteLater();
            return false;
        }
        session_->step_ = step;
        // A retry starts without the previous attempt's percentage, so the bar is indeterminate
        // until the first progress with a known total.
        if (step == UpdateStep::download)
            session_->downloadProgress_.reset();
        emit session_->changed();
        return true;
    }

    void fail(const QString& message)
    {
        // Clearing attempt_ makes busy() false and mainButtonText "Try again". step_ is left at
        // the failing step so that its row shows Failed. The attempt deletes itself whether
        // attached or not.
        if (attached()) {
            session_->errorText_ = message;
            session_->attempt_ = nullptr;
            emit session_->changed();
        }
        deleteLater();
    }

    void download()
    {
        // The job is a child of the attempt, so it goes when the attempt is deleted.
        auto* job = new PackageDownload(this);
        connect(job, &PackageDownload::progress, this, [this](qint64 received, qint64 total) {
            // A total below 1 means the size is unknown, so the progress stays absent. Example: 3
            // of 12 bytes received gives 0.25, shown as 25%.
            if (total >= 1 && attached()) {
                session_->downloadProgress_ = static_cast<double>(received) / static_cast<double>(total);
                emit session_->changed();
            }
        });
        connect(job, &PackageDownload::finished, this, [this, job] {
            // Deleted later because the finished signal is still being delivered from the job.
            job->deleteLater();
            switch (job->outcome()) {
            case PackageDownload::Outcome::Done:
                return verify();
            case PackageDownload::Outcome::HttpStatus:
                return fail(updatetext::downloadFailed(job->status()));
            case PackageDownload::Outcome::FileError:
                return fail(text(nearlyFull(workFolder_) ? updatetext::kDiskFull : updatetext::kNoWorkFolder));
            case PackageDownload::Outcome::DiskFull:
                return fail(text(updatetext::kDiskFull));
            case PackageDownload::Outcome::TooLarge:
                return fail(text(updatetext::kTooLarge));
            case PackageDownload::Outcome::Redirected:
                return fail(text(updatetext::kRedirected));
            case PackageDownload::Outcome::NetworkError:
                return fail(job->message());
            }
        });
        // The limit is derived from the manifest's announced size; passing it ends the job with
        // TooLarge.
        job->setLimit(downloadLimit(info_.size));
        job->start(QUrl(QString::fromStdString(info_.url)), package_);
    }

    void verify()
    {
        if (!enter(UpdateStep::verify))
            return;
        // The digest is computed by the installer, with this as context. Only the computed value
        // is trimmed and lowercased; the manifest's sha256 is compared as it stands.
        installer_->sha256(package_, this, [this](StepResult r) {
            if (!r.ok)
                return fail(r.message);
            if (r.value.trimmed().toLower() != QString::fromStdString(info_.sha256))
                return fail(text(updatetext::kChecksum));
            extract();
        });
    }

    void extract()
    {
        if (!enter(UpdateStep::extract))
            return;
        const QString newFolder = inWork(QStringLiteral("new"));
        // The package is unpacked into the folder "new" inside the work folder.
        installer_->unpack(package_, newFolder, this, [this, newFolder](StepResult r) {
            if (!r.ok) // the unpacked files share the work folder's disk
                return fail(nearlyFull(workFolder_) ? text(updatetext::kDiskFull) : r.message);
            // The new folder must hold a file with the running executable's file name, for example
            // new/quorvel when the executable is named quorvel.
            if (!QFileInfo(QDir(newFolder).filePath(QFileInfo(exe_).fileName())).isFile())
                return fail(text(updatetext::kMissingApp));
            // The package must be the version the manifest announced: an older package served
            // under a newer number is not installed.
            QFile version(QDir(newFolder).filePath(QLatin1String(kPackageVersionFile)));
            // The read is bounded, so an oversized version file is never loaded whole. A missing
            // or unreadable file also counts as a wrong version.
            if (!version.open(QIODevice::ReadOnly)
                || !packageVersionMatches(version.read(kMaxVersionLength + 2), info_.version))
                return fail(text(updatetext::kWrongVersion));
            install(newFolder);
        });
    }

    void install(const QString& newFolder)
    {
        // This is the last attachment check: past it the script is written and launched even if
        // the dialog has closed.
        if (!enter(UpdateStep::install))
            return;
        // From here on the attempt goes through even if the dialog closes.
        const QString script = inWork(installer_->scriptName());
        QFile file(script);
        const QByteArray content = installer_->scriptText();
        // A short write or failed flush is reported as disk full when the work folder's disk is
        // nearly full, else as no work folder.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size()
            || !file.flush())
            return fail(text(nearlyFull(workFolder_) ? updatetext::kDiskFull : updatetext::kNoWorkFolder));
        file.close();

        // Emitted synchronously, so its handlers finish before the script starts; it is skipped
        // when the session no longer exists.
        if (session_)
            emit session_->installStarting();
        InstallLaunch launch;
        launch.script = script;
        // The script receives this process's id, the unpacked folder as source and the app folder
        // as destination, all with native separators.
        launch.pid = QCoreApplication::applicationPid();
        launch.src = newFolder;
        launch.dst = QDir::toNativeSeparators(QFileInfo(exe_).absolutePath());
        launch.exe = QDir::toNativeSeparators(exe_);
        const StepResult started = installer_->launch(launch);
        if (!started.ok)
            return fail(started.message);
        // The exit function is copied into the callback. The timer's context is this attempt, so
        // deleting the attempt before 600 ms pass cancels the exit.
        QTimer::singleShot(600, this, [exit = exit_] { exit(0); });
    }

    QPointer<UpdateSession> session_;
    const UpdateInfo info_;
    const std::shared_ptr<Installer> installer_;
    const UpdateSession::ExitFunction exit_;
    const QString exe_;
    const QString tempFolder_;
    QString workFolder_;
    QString package_;
};

// Every changed signal rebuilds the model's rows, so any state change the dialog should show must
// emit changed.
UpdateSession::UpdateSession(QObject* parent)
    : QObject(parent), resolvedExe_(resolve({})), exit_(exitNow), installer_(makePlatformInstaller())
{
    connect(this, &UpdateSession::changed, this, [this] { rowModel_.setRows(rows()); });
}

UpdateSession::~UpdateSession() = default;

void UpdateSession::setInfo(UpdateInfo info)
{
    // Equal values emit nothing, so bindings are not re-evaluated needlessly; the same holds for
    // the setters below.
    if (info == info_)
        return;
    info_ = std::move(info);
    emit changed();
}

void UpdateSession::setExecutablePath(const QString& path)
{
    if (path == executablePath_)
        return;
    executablePath_ = path;
    resolvedExe_ = resolve(path);
    emit changed();
}

void UpdateSession::setTempFolder(const QString& folder)
{
    if (folder == tempFolder_)
        return;
    tempFolder_ = folder;
    emit changed();
}

void UpdateSession::setExitFunction(ExitFunction exit)
{
    // An empty function falls back to exitNow, so exit_ is never empty.
    exit_ = exit ? std::move(exit) : ExitFunction(exitNow);
}

void UpdateSession::setInstaller(std::shared_ptr<Installer> installer)
{
    // A null pointer falls back to the platform installer, so installer_ is never null.
    installer_ = installer ? std::move(installer) : std::shared_ptr<Installer>(makePlatformInstaller());
}

QString UpdateSession::resolve(const QString& executablePath)
{
    // canonicalFilePath resolves symbolic links but is empty for a file that does not exist, hence
    // the fallback to the absolute path.
    const QFileInfo file(executablePath.isEmpty() ? QCoreApplication::applicationFilePath() : executablePath);
    const QString resolved = file.canonicalFilePath();
    return resolved.isEmpty() ? file.absoluteFilePath() : resolved;
}

QString UpdateSession::title() const
{
    return tr("Update available: v%1").arg(QString::fromStdString(std::string(withoutBuild(info_.version))));
}

QString UpdateSession::intro() const
{
    const std::string_view current = withoutBuild(currentVersion);
    return tr("You have v%1. Your progress and saved code are kept.")
        .arg(QString::fromLatin1(current.data(), static_cast<qsizetype>(current.size())));
}

QString UpdateSession::notes() const
{
    return QString::fromStdString(info_.notes);
}

bool UpdateSession::busy() const
{
    // Also true while a first attempt prepares, so that a second press cannot start another.
    return !attempt_.isNull();
}

bool UpdateSession::storeInstall() const
{
    // Where the native separator is '/', the path holds no backslashes, so this is false there.
    return QDir::toNativeSeparators(resolvedExe_).contains(QLatin1String("\\WindowsApps\\"));
}

QString UpdateSession::mainButtonText() const
{
    // A pending error takes precedence over the Store and update texts.
    if (errorText_)
        return tr("Try again");
    if (storeInstall())
        return tr("Open Microsoft Store");
    return tr("Update now");
}

std::vector<StepRow> UpdateSession::rows() const
{
    return stepRows(step_, errorText_.has_value(), downloadProgress_);
}

void UpdateSession::start()
{
    if (busy())
        return;
    // A Store copy never starts an attempt: the Store URL, when given, is opened through
    // explorer.exe, and the dialog is asked to close.
    if (storeInstall()) {
        errorText_.reset();
        if (info_.storeUrl) {
            QProcess explorer;
            explorer.setProgram(QStringLiteral("explorer.exe"));
            explorer.setArguments({QString::fromStdString(*info_.storeUrl)});
            if (!explorer.startDetached()) {
                // The dialog stays open and says why.
                errorText_ = explorer.errorString();
                emit changed();
                return;
            }
        }
        emit closeRequested();
        return;
    }
    auto* attempt = new UpdateAttempt(this);
    // attempt_ is set before run, so the first enter() sees the attempt as attached. run may fail
    // synchronously and clear attempt_ again before start returns.
    attempt_ = attempt;
    attempt->run();
}

void UpdateSession::dismiss()
{
    // Clearing attempt_ detaches any running attempt. The empty step_ makes rows() empty, which
    // resets the model.
    attempt_ = nullptr;
    step_.reset();
    downloadProgress_.reset();
    errorText_.reset();
    emit changed();
}

} // namespace quorvel
