/*
 * Writes ZIP archives by hand for the tests. Each entry gets a local header followed by its name
 * and data, and a matching central directory record is collected alongside. An end record pointing
 * at that directory closes the archive. zipBytes builds the bytes in memory and writeZip puts them
 * in a file. Multi-byte fields go through put16 and put32, and each entry's checksum comes from
 * crc32 over the uncompressed content.
 */
#include "ziptestutil.h"

#include <QByteArray>
#include <QFile>

#include <array>
#include <cstdint>

namespace {

std::uint32_t crc32(const std::string& data)
{
    // The lookup table is built once, on the first call, by putting each byte value through eight
    // reflected shift-and-xor steps.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : data)
        c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void put16(std::string& out, std::uint32_t v)
{
    // Fields are little-endian: put16(out, 0x0800) appends 0x00 and then 0x08.
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void put32(std::string& out, std::uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

} // namespace

std::string zipBytes(const std::vector<ZipEntry>& entries)
{
    std::string out;
    std::string central;
    for (const ZipEntry& e : entries) {
        // The header's offset is taken before the header is written, so the central record can
        // point back at it.
        const auto offset = static_cast<std::uint32_t>(out.size());
        const std::uint32_t crc = crc32(e.content);
        const auto size = static_cast<std::uint32_t>(e.content.size());
        // qCompress gives a 4-byte length, then a zlib stream: a 2-byte header, the raw deflate
        // data and a 4-byte checksum.
        const std::string data =
            e.deflate ? qCompress(QByteArray::fromStdString(e.content), 9).mid(6).chopped(4).toStdString() : e.content;
        // For a deflated entry the stored size is the compressed length, while the CRC and the
        // uncompressed size still describe the original content.
        const auto stored = static_cast<std::uint32_t>(data.size());
        const std::uint32_t method = e.deflate ? 8 : 0;
        // local file header
        put32(out, 0x04034b50);
        put16(out, 20);      // version needed
        put16(out, 0x0800);  // names in UTF-8
        put16(out, method);
        put16(out, 0);       // time
        put16(out, 0x5821);  // date
        put32(out, crc);
        put32(out, stored);
        put32(out, size);
        put16(out, static_cast<std::uint32_t>(e.name.size()));
        put16(out, 0);
        out += e.name;
        out += data;
        // central directory record
        put32(central, 0x02014b50);
        put16(central, (3u << 8) | 20);  // made by Unix
        put16(central, 20);
        put16(central, 0x0800);
        put16(central, method);
        put16(central, 0);
        put16(central, 0x5821);
        put32(central, crc);
        put32(central, stored);
        put32(central, size);
        put16(central, static_cast<std::uint32_t>(e.name.size()));
        put16(central, 0);  // extra
        put16(central, 0);  // comment
        put16(central, 0);  // disk
        put16(central, 0);  // internal attributes
        // The Unix mode sits in the upper 16 bits of the external attributes, e.g. 0120777 for a
        // link, so a reader can tell files, folders, links and special files apart.
        put32(central, e.mode << 16);
        put32(central, offset);
        central += e.name;
    }
    const auto centralOffset = static_cast<std::uint32_t>(out.size());
    out += central;
    put32(out, 0x06054b50);
    // Disk numbers are zero, and the entry count is written twice, once for this disk and once in
    // total; sizes and offsets are 32 bits and there are no ZIP64 records.
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<std::uint32_t>(entries.size()));
    put16(out, static_cast<std::uint32_t>(entries.size()));
    put32(out, static_cast<std::uint32_t>(central.size()));
    put32(out, centralOffset);
    put16(out, 0);
    return out;
}

bool writeZip(const QString& path, const std::vector<ZipEntry>& entries)
{
    const std::string bytes = zipBytes(entries);
    QFile file(path);
    // Truncate keeps the bytes of an older, longer file at the same path from trailing the new
    // archive.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
}
