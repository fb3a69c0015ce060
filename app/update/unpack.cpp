/*
 * Unpacks a ZIP update package with libarchive, refusing entries whose names or link targets would
 * lead out of the target folder. unpackZip() calls unpackInto(). unpackInto() first scans the
 * central directory with specialEntry() for entry types the reader would hide. It then checks each
 * header's name and link target with isContainedPath(), rewrites them onto the canonical folder
 * path and streams the content through copyData() under one byte count. A refusal returns a
 * translated message at once.
 */
#include "update/unpack.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

namespace quorvel {

namespace {

struct ReaderDeleter {
    void operator()(archive* a) const { archive_read_free(a); }
};
struct WriterDeleter {
    void operator()(archive* a) const { archive_write_free(a); }
};

QString fromArchiveText(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

QString libraryError(archive* a)
{
    const QString detail = fromArchiveText(archive_error_string(a));
    if (detail.isEmpty())
        return QCoreApplication::translate("quorvel::UpdateAttempt", "The update package could not be unpacked.");
    return QCoreApplication::translate("quorvel::UpdateAttempt", "The update package could not be unpacked: %1")
        .arg(detail);
}

QString refused(const std::string& name)
{
    return QCoreApplication::translate(
            "quorvel::UpdateAttempt", "The update package was not unpacked: its entry \"%1\" would leave the app's folder.")
        .arg(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

std::string normalSeparators(const char* name)
{
    // Backslashes become slashes so that a name such as a\..\b is checked and written as a/../b.
    std::string s = name ? name : "";
    for (char& c : s) {
        if (c == '\\')
            c = '/';
    }
    return s;
}

const char* pathnameOf(archive_entry* e)
{
    const char* name = archive_entry_pathname_utf8(e);
    return name ? name : archive_entry_pathname(e);
}

QString tooManyEntries(qint64 limit)
{
    return QCoreApplication::translate(
            "quorvel::UpdateAttempt", "The update package holds more than %1 entries, so it was not unpacked.").arg(limit);
}

QString tooLarge(qint64 limit)
{
    return QCoreApplication::translate(
            "quorvel::UpdateAttempt", "The update package unpacks to more than %1 bytes, so it was not unpacked.").arg(limit);
}

// Copies one entry's content, adding it to `written`; stops once that passes `limit`.
QString copyData(archive* in, archive* out, qint64& written, qint64 limit)
{
    const void* buffer = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    for (;;) {
        const int r = archive_read_data_block(in, &buffer, &size, &offset);
        if (r == ARCHIVE_EOF)
            return {};
        if (r != ARCHIVE_OK)
            return libraryError(in);
        // The block is counted before it is written, so the block that passes the limit is never
        // written. Example: with a limit of 100 and 90 bytes already written, a 20-byte block
        // brings the count to 110 and stops.
        written += static_cast<qint64>(size);
        if (written > limit)
            return tooLarge(limit);
        if (archive_write_data_block(out, buffer, size, offset) < ARCHIVE_WARN)
            return libraryError(out);
    }
}

QString notAFile(const std::string& name)
{
    return QCoreApplication::translate(
            "quorvel::UpdateAttempt", "The update package was not unpacked: its entry \"%1\" is not a file, folder or link.")
        .arg(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

quint64 little(const QByteArray& b, qsizetype at, int bytes)
{
    // Reads `bytes` bytes starting at `at` as a little-endian number, beginning from the last
    // byte: the bytes 34 12 give 0x1234.
    quint64 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

// The ZIP reader turns every entry that is not a folder or a link into a plain file, so the
// types are looked up in the central directory itself: the name of the first entry made on Unix
// whose mode names another type (a FIFO, a device, a socket). Nothing when there is none, or
// when the directory cannot be found (the reader then reports what is wrong).
std::optional<std::string> specialEntry(const QString& archivePath)
{
    QFile file(archivePath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 size = file.size();
    constexpr qint64 kEndRecord = 22;
    // Reads at most the last 22 + 0xFFFF bytes, the end record plus the longest comment its 16-bit
    // length allows; a smaller file is read whole.
    const qint64 tailStart = std::max<qint64>(0, size - (kEndRecord + 0xFFFF));
    if (!file.seek(tailStart))
        return std::nullopt;
    const QByteArray tail = file.read(size - tailStart);
    // The last match is taken because the same four bytes can also occur in earlier data. A record
    // cut short by the end of the file counts as not found.
    const qsizetype end = tail.lastIndexOf(QByteArrayView("PK\x05\x06", 4));
    if (end < 0 || tail.size() - end < kEndRecord)
        return std::nullopt;
    quint64 count = little(tail, end + 10, 2);
    quint64 dirSize = little(tail, end + 12, 4);
    quint64 dirStart = little(tail, end + 16, 4);
    // A saturated field in the end record means the real values are in the ZIP64 record.
    if (count == 0xFFFF || dirSize == 0xFFFFFFFF || dirStart == 0xFFFFFFFF) {
        // ZIP64: a locator right before the end record names the larger end record.
        if (end < 20 || little(tail, end - 20, 4) != 0x07064b50)
            return std::nullopt;
        const quint64 at = little(tail, end - 20 + 8, 8);
        if (at > quint64(size) || !file.seek(qint64(at)))
            return std::nullopt;
        const QByteArray record = file.read(56);
        if (record.size() < 56 || little(record, 0, 4) != 0x06064b50)
            return std::nullopt;
        count = little(record, 32, 8);
        dirSize = little(record, 40, 8);
        dirStart = little(record, 48, 8);
    }
    constexpr quint64 kMaxDirectory = quint64(64) << 20;
    // The directory is capped at 64 MiB and its extent is checked against the file's size. The
    // subtraction form keeps start plus size from overflowing.
    if (dirSize > kMaxDirectory || dirStart > quint64(size) || dirSize > quint64(size) - dirStart
        || !file.seek(qint64(dirStart)))
        return std::nullopt;
    const QByteArray dir = file.read(qint64(dirSize));
    constexpr qsizetype kHeader = 46;
    qsizetype at = 0;
    // The loop also stops once fewer than 46 bytes remain, so a count larger than the directory
    // holds cannot read past it.
    for (quint64 i = 0; i < count && dir.size() - at >= kHeader; ++i) {
        if (little(dir, at, 4) != 0x02014b50)
            return std::nullopt;
        // The high byte of the version field names the system the entry was made on. Only entries
        // made on Unix carry a mode to check.
        const unsigned madeOn = static_cast<unsigned>(little(dir, at + 4, 2) >> 8);
        const qsizetype nameLength = qsizetype(little(dir, at + 28, 2));
        const qsizetype rest = nameLength + qsizetype(little(dir, at + 30, 2)) + qsizetype(little(dir, at + 32, 2));
        if (dir.size() - at - kHeader < rest)
            return std::nullopt;
        // The upper 16 bits of the external attributes hold that mode. The mask keeps its type
        // bits, and type 0, regular files, folders and links pass.
        const unsigned type = static_cast<unsigned>(little(dir, at + 38, 4) >> 16) & 0170000u;
        constexpr unsigned kUnix = 3;
        if (madeOn == kUnix && type != 0 && type != 0100000u && type != 0040000u && type != 0120000u)
            return std::string(dir.constData() + at + kHeader, static_cast<std::size_t>(nameLength));
        at += kHeader + rest;
    }
    return std::nullopt;
}

QString unpackInto(const QString& archivePath, const QString& folder, const UnpackLimits& limits);

} // namespace

bool isContainedPath(std::string_view path)
{
    // Examples: a/b and a/..b pass; the empty name, /etc, \x, .. and a\..\b fail.
    if (path.empty() || path.front() == '/' || path.front() == '\\')
        return false;
    std::size_t start = 0;
    // The bound includes path.size() so that a trailing separator yields one last, empty
    // component. Start then passes the end and the loop stops.
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos)
            end = path.size();
        if (path.substr(start, end - start) == "..")
            return false;
        start = end + 1;
    }
    return true;
}

QString unpackZip(const QString& archivePath, const QString& folder, const UnpackLimits& limits)
{
    // Only a folder that this call created is removed on failure, so a folder that existed before
    // is never deleted.
    const bool existed = QFileInfo::exists(folder);
    QString error = unpackInto(archivePath, folder, limits);
    if (!error.isEmpty() && !existed)
        QDir(folder).removeRecursively();
    return error;
}

namespace {

QString unpackInto(const QString& archivePath, const QString& folder, const UnpackLimits& limits)
{
    const qint64 archiveSize = QFileInfo(archivePath).size();
    // Example: a 10 MB archive with ratio 50 allows 500 MB, which is below the 2 GiB default, so
    // the limit is 500 MB. A negative size counts as 0 and allows no content.
    const qint64 byteLimit = std::min(limits.bytes, std::max<qint64>(archiveSize, 0) * limits.ratio);
    qint64 entries = 0;
    qint64 written = 0;
    if (!QDir().mkpath(folder))
        return QCoreApplication::translate(
                "quorvel::UpdateAttempt", "The folder %1 could not be created.").arg(QDir::toNativeSeparators(folder));
    // Writing through links is refused below; the folder's own path is resolved first so that a
    // link among its parents does not count.
    const std::string root = QFile::encodeName(QFileInfo(folder).canonicalFilePath()).toStdString() + '/';

    // Checked before the reader opens the archive, because the reader would present such an entry
    // as a plain file, which the switch below lets through.
    if (const auto special = specialEntry(archivePath))
        return notAFile(normalSeparators(special->c_str()));

    std::unique_ptr<archive, ReaderDeleter> in(archive_read_new());
    archive_read_support_format_zip(in.get());
    if (archive_read_open_filename(in.get(), QFile::encodeName(archivePath).constData(), 64 * 1024) != ARCHIVE_OK)
        return libraryError(in.get());

    std::unique_ptr<archive, WriterDeleter> out(archive_write_disk_new());
    // Besides keeping times, these options make the writer itself refuse to write through a
    // symbolic link or to accept a name with a .. component.
    archive_write_disk_set_options(out.get(), ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_SECURE_SYMLINKS
                                                  | ARCHIVE_EXTRACT_SECURE_NODOTDOT);

    for (;;) {
        archive_entry* entry = nullptr;
        const int r = archive_read_next_header(in.get(), &entry);
        if (r == ARCHIVE_EOF)
            break;
        if (r != ARCHIVE_OK && r != ARCHIVE_WARN)
            return libraryError(in.get());
        // Counted before the name is checked, so the limit covers every header read. With the
        // default of 20000, header 20001 stops the unpacking.
        if (++entries > limits.entries)
            return tooManyEntries(limits.entries);

        const std::string name = normalSeparators(pathnameOf(entry));
        if (!isContainedPath(name))
            return refused(name);

        if (const char* hardlink = archive_entry_hardlink(entry)) {
            const std::string target = normalSeparators(hardlink);
            if (!isContainedPath(target))
                return refused(name);
            // A hard link names another entry of the archive, so its target gets the same root
            // prefix as the entry names.
            archive_entry_set_hardlink(entry, (root + target).c_str());
        } else {
            switch (archive_entry_filetype(entry)) {
            case AE_IFREG:
            case AE_IFDIR:
                break;
            case AE_IFLNK: {
                const char* link = archive_entry_symlink_utf8(entry);
                const std::string target = normalSeparators(link ? link : archive_entry_symlink(entry));
                if (!isContainedPath(target))
                    return refused(name);
                // A symbolic link target stays relative, since it is resolved from the link's own
                // folder; only its separators change.
                archive_entry_set_symlink(entry, target.c_str());
                break;
            }
            default:
                return refused(name);
            }
        }
        // Each name becomes an absolute path under the canonical folder, so the writer does not
        // depend on the current directory.
        archive_entry_set_pathname(entry, (root + name).c_str());

        if (archive_write_header(out.get(), entry) < ARCHIVE_WARN)
            return libraryError(out.get());
        if (QString error = copyData(in.get(), out.get(), written, byteLimit); !error.isEmpty())
            return error;
        if (archive_write_finish_entry(out.get()) < ARCHIVE_WARN)
            return libraryError(out.get());
    }
    if (archive_write_close(out.get()) != ARCHIVE_OK)
        return libraryError(out.get());
    return {};
}

} // namespace

} // namespace quorvel
