/*
 * Builds the PowerShell texts for the Windows installer and runs them. The digest and the
 * unpacking go through run(), which starts powershell.exe with one -Command text from hashCommand
 * or expandCommand; each path in it passes through quote() inside a single-quoted literal. The
 * install script is a fixed text that the caller writes to disk and launch() starts detached with
 * installArguments(). The paths therefore reach the script as named parameters and are never part
 * of its text.
 */
#include "update/powershell.h"

#include <QObject>
#include <QProcess>

#include <memory>
#include <utility>

namespace quorvel {

namespace powershell {

bool isSingleQuote(QChar c)
{
    // PowerShell ends a single-quoted literal at any of these: ' and U+2018 to U+201B.
    return c == QLatin1Char('\'') || (c.unicode() >= 0x2018 && c.unicode() <= 0x201B);
}

// Example: the name it's becomes it''s, which PowerShell reads back as it's inside '...'. Every
// other character, $ and the backtick included, is copied unchanged, since a single-quoted literal
// expands neither.
QString quote(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        out.append(c);
        if (isSingleQuote(c))
            out.append(c);
    }
    return out;
}

// run() passes the output on untrimmed, so UpdateAttempt::verify trims and lowercases it before it
// compares the digest with the manifest's.
QString hashCommand(const QString& file)
{
    return QLatin1String("(Get-FileHash -Algorithm SHA256 -LiteralPath '") + quote(file) + QLatin1String("').Hash");
}

QString expandCommand(const QString& archive, const QString& folder)
{
    return QLatin1String("Expand-Archive -LiteralPath '") + quote(archive) + QLatin1String("' -DestinationPath '")
           + quote(folder) + QLatin1String("' -Force");
}

// -NoProfile keeps the user's profile scripts from running first, where they could add text to the
// output that run() hands back.
QStringList commandArguments(const QString& command)
{
    return {QStringLiteral("-NoProfile"), QStringLiteral("-Command"), command};
}

QByteArray installScript()
{
    // $Work, the folder holding $Src, receives backup, install.log and install.status. The
    // transcript starts before the wait so that everything after it is logged.
    // $ErrorActionPreference becomes Stop only after Wait-Process, so a timeout there does not end
    // the script. $Step names the phase that was running when something threw. After a failed
    // backup $Dst is untouched, so only the reason is written. After copy or check, every path
    // from $Src without a counterpart in the backup is deleted from $Dst and the backup is put
    // back. The last line starts whichever program now stands in $Dst.
    return QByteArrayLiteral(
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
        "[void][Diagnostics.Process]::Start($Exe)\n");
}

// Fifteen entries: six switches with their values, then -File with the script path, then each of
// the four parameters as a name followed by its value as a separate argument. -ExecutionPolicy
// Bypass lets the script file run under any execution policy, and -WindowStyle Hidden keeps its
// window out of sight while it waits.
QStringList installArguments(const InstallLaunch& launch)
{
    return {
        QStringLiteral("-NoProfile"),
        QStringLiteral("-ExecutionPolicy"),
        QStringLiteral("Bypass"),
        QStringLiteral("-WindowStyle"),
        QStringLiteral("Hidden"),
        QStringLiteral("-File"),
        launch.script,
        QStringLiteral("-AppPid"),
        QString::number(launch.pid),
        QStringLiteral("-Src"),
        launch.src,
        QStringLiteral("-Dst"),
        launch.dst,
        QStringLiteral("-Exe"),
        launch.exe,
    };
}

} // namespace powershell

void PowerShellInstaller::run(const QString& command, QObject* context, StepCallback done)
{
    // The process is a child of context, so it goes away with it. The connections below also name
    // context, so the callbacks run on its thread and stop once it is destroyed.
    auto* process = new QProcess(context);
    // Shared by the two ways a run can end; whichever comes first reports.
    auto report = std::make_shared<StepCallback>(std::move(done));
    QObject::connect(process, &QProcess::finished, context,
                     [process, report](int exitCode, QProcess::ExitStatus status) {
                         // Guards against a second report when the other handler has already
                         // answered.
                         if (!*report)
                             return;
                         // Clearing the shared callback before calling it marks the run as
                         // reported for the errorOccurred handler too.
                         const StepCallback callback = std::exchange(*report, nullptr);
                         const QString out = QString::fromLocal8Bit(process->readAllStandardOutput());
                         const QString err = QString::fromLocal8Bit(process->readAllStandardError());
                         process->deleteLater();
                         // A crash ends with CrashExit and counts as a failure whatever exitCode
                         // reads. The failure text is the trimmed error output, which may be
                         // empty.
                         if (status == QProcess::NormalExit && exitCode == 0)
                             callback(StepResult::success(out));
                         else
                             callback(StepResult::failure(err.trimmed()));
                     });
    QObject::connect(process, &QProcess::errorOccurred, context, [process, report](QProcess::ProcessError error) {
        // A crash or a read error still ends in finished(); only a failed start does not.
        if (error != QProcess::FailedToStart || !*report)
            return;
        const StepCallback callback = std::exchange(*report, nullptr);
        const QString message = process->errorString();
        process->deleteLater();
        callback(StepResult::failure(message));
    });
    // Both handlers are connected before start(), so no signal from the start itself can be
    // missed.
    process->start(QString::fromLatin1(powershell::kProgram), powershell::commandArguments(command));
}

void PowerShellInstaller::sha256(const QString& file, QObject* context, StepCallback done)
{
    run(powershell::hashCommand(file), context, std::move(done));
}

void PowerShellInstaller::unpack(const QString& archive, const QString& folder, QObject* context, StepCallback done)
{
    run(powershell::expandCommand(archive, folder), context, std::move(done));
}

QString PowerShellInstaller::scriptName() const
{
    return QStringLiteral("install.ps1");
}

QByteArray PowerShellInstaller::scriptText() const
{
    return powershell::installScript();
}

StepResult PowerShellInstaller::launch(const InstallLaunch& launch)
{
    // This QProcess only describes the start. startDetached() runs the script outside it, so the
    // object can end with this function while the script keeps going after this program has
    // exited. The script's output goes to the null device, since the script keeps its own
    // install.log.
    QProcess process;
    process.setProgram(QString::fromLatin1(powershell::kProgram));
    process.setArguments(powershell::installArguments(launch));
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (!process.startDetached())
        return StepResult::failure(process.errorString());
    return StepResult::success();
}

} // namespace quorvel
