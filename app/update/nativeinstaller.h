#pragma once
// The installer outside Windows: the digest and the unpacking in-process on worker threads, and
// a POSIX sh script for the hand-over.
#include "update/installer.h"

namespace quorvel {

class NativeInstaller : public Installer {
public:
    // Runs off the calling thread; `done` comes back on the thread of `context`.
    void sha256(const QString& file, QObject* context, StepCallback done) override;
    void unpack(const QString& archive, const QString& folder, QObject* context, StepCallback done) override;

    // install.sh, started as: sh install.sh <pid> <src> <dst> <exe>. It appends everything it
    // prints to install.log beside <src>, waits at most 30 seconds for <pid> to end, backs up
    // <dst> into "backup" beside <src>, puts everything in <src> into <dst> (each file copied
    // under a temporary name and renamed into place, never rewritten in place), runs
    // "<exe> --version" and, when that succeeds, drops the backup and starts <exe> in a session
    // of its own. When the backup, the copy or that run fails, it removes what the package added,
    // puts back every old file that differs, writes the reason on one line to install.status
    // beside <src> and starts the old <exe>; the reason says that old files are missing only when
    // one really could not be put back. The four values arrive as arguments and are never part of
    // the script's text.
    QString scriptName() const override;
    QByteArray scriptText() const override;

    // Starts /bin/sh with the script and the four values as its arguments, detached.
    StepResult launch(const InstallLaunch& launch) override;

    // The digest of `file` read in blocks; fails with the reason when it cannot be read.
    static StepResult sha256Now(const QString& file);
};

} // namespace quorvel
