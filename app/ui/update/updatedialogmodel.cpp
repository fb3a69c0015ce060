/*
 * Holds the update dialog's state for QML: the offer, the running attempt, the step reached,
 * download progress and any error text. start() either opens the store page for a store
 * installation or creates an UpdateAttempt and follows its signals. Each change emits changed(),
 * which rebuilds the step rows shown through StepRowModel. letGo() detaches the attempt on
 * failure, dismissal and destruction, so its later signals reach nothing here.
 */
#include "ui/update/updatedialogmodel.h"

#ifdef Q_OS_WIN
#include "update/powershell.h"
#else
#include "update/nativeinstaller.h"
#endif

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <cmath>

namespace quorvel {

namespace {

// A text of the dialog in the learner's language.
QString text(const char* source)
{
    // All dialog texts share this translation context with downloadFailed().
    return QCoreApplication::translate("quorvel::UpdateDialogModel", source);
}

// The installer of the platform this program was built for.
std::shared_ptr<Installer> makePlatformInstaller()
{
#ifdef Q_OS_WIN
    return std::make_shared<PowerShellInstaller>();
#else
    return std::make_shared<NativeInstaller>();
#endif
}

} // namespace

QString stepCaption(UpdateStep step)
{
    // A step missing from the table gives an empty caption.
    for (const auto& [value, caption] : kStepCaptions) {
        if (value == step)
            return text(caption.data()); // a literal: ends in 0
    }
    return {};
}

QString StepRow::label() const
{
    if (!downloadProgress)
        return caption;
    // std::lround rounds halves away from zero.
    return caption + QLatin1String("  ") + QString::number(std::lround(*downloadProgress * 100.0))
           + QLatin1Char('%');
}

std::vector<StepRow> stepRows(std::optional<UpdateStep> step, bool failed, std::optional<double> downloadProgress)
{
    std::vector<StepRow> rows;
    // No step yet gives an empty list.
    if (!step)
        return rows;
    for (const auto& [value, caption] : kStepCaptions) {
        StepRow row{value, stepCaption(value), StepStatus::Waiting, std::nullopt};
        // Relies on the enum order matching the table's. At download with failed set, download is
        // Failed, earlier steps Done, later ones Waiting.
        if (value < *step)
            row.status = StepStatus::Done;
        else if (value == *step)
            row.status = failed ? StepStatus::Failed : StepStatus::Running;
        // Progress reaches the download row only while download is the current step.
        if (value == UpdateStep::download && *step == UpdateStep::download)
            row.downloadProgress = downloadProgress;
        rows.push_back(std::move(row));
    }
    return rows;
}

int StepRowModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: only the invisible root has children.
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant StepRowModel::data(const QModelIndex& index, int role) const
{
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
        // An empty QVariant, not 0, while progress is unknown.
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

void StepRowModel::setRows(std::vector<StepRow> rows)
{
    // A new count resets the model. With the same count, only rows that differ emit dataChanged,
    // so progress ticks touch one row.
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
    return QCoreApplication::translate("quorvel::UpdateDialogModel", "Download failed (HTTP %1)").arg(status);
}

QString forError(const AttemptError& error)
{
    switch (error.reason) {
    case AttemptFailure::cantWrite:
        return text(kCantWrite);
    case AttemptFailure::noWorkFolder:
        return text(kNoWorkFolder);
    case AttemptFailure::diskFull:
        return text(kDiskFull);
    case AttemptFailure::httpStatus:
        // The only reason whose text carries a number, the HTTP status.
        return downloadFailed(error.status);
    case AttemptFailure::tooLarge:
        return text(kTooLarge);
    case AttemptFailure::redirected:
        return text(kRedirected);
    case AttemptFailure::checksum:
        return text(kChecksum);
    case AttemptFailure::missingApp:
        return text(kMissingApp);
    case AttemptFailure::wrongVersion:
        return text(kWrongVersion);
    case AttemptFailure::step:
        break;
    }
    // A failed step, or a reason not listed above, shows the attempt's own detail text.
    return error.detail;
}

} // namespace updatetext

UpdateDialogModel::UpdateDialogModel(QObject* parent)
    : QObject(parent), resolvedExe_(resolve({})), installer_(makePlatformInstaller())
{
    // Every state change rebuilds the rows, so the row model needs no separate updates.
    connect(this, &UpdateDialogModel::changed, this, [this] { rowModel_.setRows(rows()); });
}

UpdateDialogModel::~UpdateDialogModel()
{
    letGo();
}

void UpdateDialogModel::setInfoValue(const UpdateInfoValue& info)
{
    if (info == info_)
        return;
    info_ = info;
    emit changed();
}

void UpdateDialogModel::setExecutablePath(const QString& path)
{
    if (path == executablePath_)
        return;
    executablePath_ = path;
    resolvedExe_ = resolve(path);
    emit changed();
}

void UpdateDialogModel::setTempFolder(const QString& folder)
{
    if (folder == tempFolder_)
        return;
    tempFolder_ = folder;
    emit changed();
}

void UpdateDialogModel::setExitFunction(ExitFunction exit)
{
    exit_ = std::move(exit);
}

void UpdateDialogModel::setInstaller(std::shared_ptr<Installer> installer)
{
    // A null installer restores the platform default instead of leaving none.
    installer_ = installer ? std::move(installer) : makePlatformInstaller();
}

QString UpdateDialogModel::resolve(const QString& executablePath)
{
    const QFileInfo file(executablePath.isEmpty() ? QCoreApplication::applicationFilePath() : executablePath);
    // canonicalFilePath() is empty for a path that does not exist; the absolute path stands in
    // then.
    const QString resolved = file.canonicalFilePath();
    return resolved.isEmpty() ? file.absoluteFilePath() : resolved;
}

QString UpdateDialogModel::title() const
{
    return tr("Update available: v%1").arg(QString::fromStdString(std::string(withoutBuild(info().version))));
}

QString UpdateDialogModel::intro() const
{
    const std::string_view current = withoutBuild(currentVersion);
    return tr("You have v%1. Your progress and saved code are kept.")
        .arg(QString::fromLatin1(current.data(), static_cast<qsizetype>(current.size())));
}

QString UpdateDialogModel::notes() const
{
    return QString::fromStdString(info().notes);
}

bool UpdateDialogModel::busy() const
{
    // Also true while a first attempt prepares, so that a second press cannot start another.
    return !attempt_.isNull();
}

bool UpdateDialogModel::storeInstall() const
{
    // A program path inside a WindowsApps folder counts as a store installation, which this dialog
    // hands to the store instead of updating.
    return QDir::toNativeSeparators(resolvedExe_).contains(QLatin1String("\\WindowsApps\\"));
}

QString UpdateDialogModel::mainButtonText() const
{
    // After an error the button retries, even for a store installation.
    if (errorText_)
        return tr("Try again");
    if (storeInstall())
        return tr("Open Microsoft Store");
    return tr("Update now");
}

std::vector<StepRow> UpdateDialogModel::rows() const
{
    return stepRows(step_, errorText_.has_value(), downloadProgress_);
}

void UpdateDialogModel::start()
{
    if (busy())
        return;
    if (storeInstall()) {
        errorText_.reset();
        // Without a store address the dialog just asks to close.
        if (info().storeUrl) {
            QProcess explorer;
            explorer.setProgram(QStringLiteral("explorer.exe"));
            explorer.setArguments({QString::fromStdString(*info().storeUrl)});
            // Detached, so the process outlives this local QProcess; on failure the dialog stays
            // open with the reason.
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
    auto* attempt = new UpdateAttempt({info(), installer_, exit_, resolvedExe_, tempFolder_});
    // Set before run(), so busy() is already true while the attempt prepares and in the changed()
    // below.
    attempt_ = attempt;
    errorText_.reset();
    emit changed();
    connect(attempt, &UpdateAttempt::stepEntered, this, [this](UpdateStep step) {
        step_ = step;
        // A new download clears earlier progress, so its bar starts indeterminate.
        if (step == UpdateStep::download)
            downloadProgress_.reset();
        emit changed();
    });
    connect(attempt, &UpdateAttempt::downloadProgress, this, [this](double share) {
        downloadProgress_ = share;
        emit changed();
    });
    connect(attempt, &UpdateAttempt::failed, this, [this](const AttemptError& error) {
        // Set before changed(), so the rebuilt rows show the current step as Failed and the button
        // offers a retry.
        errorText_ = updatetext::forError(error);
        letGo();
        emit changed();
    });
    connect(attempt, &UpdateAttempt::installStarting, this, &UpdateDialogModel::installStarting);
    attempt->run();
}

void UpdateDialogModel::letGo()
{
    if (attempt_) {
        attempt_->detach();
        attempt_->disconnect(this);
    }
    attempt_ = nullptr;
}

void UpdateDialogModel::dismiss()
{
    letGo();
    // Without a step the rows empty, so a reopened dialog shows no old progress.
    step_.reset();
    downloadProgress_.reset();
    errorText_.reset();
    emit changed();
}

} // namespace quorvel
