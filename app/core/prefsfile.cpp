#include "core/prefsfile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace quorvel::prefsfile {

namespace {

bool isJsonSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

std::optional<Json> read(std::string_view content)
{
    if (std::ranges::all_of(content, isJsonSpace))
        return Json::object();
    try {
        Json top = parseJsonText(content);
        return top.is_object() ? std::move(top) : Json::object();
    } catch (const FormatError&) {
        return std::nullopt;
    }
}

std::optional<Json> readOwn(std::string_view content)
{
    if (std::ranges::all_of(content, isJsonSpace))
        return Json::object();
    Json out = Json::object();
    // Members go into the object's list directly, with an index by name: looking a name up in
    // the ordered object walks its members.
    auto& members = static_cast<Json::object_t::Container&>(out.get_ref<Json::object_t&>());
    std::unordered_map<std::string, std::size_t> positions;
    try {
        forEachMember(
            content,
            [&](const std::string& name, Json& value) {
                const auto [at, added] = positions.emplace(name, members.size());
                if (added)
                    members.emplace_back(name, std::move(value));
                else
                    members[at->second].second = std::move(value);
            },
            [](const std::string& name) { return name.starts_with(kPrefix); },
            [](const std::string&, std::string&&) {});
    } catch (const FormatError&) {
        return std::nullopt;
    }
    return out;
}

namespace {

// True when one of the eight bytes of `word` must be escaped in a JSON string: a control
// character (below 0x20), a quotation mark or a backslash. Each test is exact as a whole: a borrow
// can only mark a byte above one that matches.
bool wordNeedsEscape(std::uint64_t word)
{
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t high = 0x8080808080808080ULL;
    const auto hasZeroByte = [](std::uint64_t x) { return (x - ones) & ~x & high; };
    const std::uint64_t below20 = (word - ones * 0x20) & ~word & high;
    return (below20 | hasZeroByte(word ^ (ones * '"')) | hasZeroByte(word ^ (ones * '\\'))) != 0;
}

} // namespace

std::string jsonString(std::string_view utf8)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(utf8.size() + utf8.size() / 8 + 16); // room for a line break every few words
    out += '"';
    std::size_t plain = 0; // start of the run of characters copied as they are
    // Writes the run before byte `i` and the escape of byte `i`, when it needs one.
    const auto escapeByte = [&](std::size_t i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0x20 && c != '"' && c != '\\')
            return;
        out.append(utf8, plain, i - plain);
        plain = i + 1;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    };
    // Text is mostly plain: eight bytes at a time, and one at a time only in a word that holds a
    // byte to escape.
    std::size_t i = 0;
    for (; utf8.size() - i >= 8; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, utf8.data() + i, sizeof word);
        if (wordNeedsEscape(word)) {
            for (std::size_t j = i; j < i + 8; ++j)
                escapeByte(j);
        }
    }
    for (; i < utf8.size(); ++i)
        escapeByte(i);
    out.append(utf8, plain, std::string_view::npos);
    out += '"';
    return out;
}

} // namespace quorvel::prefsfile
