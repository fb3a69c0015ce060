#include "core/prefsfile.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(PrefsFileTest, ReadsStoresEmptyStoresAndFailures)
{
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"", "{}"},
        {" \r\n\t", "{}"},
        {"[1, 2]", "{}"},
        {"\"text\"", "{}"},
        {"null", "{}"},
        {R"({"quorvel.b": "1", "other.a": {"x": [1]}, "quorvel.a": ""})",
         R"({"quorvel.b":"1","other.a":{"x":[1]},"quorvel.a":""})"},
        {"{", std::nullopt},
        {"{\"a\": 1} x", std::nullopt},
        {"\xEF\xBB\xBF{}", "{}"},
        {"{\"a\": \"\xC3\"}", std::nullopt},
        {"\xFF", std::nullopt},
        {std::string(600, '[') + std::string(600, ']'), std::nullopt},
    };
    for (const auto& [content, expected] : cases) {
        const std::optional<Json> store = prefsfile::read(content);
        if (expected)
            EXPECT_EQ(store ? store->dump() : "nullopt", *expected) << content.substr(0, 40);
        else
            EXPECT_EQ(store, std::nullopt) << content.substr(0, 40);
    }
}

TEST(PrefsFileTest, WritesCompactUtf8InMemberOrder)
{
    Json store = Json::object();
    store["quorvel.progress"] = R"({"done":[1],"best":{},"tasks":[]})";
    store["quorvel.draft.1.0"] = "line 1\nline \"2\" \xC3\xA9";
    store["other.key"] = 5;

    const std::string text = prefsfile::write(store);
    EXPECT_EQ(text, "{\"quorvel.progress\":\"{\\\"done\\\":[1],\\\"best\\\":{},\\\"tasks\\\":[]}\","
                    "\"quorvel.draft.1.0\":\"line 1\\nline \\\"2\\\" \xC3\xA9\",\"other.key\":5}");
    EXPECT_EQ(prefsfile::read(text), store);
}

TEST(PrefsFileTest, WriteNeverProducesInvalidUtf8)
{
    Json store = Json::object();
    store["quorvel.bad"] = "a\xFF" "b";
    const std::string text = prefsfile::write(store);
    EXPECT_TRUE(isValidUtf8(text));
    EXPECT_EQ(prefsfile::read(text)->at("quorvel.bad"), "a\xEF\xBF\xBD" "b");
}

} // namespace
} // namespace quorvel
