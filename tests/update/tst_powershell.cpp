// The Windows installer's command texts, script and argument list, and running a command through
// a stand-in for powershell.exe found on the search path.
#include "update/powershell.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace quorvel;

class PowerShellTest : public QObject {
    Q_OBJECT
private slots:
    void quote_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("plain") << QStringLiteral("C:\\Users\\Ann\\x.zip") << QStringLiteral("C:\\Users\\Ann\\x.zip");
        QTest::newRow("one quote") << QStringLiteral("C:\\Users\\O'Brien") << QStringLiteral("C:\\Users\\O''Brien");
        QTest::newRow("quotes together") << QStringLiteral("''") << QStringLiteral("''''");
        QTest::newRow("only quotes doubled") << QStringLiteral("$a `b \"c\" ;d")
                                             << QStringLiteral("$a `b \"c\" ;d");
        QTest::newRow("empty") << QString() << QString();
    }
    void quote()
    {
        QFETCH(QString, text);
        QFETCH(QString, quoted);
        QCOMPARE(powershell::quote(text), quoted);
    }

    void commands_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("expected");
        const QString work = QStringLiteral("C:\\Temp\\quorvel_path_updateAb'C1");
        QTest::newRow("hash") << powershell::hashCommand(work + QStringLiteral("\\update.zip"))
                              << QStringLiteral("(Get-FileHash -Algorithm SHA256 -LiteralPath "
                                                "'C:\\Temp\\quorvel_path_updateAb''C1\\update.zip').Hash");
        QTest::newRow("expand") << powershell::expandCommand(work + QStringLiteral("\\update.zip"),
                                                             work + QStringLiteral("\\new"))
                                << QStringLiteral("Expand-Archive -LiteralPath "
                                                  "'C:\\Temp\\quorvel_path_updateAb''C1\\update.zip' "
                                                  "-DestinationPath 'C:\\Temp\\quorvel_path_updateAb''C1\\new' -Force");
        QTest::newRow("a quote cannot end the literal")
            << powershell::hashCommand(QStringLiteral("x'); Remove-Item C:\\ -Recurse; ('"))
            << QStringLiteral("(Get-FileHash -Algorithm SHA256 -LiteralPath "
                              "'x''); Remove-Item C:\\ -Recurse; (''').Hash");
    }
    void commands()
    {
        QFETCH(QString, command);
        QFETCH(QString, expected);
        QCOMPARE(command, expected);
    }

    void commandArguments()
    {
        QCOMPARE(powershell::commandArguments(QStringLiteral("Get-Date")),
                 (QStringList{QStringLiteral("-NoProfile"), QStringLiteral("-Command"), QStringLiteral("Get-Date")}));
    }

    void installScriptIsExact()
    {
        const QByteArray script = powershell::installScript();
        QCOMPARE(script.size(), 307);
        QVERIFY(script.endsWith('\n'));
        const QList<QByteArray> lines = script.chopped(1).split('\n');
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines.at(0), QByteArray("param([int]$AppPid, [string]$Src, [string]$Dst, [string]$Exe)"));
        QCOMPARE(lines.at(1), QByteArray("Start-Transcript -Path (Join-Path (Split-Path $Src) 'install.log') | Out-Null"));
        QCOMPARE(lines.at(2), QByteArray("Wait-Process -Id $AppPid -Timeout 30 -ErrorAction SilentlyContinue"));
        QCOMPARE(lines.at(3), QByteArray("Copy-Item -Path (Join-Path $Src '*') -Destination $Dst -Recurse -Force"));
        QCOMPARE(lines.at(4), QByteArray("Start-Process -FilePath $Exe"));
        QVERIFY(!script.contains('\r'));
        QVERIFY(!script.startsWith("\xEF\xBB\xBF"));
        PowerShellInstaller installer;
        QCOMPARE(installer.scriptText(), script);
        QCOMPARE(installer.scriptName(), QStringLiteral("install.ps1"));
    }

    void installArguments()
    {
        InstallLaunch launch;
        launch.script = QStringLiteral("C:\\Temp\\w'1\\install.ps1");
        launch.pid = 4242;
        launch.src = QStringLiteral("C:\\Temp\\w'1\\new");
        launch.dst = QStringLiteral("C:\\Program Files (x86)\\Quorvel Path");
        launch.exe = QStringLiteral("C:\\Program Files (x86)\\Quorvel Path\\quorvel_path.exe");
        const QStringList expected{
            QStringLiteral("-NoProfile"), QStringLiteral("-ExecutionPolicy"), QStringLiteral("Bypass"),
            QStringLiteral("-WindowStyle"), QStringLiteral("Hidden"), QStringLiteral("-File"), launch.script,
            QStringLiteral("-AppPid"), QStringLiteral("4242"), QStringLiteral("-Src"), launch.src,
            QStringLiteral("-Dst"), launch.dst, QStringLiteral("-Exe"), launch.exe,
        };
        const QStringList args = powershell::installArguments(launch);
        QCOMPARE(args.size(), 15);
        // Passed as arguments: no quoting of their own, whatever the paths hold.
        QCOMPARE(args, expected);
    }

    // `run` against a stand-in powershell.exe that echoes its arguments and exits as told.
    void run_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("text");
        QTest::newRow("output untrimmed")
            << QByteArray("printf '  %s|%s|%s\\n' \"$1\" \"$2\" \"$3\"\n") << true
            << QStringLiteral("  -NoProfile|-Command|(Get-FileHash -Algorithm SHA256 -LiteralPath 'a''b').Hash\n");
        QTest::newRow("error output trimmed") << QByteArray("echo out; printf '\\n  bad thing \\n' >&2; exit 1\n")
                                              << false << QStringLiteral("bad thing");
        QTest::newRow("no error output") << QByteArray("exit 3\n") << false << QString();
    }
    void run()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        QFETCH(QString, text);
        QTemporaryDir bin;
        QVERIFY(bin.isValid());
        QFile fake(bin.filePath(QStringLiteral("powershell.exe")));
        QVERIFY(fake.open(QIODevice::WriteOnly));
        fake.write("#!/bin/sh\n" + body);
        fake.close();
        fake.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QByteArray oldPath = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin.path()) + ':' + oldPath);

        std::optional<StepResult> result;
        QObject context;
        PowerShellInstaller::run(powershell::hashCommand(QStringLiteral("a'b")), &context,
                                 [&](StepResult r) { result = r; });
        QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 10000);
        qputenv("PATH", oldPath);
        QCOMPARE(result->ok, ok);
        QCOMPARE(ok ? result->value : result->message, text);
    }

    void runWithoutPowerShellFails()
    {
        const QByteArray oldPath = qgetenv("PATH");
        QTemporaryDir empty;
        qputenv("PATH", QFile::encodeName(empty.path()));
        std::optional<StepResult> result;
        QObject context;
        PowerShellInstaller::run(QStringLiteral("Get-Date"), &context, [&](StepResult r) { result = r; });
        QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 10000);
        qputenv("PATH", oldPath);
        QVERIFY(!result->ok);
        QVERIFY(!result->message.isEmpty());
    }
};

QTEST_GUILESS_MAIN(PowerShellTest)
#include "tst_powershell.moc"
