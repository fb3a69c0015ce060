/*
 * Checks that write and read round-trip an Exported record of program, timestamp and text values,
 * and that read throws FormatError on anything else.
 */
#include "core/exportfile.h"

#include <gtest/gtest.h>

namespace quorvel::exportfile {
namespace {

TEST(ExportFileTest, RoundTripsEveryValueExactly)
{
    // Values include quotes, backslashes, a tab, control and multi-byte bytes, and an empty text,
    // so escaping must be exact both ways.
    const Exported in{"2.4.0+7", "2026-12-17T10:00:00+01:00",
                      {{"progress", R"({"done":[1,3],"best":{"1":4},"tasks":["1.0"]})"},
                       {"draft.1.0", std::string("line 1\n\t\"quoted\" \\ \xC2\xA0 \x01 \xF0\x9F\x98\x80")},
                       {"draft.2.1", ""}}};
    const Exported out = read(write(in));
    EXPECT_EQ(out.program, in.program);
    EXPECT_EQ(out.exported, in.exported);
    EXPECT_EQ(out.values, in.values);
}

TEST(ExportFileTest, RejectsWhatIsNotAnExport)
{
    // A valid baseline; the truncated case is cut from it.
    const std::string good = write({"1", "2", {{"progress", R"({"done":[1]})"}}});
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"truncated", good.substr(0, good.size() / 2)},
        {"empty", ""},
        {"another JSON document", R"({"quorvel.progress":"{}"})"},
        {"a newer format", R"({"format":"quorvel-path-progress","formatVersion":2,"values":{}})"},
        {"no values", R"({"format":"quorvel-path-progress","formatVersion":1})"},
        {"a value that is not a text", R"({"format":"quorvel-path-progress","formatVersion":1,"values":{"draft.1.0":5}})"},
        {"not UTF-8", "{\"format\":\"quorvel-path-progress\",\"formatVersion\":1,\"values\":{\"a\":\"\xFF\"}}"},
    };
    // Each case differs from a valid export in one way, and each must throw rather than return
    // partial data.
    for (const auto& [name, text] : cases)
        EXPECT_THROW(read(text), FormatError) << name;
}

} // namespace
} // namespace quorvel::exportfile
