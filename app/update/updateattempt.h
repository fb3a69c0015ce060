#pragma once
// One install attempt: the package downloaded into a private work folder, its digest checked,
// unpacked, its version checked, and the install script started, after which this process ends.
#include "update/installer.h"
#include "update/manifest.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <string_view>

namespace quorvel {

// The steps of an install attempt, in the order in which they run.
enum class UpdateStep { download, verify, extract, install };

// Why an attempt stopped.
enum class AttemptFailure {
    cantWrite,      // the app folder cannot be written to
    noWorkFolder,   // no private work folder could be made or written
    diskFull,       // the work folder's disk ran out of space
    httpStatus,     // the package's server answered with another status than 200 (see status)
    tooLarge,       // the download passed its limit
    redirected,     // the download was sent on to another host or scheme
    checksum,       // the package's digest is not the announced one
    missingApp,     // the unpacked package holds no program of this name
    wrongVersion,   // the unpacked package names another version than the announced one
    step,           // the network or a platform step failed and said why (see detail)
};

struct AttemptError {
    AttemptFailure reason = AttemptFailure::step;
    int status = 0;   // the HTTP status of httpStatus
    QString detail;   // the message of step (possibly empty)
};

// The file at the top of every package that names the version it holds (tools/release writes
// it); after unpacking it must name the manifest's version.
inline constexpr char kPackageVersionFile[] = "quorvel_version.txt";

// True when the first line of `content` is the same version as `announced` (both parsed as
// versions; white space around them does not count).
bool packageVersionMatches(const QByteArray& content, std::string_view announced);

// Ends the process at once (std::_Exit after flushing the standard streams); see the .cpp file
// for why.
void exitNow(int code);

// One run of the install steps. It belongs to the application object, not to whoever started
// it: once detach()ed it finishes the step under way quietly and then deletes itself, except
// that the install step, once begun, always goes through and ends the process.
class UpdateAttempt : public QObject {
    Q_OBJECT
public:
    using ExitFunction = std::function<void(int)>;

    struct Setup {
        UpdateInfo info;
        std::shared_ptr<Installer> installer;
        ExitFunction exit;    // empty means exitNow
        QString executable;   // the running executable, fully resolved
        QString tempFolder;   // where the work folder is made; empty means privateWorkRoot()
    };

    explicit UpdateAttempt(Setup setup);

    // Starts the steps; every outcome arrives as a signal, some before run() returns.
    void run();
    // Nobody listens any more: no more signals, and no next step.
    void detach();

signals:
    void stepEntered(quorvel::UpdateStep step);
    // The download's share so far, from 0 to 1, when its size is known.
    void downloadProgress(double share);
    void failed(const quorvel::AttemptError& error);
    // The new files are about to be installed: what must be kept first is kept now (the handlers
    // run before the install script starts).
    void installStarting();

private:
    QString inWork(const QString& name) const;
    bool enter(UpdateStep step);
    void fail(AttemptError error);
    void fail(AttemptFailure reason) { fail(AttemptError{reason, 0, {}}); }
    // diskFull when the work folder's disk is (nearly) full, else noWorkFolder.
    AttemptFailure workFolderFailure() const;
    void download();
    void verify();
    void extract();
    void install(const QString& newFolder);

    const Setup setup_;
    bool detached_ = false;
    QString workFolder_;
    QString package_;
};

} // namespace quorvel
