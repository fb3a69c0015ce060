// norm over arbitrary bytes: never fails, always valid UTF-8, no white space at either end, and
// every text that has code in it is its own accepted answer.
#include "core/course.h"
#include "fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quorvel;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string n = norm(text);

    FUZZ_CHECK(isValidUtf8(n));
    FUZZ_CHECK(n.empty() || (n.front() != ' ' && n.back() != ' '));

    Fill fill;
    fill.answers = {std::string(text)};
    FUZZ_CHECK(fill.check(text) == !n.empty());
    return 0;
}
