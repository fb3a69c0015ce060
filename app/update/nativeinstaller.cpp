#include "update/nativeinstaller.h"

#include "update/unpack.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFutureWatcher>
#include <QProcess>
#include <QtConcurrent/QtConcurrentRun>

#include <vector>

namespace quorvel {

namespace {

// Runs `work` on the global thread pool and hands its result to `done` on `context`'s thread.
template <typename Work>
void runOffThread(Work work, QObject* context, StepCallback done)
{
    auto* watcher = new QFutureWatcher<StepResult>(context);
    QObject::connect(watcher, &QFutureWatcher<StepResult>::finished, context, [watcher, done = std::move(done)] {
        const StepResult result = watcher->result();
        watcher->deleteLater();
        done(result);
    });
    watcher->setFuture(QtConcurrent::run(std::move(work)));
}

} // namespace

StepResult NativeInstaller::sha256Now(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return StepResult::failure(in.errorString());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const qint64 n = in.read(buffer.data(), static_cast<qint64>(buffer.size()));
        if (n < 0)
            return StepResult::failure(in.errorString());
        if (n == 0)
            break;
        hash.addData(QByteArrayView(buffer.data(), n));
    }
    return StepResult::success(QString::fromLatin1(hash.result().toHex()));
}

void NativeInstaller::sha256(const QString& file, QObject* context, StepCallback done)
{
    runOffThread([file] { return sha256Now(file); }, context, std::move(done));
}

void NativeInstaller::unpack(const QString& archive, const QString& folder, QObject* context, StepCallback done)
{
    runOffThread(
        [archive, folder] {
            const QString error = unpackZip(archive, folder);
            return error.isEmpty() ? StepResult::success() : StepResult::failure(error);
        },
        context, std::move(done));
}

QString NativeInstaller::scriptName() const
{
    return QStringLiteral("install.sh");
}

QByteArray NativeInstaller::scriptText() const
{
    return QByteArrayLiteral(
        "pid=$1 src=$2 dst=$3 exe=$4\n"
        "work=$(dirname -- \"$src\") backup=$(dirname -- \"$src\")/backup\n"
        "exec >>\"$work/install.log\" 2>&1\n"
        "# A file-size limit makes writes fail with an error instead of ending the shell.\n"
        "trap '' XFSZ\n"
        "echo \"$(date) installing $src into $dst\"\n"
        "alive() {\n"
        "  kill -0 \"$1\" 2>/dev/null || return 1\n"
        "  case $(sed 's/.*) //' \"/proc/$1/stat\" 2>/dev/null) in Z*|X*) return 1;; esac\n"
        "}\n"
        "end=$(( $(date +%s) + 30 ))\n"
        "while alive \"$pid\" && [ \"$(date +%s)\" -lt \"$end\" ]; do sleep 0.2 2>/dev/null || sleep 1; done\n"
        "start() {\n"
        "  if command -v setsid >/dev/null 2>&1; then\n"
        "    setsid \"$exe\" </dev/null >/dev/null 2>&1 &\n"
        "  else\n"
        "    nohup \"$exe\" </dev/null >/dev/null 2>&1 &\n"
        "  fi\n"
        "  echo \"$(date) started $exe\"\n"
        "}\n"
        "# The last line a failed command printed, or its exit status.\n"
        "last() { l=$(printf '%s\\n' \"$2\" | tail -n 1); printf '%s' \"${l:-exit status $1}\"; }\n"
        "give_up() {\n"
        "  printf '%s\\n' \"$1\" >\"$work/install.status\"\n"
        "  echo \"$(date) not installed: $1\"\n"
        "  start\n"
        "  exit 1\n"
        "}\n"
        "rm -rf -- \"$backup\" \"$work/install.status\"\n"
        "out=$(mkdir -p -- \"$backup\" 2>&1 && cp -pR -- \"$dst\"/. \"$backup\"/ 2>&1) || {\n"
        "  rc=$?; printf '%s\\n' \"$out\"\n"
        "  give_up \"the app folder could not be backed up ($(last $rc \"$out\"))\"\n"
        "}\n"
        "echo \"$(date) backed up $dst\"\n"
        "out=$(cp -R -- \"$src\"/. \"$dst\"/ 2>&1) || {\n"
        "  rc=$?; printf '%s\\n' \"$out\"\n"
        "  reason=\"the new files could not be copied ($(last $rc \"$out\"))\"\n"
        "  # Rollback: what the package added goes, and every old file comes back.\n"
        "  (cd -- \"$src\" && find . -depth ! -name . -exec sh -c '\n"
        "    b=$1 d=$2; shift 2\n"
        "    for p do [ -e \"$b/$p\" ] || [ -h \"$b/$p\" ] || rm -rf -- \"$d/$p\"; done' sh \"$backup\" \"$dst\" {} +)\n"
        "  if cp -pRf -- \"$backup\"/. \"$dst\"/; then\n"
        "    echo \"$(date) restored $dst\"\n"
        "  else\n"
        "    reason=\"$reason; some old files could not be restored (see $work/install.log)\"\n"
        "  fi\n"
        "  give_up \"$reason\"\n"
        "}\n"
        "echo \"$(date) copied\"\n"
        "rm -rf -- \"$backup\"\n"
        "start\n");
}

StepResult NativeInstaller::launch(const InstallLaunch& launch)
{
    QProcess process;
    process.setProgram(QStringLiteral("/bin/sh"));
    process.setArguments({launch.script, QString::number(launch.pid), launch.src, launch.dst, launch.exe});
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (!process.startDetached())
        return StepResult::failure(process.errorString());
    return StepResult::success();
}

} // namespace quorvel
