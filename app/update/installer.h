#pragma once
// The platform steps of an install attempt: digest, unpacking, the install script and its start.
// PowerShellInstaller (powershell.h) is the Windows form; NativeInstaller (nativeinstaller.h)
// does the same steps in-process and with a POSIX sh script elsewhere.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;

namespace quorvel {

// The outcome of one step: `value` on success, `message` (possibly empty) on failure.
struct StepResult {
    bool ok = false;
    QString value;
    QString message;

    static StepResult success(QString value = {}) { return {true, std::move(value), {}}; }
    static StepResult failure(QString message) { return {false, {}, std::move(message)}; }
};

using StepCallback = std::function<void(StepResult)>;

// What the install script is started with.
struct InstallLaunch {
    QString script;  // the script file in the work folder
    qint64 pid = 0;  // this process
    QString src;     // the unpacked package ("new" in the work folder)
    QString dst;     // the app folder
    QString exe;     // the running executable, fully resolved
};

class Installer {
public:
    virtual ~Installer() = default;

    // The SHA-256 digest of `file` as hexadecimal digits (any case, maybe surrounded by white
    // space). `done` runs on the thread of `context`, and not at all once `context` is gone.
    virtual void sha256(const QString& file, QObject* context, StepCallback done) = 0;

    // Unpacks the ZIP archive `archive` into the folder `folder` (created when missing).
    virtual void unpack(const QString& archive, const QString& folder, QObject* context, StepCallback done) = 0;

    // The install script's file name in the work folder, and its exact content.
    virtual QString scriptName() const = 0;
    virtual QByteArray scriptText() const = 0;

    // Starts the install script without waiting for it; returns once it has started.
    virtual StepResult launch(const InstallLaunch& launch) = 0;
};

} // namespace quorvel
