// The Windows installer's command texts, script and argument list, and running a command through
// a stand-in for powershell.exe found on the search path.
#include "update/powershell.h"
#include "update/workfolders.h"

#include "testfiles.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace quorvel;

class PowerShellTest : public QObject {
    Q_OBJECT
private slots:
    // Each row pairs an input with the text quote() must return. Only apostrophe characters
    // change: dollar signs, backticks, double quotes and semicolons pass through, because a
    // single-quoted PowerShell literal gives them no meaning.
    void quote_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("plain") << QStringLiteral("C:\\Users\\Ann\\x.zip") << QStringLiteral("C:\\Users\\Ann\\x.zip");
        QTest::newRow("one quote") << QStringLiteral("C:\\Users\\O'Brien") << QStringLiteral("C:\\Users\\O''Brien");
        // Two quotes in a row become four. Each quote is doubled on its own, so doubling works per
        // character, not per run.
        QTest::newRow("quotes together") << QStringLiteral("''") << QStringLiteral("''''");
        QTest::newRow("only quotes doubled") << QStringLiteral("$a `b \"c\" ;d")
                                             << QStringLiteral("$a `b \"c\" ;d");
        // Empty input gives empty output with no quotes added. quote() returns only the literal's
        // body, and the command builders below add the surrounding single quotes themselves.
        QTest::newRow("empty") << QString() << QString();
        // PowerShell also ends a single-quoted literal at U+2018 to U+201B; each is doubled with
        // itself, which keeps the character.
        QTest::newRow("typographic apostrophe") << QString::fromUtf8("C:\\Users\\O\u2019Brien")
                                                << QString::fromUtf8("C:\\Users\\O\u2019\u2019Brien");
        // U+201C is a typographic double quote and is left single. Only the four single-quote
        // forms, U+2018 to U+201B, are doubled.
        QTest::newRow("U+2018 to U+201B") << QString::fromUtf8("a\u2018b\u2019c\u201Ad\u201Be\u201Cf")
                                          << QString::fromUtf8("a\u2018\u2018b\u2019\u2019c\u201A\u201Ad\u201B\u201Be\u201Cf");
        // An ASCII quote followed by U+2019 gives four characters. Each character is doubled with
        // its own kind, never paired with the other.
        QTest::newRow("mixed quotes together") << QString::fromUtf8("'\u2019") << QString::fromUtf8("''\u2019\u2019");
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
        // The work folder holds an apostrophe, so every command built from it must show the
        // doubled quote inside its path.
        const QString work = QStringLiteral("C:\\Temp\\quorvel_path_updateAb'C1");
        // The path is doubled, wrapped in single quotes and given to -LiteralPath, so brackets or
        // wildcards in it are not expanded. Taking .Hash keeps only the digest text from the
        // Get-FileHash result.
        QTest::newRow("hash") << powershell::hashCommand(work + QStringLiteral("\\update.zip"))
                              << QStringLiteral("(Get-FileHash -Algorithm SHA256 -LiteralPath "
                                                "'C:\\Temp\\quorvel_path_updateAb''C1\\update.zip').Hash");
        // The archive and the destination are quoted the same way. -Force lets Expand-Archive
        // overwrite files that already exist in the destination.
        QTest::newRow("expand") << powershell::expandCommand(work + QStringLiteral("\\update.zip"),
                                                             work + QStringLiteral("\\new"))
                                << QStringLiteral("Expand-Archive -LiteralPath "
                                                  "'C:\\Temp\\quorvel_path_updateAb''C1\\update.zip' "
                                                  "-DestinationPath 'C:\\Temp\\quorvel_path_updateAb''C1\\new' -Force");
        // This path tries to close the literal and run a second command. Because every quote is
        // doubled, the whole text, semicolons included, stays one string argument to -LiteralPath.
        QTest::newRow("a quote cannot end the literal")
            << powershell::hashCommand(QStringLiteral("x'); Remove-Item C:\\ -Recurse; ('"))
            << QStringLiteral("(Get-FileHash -Algorithm SHA256 -LiteralPath "
                              "'x''); Remove-Item C:\\ -Recurse; (''').Hash");
        // This is the same case with U+2019, which PowerShell also takes as a closing quote. The
        // brackets in the destination pass through unchanged, since quoting touches only quote
        // characters.
        QTest::newRow("nor a typographic one")
            << powershell::expandCommand(QString::fromUtf8("C:\\Users\\O\u2019Brien\\x\u2019); calc; (\u2019.zip"),
                                         QStringLiteral("C:\\[x]\\new"))
            << QString::fromUtf8("Expand-Archive -LiteralPath 'C:\\Users\\O\u2019\u2019Brien\\x\u2019\u2019); calc; "
                                 "(\u2019\u2019.zip' -DestinationPath 'C:\\[x]\\new' -Force");
    }
    void commands()
    {
        QFETCH(QString, command);
        QFETCH(QString, expected);
        QCOMPARE(command, expected);
    }

    void commandArguments()
    {
        // The whole command follows -NoProfile and -Command as a single list element, with nothing
        // added around it.
        QCOMPARE(powershell::commandArguments(QStringLiteral("Get-Date")),
                 (QStringList{QStringLiteral("-NoProfile"), QStringLiteral("-Command"), QStringLiteral("Get-Date")}));
    }

    // What the install script must do, in order; the exact text lives in powershell.cpp only.
    void installScriptProperties()
    {
        // The script is matched against fixed fragments rather than compared whole. Its wording
        // can change, as long as these steps keep their order.
        const QByteArray script = powershell::installScript();
        // The parameters installArguments() passes, by name.
        QVERIFY(script.startsWith("param([int]$AppPid, [string]$Src, [string]$Dst, [string]$Exe)\n"));
        // The steps in their order: wait for this program to end, keep a backup, copy the new
        // files, start the new program with --version, and only then drop the backup; the app
        // is started at the very end whatever happened.
        const QList<QByteArray> order{
            "Start-Transcript -LiteralPath ([IO.Path]::Combine($Work, 'install.log'))",
            "Wait-Process -Id $AppPid",
            "Copy-Item -LiteralPath $Dst -Destination $Backup",
            "Put-Tree $Src $Dst",
            "$Info.Arguments = '--version'",
            "Put-Tree $Backup $Dst -Restore",
            "'install.status'",
            "if ($Step -eq 'done') { Remove-Item -LiteralPath $Backup",
            "[void][Diagnostics.Process]::Start($Exe)\n",
        };
        // Each search starts where the previous fragment ended. A step that appears earlier in the
        // text than the step before it is therefore not found, and QVERIFY2 prints that fragment.
        qsizetype at = 0;
        for (const QByteArray& step : order) {
            const qsizetype found = script.indexOf(step, at);
            QVERIFY2(found >= 0, step.constData());
            at = found + step.size();
        }
        // Starting $Exe must be the script's final line, so no statement comes after it.
        QVERIFY(script.endsWith("[void][Diagnostics.Process]::Start($Exe)\n"));
        // The transcript and status file are the ones the next check reads (workfolders.h).
        QVERIFY(script.contains(QByteArray("'") + kInstallLogFile + "'"));
        QVERIFY(script.contains(QByteArray("'") + kInstallStatusFile + "'"));
        // Every failure reason names its step, for the learner's message.
        for (const char* reason : {"the app folder could not be backed up", "the new files could not be copied",
                                   "the new version could not be started"})
            QVERIFY2(script.contains(reason), reason);
        QVERIFY(!script.startsWith("\xEF\xBB\xBF"));
        // No path is read as a wildcard pattern: -Path, Join-Path and Split-Path are not used.
        QVERIFY(!script.contains(" -Path ") && !script.contains("Join-Path") && !script.contains("Split-Path"));
        // The installer writes exactly installScript()'s bytes as install.ps1. That is the file
        // name the -File argument points at in the launch example below.
        PowerShellInstaller installer;
        QCOMPARE(installer.scriptText(), script);
        QCOMPARE(installer.scriptName(), QStringLiteral("install.ps1"));
    }

    void installArguments()
    {
        // The paths hold an apostrophe, spaces and parentheses, to show that installArguments
        // passes them on untouched.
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
        // 15 = seven launch elements (five options, Bypass and Hidden, and the script path after
        // -File) plus four named parameters, each followed by its value. The pid 4242 goes in as
        // decimal text.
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
        // The script prints its first three arguments between bars, after two spaces and before a
        // newline. Since this row succeeds, the comparison is on value, which must keep those
        // spaces and the newline. It also shows the hash command arrives as one argument with its
        // doubled quote.
        QTest::newRow("output untrimmed")
            << QByteArray("printf '  %s|%s|%s\\n' \"$1\" \"$2\" \"$3\"\n") << true
            << QStringLiteral("  -NoProfile|-Command|(Get-FileHash -Algorithm SHA256 -LiteralPath 'a''b').Hash\n");
        // The exit code is 1 and both streams have text. The message comes from standard error
        // alone, trimmed of its blank line and spaces, and the "out" line is dropped.
        QTest::newRow("error output trimmed") << QByteArray("echo out; printf '\\n  bad thing \\n' >&2; exit 1\n")
                                              << false << QStringLiteral("bad thing");
        // A nonzero exit with nothing on standard error fails with an empty message.
        QTest::newRow("no error output") << QByteArray("exit 3\n") << false << QString();
    }
    void run()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        QFETCH(QString, text);
        QTemporaryDir bin;
        QVERIFY(bin.isValid());
        QVERIFY(write(bin.filePath(QStringLiteral("powershell.exe")), "#!/bin/sh\n" + body, true));
        // The temporary folder goes ahead of the existing search path, so run() starts the script
        // above as powershell.exe.
        const ScopedPath path(ScopedPath::before(bin.path()));

        std::optional<StepResult> result;
        QObject context;
        // The result arrives through the callback, not the return value. QTRY_VERIFY_WITH_TIMEOUT
        // processes events for up to 10000 ms until the callback has stored it.
        PowerShellInstaller::run(powershell::hashCommand(QStringLiteral("a'b")), &context,
                                 [&](StepResult r) { result = r; });
        QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 10000);
        QCOMPARE(result->ok, ok);
        // Success puts the output in value and failure puts the error text in message. The row's
        // text is checked against whichever one applies.
        QCOMPARE(ok ? result->value : result->message, text);
    }

    void runWithoutPowerShellFails()
    {
        QTemporaryDir empty;
        // Unlike before(), the search path here is only the empty folder, so no powershell.exe can
        // be found. run() must still call back, with ok false and a message that is not empty.
        const ScopedPath path(QFile::encodeName(empty.path()));
        std::optional<StepResult> result;
        QObject context;
        PowerShellInstaller::run(QStringLiteral("Get-Date"), &context, [&](StepResult r) { result = r; });
        QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 10000);
        QVERIFY(!result->ok);
        QVERIFY(!result->message.isEmpty());
    }
};

QTEST_GUILESS_MAIN(PowerShellTest)
#include "tst_powershell.moc"
