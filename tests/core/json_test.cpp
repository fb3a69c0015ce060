/*
 * Checks the JSON layer: isValidUtf8 rejects overlong forms, surrogates and code points past
 * U+10FFFF; parseJsonText reads exactly one value, keeps member order and reports errors with "$:
 * " as the whole document's path; forEachMember streams a top-level object's members to a
 * callback, optionally handing unwanted ones over as compact text instead of building them.
 */
#include "core/json.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

struct Utf8Case {
    const char* name;
    std::string bytes;
    bool valid;
};

TEST(JsonTest, ValidatesUtf8)
{
    const std::vector<Utf8Case> cases = {
        {"empty", "", true},
        {"ascii with NUL", std::string("a\0b", 3), true},
        {"two bytes", "\xC3\xA9", true},
        {"three bytes", "\xE2\x82\xAC", true},
        {"four bytes", "\xF0\x9F\x98\x80", true},
        {"highest scalar", "\xF4\x8F\xBF\xBF", true},
        {"last before surrogates", "\xED\x9F\xBF", true},
        {"overlong two bytes", "\xC0\x80", false},
        {"overlong C1", "\xC1\xBF", false},
        {"overlong three bytes", "\xE0\x80\x80", false},
        {"overlong four bytes", "\xF0\x80\x80\x80", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
        {"F5 lead", "\xF5\x80\x80\x80", false},
        {"lone continuation", "a\x80", false},
        {"truncated at end", "a\xE2\x82", false},
        {"truncated before ascii", "\xE2\x82" "a", false},
        {"FF byte", "\xFF", false},
    };
    for (const Utf8Case& c : cases)
        EXPECT_EQ(isValidUtf8(c.bytes), c.valid) << c.name;
}

TEST(JsonTest, ParsesOneValueKeepingMemberOrder)
{
    const Json j = parseJsonText(" {\"b\": 1, \"a\": [true, null, \"\xC3\xA9\"]} \n");
    EXPECT_EQ(j.dump(), "{\"b\":1,\"a\":[true,null,\"\xC3\xA9\"]}");
}

TEST(JsonTest, RejectsWithTheDocumentAsKeyPath)
{
    // Each entry breaks one rule: nothing, an unclosed object, two values, a trailing comma, a
    // comment, invalid UTF-8, an encoded surrogate, a number too large for a double, and 513
    // nested arrays, one past the 512 accepted below.
    const std::vector<std::string> bad = {
        "",
        "{",
        "1 2",
        "[1,]",
        "{\"a\": 1} // comment",
        "\"\xFF\"",
        "[\"\xED\xA0\x80\"]",
        "1e400",
        std::string(513, '[') + std::string(513, ']'),
    };
    for (const std::string& text : bad) {
        try {
            parseJsonText(text);
            ADD_FAILURE() << "accepted: " << text.substr(0, 40);
        } catch (const FormatError& e) {
            // Only the prefix is compared, so the rest of the message may change freely.
            EXPECT_EQ(std::string_view(e.what()).substr(0, 3), "$: ") << e.what();
        }
    }
}

TEST(JsonTest, RepeatedNamesKeepTheirFirstPlaceAndTakeTheLastValue)
{
    // Small objects are searched member by member, large ones through an index: both agree.
    for (const int members : {3, 40, 5000}) {
        std::string text = "{";
        for (int i = 0; i < members; ++i)
            text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
        // The repeated k0 keeps its first place but takes "again", and the nested duplicate x
        // keeps only 2, so the size equals the count of distinct names.
        text += "\"k0\":\"again\",\"k1\":[{\"x\":1,\"x\":2}]}";
        const Json j = parseJsonText(text);
        ASSERT_EQ(j.size(), std::size_t(members)) << members;
        EXPECT_EQ(j.begin().key(), "k0");
        EXPECT_EQ(j.at("k0"), "again");
        EXPECT_EQ(j.at("k1").dump(), "[{\"x\":2}]");
        EXPECT_EQ(std::prev(j.end()).key(), "k" + std::to_string(members - 1));
        EXPECT_EQ(j.at("k2"), 2);
    }
}

TEST(JsonTest, MembersAreHandedOverOneByOne)
{
    std::vector<std::string> seen;
    auto collect = [&](const std::string& name, Json& value) { seen.push_back(name + "=" + value.dump()); };
    // The input starts with a byte order mark and repeats b; both b members are handed over in
    // order rather than merged.
    EXPECT_TRUE(forEachMember("\xEF\xBB\xBF {\"b\": [1, {\"x\": {}}], \"a\": \"t\", \"b\": null, \"c\": {\"d\": [[]]}, \"e\": 1.5}", collect));
    EXPECT_EQ(seen, (std::vector<std::string>{"b=[1,{\"x\":{}}]", "a=\"t\"", "b=null", "c={\"d\":[[]]}", "e=1.5"}));

    seen.clear();
    EXPECT_TRUE(forEachMember("{}", collect));
    // A top-level value that is not an object returns false without any callback; malformed or
    // trailing text, invalid UTF-8 and too deep nesting throw.
    EXPECT_FALSE(forEachMember(" [1, {\"a\": 2}]", collect));
    EXPECT_FALSE(forEachMember("\"text\"", collect));
    EXPECT_TRUE(seen.empty());
    for (const std::string bad : {"{", "{\"a\": 1} x", "{\"a\": \"\xFF\"}", "", "{\"a\": [}"})
        EXPECT_THROW(forEachMember(bad, collect), FormatError) << bad;
    EXPECT_THROW(forEachMember("{\"a\":" + std::string(600, '[') + std::string(600, ']') + "}", collect), FormatError);
}

// Members a reader does not want are handed over as compact JSON text, however deep; the ones it
// wants are built and still held to the nesting limit.
TEST(JsonTest, ForEachMemberCopiesUnwantedMembersAsText)
{
    const std::string deep = std::string(600, '[') + std::string(600, ']');
    std::vector<std::string> seen;
    const WantedFn ours = [](const std::string& name) { return name.starts_with("q."); };
    const MemberFn built = [&](const std::string& name, Json& value) { seen.push_back("built " + name + "=" + value.dump()); };
    const TextMemberFn copied = [&](const std::string& name, std::string&& json) { seen.push_back("text " + name + "=" + json); };
    // x holds 600 nested arrays, past the limit, yet passes as text because it is not wanted; y
    // shows that compact text keeps 2.50 as written and decodes the é escape while the newline
    // stays escaped.
    EXPECT_TRUE(forEachMember("{\"x\": " + deep + ", \"q.a\": \"t\", \"y\": {\"k\" : [1, -2, 2.50, true, null, \"\\u00e9\\n\"], \"e\": {}}, \"z\": 7}",
                              built, ours, copied));
    EXPECT_EQ(seen, (std::vector<std::string>{"text x=" + deep, "built q.a=\"t\"",
                                              "text y={\"k\":[1,-2,2.50,true,null,\"\u00e9\\n\"],\"e\":{}}", "text z=7"}));
    // A wanted member is built, so the same depth throws, and broken syntax throws even inside an
    // unwanted member.
    EXPECT_THROW(forEachMember("{\"q.a\":" + deep + "}", built, ours, copied), FormatError);
    EXPECT_THROW(forEachMember("{\"x\":[1,}", built, ours, copied), FormatError);
}

TEST(JsonTest, NestingLimitCountsOnlyBrackets)
{
    const std::string deepest = std::string(512, '[') + std::string(512, ']');
    EXPECT_NO_THROW(parseJsonText(deepest));

    // Brackets inside strings, also after escaped quotes, are text.
    const std::string inString = "[\"\\\"" + std::string(2000, '[') + "\"]";
    EXPECT_EQ(parseJsonText(inString)[0].get<std::string>().size(), 2001u);
}

} // namespace
} // namespace quorvel
