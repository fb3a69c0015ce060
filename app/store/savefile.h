#pragma once
// Writing the store's files safely: private folders and files, a file replaced in one step, and
// why a write failed in words a learner understands.
#include <QDateTime>
#include <QFile>
#include <QLoggingCategory>
#include <QString>

#include <optional>
#include <string>

Q_DECLARE_LOGGING_CATEGORY(qpStore)

namespace quorvel::store {

// The outcome of a file operation: empty when it succeeded, else why it failed.
using Outcome = std::optional<QString>;

// Files and folders of the store are the learner's alone.
inline constexpr QFile::Permissions kPrivateFile = QFile::ReadOwner | QFile::WriteOwner;
inline constexpr QFile::Permissions kPrivateFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

// Why a file operation failed (an errno value), in words a learner understands.
QString plainReason(int error);

// Makes the folder's entries durable (a rename or a new file in it), where the system can.
void syncFolder(const QString& folder);

// Creates the folder and any missing folder above it, each one private.
Outcome makeFolder(const QString& folder);

// Replaces the file in one step: a crash leaves either the old or the new content, never a mix.
Outcome writeAtomically(const QString& path, const std::string& content);

// The time in UTC to the millisecond, as file names carry it ("20261217T172551123Z"), so that
// names sort in the order they were made.
QString fileStamp(const QDateTime& when);
inline constexpr qsizetype kStampLength = 19;
// A stamp read back (UTC), invalid when `stamp` is not one.
QDateTime stampTime(const QString& stamp);

} // namespace quorvel::store
