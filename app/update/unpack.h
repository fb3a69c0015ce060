#pragma once
// Unpacking the update package (a ZIP archive) into a folder, refusing what would leave it.
#include <QString>

#include <string_view>

namespace quorvel {

// Unpacks `archive` into `folder` (created when missing) and yields the empty text, or a
// description of why it stopped. Entry names use '/' or '\' between components. Refused, which
// stops the whole unpacking: an absolute name, a name with a ".." component, a symbolic link
// whose target is absolute or has a ".." component, a hard link to such a name, anything other
// than files, folders and links, and writing through a link unpacked earlier. Together these keep
// every file, and every place a link can lead to, inside `folder`. Modes are kept apart from the
// set-user-ID, set-group-ID and sticky bits; owners are not restored. Blocking: run it off the UI
// thread.
QString unpackZip(const QString& archive, const QString& folder);

// True when a name or link target stays inside the folder it is resolved in: relative, and no
// component is "..". Both '/' and '\' separate components.
bool isContainedPath(std::string_view path);

} // namespace quorvel
