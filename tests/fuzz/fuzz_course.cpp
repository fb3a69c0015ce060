// parseCourse over the tree and parseCourseText straight from the text, over arbitrary text:
// rejections are FormatError only; accepted courses are sorted; both readers accept the same
// texts with the same days and refuse the others with the same message.
#include "core/course.h"
#include "fuzz_check.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quorvel;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<std::vector<Day>> byTree, byText;
    std::string treeError, textError;
    try {
        byTree = parseCourse(parseJsonText(text));
        FUZZ_CHECK(std::ranges::is_sorted(*byTree, {}, &Day::day));
        for (const Day& day : *byTree) {
            for (const Fill& fill : day.fill) {
                for (const std::string& answer : fill.answers)
                    FUZZ_CHECK(fill.check(answer) == !norm(answer).empty());
            }
        }
    } catch (const FormatError& e) {
        treeError = e.what();
    }
    try {
        byText = parseCourseText(text);
    } catch (const FormatError& e) {
        textError = e.what();
    }
    FUZZ_CHECK(byTree.has_value() == byText.has_value());
    FUZZ_CHECK(treeError == textError);
    if (byTree && byText)
        FUZZ_CHECK(*byTree == *byText);
    return 0;
}
