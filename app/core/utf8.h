#pragma once
// UTF-8 decoding and encoding one code point at a time (internal to quorvel_core).
#include <cstddef>
#include <string>
#include <string_view>

namespace quorvel::utf8 {

inline constexpr char32_t kReplacement = U'\uFFFD';

struct Decoded {
    char32_t codePoint;  // U+FFFD when the sequence is ill-formed
    std::size_t length;  // bytes consumed, at least 1
    bool valid;
};

// Decodes the sequence that starts at `pos` (which must be inside `bytes`). An ill-formed
// sequence consumes its maximal subpart: the longest prefix that could still have begun a
// well-formed sequence, or one byte.
Decoded decode(std::string_view bytes, std::size_t pos);

// Appends the UTF-8 form of a Unicode scalar value.
void append(std::string& out, char32_t codePoint);

// The code points of `bytes`, with U+FFFD for each ill-formed subpart.
std::u32string decodeAll(std::string_view bytes);

// The UTF-16 form of code points (surrogate pairs above U+FFFF).
std::u16string toUtf16(std::u32string_view points);

} // namespace quorvel::utf8
