// parseCourse and the day-by-day parseCourseText over arbitrary text: rejections are FormatError
// only; accepted courses are sorted, and a course both accept reads the same days.
#include "core/course.h"
#include "fuzz_check.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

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
    std::optional<std::vector<Day>> byTree, byText;
    try {
        byTree = parseCourse(parseJsonText(text));
    } catch (const FormatError&) {
    }
    try {
        byText = parseCourseText(text);
        FUZZ_CHECK(std::ranges::is_sorted(*byText, {}, &Day::day));
    } catch (const FormatError&) {
    }
    if (byTree && byText) {
        FUZZ_CHECK(byTree->size() == byText->size());
        for (std::size_t i = 0; i < byTree->size(); ++i)
            FUZZ_CHECK((*byTree)[i].day == (*byText)[i].day && (*byTree)[i].title == (*byText)[i].title);
    }
    return 0;
}
