#pragma once
// The work folders that install attempts leave behind, where they live, and what the install
// script reports in them.
#include <QString>

#include <functional>

namespace quorvel {

// Every attempt works in a new folder of the work root whose name begins so.
inline constexpr char kWorkFolderPrefix[] = "quorvel_path_update";
// Written by the install script into its work folder when it put the old files back; holds the
// reason on one line.
inline constexpr char kInstallStatusFile[] = "install.status";
inline constexpr char kInstallLogFile[] = "install.log";

// "The update could not be installed: <reason>. Your version is unchanged."
QString installFailedMessage(const QString& reason);

// The folder that holds this user's work folders: "updates" in the user's cache folder, made
// when missing. Outside Windows it must be a real folder (not a link) owned by this user, and it
// is made private (mode 0700). Empty when no such folder can be had.
QString privateWorkRoot();

// Tidies the work folders in `root` (privateWorkRoot() when empty) before a new check: of the
// newest folder that holds a transcript only the transcript is kept; every other work folder is
// removed. Yields the message for the learner when that newest attempt's install failed and was
// rolled back (installFailedMessage of its status file), else the empty text. Folders it cannot
// remove are left alone. Outside Windows, entries that are not folders owned by this user are
// never touched or read, and removal works through opened folders without following links, so
// a folder swapped for a link while tidying never leads outside it.
//
// With an empty `root` it also removes this user's own work folders that older versions left
// in the shared temporary folder (never reading anything in them).
//
// `beforeEach` (for tests) runs with each work folder's path just before it is handled.
QString tidyWorkFolders(const QString& root, const std::function<void(const QString&)>& beforeEach = {});

} // namespace quorvel
