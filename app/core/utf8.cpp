/*
 * Decodes UTF-8 one code point at a time: `leadOf` gives a lead byte's shape, and `decode` checks
 * each continuation byte against a range that is narrowed only for the first one, stopping at the
 * first byte that breaks the sequence. `decodeAll` walks a whole buffer by chaining `decode` from
 * each returned length. `append` and `toUtf16` encode code points back to UTF-8 and UTF-16.
 */
#include "core/utf8.h"

#include <optional>

namespace quorvel::utf8 {

namespace {

// The shape of a multi-byte sequence, read from its lead byte: how many continuation bytes
// follow and which range the first of them must fall in (the later ones are always 80..BF).
// This is the table of well-formed byte sequences of the Unicode standard.
struct Lead {
    int continuations;
    char32_t bits;
    unsigned firstLow;
    unsigned firstHigh;
};

// C0, C1 and F5..FF match no branch, so they decode as one ill-formed byte. E0 and F0 raise the
// first low bound to rule out overlong forms, ED lowers the high bound to rule out surrogates, and
// F4 caps the result at U+10FFFF.
constexpr std::optional<Lead> leadOf(unsigned b)
{
    if (b >= 0xC2 && b <= 0xDF)
        return Lead{1, b & 0x1Fu, 0x80, 0xBF};
    if (b >= 0xE0 && b <= 0xEF)
        return Lead{2, b & 0x0Fu, b == 0xE0 ? 0xA0u : 0x80u, b == 0xED ? 0x9Fu : 0xBFu};
    if (b >= 0xF0 && b <= 0xF4)
        return Lead{3, b & 0x07u, b == 0xF0 ? 0x90u : 0x80u, b == 0xF4 ? 0x8Fu : 0xBFu};
    return std::nullopt;
}

} // namespace

Decoded decode(std::string_view bytes, std::size_t pos)
{
    const auto first = static_cast<unsigned char>(bytes[pos]);
    if (first < 0x80)
        return {first, 1, true};

    const std::optional<Lead> lead = leadOf(first);
    if (!lead)
        return {kReplacement, 1, false};

    char32_t codePoint = lead->bits;
    unsigned low = lead->firstLow;
    unsigned high = lead->firstHigh;
    std::size_t length = 1;
    // Each continuation adds six bits. For E2 82 AC the bits go 0x2, then 0x82, then 0x20AC.
    for (int i = 0; i < lead->continuations; ++i) {
        // A byte that fails or is missing is not counted, so the next `decode` starts on it;
        // `length` is the lead plus the continuations already accepted.
        if (pos + length >= bytes.size())
            return {kReplacement, length, false};
        const auto b = static_cast<unsigned char>(bytes[pos + length]);
        if (b < low || b > high)
            return {kReplacement, length, false};
        codePoint = (codePoint << 6) | (b & 0x3Fu);
        ++length;
        low = 0x80;
        high = 0xBF;
    }
    return {codePoint, length, true};
}

void append(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::u32string decodeAll(std::string_view bytes)
{
    std::u32string out;
    // Each code point takes at least one byte, so the byte count bounds the output.
    out.reserve(bytes.size());
    for (std::size_t pos = 0; pos < bytes.size();) {
        const Decoded d = decode(bytes, pos);
        out += d.codePoint;
        pos += d.length;
    }
    return out;
}

std::u16string toUtf16(std::u32string_view points)
{
    std::u16string out;
    out.reserve(points.size());
    for (const char32_t c : points) {
        if (c >= 0x10000) {
            // For U+1F600, 0xF600 >> 10 is 0x3D, giving D83D, and 0xF600 & 0x3FF is 0x200, giving
            // DE00.
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

} // namespace quorvel::utf8
