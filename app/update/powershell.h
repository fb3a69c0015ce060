#pragma once
// The Windows installer: every step through Windows PowerShell. The command texts, the script
// and the argument list are pure functions, so they are built and checked on every platform.
#include "update/installer.h"

#include <QString>
#include <QStringList>

namespace quorvel {

namespace powershell {

inline constexpr char kProgram[] = "powershell.exe";

// Doubles every single quote, so that the text can stand inside a single-quoted literal: the
// apostrophe and U+2018 to U+201B, each of which PowerShell takes as a quote; each is doubled
// with itself, which keeps the character.
QString quote(const QString& text);

// (Get-FileHash -Algorithm SHA256 -LiteralPath '<file>').Hash
QString hashCommand(const QString& file);

// Expand-Archive -LiteralPath '<archive>' -DestinationPath '<folder>' -Force
QString expandCommand(const QString& archive, const QString& folder);

// The arguments that run one command: -NoProfile -Command <command>.
QStringList commandArguments(const QString& command);

// install.ps1, each line ended by a line feed. It waits for the program to end, backs up the
// app folder into "backup" in the work folder, puts the new files in (each copied under a
// temporary name and renamed into place), runs the new program with --version and, when that
// succeeds, drops the backup and starts the program. When the backup, the copy or that run
// fails it removes what the package added, puts back the old files that differ, writes the
// reason to install.status in the work folder and starts the old program.
// Stops at the first error (-ErrorAction Stop); every path is taken literally.
QByteArray installScript();

// The fifteen arguments that start install.ps1 hidden with its four named parameters.
QStringList installArguments(const InstallLaunch& launch);

} // namespace powershell

class PowerShellInstaller : public Installer {
public:
    void sha256(const QString& file, QObject* context, StepCallback done) override;
    void unpack(const QString& archive, const QString& folder, QObject* context, StepCallback done) override;
    QString scriptName() const override;
    QByteArray scriptText() const override;
    StepResult launch(const InstallLaunch& launch) override;

    // Runs `command` in powershell.exe and waits for it without blocking: yields its whole
    // standard output (untrimmed) when it exits with code 0, otherwise fails with its error
    // output, trimmed. Output is decoded with the system's code page.
    static void run(const QString& command, QObject* context, StepCallback done);
};

} // namespace quorvel
