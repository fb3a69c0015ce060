/*
 * Gives a TrueType or OpenType font a new family name by adding a rebuilt name table and
 * repointing the directory at it. withFamilyName checks the sfnt header and table directory and
 * finds the name and head records. It passes the name table's bytes to renamedTable, which reads
 * its records and language tags and writes a fresh table with its own string storage. The new
 * table is appended after the padded original file and its directory record gets the new offset,
 * length and check sum. The head table's check sum adjustment is set last, because it depends on
 * every other byte.
 */
#include "core/fontname.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorvel {
namespace {

// All numbers in a font file are big-endian.
std::uint32_t read16(std::string_view s, std::size_t pos)
{
    // The caller must have checked that pos + 1 is in range. For example, bytes 0x01 0x02 give
    // 0x0102.
    return (std::uint32_t(std::uint8_t(s[pos])) << 8) | std::uint8_t(s[pos + 1]);
}

std::uint32_t read32(std::string_view s, std::size_t pos)
{
    // For example, bytes 00 01 00 00 give 0x00010000, the TrueType version number.
    return (read16(s, pos) << 16) | read16(s, pos + 2);
}

void put16(std::string& s, std::size_t pos, std::uint32_t v)
{
    // Overwrites in place, so the string must already hold both bytes.
    s[pos] = char((v >> 8) & 0xFF);
    s[pos + 1] = char(v & 0xFF);
}

void put32(std::string& s, std::size_t pos, std::uint32_t v)
{
    put16(s, pos, v >> 16);
    put16(s, pos + 2, v & 0xFFFF);
}

void append16(std::string& s, std::uint32_t v)
{
    s.push_back(char((v >> 8) & 0xFF));
    s.push_back(char(v & 0xFF));
}

void padTo4(std::string& s)
{
    // The outer modulo keeps an aligned size unchanged: size 10 gets (4 - 2) % 4 = 2 zeros, and
    // size 12 gets (4 - 0) % 4 = 0, not 4.
    s.append((4 - s.size() % 4) % 4, '\0');
}

// The sum of the big-endian 32-bit words of `bytes`, the last one padded with zeros.
std::uint32_t checkSum(std::string_view bytes)
{
    std::uint32_t sum = 0;
    std::size_t i = 0;
    // Unsigned addition wraps modulo 2^32, which is how font check sums are defined.
    for (; i + 4 <= bytes.size(); i += 4)
        sum += read32(bytes, i);
    // One to three bytes are left over. Trailing bytes AA BB count as the word 0xAABB0000.
    if (i < bytes.size()) {
        std::uint32_t last = 0;
        for (std::size_t k = 0; k < 4; ++k)
            last = (last << 8) | (i + k < bytes.size() ? std::uint8_t(bytes[i + k]) : 0);
        sum += last;
    }
    return sum;
}

bool isFamilyName(std::string_view family)
{
    if (family.empty() || family.size() > 63)
        return false;
    for (const char c : family) {
        // When char is signed, a byte of 0x80 or above is negative, so the same test rejects every
        // non-ASCII byte. Each accepted character then maps to one Mac Roman byte or one UTF-16
        // unit.
        if (c < 0x20 || c > 0x7E)
            return false;
    }
    return true;
}

enum class Encoding { Utf16, MacRoman, Other };

Encoding encodingOf(std::uint32_t platform, std::uint32_t encoding)
{
    // Platform 0 is UTF-16 for any encoding ID. Platform 3 is UTF-16 only for encoding IDs 0, 1
    // and 10.
    if (platform == 0 || (platform == 3 && (encoding == 0 || encoding == 1 || encoding == 10)))
        return Encoding::Utf16;
    if (platform == 1 && encoding == 0)
        return Encoding::MacRoman;
    return Encoding::Other;
}

// `ascii` in the record's encoding (ASCII is a subset of Mac Roman).
std::string encoded(std::string_view ascii, Encoding encoding)
{
    if (encoding == Encoding::MacRoman)
        return std::string(ascii);
    // UTF-16BE for ASCII: a zero high byte before each character, so "Ab" becomes 00 41 00 62.
    std::string out;
    for (const char c : ascii) {
        out.push_back('\0');
        out.push_back(c);
    }
    return out;
}

constexpr std::uint32_t kTag(const char (&t)[5])
{
    // The first character goes in the high byte, so a tag compares equal to read32 of the four
    // bytes in the file. The array's terminating zero is ignored.
    return (std::uint32_t(std::uint8_t(t[0])) << 24) | (std::uint32_t(std::uint8_t(t[1])) << 16) |
           (std::uint32_t(std::uint8_t(t[2])) << 8) | std::uint8_t(t[3]);
}

struct TableRecord {
    // The fields that withFamilyName later patches lie at at + 4 (check sum), at + 8 (offset) and
    // at + 12 (length).
    std::size_t at = 0; // of the record in the directory
    std::size_t offset = 0;
    std::size_t length = 0;
};

struct NameRecord {
    std::uint32_t platform, encoding, language, nameId;
    std::string text;
};

// The name table rebuilt with the new names; nullopt when `name` cannot be read.
std::optional<std::string> renamedTable(std::string_view name, std::string_view family)
{
    if (name.size() < 6)
        return std::nullopt;
    const std::uint32_t format = read16(name, 0);
    const std::size_t count = read16(name, 2);
    const std::size_t storage = read16(name, 4);
    // Only formats 0 and 1 are read, and the string storage must start inside the table.
    if (format > 1 || storage > name.size())
        return std::nullopt;
    std::size_t pos = 6;
    // Each name record is 12 bytes. Since count is at most 65535, the product cannot overflow.
    if (pos + count * 12 > name.size())
        return std::nullopt;
    const std::string_view strings = name.substr(storage);
    auto stored = [&](std::size_t length, std::size_t offset) -> std::optional<std::string_view> {
        // Written as a subtraction so that offset + length cannot overflow.
        if (offset > strings.size() || length > strings.size() - offset)
            return std::nullopt;
        return strings.substr(offset, length);
    };

    // The PostScript name is the family with its spaces dropped: "Foo Bar Sans" becomes
    // "FooBarSans".
    std::string postScript;
    for (const char c : family) {
        if (c != ' ')
            postScript.push_back(c);
    }
    std::vector<NameRecord> records;
    for (std::size_t i = 0; i < count; ++i, pos += 12) {
        NameRecord r{read16(name, pos), read16(name, pos + 2), read16(name, pos + 4), read16(name, pos + 6), {}};
        const auto text = stored(read16(name, pos + 8), read16(name, pos + 10));
        if (!text)
            return std::nullopt;
        // IDs 1, 4, 6 and 16 get the new text. Every other record keeps its old bytes.
        const bool renamed = r.nameId == 1 || r.nameId == 4 || r.nameId == 6 || r.nameId == 16;
        if (!renamed) {
            r.text = std::string(*text);
        } else {
            const Encoding encoding = encodingOf(r.platform, r.encoding);
            // Records of these IDs in other encodings are dropped, not kept with the old name, so
            // records.size() can be less than count.
            if (encoding == Encoding::Other)
                continue; // a name that cannot be written in this encoding goes
            r.text = encoded(r.nameId == 6 ? std::string_view(postScript) : family, encoding);
        }
        records.push_back(std::move(r));
    }
    // Format 1 adds language tags, kept as they are.
    std::vector<std::string> tags;
    if (format == 1) {
        // pos now points just past the last name record, where the language tag count sits.
        if (pos + 2 > name.size())
            return std::nullopt;
        const std::size_t tagCount = read16(name, pos);
        pos += 2;
        if (pos + tagCount * 4 > name.size())
            return std::nullopt;
        for (std::size_t i = 0; i < tagCount; ++i, pos += 4) {
            const auto text = stored(read16(name, pos), read16(name, pos + 2));
            if (!text)
                return std::nullopt;
            tags.emplace_back(*text);
        }
    }

    std::string out;
    // Strings start right after the records and tags. For example, three records in format 0 give
    // 6 + 36 = 42.
    const std::size_t header = 6 + records.size() * 12 + (format == 1 ? 2 + tags.size() * 4 : 0);
    append16(out, format);
    append16(out, records.size());
    // The value is written before it is checked against 0xFFFF. When it is too large, the whole
    // result is discarded anyway.
    append16(out, header);
    std::string storageBytes;
    // Appends the length and offset of text to out and the text itself to the shared storage.
    // Strings are never shared, so each record gets its own copy.
    auto store = [&](const std::string& text) -> bool {
        if (text.size() > 0xFFFF || storageBytes.size() > 0xFFFF)
            return false;
        append16(out, text.size());
        append16(out, storageBytes.size());
        storageBytes += text;
        return true;
    };
    // Records keep the order they were read in, with renamed ones in their old places.
    for (const NameRecord& r : records) {
        append16(out, r.platform);
        append16(out, r.encoding);
        append16(out, r.language);
        append16(out, r.nameId);
        if (!store(r.text))
            return std::nullopt;
    }
    if (format == 1) {
        append16(out, tags.size());
        for (const std::string& tag : tags) {
            // Tag strings go into the same storage, after all the record strings.
            if (!store(tag))
                return std::nullopt;
        }
    }
    if (header > 0xFFFF)
        return std::nullopt;
    return out + storageBytes;
}

} // namespace

std::optional<std::string> withFamilyName(std::string_view font, std::string_view family)
{
    // Twelve bytes is the size of the sfnt header that holds the version and the table count.
    if (!isFamilyName(family) || font.size() < 12)
        return std::nullopt;
    const std::uint32_t version = read32(font, 0);
    // Only the versions 0x00010000, 'OTTO' and 'true' are accepted, so font collections are
    // refused.
    if (version != 0x00010000 && version != kTag("OTTO") && version != kTag("true"))
        return std::nullopt;
    const std::size_t tableCount = read16(font, 4);
    if (12 + tableCount * 16 > font.size())
        return std::nullopt;

    std::optional<TableRecord> nameTable;
    std::optional<TableRecord> headTable;
    for (std::size_t i = 0; i < tableCount; ++i) {
        const std::size_t at = 12 + i * 16;
        const TableRecord record{at, read32(font, at + 8), read32(font, at + 12)};
        // Every table must lie inside the file, not only name and head. A repeated tag replaces
        // the earlier record.
        if (record.offset > font.size() || record.length > font.size() - record.offset)
            return std::nullopt;
        const std::uint32_t tag = read32(font, at);
        if (tag == kTag("name"))
            nameTable = record;
        else if (tag == kTag("head"))
            headTable = record;
    }
    // A font without a head table is still renamed, but one without a name table is refused.
    if (!nameTable)
        return std::nullopt;
    const auto table = renamedTable(font.substr(nameTable->offset, nameTable->length), family);
    if (!table)
        return std::nullopt;

    // The old name table stays where it was, unreferenced; the new one follows the last table.
    std::string out(font);
    // Pads so that the new table starts on a 4-byte boundary.
    padTo4(out);
    const std::size_t offset = out.size();
    // The table directory's offset and length fields are 32 bits wide.
    if (offset + table->size() > 0xFFFFFFFFu)
        return std::nullopt;
    out += *table;
    // Pads so that the file length is a multiple of four; the length field still records the
    // unpadded size.
    padTo4(out);
    // checkSum pads the last word itself, so the sum equals that of the padded table.
    put32(out, nameTable->at + 4, checkSum(*table));
    put32(out, nameTable->at + 8, std::uint32_t(offset));
    put32(out, nameTable->at + 12, std::uint32_t(table->size()));

    // The whole file sums to 0xB1B0AFBA, counting the adjustment in the head table (one that
    // overlaps the table directory is left alone).
    if (headTable && headTable->length >= 12 && headTable->offset >= 12 + tableCount * 16) {
        // Zeroing the field first keeps the old adjustment out of the sum that the new one is
        // computed from.
        put32(out, headTable->offset + 8, 0);
        // For example, if the file sums to 0x00000010, the adjustment is 0xB1B0AFAA, and the total
        // becomes 0xB1B0AFBA modulo 2^32.
        put32(out, headTable->offset + 8, 0xB1B0AFBAu - checkSum(out));
    }
    return out;
}

} // namespace quorvel
