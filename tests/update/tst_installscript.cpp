// The POSIX install script, run for real: it waits for the program to end, copies the unpacked
// package over the app folder, starts the program again and keeps a transcript.
#include "update/nativeinstaller.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include "testfiles.h"

using namespace quorvel;

namespace {

// Every entry under `root` with its content: files by their bytes and mode, folders and links
// marked as such. The marker the started program writes is left out.
QMap<QString, QByteArray> snapshot(const QString& root)
{
    QMap<QString, QByteArray> entries;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        const QString rel = QDir(root).relativeFilePath(path);
        if (rel == QLatin1String("started"))
            continue;
        if (info.isSymLink())
            entries.insert(rel, "-> " + QFile::encodeName(info.symLinkTarget()));
        else if (info.isDir())
            entries.insert(rel, "<folder>");
        else
            entries.insert(rel, QByteArray::number(int(info.permissions()), 16) + ' ' + read(path));
    }
    return entries;
}

// A process id that is no longer in use.
qint64 goneProcess()
{
    QProcess gone;
    gone.start(QStringLiteral("true"), {});
    gone.waitForStarted();
    const qint64 pid = gone.processId();
    gone.waitForFinished();
    return pid;
}

} // namespace

using Tree = QMap<QString, QByteArray>;

class InstallScriptTest : public QObject {
    Q_OBJECT
private slots:
    void replacesTheFilesAndRestarts()
    {
        QTemporaryDir root;
        // Paths the shell must not interpret: quotes, spaces, a command substitution.
        const QString work = root.filePath(QStringLiteral("quorvel_path_update 'w' $(touch pwned)"));
        const QString src = work + QStringLiteral("/new");
        const QString dst = root.filePath(QStringLiteral("Ann's app `touch pwned2`"));
        const QString exe = dst + QStringLiteral("/quorvel_path");
        const QByteArray newExe = "#!/bin/sh\n[ \"$1\" = --version ] && { echo 1.0.2; exit 0; }\n"
                                  "echo \"started $#\" > \"$(dirname \"$0\")/started\"\n";
        QVERIFY(write(src + QStringLiteral("/quorvel_path"), newExe, true));
        QVERIFY(write(src + QStringLiteral("/data/qml/module.so"), "new module"));
        QVERIFY(write(src + QStringLiteral("/data/it's $HOME.txt"), "odd name"));
        QVERIFY(write(src + QStringLiteral("/-n"), "a name like an option"));
        QVERIFY(write(exe, "#!/bin/sh\nexit 0\n", true));
        QVERIFY(write(dst + QStringLiteral("/data/qml/module.so"), "old module"));
        QVERIFY(write(dst + QStringLiteral("/data/assets/kept.json"), "kept"));

        // A program still running from the folder reads its files through what it opened: a
        // second name for the old module stands for that and must keep the old bytes.
        const QString held = root.filePath(QStringLiteral("held-module.so"));
        QCOMPARE(::link(QFile::encodeName(dst + QStringLiteral("/data/qml/module.so")).constData(),
                        QFile::encodeName(held).constData()), 0);

        NativeInstaller installer;
        const QString script = work + QLatin1Char('/') + installer.scriptName();
        QVERIFY(write(script, installer.scriptText()));

        // Stands in for the running program.
        QProcess program;
        program.start(QStringLiteral("sleep"), {QStringLiteral("1.5")});
        QVERIFY(program.waitForStarted());

        const StepResult started = installer.launch({script, program.processId(), src, dst, exe});
        QVERIFY2(started.ok, qPrintable(started.message));

        // Nothing is copied while the program runs.
        QTest::qWait(500);
        QCOMPARE(program.state(), QProcess::Running);
        QCOMPARE(read(dst + QStringLiteral("/data/qml/module.so")), QByteArray("old module"));

        QVERIFY(program.waitForFinished(5000));
        QTRY_COMPARE_WITH_TIMEOUT(read(dst + QStringLiteral("/started")), QByteArray("started 0\n"), 10000);
        QCOMPARE(read(exe), newExe);
        QCOMPARE(read(dst + QStringLiteral("/data/qml/module.so")), QByteArray("new module"));
        QCOMPARE(read(dst + QStringLiteral("/data/it's $HOME.txt")), QByteArray("odd name"));
        QCOMPARE(read(dst + QStringLiteral("/-n")), QByteArray("a name like an option"));
        QCOMPARE(read(dst + QStringLiteral("/data/assets/kept.json")), QByteArray("kept"));
        QVERIFY(QFileInfo(exe).isExecutable());

        QCOMPARE(read(held), QByteArray("old module"));
        const QByteArray log = read(work + QStringLiteral("/install.log"));
        QVERIFY2(log.contains("copied") && log.contains("runs: 1.0.2") && log.contains("started"), log.constData());
        QVERIFY(QDir(dst).entryList({QStringLiteral("*.qp-new")}, QDir::AllEntries | QDir::Hidden).isEmpty());
        // A complete install leaves no status and no backup.
        QVERIFY(!QFile::exists(work + QStringLiteral("/install.status")));
        QVERIFY(!QFile::exists(work + QStringLiteral("/backup")));
        // Nothing in the paths ran as a command.
        for (const QString& where : {root.path(), QDir::currentPath(), work, dst}) {
            QVERIFY(!QFile::exists(where + QStringLiteral("/pwned")));
            QVERIFY(!QFile::exists(where + QStringLiteral("/pwned2")));
        }
    }

    void programAlreadyGone()
    {
        QTemporaryDir root;
        const QString src = root.filePath(QStringLiteral("w/new"));
        const QString dst = root.filePath(QStringLiteral("app"));
        QVERIFY(write(src + QStringLiteral("/quorvel_path"),
                      "#!/bin/sh\ntouch \"$(dirname \"$0\")/started\"\n", true));
        QVERIFY(QDir().mkpath(dst));
        NativeInstaller installer;
        const QString script = root.filePath(QStringLiteral("w/install.sh"));
        QVERIFY(write(script, installer.scriptText()));

        QProcess gone;
        gone.start(QStringLiteral("true"), {});
        QVERIFY(gone.waitForStarted());
        const qint64 pid = gone.processId();
        QVERIFY(gone.waitForFinished());
        QElapsedTimer clock;
        clock.start();
        QVERIFY(installer.launch({script, pid, src, dst, dst + QStringLiteral("/quorvel_path")}).ok);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dst + QStringLiteral("/started")), 10000);
        QVERIFY(clock.elapsed() < 10000);
    }

    // The backup, the copy or the new program's first run fails: the old installation comes back
    // byte for byte, the old program is started (never the half-new one), and the status file and
    // the transcript name the reason, which speaks of old files only when one is really missing.
    void failedCopyRollsBack_data()
    {
        QTest::addColumn<Tree>("package");  // relative path: content ("/" ends a folder)
        QTest::addColumn<int>("fileSizeBlocks");  // a file-size limit in 512-byte blocks, 0: none
        QTest::addColumn<QByteArray>("reason");   // how the status begins
        QTest::addColumn<QByteArray>("detail");   // what failed, within it
        QTest::addColumn<bool>("bigOldFile");     // a file of the old installation over the limit
        QTest::addColumn<bool>("readOnlyAssets"); // data/assets may not be written (run as another user when root)
        const QByteArray newExe = "#!/bin/sh\necho new > \"$(dirname \"$0\")/started\"\n";
        QTest::newRow("file-size limit")
            << Tree{{QStringLiteral("quorvel_path"), newExe},
                    {QStringLiteral("aaa-added/new.txt"), "added"},
                    {QStringLiteral("data/qml/module.so"), QByteArray(1 << 20, 'N')},
                    {QStringLiteral("data/zz-added.txt"), "added"}}
            << 256 << QByteArray("the new files could not be copied (cp: ") << QByteArray("File too large)")
            << false << false;
        // The backup itself fails: nothing of the app folder is touched.
        QTest::newRow("backup fails")
            << Tree{{QStringLiteral("quorvel_path"), newExe}}
            << 256 << QByteArray("the app folder could not be backed up (cp: ") << QByteArray("big.bin': File too large)")
            << true << false;
        QTest::newRow("file where a folder is")
            << Tree{{QStringLiteral("quorvel_path"), newExe},
                    {QStringLiteral("aaa-added.txt"), "added"},
                    {QStringLiteral("data/qml"), "a file now"},
                    {QStringLiteral("data/zz-added/x"), "added"}}
            << 0 << QByteArray("the new files could not be copied (") << QByteArray("cannot overwrite directory")
            << false << false;
        QTest::newRow("folder where a file is")
            << Tree{{QStringLiteral("quorvel_path"), newExe},
                    {QStringLiteral("data/assets/kept.json/inner.json"), "a folder now"},
                    {QStringLiteral("data/qml/module.so"), "new module"}}
            << 0 << QByteArray("the new files could not be copied (") << QByteArray("cannot overwrite non-directory")
            << false << false;
        // Everything is copied, but the new program cannot start (a library missing).
        QTest::newRow("new program exits 127")
            << Tree{{QStringLiteral("quorvel_path"),
                     "#!/bin/sh\n[ \"$1\" = --version ] && { echo 'quorvel_path: error while loading shared libraries: "
                     "libQt6Quick.so.6' >&2; exit 127; }\necho new > \"$(dirname \"$0\")/started\"\n"},
                    {QStringLiteral("aaa-added.txt"), "added"},
                    {QStringLiteral("-n"), "new"},
                    {QStringLiteral("data/qml/module.so"), "new module"}}
            << 0 << QByteArray("the new version could not be started (")
            << QByteArray("error while loading shared libraries: libQt6Quick.so.6)") << false << false;
        // A folder that may not be written stops the copy; its old files are all still there, so
        // the rollback has nothing to rewrite in it and succeeds.
        QTest::newRow("read-only folder")
            << Tree{{QStringLiteral("quorvel_path"), newExe},
                    {QStringLiteral("data/assets/kept.json"), "new kept"},
                    {QStringLiteral("data/qml/module.so"), "new module"}}
            << 0 << QByteArray("the new files could not be copied (") << QByteArray("Permission denied)")
            << false << true;
    }
    void failedCopyRollsBack()
    {
        QFETCH(Tree, package);
        QFETCH(int, fileSizeBlocks);
        QFETCH(QByteArray, reason);
        QFETCH(QByteArray, detail);
        QFETCH(bool, bigOldFile);
        QFETCH(bool, readOnlyAssets);
        QTemporaryDir root;
        const QString work = root.filePath(QStringLiteral("quorvel_path_update1"));
        const QString src = work + QStringLiteral("/new");
        const QString dst = root.filePath(QStringLiteral("app"));
        const QString exe = dst + QStringLiteral("/quorvel_path");
        for (auto it = package.cbegin(); it != package.cend(); ++it)
            QVERIFY(write(src + QLatin1Char('/') + it.key(), it.value(), it.key() == QLatin1String("quorvel_path")));
        QVERIFY(write(exe, "#!/bin/sh\necho \"old $#\" > \"$(dirname \"$0\")/started\"\n", true));
        QVERIFY(write(dst + QStringLiteral("/data/qml/module.so"), "old module"));
        QVERIFY(write(dst + QStringLiteral("/data/assets/kept.json"), "kept"));
        QVERIFY(QFile::link(QStringLiteral("qml/module.so"), dst + QStringLiteral("/data/module-link")));
        QVERIFY(write(dst + QStringLiteral("/-n"), "a name like an option"));
        if (bigOldFile)
            QVERIFY(write(dst + QStringLiteral("/data/big.bin"), QByteArray(1 << 20, 'B')));
        // Root writes anywhere: the script then runs as the unprivileged user that owns the files.
        QStringList asUser;
        if (readOnlyAssets) {
            if (::geteuid() == 0) {
                if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
                    QSKIP("running as root without setpriv");
                QCOMPARE(QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("65534:65534"),
                                                                     root.path()}), 0);
                QVERIFY(QFile::setPermissions(root.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                               | QFile::ReadOther | QFile::ExeOther));
                asUser = {QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                          QStringLiteral("--clear-groups")};
            }
            QVERIFY(QFile::setPermissions(dst + QStringLiteral("/data/assets"),
                                          QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
        }
        const QMap<QString, QByteArray> before = snapshot(dst);

        NativeInstaller installer;
        const QString script = work + QLatin1Char('/') + installer.scriptName();
        QVERIFY(write(script, installer.scriptText()));
        // As the installer starts it, under the limit.
        QStringList command = asUser;
        command << QStringLiteral("/bin/sh") << QStringLiteral("-c")
                << QStringLiteral("[ %1 -eq 0 ] || ulimit -f %1; exec /bin/sh \"$0\" \"$@\"").arg(fileSizeBlocks)
                << script << QString::number(goneProcess()) << src << dst << exe;
        QProcess sh;
        sh.start(command.takeFirst(), command);
        QVERIFY(sh.waitForFinished(30000));

        QTRY_COMPARE_WITH_TIMEOUT(read(dst + QStringLiteral("/started")), QByteArray("old 0\n"), 10000);
        QCOMPARE(snapshot(dst), before);
        const QByteArray status = read(work + QStringLiteral("/install.status"));
        QVERIFY2(status.startsWith(reason) && status.contains(detail), status.constData());
        QVERIFY(status.endsWith(")\n") && status.count('\n') == 1);
        const QByteArray log = read(work + QStringLiteral("/install.log"));
        QVERIFY2(log.contains("not installed: " + status.chopped(1)), log.constData());
        QCOMPARE(log.contains("restored"), !bigOldFile);
        QVERIFY(!status.contains("could not be restored"));
        // The backup goes only after a complete install.
        QVERIFY(QFileInfo::exists(work + QStringLiteral("/backup")));
    }
};

QTEST_GUILESS_MAIN(InstallScriptTest)
#include "tst_installscript.moc"
