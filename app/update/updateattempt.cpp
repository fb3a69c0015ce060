#include "update/updateattempt.h"

#include "update/download.h"
#include "update/workfolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace quorvel {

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

// The install script waits for this process to be gone before it copies, so the end must not
// hang on anything: a normal return through the event loop would tear down the QML engine and
// every other subsystem first, and static destructors and atexit handlers could run while
// worker threads are still busy. The standard streams are flushed so that nothing already
// printed is lost; the preference store replaces its file atomically, so ending it mid-write
// leaves the previous file intact.
void exitNow(int code)
{
    std::fflush(nullptr);
    std::_Exit(code);
}

namespace {

bool probe(const QString& folder)
{
    QFile file(QDir(folder).filePath(QStringLiteral(".update_probe")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool written = file.write("x", 1) == 1 && file.flush();
    file.close();
    return file.remove() && written;
}

// Too little room left on the disk of `folder` for even a small file.
bool nearlyFull(const QString& folder)
{
    const QStorageInfo disk(folder);
    return disk.isValid() && disk.bytesAvailable() < (qint64(1) << 20);
}

} // namespace

UpdateAttempt::UpdateAttempt(Setup setup) : QObject(QCoreApplication::instance()), setup_(std::move(setup)) {}

void UpdateAttempt::detach()
{
    detached_ = true;
}

QString UpdateAttempt::inWork(const QString& name) const
{
    return workFolder_ + QDir::separator() + name;
}

AttemptFailure UpdateAttempt::workFolderFailure() const
{
    return nearlyFull(workFolder_) ? AttemptFailure::diskFull : AttemptFailure::noWorkFolder;
}

void UpdateAttempt::run()
{
    const QString appFolder = QFileInfo(setup_.executable).absolutePath();
    if (!probe(appFolder))
        return fail(AttemptFailure::cantWrite);

    const QString root = setup_.tempFolder.isEmpty() ? privateWorkRoot() : setup_.tempFolder;
    if (root.isEmpty())
        return fail(AttemptFailure::noWorkFolder);
    QTemporaryDir work(QDir(root).filePath(QLatin1String(kWorkFolderPrefix) + QStringLiteral("XXXXXX")));
    if (!work.isValid())
        return fail(nearlyFull(root) ? AttemptFailure::diskFull : AttemptFailure::noWorkFolder);
    work.setAutoRemove(false);
    workFolder_ = QDir::toNativeSeparators(work.path());
    package_ = inWork(QStringLiteral("update.zip"));

    if (!enter(UpdateStep::download))
        return;
    download();
}

// A step change: carries on only while somebody listens.
bool UpdateAttempt::enter(UpdateStep step)
{
    if (detached_) {
        deleteLater();
        return false;
    }
    emit stepEntered(step);
    return true;
}

void UpdateAttempt::fail(AttemptError error)
{
    if (!detached_)
        emit failed(error);
    deleteLater();
}

void UpdateAttempt::download()
{
    auto* job = new PackageDownload(this);
    connect(job, &PackageDownload::progress, this, [this](qint64 received, qint64 total) {
        if (total >= 1 && !detached_)
            emit downloadProgress(static_cast<double>(received) / static_cast<double>(total));
    });
    connect(job, &PackageDownload::finished, this, [this, job] {
        job->deleteLater();
        switch (job->outcome()) {
        case PackageDownload::Outcome::Done:
            return verify();
        case PackageDownload::Outcome::HttpStatus:
            return fail(AttemptError{AttemptFailure::httpStatus, job->status(), {}});
        case PackageDownload::Outcome::FileError:
            return fail(workFolderFailure());
        case PackageDownload::Outcome::DiskFull:
            return fail(AttemptFailure::diskFull);
        case PackageDownload::Outcome::TooLarge:
            return fail(AttemptFailure::tooLarge);
        case PackageDownload::Outcome::Redirected:
            return fail(AttemptFailure::redirected);
        case PackageDownload::Outcome::NetworkError:
            return fail(AttemptError{AttemptFailure::step, 0, job->message()});
        }
    });
    job->setLimit(downloadLimit(setup_.info.size));
    job->start(QUrl(QString::fromStdString(setup_.info.url)), package_);
}

void UpdateAttempt::verify()
{
    if (!enter(UpdateStep::verify))
        return;
    setup_.installer->sha256(package_, this, [this](StepResult r) {
        if (!r.ok)
            return fail(AttemptError{AttemptFailure::step, 0, r.message});
        if (r.value.trimmed().toLower() != QString::fromStdString(setup_.info.sha256))
            return fail(AttemptFailure::checksum);
        extract();
    });
}

void UpdateAttempt::extract()
{
    if (!enter(UpdateStep::extract))
        return;
    const QString newFolder = inWork(QStringLiteral("new"));
    setup_.installer->unpack(package_, newFolder, this, [this, newFolder](StepResult r) {
        if (!r.ok) // the unpacked files share the work folder's disk
            return fail(nearlyFull(workFolder_) ? AttemptError{AttemptFailure::diskFull, 0, {}}
                                                : AttemptError{AttemptFailure::step, 0, r.message});
        if (!QFileInfo(QDir(newFolder).filePath(QFileInfo(setup_.executable).fileName())).isFile())
            return fail(AttemptFailure::missingApp);
        // The package must be the version the manifest announced: an older package served
        // under a newer number is not installed.
        QFile version(QDir(newFolder).filePath(QLatin1String(kPackageVersionFile)));
        if (!version.open(QIODevice::ReadOnly)
            || !packageVersionMatches(version.read(kMaxVersionLength + 2), setup_.info.version))
            return fail(AttemptFailure::wrongVersion);
        install(newFolder);
    });
}

void UpdateAttempt::install(const QString& newFolder)
{
    if (!enter(UpdateStep::install))
        return;
    // From here on the attempt goes through even if nobody listens any more.
    const QString script = inWork(setup_.installer->scriptName());
    QFile file(script);
    const QByteArray content = setup_.installer->scriptText();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size()
        || !file.flush())
        return fail(workFolderFailure());
    file.close();

    emit installStarting();
    InstallLaunch launch;
    launch.script = script;
    launch.pid = QCoreApplication::applicationPid();
    launch.src = newFolder;
    launch.dst = QDir::toNativeSeparators(QFileInfo(setup_.executable).absolutePath());
    launch.exe = QDir::toNativeSeparators(setup_.executable);
    const StepResult started = setup_.installer->launch(launch);
    if (!started.ok)
        return fail(AttemptError{AttemptFailure::step, 0, started.message});
    QTimer::singleShot(600, this, [exit = setup_.exit ? setup_.exit : ExitFunction(exitNow)] { exit(0); });
}

} // namespace quorvel
