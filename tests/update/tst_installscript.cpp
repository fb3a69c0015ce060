// The POSIX install script, run for real: it waits for the program to end, copies the unpacked
// package over the app folder, starts the program again and keeps a transcript.
#include "update/nativeinstaller.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "testfiles.h"

using namespace quorvel;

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
        const QByteArray newExe = "#!/bin/sh\necho \"started $#\" > \"$(dirname \"$0\")/started\"\n";
        QVERIFY(write(src + QStringLiteral("/quorvel_path"), newExe, true));
        QVERIFY(write(src + QStringLiteral("/data/qml/module.so"), "new module"));
        QVERIFY(write(src + QStringLiteral("/data/it's $HOME.txt"), "odd name"));
        QVERIFY(write(exe, "#!/bin/sh\nexit 0\n", true));
        QVERIFY(write(dst + QStringLiteral("/data/qml/module.so"), "old module"));
        QVERIFY(write(dst + QStringLiteral("/data/assets/kept.json"), "kept"));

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
        QCOMPARE(read(dst + QStringLiteral("/data/assets/kept.json")), QByteArray("kept"));
        QVERIFY(QFileInfo(exe).isExecutable());

        const QByteArray log = read(work + QStringLiteral("/install.log"));
        QVERIFY2(log.contains("copied") && log.contains("started"), log.constData());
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
};

QTEST_GUILESS_MAIN(InstallScriptTest)
#include "tst_installscript.moc"
