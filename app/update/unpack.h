#pragma once
// Unpacking the update package (a ZIP archive) into a folder, refusing what would leave it.
#include <QString>

#include <string_view>

namespace quorvel {

// How much one package may unpack to: at most `entries` entries, and at most `bytes` bytes of
// file content and no more than `ratio` times the archive's own size.
struct UnpackLimits {
    qint64 entries = 20000;
    qint64 bytes = qint64(2) << 30;
    qint64 ratio = 50;
};

// Unpacks `archive` into `folder` (created when missing) and yields the empty text, or a
// description of why it stopped. Entry names use '/' or '\' between components. Refused, which
// stops the whole unpacking: an absolute name, a name with a ".." component, a symbolic link
// whose target is absolute or has a ".." component, a hard link to such a name, anything other
// than files, folders and links, and writing through a link unpacked earlier. Together these keep
// every file, and every place a link can lead to, inside `folder`. An archive beyond `limits`
// stops as soon as the limit is passed (the content is counted as it is written, whatever the
// entries declare). Modes are kept apart from the set-user-ID, set-group-ID and sticky bits;
// owners are not restored. Whatever was unpacked before a failure is removed again. Blocking:
// run it off the UI thread.
QString unpackZip(const QString& archive, const QString& folder, const UnpackLimits& limits = {});

// True when a name or link target stays inside the folder it is resolved in: relative, and no
// component is "..". Both '/' and '\' separate components.
bool isContainedPath(std::string_view path);

} // namespace quorvel
