// The Windows installer's command texts, script and argument list, and running a command through
// a stand-in for powershell.exe found on the search path.
#include "update/powershell.h"

#include "testfiles.h"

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
        // PowerShell also ends a single-quoted literal at U+2018 to U+201B; each is doubled with
        // itself, which keeps the character.
        QTest::newRow("typographic apostrophe") << QString::fromUtf8("C:\\Users\\O\u2019Brien")
                                                << QString::fromUtf8("C:\\Users\\O\u2019\u2019Brien");
        QTest::newRow("U+2018 to U+201B") << QString::fromUtf8("a\u2018b\u2019c\u201Ad\u201Be\u201Cf")
                                          << QString::fromUtf8("a\u2018\u2018b\u2019\u2019c\u201A\u201Ad\u201B\u201Be\u201Cf");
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
        QCOMPARE(powershell::commandArguments(QStringLiteral("Get-Date")),
                 (QStringList{QStringLiteral("-NoProfile"), QStringLiteral("-Command"), QStringLiteral("Get-Date")}));
    }

    void installScriptIsExact()
    {
        const QByteArray script = powershell::installScript();
        const QByteArray expected =
            "param([int]$AppPid, [string]$Src, [string]$Dst, [string]$Exe)\n"
            "$Work = [IO.Path]::GetDirectoryName($Src)\n"
            "$Backup = [IO.Path]::Combine($Work, 'backup')\n"
            "Start-Transcript -LiteralPath ([IO.Path]::Combine($Work, 'install.log')) | Out-Null\n"
            "Wait-Process -Id $AppPid -Timeout 30 -ErrorAction SilentlyContinue\n"
            "$ErrorActionPreference = 'Stop'\n"
            "# Puts everything under $From into $To: each file is copied beside its place under a temporary\n"
            "# name and renamed over it, never rewritten in place. -Restore leaves files equal to the old one\n"
            "# alone and replaces whatever stands in the way; without it, a file never replaces a folder.\n"
            "function Put-Tree([string]$From, [string]$To, [switch]$Restore) {\n"
            "  $Root = (Get-Item -LiteralPath $From).FullName\n"
            "  Get-ChildItem -LiteralPath $From -Recurse -Force | ForEach-Object {\n"
            "    $T = $To + $_.FullName.Substring($Root.Length)\n"
            "    if ($_.PSIsContainer) {\n"
            "      if (Test-Path -LiteralPath $T -PathType Container) { return }\n"
            "      if (Test-Path -LiteralPath $T) {\n"
            "        if (-not $Restore) { throw \"cannot overwrite the file $T with a folder\" }\n"
            "        Remove-Item -LiteralPath $T -Force\n"
            "      }\n"
            "      [void][IO.Directory]::CreateDirectory($T)\n"
            "      return\n"
            "    }\n"
            "    if (Test-Path -LiteralPath $T -PathType Container) {\n"
            "      if (-not $Restore) { throw \"cannot overwrite the folder $T with a file\" }\n"
            "      Remove-Item -LiteralPath $T -Recurse -Force\n"
            "    } elseif ($Restore -and (Test-Path -LiteralPath $T) -and\n"
            "              (Get-FileHash -LiteralPath $T).Hash -eq (Get-FileHash -LiteralPath $_.FullName).Hash) {\n"
            "      return\n"
            "    }\n"
            "    $New = $T + '.qp-new'\n"
            "    try {\n"
            "      Copy-Item -LiteralPath $_.FullName -Destination $New -Force\n"
            "      Move-Item -LiteralPath $New -Destination $T -Force\n"
            "    } catch {\n"
            "      Remove-Item -LiteralPath $New -Force -ErrorAction SilentlyContinue\n"
            "      throw\n"
            "    }\n"
            "  }\n"
            "}\n"
            "$Step = 'backup'\n"
            "try {\n"
            "  Copy-Item -LiteralPath $Dst -Destination $Backup -Recurse -Force\n"
            "  $Step = 'copy'\n"
            "  Put-Tree $Src $Dst\n"
            "  # The backup goes only once the new program has shown that it starts.\n"
            "  $Step = 'check'\n"
            "  $Info = New-Object Diagnostics.ProcessStartInfo\n"
            "  $Info.FileName = $Exe\n"
            "  $Info.Arguments = '--version'\n"
            "  $Info.UseShellExecute = $false\n"
            "  $Info.CreateNoWindow = $true\n"
            "  $Check = [Diagnostics.Process]::Start($Info)\n"
            "  if (-not $Check.WaitForExit(60000)) {\n"
            "    try { $Check.Kill() } catch { }\n"
            "    throw 'no answer within 60 seconds'\n"
            "  }\n"
            "  if ($Check.ExitCode -ne 0) { throw ('exit status ' + $Check.ExitCode) }\n"
            "  $Step = 'done'\n"
            "} catch {\n"
            "  $Reason = $_.Exception.Message\n"
            "  Write-Output \"Not installed: $Reason\"\n"
            "  if ($Step -eq 'backup') {\n"
            "    $Reason = 'the app folder could not be backed up (' + $Reason + ')'\n"
            "  } else {\n"
            "    if ($Step -eq 'copy') {\n"
            "      $Reason = 'the new files could not be copied (' + $Reason + ')'\n"
            "    } else {\n"
            "      $Reason = 'the new version could not be started (' + $Reason + ')'\n"
            "    }\n"
            "    try {\n"
            "      $From = (Get-Item -LiteralPath $Src).FullName\n"
            "      Get-ChildItem -LiteralPath $Src -Recurse -Force | ForEach-Object {\n"
            "        $Rel = $_.FullName.Substring($From.Length)\n"
            "        if (-not (Test-Path -LiteralPath ($Backup + $Rel))) {\n"
            "          Remove-Item -LiteralPath ($Dst + $Rel) -Recurse -Force -ErrorAction SilentlyContinue\n"
            "        }\n"
            "      }\n"
            "      Put-Tree $Backup $Dst -Restore\n"
            "      Write-Output 'Old files restored'\n"
            "    } catch {\n"
            "      $Reason = $Reason + '; some old files could not be restored (see install.log)'\n"
            "      Write-Output \"Not restored: $($_.Exception.Message)\"\n"
            "    }\n"
            "  }\n"
            "  try {\n"
            "    Set-Content -LiteralPath ([IO.Path]::Combine($Work, 'install.status')) -Value $Reason -Encoding UTF8\n"
            "  } catch {\n"
            "    Write-Output \"No status file: $($_.Exception.Message)\"\n"
            "  }\n"
            "}\n"
            "if ($Step -eq 'done') { Remove-Item -LiteralPath $Backup -Recurse -Force -ErrorAction SilentlyContinue }\n"
            "[void][Diagnostics.Process]::Start($Exe)\n";
        QCOMPARE(script, expected);
        QVERIFY(!script.startsWith("\xEF\xBB\xBF"));
        // No path is read as a wildcard pattern: -Path, Join-Path and Split-Path are not used.
        QVERIFY(!script.contains(" -Path ") && !script.contains("Join-Path") && !script.contains("Split-Path"));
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
        QVERIFY(write(bin.filePath(QStringLiteral("powershell.exe")), "#!/bin/sh\n" + body, true));
        const ScopedPath path(ScopedPath::before(bin.path()));

        std::optional<StepResult> result;
        QObject context;
        PowerShellInstaller::run(powershell::hashCommand(QStringLiteral("a'b")), &context,
                                 [&](StepResult r) { result = r; });
        QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 10000);
        QCOMPARE(result->ok, ok);
        QCOMPARE(ok ? result->value : result->message, text);
    }

    void runWithoutPowerShellFails()
    {
        QTemporaryDir empty;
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
