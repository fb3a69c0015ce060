#pragma once
// The work folders that install attempts leave in the temporary folder, and what the install
// script reports in them.
#include <QString>

namespace quorvel {

// Every attempt works in a new folder of the temporary folder whose name begins so.
inline constexpr char kWorkFolderPrefix[] = "quorvel_path_update";
// Written by the install script into its work folder when it put the old files back; holds the
// reason on one line.
inline constexpr char kInstallStatusFile[] = "install.status";
inline constexpr char kInstallLogFile[] = "install.log";

// "The update could not be installed: <reason>. Your version is unchanged."
QString installFailedMessage(const QString& reason);

// Tidies the work folders in `tempFolder` (the system's temporary folder when empty) before a new
// check: of the newest folder that holds a transcript only the transcript is kept; every other
// work folder is removed. Yields the message for the learner when that newest attempt's install
// failed and was rolled back (installFailedMessage of its status file), else the empty text.
// Folders it cannot remove are left alone.
QString tidyWorkFolders(const QString& tempFolder);

} // namespace quorvel
