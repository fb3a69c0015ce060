/*
 * Implements Installer for systems other than Windows. Hashing and unpacking run on a worker
 * thread through QtConcurrent, and whenFinished delivers their results on the context's thread.
 * Installing is left to a POSIX sh script that this class supplies as text and launch starts
 * detached with /bin/sh. The script waits for this process to end, backs up the app folder, then
 * copies the new files in and test-runs the new executable with --version. On failure it restores
 * the backup, writes the reason to install.status and restarts the program.
 */
#include "update/nativeinstaller.h"

#include "update/unpack.h"

#include "async/whenfinished.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QtConcurrent/QtConcurrentRun>

#include <vector>

namespace quorvel {

StepResult NativeInstaller::sha256Now(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return StepResult::failure(in.errorString());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // A 1 MiB buffer keeps memory flat whatever the package size; chunks are hashed until read
    // returns 0.
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const qint64 n = in.read(buffer.data(), static_cast<qint64>(buffer.size()));
        // A read error yields failure instead of a digest of part of the file.
        if (n < 0)
            return StepResult::failure(in.errorString());
        if (n == 0)
            break;
        hash.addData(QByteArrayView(buffer.data(), n));
    }
    // toHex gives 64 lower-case hexadecimal digits for a SHA-256 digest.
    return StepResult::success(QString::fromLatin1(hash.result().toHex()));
}

void NativeInstaller::sha256(const QString& file, QObject* context, StepCallback done)
{
    // file is captured by value because the lambda runs on another thread after this call returns.
    whenFinished(context, QtConcurrent::run([file] { return sha256Now(file); }), std::move(done));
}

void NativeInstaller::unpack(const QString& archive, const QString& folder, QObject* context, StepCallback done)
{
    whenFinished(context, QtConcurrent::run([archive, folder] {
                     // unpackZip signals success with an empty error text.
                     const QString error = unpackZip(archive, folder);
                     return error.isEmpty() ? StepResult::success() : StepResult::failure(error);
                 }),
                 std::move(done));
}

QString NativeInstaller::scriptName() const
{
    return QStringLiteral("install.sh");
}

QByteArray NativeInstaller::scriptText() const
{
    // The arguments are pid, src, dst and exe, in the order launch passes them; the work folder is
    // the parent of src, with the backup inside it. The script waits at most 30 seconds while the
    // process exists and is not a zombie. Each failure goes through give_up, which records the
    // reason and still restarts exe. Failures after the backup first run roll_back, which deletes
    // entries that exist only in src and puts the backup back with place in restore mode.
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
        "# Puts every entry under the folder $1 into the folder $2. A file or link is copied beside its\n"
        "# place under a temporary name and renamed over it: a program still running from $2 keeps the\n"
        "# files it has open instead of seeing them rewritten. \"install\" stops where a file would replace\n"
        "# a folder or the other way round; \"restore\" replaces whatever differs and leaves equal files\n"
        "# alone, so that it only fails when a file really could not be put back.\n"
        "place() {\n"
        "  (cd -- \"$1\" && find . ! -name . -exec sh -c '\n"
        "    d=$1 mode=$2; shift 2\n"
        "    for p do\n"
        "      t=$d/${p#./}\n"
        "      if [ -d \"$p\" ] && [ ! -h \"$p\" ]; then\n"
        "        if [ \"$mode\" = install ]; then\n"
        "          [ -d \"$t\" ] && continue\n"
        "          if [ -e \"$t\" ] || [ -h \"$t\" ]; then echo \"cannot overwrite non-directory $t with a directory\" >&2; exit 1; fi\n"
        "        else\n"
        "          [ -d \"$t\" ] && [ ! -h \"$t\" ] && continue\n"
        "          rm -f -- \"$t\" || exit 1\n"
        "        fi\n"
        "        mkdir -- \"$t\" || exit 1\n"
        "        continue\n"
        "      fi\n"
        "      if [ \"$mode\" = restore ]; then\n"
        "        if [ -h \"$p\" ]; then\n"
        "          [ -h \"$t\" ] && [ \"$(readlink \"$p\")\" = \"$(readlink \"$t\")\" ] && continue\n"
        "        else\n"
        "          [ -f \"$t\" ] && [ ! -h \"$t\" ] && cmp -s \"$p\" \"$t\" && continue\n"
        "        fi\n"
        "        if [ -d \"$t\" ] && [ ! -h \"$t\" ]; then rm -rf -- \"$t\" || exit 1; fi\n"
        "      elif [ -d \"$t\" ] && [ ! -h \"$t\" ]; then\n"
        "        echo \"cannot overwrite directory $t with a non-directory\" >&2; exit 1\n"
        "      fi\n"
        "      rm -rf -- \"$t.qp-new\"\n"
        "      if [ \"$mode\" = restore ]; then cp -pP -- \"$p\" \"$t.qp-new\"; else cp -P -- \"$p\" \"$t.qp-new\"; fi &&\n"
        "        { [ ! -h \"$t\" ] || rm -f -- \"$t\"; } && mv -f -- \"$t.qp-new\" \"$t\" || { rm -rf -- \"$t.qp-new\"; exit 1; }\n"
        "    done' sh \"$2\" \"$3\" {} +)\n"
        "}\n"
        "# Rollback: what the package added goes, and every old file comes back.\n"
        "roll_back() {\n"
        "  reason=$1\n"
        "  (cd -- \"$src\" && find . -depth ! -name . -exec sh -c '\n"
        "    b=$1 d=$2; shift 2\n"
        "    for p do [ -e \"$b/$p\" ] || [ -h \"$b/$p\" ] || rm -rf -- \"$d/$p\"; done' sh \"$backup\" \"$dst\" {} +)\n"
        "  if place \"$backup\" \"$dst\" restore; then\n"
        "    echo \"$(date) restored $dst\"\n"
        "  else\n"
        "    reason=\"$reason; some old files could not be restored (see $work/install.log)\"\n"
        "  fi\n"
        "  give_up \"$reason\"\n"
        "}\n"
        "rm -rf -- \"$backup\" \"$work/install.status\"\n"
        "out=$(mkdir -p -- \"$backup\" 2>&1 && cp -pR -- \"$dst\"/. \"$backup\"/ 2>&1) || {\n"
        "  rc=$?; printf '%s\\n' \"$out\"\n"
        "  give_up \"the app folder could not be backed up ($(last $rc \"$out\"))\"\n"
        "}\n"
        "echo \"$(date) backed up $dst\"\n"
        "out=$(place \"$src\" \"$dst\" install 2>&1) || {\n"
        "  rc=$?; printf '%s\\n' \"$out\"\n"
        "  roll_back \"the new files could not be copied ($(last $rc \"$out\"))\"\n"
        "}\n"
        "echo \"$(date) copied\"\n"
        "# The backup goes only once the new program has shown that it starts.\n"
        "limit=; command -v timeout >/dev/null 2>&1 && limit=\"timeout 60\"\n"
        "out=$($limit \"$exe\" --version </dev/null 2>&1) || {\n"
        "  rc=$?; printf '%s\\n' \"$out\"\n"
        "  roll_back \"the new version could not be started ($(last $rc \"$out\"))\"\n"
        "}\n"
        "echo \"$(date) runs: $(printf '%s\\n' \"$out\" | head -n 1)\"\n"
        "rm -rf -- \"$backup\"\n"
        "start\n");
}

StepResult NativeInstaller::launch(const InstallLaunch& launch)
{
    QProcess process;
    process.setProgram(QStringLiteral("/bin/sh"));
    // The script path comes first, so the remaining four arguments become $1 to $4, matching the
    // script's pid=$1 src=$2 dst=$3 exe=$4 line.
    process.setArguments({launch.script, QString::number(launch.pid), launch.src, launch.dst, launch.exe});
    // The detached shell gets none of this process's streams; the script sends its own output to
    // install.log.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // startDetached returns once the shell has started and does not wait for it, so the script
    // keeps running after this process exits.
    if (!process.startDetached())
        return StepResult::failure(process.errorString());
    return StepResult::success();
}

} // namespace quorvel
