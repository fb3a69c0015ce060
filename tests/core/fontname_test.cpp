/*
 * Builds small font files in memory with big-endian helpers, passes them through withFamilyName
 * and parses the result back. The tests check that family name records are rewritten in each
 * encoding the code writes and other records stay as they were. They also check that table check
 * sums and the file total come out right, and that a version-one name table keeps its language
 * tags. Damaged fonts and unusable family names must give no result, and a head table that
 * overlaps the directory must be left untouched.
 */
#include "core/fontname.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

using quorvel::withFamilyName;

namespace {

std::uint32_t u16(const std::string& s, std::size_t at)
{
    // Big-endian 16-bit read; at() throws rather than reading past the end.
    return (std::uint32_t(std::uint8_t(s.at(at))) << 8) | std::uint8_t(s.at(at + 1));
}

std::uint32_t u32(const std::string& s, std::size_t at)
{
    return (u16(s, at) << 16) | u16(s, at + 2);
}

void add16(std::string& s, std::uint32_t v)
{
    // Big-endian, and bits above 16 are dropped.
    s.push_back(char(v >> 8));
    s.push_back(char(v & 0xFF));
}

void add32(std::string& s, std::uint32_t v)
{
    add16(s, v >> 16);
    add16(s, v & 0xFFFF);
}

std::string utf16(const std::string& ascii)
{
    // Big-endian UTF-16 for ASCII only: a zero high byte before each character.
    std::string out;
    for (const char c : ascii) {
        out.push_back('\0');
        out.push_back(c);
    }
    return out;
}

struct Name {
    std::uint32_t platform, encoding, language, id;
    std::string bytes;
};

std::string nameTable(const std::vector<Name>& names, const std::vector<std::string>& langTags = {}, bool format1 = false)
{
    // Six-byte header (format, count, storage offset), then 12 bytes per record; format 1 adds a
    // 2-byte tag count and 4 bytes per tag. Two format-0 records put the storage at 6+24=30.
    // Offsets are relative to the storage, with strings in record order and tags after them.
    std::string head, strings;
    add16(head, format1 ? 1 : 0);
    add16(head, names.size());
    add16(head, 6 + names.size() * 12 + (format1 ? 2 + langTags.size() * 4 : 0));
    for (const Name& n : names) {
        for (const std::uint32_t v : {n.platform, n.encoding, n.language, n.id})
            add16(head, v);
        add16(head, n.bytes.size());
        add16(head, strings.size());
        strings += n.bytes;
    }
    if (format1) {
        add16(head, langTags.size());
        for (const std::string& t : langTags) {
            add16(head, t.size());
            add16(head, strings.size());
            strings += t;
        }
    }
    return head + strings;
}

// A font file of the given tables (tags in order), each padded to four bytes.
std::string fontOf(const std::vector<std::pair<std::string, std::string>>& tables)
{
    // A 12-byte header of version, table count and three zero search fields, then 16 bytes per
    // table for tag, zero check sum, offset and length.
    std::string out;
    add32(out, 0x00010000);
    add16(out, tables.size());
    add16(out, 0);
    add16(out, 0);
    add16(out, 0);
    std::string body;
    // Tables start after the directory, so three tables put the first at 12+48=60; padding each
    // body keeps later offsets multiples of four.
    std::size_t offset = 12 + tables.size() * 16;
    for (const auto& [tag, bytes] : tables) {
        out += tag;
        add32(out, 0);
        add32(out, offset + body.size());
        add32(out, bytes.size());
        body += bytes;
        body.append((4 - body.size() % 4) % 4, '\0');
    }
    return out + body;
}

std::uint32_t sum(const std::string& bytes)
{
    std::string padded = bytes;
    // Padding plus unsigned wraparound give the sum, modulo 2^32, of big-endian 32-bit words.
    padded.append((4 - padded.size() % 4) % 4, '\0');
    std::uint32_t total = 0;
    for (std::size_t i = 0; i < padded.size(); i += 4)
        total += u32(padded, i);
    return total;
}

struct Table {
    std::uint32_t checkSum;
    std::string bytes;
};

std::map<std::string, Table> tablesOf(const std::string& font)
{
    std::map<std::string, Table> out;
    // Reads the table count at offset 4, then each entry's stored check sum, offset and length.
    for (std::size_t i = 0; i < u16(font, 4); ++i) {
        const std::size_t at = 12 + i * 16;
        out[font.substr(at, 4)] = {u32(font, at + 4), font.substr(u32(font, at + 8), u32(font, at + 12))};
    }
    return out;
}

std::vector<Name> namesOf(const std::string& table)
{
    std::vector<Name> out;
    const std::size_t storage = u16(table, 4);
    for (std::size_t i = 0; i < u16(table, 2); ++i) {
        const std::size_t at = 6 + i * 12;
        // The length sits at +8 and the string offset at +10, relative to the storage offset read
        // at 4.
        out.push_back({u16(table, at), u16(table, at + 2), u16(table, at + 4), u16(table, at + 6),
                       table.substr(storage + u16(table, at + 10), u16(table, at + 8))});
    }
    return out;
}

bool operator==(const Name& a, const Name& b)
{
    return std::tie(a.platform, a.encoding, a.language, a.id, a.bytes) ==
           std::tie(b.platform, b.encoding, b.language, b.id, b.bytes);
}

std::string headTable()
{
    // 54 zero bytes, with only the fields these tests rely on set.
    std::string head(54, '\0');
    head[12] = '\x5F'; // the magic number 0x5F0F3CF5 at offset 12
    head[13] = '\x0F';
    head[14] = '\x3C';
    head[15] = '\xF5';
    // Being nonzero before renaming, a correct whole-file sum afterwards shows the adjustment was
    // rewritten.
    head[8] = '\x12'; // a stale check sum adjustment
    return head;
}

const std::string kGlyphs = "glyph outlines that must not move";

} // namespace

TEST(FontNameTest, RenamesTheFamilyInEveryEncodingItCanWriteAndKeepsTheRest)
{
    const std::vector<Name> names = {
        {0, 3, 0, 1, utf16("Material Icons")},
        {1, 0, 0, 1, "Material Icons"},
        {1, 0, 0, 2, "Regular"},
        {1, 0, 0, 4, "Material Icons"},
        {1, 1, 0, 1, "\x8A\x9B"}, // Mac Japanese: cannot be written, goes
        {3, 1, 0x409, 1, utf16("Material Icons")},
        {3, 1, 0x409, 2, utf16("Regular")},
        {3, 1, 0x409, 4, utf16("Material Icons")},
        {3, 1, 0x409, 5, utf16("Version 2.000")},
        {3, 1, 0x409, 6, utf16("MaterialIcons-Regular")},
        {3, 10, 0x409, 16, utf16("Material Icons")},
    };
    const std::string font = fontOf({{"glyf", kGlyphs}, {"head", headTable()}, {"name", nameTable(names)}});

    // Expected: the unwritable record is gone, records 2 and 5 keep their text, and record 6 gets
    // the family without spaces.
    const auto renamed = withFamilyName(font, "Quorvel Path Icons");
    ASSERT_TRUE(renamed.has_value());
    EXPECT_EQ(renamed->size() % 4, 0u);
    const std::vector<Name> expected = {
        {0, 3, 0, 1, utf16("Quorvel Path Icons")},
        {1, 0, 0, 1, "Quorvel Path Icons"},
        {1, 0, 0, 2, "Regular"},
        {1, 0, 0, 4, "Quorvel Path Icons"},
        {3, 1, 0x409, 1, utf16("Quorvel Path Icons")},
        {3, 1, 0x409, 2, utf16("Regular")},
        {3, 1, 0x409, 4, utf16("Quorvel Path Icons")},
        {3, 1, 0x409, 5, utf16("Version 2.000")},
        {3, 1, 0x409, 6, utf16("QuorvelPathIcons")},
        {3, 10, 0x409, 16, utf16("Quorvel Path Icons")},
    };
    const auto tables = tablesOf(*renamed);
    EXPECT_EQ(namesOf(tables.at("name").bytes), expected);
    // The name table's directory check sum matches its new bytes.
    EXPECT_EQ(tables.at("name").checkSum, sum(tables.at("name").bytes));

    // Every other table is where it was, byte for byte; the file sums to the font format's constant.
    EXPECT_EQ(renamed->substr(0, font.size()).substr(u32(font, 12 + 8), kGlyphs.size()), kGlyphs);
    EXPECT_EQ(tables.at("glyf").bytes, kGlyphs);
    EXPECT_EQ(sum(*renamed), 0xB1B0AFBAu);

    // Renaming the result again gives the same names.
    const auto again = withFamilyName(*renamed, "Quorvel Path Icons");
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(namesOf(tablesOf(*again).at("name").bytes), expected);
}

TEST(FontNameTest, KeepsTheLanguageTagsOfAVersionOneNameTable)
{
    const std::string tag = utf16("en-GB");
    const std::string font = fontOf({{"name", nameTable({{3, 1, 0x8000, 1, utf16("Old")}}, {tag}, true)}});
    const auto renamed = withFamilyName(font, "New");
    ASSERT_TRUE(renamed.has_value());
    const std::string table = tablesOf(*renamed).at("name").bytes;
    EXPECT_EQ(u16(table, 0), 1u);
    EXPECT_EQ(namesOf(table), (std::vector<Name>{{3, 1, 0x8000, 1, utf16("New")}}));
    // The tag count follows the 6-byte header and the single 12-byte record.
    const std::size_t tags = 6 + 12;
    ASSERT_EQ(u16(table, tags), 1u);
    // The tag string is still found at its offset from the storage.
    EXPECT_EQ(table.substr(u16(table, 4) + u16(table, tags + 4), u16(table, tags + 2)), tag);
}

TEST(FontNameTest, RefusesWhatItCannotReadOrWrite)
{
    const std::string good = fontOf({{"name", nameTable({{3, 1, 0x409, 1, utf16("Old")}})}});
    ASSERT_TRUE(withFamilyName(good, "New").has_value());

    // Copies the good font with one byte overwritten, damaging a single field.
    auto withByte = [&](std::size_t at, char value) {
        std::string s = good;
        s[at] = value;
        return s;
    };
    // Offset of the only table, read from the first directory entry.
    const std::size_t name = u32(good, 12 + 8);
    // Each byte change hits one field's low byte: 5 is the table count, name+1 the format, name+3
    // the record count, name+5 the storage offset, name+17 the first record's string offset; 12+8
    // is the high byte of the table offset, and ttcf replaces the version.
    const struct {
        const char* what;
        std::string font;
        std::string family;
    } cases[] = {
        {"empty", "", "New"},
        {"shorter than its header", good.substr(0, 11), "New"},
        {"a collection, not a font", "ttcf" + good.substr(4), "New"},
        {"more tables than the file holds", withByte(5, 9), "New"},
        {"a table past the end", withByte(12 + 8, '\x7F'), "New"},
        {"no name table", fontOf({{"glyf", kGlyphs}}), "New"},
        {"a name table of an unknown format", withByte(name + 1, 2), "New"},
        {"more name records than the table holds", withByte(name + 3, 40), "New"},
        {"a name past the table's strings", withByte(name + 6 + 11, 60), "New"},
        {"the strings past the table", withByte(name + 5, 90), "New"},
        {"an empty family", good, ""},
        {"a family beyond 63 characters", good, std::string(64, 'a')},
        {"a family with a character outside printable ASCII", good, "Icons\xC3\xA9"},
        {"a family with a control character", good, "Icons\n"},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(withFamilyName(c.font, c.family).has_value()) << c.what;
    // 63 characters is accepted, so the limit falls exactly between this and the 64-character
    // case.
    EXPECT_TRUE(withFamilyName(good, std::string(63, 'a')).has_value());
}

TEST(FontNameTest, LeavesAHeadTableThatOverlapsTheTableDirectoryAlone)
{
    std::string font = fontOf({{"head", headTable()}, {"name", nameTable({{3, 1, 0x409, 1, utf16("Old")}})}});
    // Sets the low byte of head's offset, moving its start into the table directory.
    font[12 + 8 + 3] = 10; // head starts inside the table directory
    const auto renamed = withFamilyName(font, "New");
    ASSERT_TRUE(renamed.has_value());
    // The header and first directory entry, which head now overlaps, are unchanged.
    EXPECT_EQ(renamed->substr(0, 12 + 16), font.substr(0, 12 + 16));
    // Renaming that output again still succeeds and reads back the new name.
    const auto again = withFamilyName(*renamed, "New");
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(namesOf(tablesOf(*again).at("name").bytes), (std::vector<Name>{{3, 1, 0x409, 1, utf16("New")}}));
}
