// norm over arbitrary bytes: never fails, always valid UTF-8, and the shape that its steps
// promise holds.
#include "core/course.h"
#include "fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// The characters that step 4 leaves without white space around them.
bool isTight(char c)
{
    return std::string_view("(){}[],.:=<>").find(c) != std::string_view::npos;
}

// ECMAScript white space other than the plain space, as UTF-8: none may survive step 6.
bool holdsOtherWhiteSpace(std::string_view s)
{
    for (const std::string_view ws : {"\t", "\n", "\v", "\f", "\r", "\xC2\xA0", "\xE1\x9A\x80", "\xE2\x80\xA8",
                                      "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80", "\xEF\xBB\xBF"}) {
        if (s.find(ws) != std::string_view::npos)
            return true;
    }
    for (char32_t c = 0x2000; c <= 0x200A; ++c) {
        const char bytes[] = {'\xE2', '\x80', static_cast<char>(0x80 | (c & 0x3F)), '\0'};
        if (s.find(bytes) != std::string_view::npos)
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quorvel;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string n = norm(text);

    FUZZ_CHECK(isValidUtf8(n));
    FUZZ_CHECK(n.find('"') == std::string::npos);
    FUZZ_CHECK(n.find("  ") == std::string::npos);
    FUZZ_CHECK(n.empty() || n.front() != ' ');
    FUZZ_CHECK(!holdsOtherWhiteSpace(n));
    for (std::size_t i = 0; i < n.size(); ++i) {
        FUZZ_CHECK(n[i] < 'A' || n[i] > 'Z');
        if (n[i] == ' ') {
            FUZZ_CHECK(i == 0 || !isTight(n[i - 1]));
            FUZZ_CHECK(i + 1 == n.size() || !isTight(n[i + 1]));
        }
    }

    Fill fill;
    fill.answers = {std::string(text)};
    FUZZ_CHECK(fill.check(text) == !n.empty());
    return 0;
}
