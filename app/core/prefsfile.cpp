#include "core/prefsfile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

namespace {

// Writes the escape of the ASCII character `c`, or `c` itself; gives the bytes written (at most 6).
std::size_t putAscii(char* out, char16_t c)
{
    static constexpr char hex[] = "0123456789abcdef";
    if (c >= 0x20 && c != u'"' && c != u'\\') {
        out[0] = char(c);
        return 1;
    }
    out[0] = '\\';
    switch (c) {
    case u'"': out[1] = '"'; return 2;
    case u'\\': out[1] = '\\'; return 2;
    case u'\b': out[1] = 'b'; return 2;
    case u'\f': out[1] = 'f'; return 2;
    case u'\n': out[1] = 'n'; return 2;
    case u'\r': out[1] = 'r'; return 2;
    case u'\t': out[1] = 't'; return 2;
    default:
        std::memcpy(out + 1, "u00", 3);
        out[4] = hex[c >> 4];
        out[5] = hex[c & 0xF];
        return 6;
    }
}

bool isHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c < 0xDC00;
}

bool isLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c < 0xE000;
}

} // namespace

namespace {

// Appends the escaped UTF-8 of `text` from unit `i` on to `out`, whose first `n` bytes are kept;
// records a mark whenever a unit boundary is reached past `nextMark`.
void appendEscaped(std::string& out, std::size_t n, std::u16string_view text, std::size_t i,
                   std::vector<LiteralMark>* marks, std::size_t nextMark)
{
    const char16_t* s = text.data();
    const std::size_t size = text.size();
    // Room for plain text with a few escapes; grown when a stretch needs more.
    out.resize(std::max(out.size(), n + (size - i) + (size - i) / 8 + 16));
    const auto room = [&](std::size_t need) {
        if (out.size() - n < need)
            out.resize(std::max(out.size() * 2, n + need));
    };
    while (i < size) {
        // A mark never falls between the two units of a pair: encoding taken up there reads the
        // pair as a whole.
        if (marks && i >= nextMark && !isHighSurrogate(s[i - 1])) {
            marks->push_back({i, n});
            nextMark = i + kLiteralMarkStep;
        }
#if defined(__SSE2__)
        // Eight units at a time while they are plain ASCII (0x20 to 0x7F, neither a quotation
        // mark nor a backslash): they are written as their low bytes; at the first unit that is
        // not, one unit goes on below.
        if (size - i >= 8) {
            room(8);
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
            const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(short(0xFF80))), _mm_setzero_si128());
            // Signed: units from 0x8000 count as below 0x20 too, but they are not ASCII anyway.
            const __m128i control = _mm_cmplt_epi16(v, _mm_set1_epi16(0x20));
            const __m128i quote = _mm_cmpeq_epi16(v, _mm_set1_epi16(u'"'));
            const __m128i backslash = _mm_cmpeq_epi16(v, _mm_set1_epi16(u'\\'));
            const __m128i plain = _mm_andnot_si128(_mm_or_si128(control, _mm_or_si128(quote, backslash)), ascii);
            const auto mask = unsigned(_mm_movemask_epi8(plain));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out.data() + n), _mm_packus_epi16(v, v));
            if (mask == 0xFFFF) {
                n += 8;
                i += 8;
                continue;
            }
            const auto run = std::size_t(__builtin_ctz(~mask) / 2); // plain units before the first other
            n += run;
            i += run;
        }
#endif
        const char16_t c = s[i++];
        room(6);
        char* o = out.data() + n;
        if (c < 0x80) {
            n += putAscii(o, c);
        } else if (c < 0x800) {
            o[0] = char(0xC0 | (c >> 6));
            o[1] = char(0x80 | (c & 0x3F));
            n += 2;
        } else if (isHighSurrogate(c) && i < size && isLowSurrogate(s[i])) {
            const char32_t u = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(s[i++]) - 0xDC00);
            o[0] = char(0xF0 | (u >> 18));
            o[1] = char(0x80 | ((u >> 12) & 0x3F));
            o[2] = char(0x80 | ((u >> 6) & 0x3F));
            o[3] = char(0x80 | (u & 0x3F));
            n += 4;
        } else if (isHighSurrogate(c) || isLowSurrogate(c)) {
            o[0] = '?';
            n += 1;
        } else {
            o[0] = char(0xE0 | (c >> 12));
            o[1] = char(0x80 | ((c >> 6) & 0x3F));
            o[2] = char(0x80 | (c & 0x3F));
            n += 3;
        }
    }
    room(1);
    out[n++] = '"';
    out.resize(n);
}

// The number of units at the start of `a` and `b` that are the same.
std::size_t commonStart(std::u16string_view a, std::u16string_view b)
{
    const std::size_t size = std::min(a.size(), b.size());
    constexpr std::size_t kChunk = 256;
    std::size_t i = 0;
    while (size - i >= kChunk && std::memcmp(a.data() + i, b.data() + i, kChunk * sizeof(char16_t)) == 0)
        i += kChunk;
    while (i < size && a[i] == b[i])
        ++i;
    return i;
}

} // namespace

std::string jsonString(std::u16string_view text)
{
    std::string out(1, '"');
    appendEscaped(out, 1, text, 0, nullptr, 0);
    return out;
}

std::string jsonString(std::u16string_view text, std::vector<LiteralMark>& marks, std::u16string_view earlier,
                       std::string_view earlierLiteral, const std::vector<LiteralMark>& earlierMarks)
{
    marks.clear();
    LiteralMark from{0, 1};
    if (!earlierLiteral.empty()) {
        const std::size_t same = commonStart(text, earlier);
        for (const LiteralMark& mark : earlierMarks) {
            if (mark.unit > same || mark.byte > earlierLiteral.size())
                break;
            from = mark;
            marks.push_back(mark);
        }
    }
    std::string out;
    out.reserve(from.byte + (text.size() - from.unit) + (text.size() - from.unit) / 8 + 16);
    if (from.unit == 0)
        out += '"';
    else
        out.append(earlierLiteral.substr(0, from.byte));
    appendEscaped(out, from.byte, text, from.unit, &marks, from.unit + kLiteralMarkStep);
    return out;
}

} // namespace quorvel::prefsfile
