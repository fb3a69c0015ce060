// parseCourse over arbitrary text: rejections are FormatError only; accepted courses are sorted.
#include "core/course.h"
#include "fuzz_check.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quorvel;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const std::vector<Day> days = parseCourse(parseJsonText(text));
        FUZZ_CHECK(std::ranges::is_sorted(days, {}, &Day::day));
        for (const Day& day : days) {
            for (const Fill& fill : day.fill) {
                for (const std::string& answer : fill.answers)
                    FUZZ_CHECK(fill.check(answer) == !norm(answer).empty());
            }
        }
    } catch (const FormatError&) {
    }
    return 0;
}
