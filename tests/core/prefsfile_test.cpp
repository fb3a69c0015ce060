#include "core/prefsfile.h"
#include "storetext.h"

#include <gtest/gtest.h>

#include <random>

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

// The escaping rules one byte at a time: what the word-at-a-time scan must agree with.
std::string escapedByteByByte(std::string_view utf8)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 0xF];
            } else {
                out += ch;
            }
        }
    }
    return out + "\"";
}

TEST(PrefsFileTest, JsonStringEscapesEveryByteWhereverItFallsInAWord)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", R"("")"},
        {"plain text longer than a word", R"("plain text longer than a word")"},
        {"a\"b\\c\nd\te\x01\x1F\x7F", "\"a\\\"b\\\\c\\nd\\te\\u0001\\u001f\x7F\""},
        {"\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80", "\"\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80\""},
        {"  await page.click();\n  }\n", R"("  await page.click();\n  }\n")"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(prefsfile::jsonString(text), expected);

    // Every byte that needs an escape, and its neighbours that do not (0x1F/0x20, 0x21/0x22,
    // 0x5B/0x5C/0x5D, 0x7F, 0x80, 0xFF), at every offset of a 24-byte run of plain text.
    for (int b : {0x00, 0x01, 0x08, 0x09, 0x0A, 0x1F, 0x20, 0x21, 0x22, 0x5B, 0x5C, 0x5D, 0x7F, 0x80, 0xFF}) {
        for (std::size_t at = 0; at < 24; ++at) {
            std::string text(24, 'x');
            text[at] = static_cast<char>(b);
            EXPECT_EQ(prefsfile::jsonString(text), escapedByteByByte(text)) << "byte " << b << " at " << at;
        }
    }
    // Strings with several escapes per word, and every string reads back as what was encoded.
    std::mt19937 random(11);
    const std::string alphabet = std::string("ab \"\\\n\t\x01\x1F\x7F") + "\xC3\xA9";
    for (int round = 0; round < 500; ++round) {
        std::string text;
        const std::size_t length = random() % 40;
        for (std::size_t i = 0; i < length; ++i)
            text += alphabet[random() % alphabet.size()];
        const std::string encoded = prefsfile::jsonString(text);
        ASSERT_EQ(encoded, escapedByteByByte(text));
        if (isValidUtf8(text)) {
            EXPECT_EQ(Json::parse(encoded).get<std::string>(), text);
        }
    }
}

// UTF-16 to UTF-8 one unit at a time, a lone surrogate as '?': what the one-pass encoder must
// agree with before escaping.
std::string utf8Of(std::u16string_view text)
{
    std::string out;
    const auto put = [&](char32_t u) {
        if (u < 0x80) {
            out += char(u);
        } else if (u < 0x800) {
            out += char(0xC0 | (u >> 6));
            out += char(0x80 | (u & 0x3F));
        } else if (u < 0x10000) {
            out += char(0xE0 | (u >> 12));
            out += char(0x80 | ((u >> 6) & 0x3F));
            out += char(0x80 | (u & 0x3F));
        } else {
            out += char(0xF0 | (u >> 18));
            out += char(0x80 | ((u >> 12) & 0x3F));
            out += char(0x80 | ((u >> 6) & 0x3F));
            out += char(0x80 | (u & 0x3F));
        }
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            put(0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(text[++i]) - 0xDC00));
        } else if (c >= 0xD800 && c < 0xE000) {
            out += '?';
        } else {
            put(c);
        }
    }
    return out;
}

TEST(PrefsFileTest, Utf16JsonStringIsTheUtf8OneOfItsEncoding)
{
    EXPECT_EQ(prefsfile::jsonString(std::u16string_view(u"")), "\"\"");
    EXPECT_EQ(prefsfile::jsonString(std::u16string_view(u"  await page.click();\n  }\n\u00e9t\u00e9 \U0001F600 \u20ac")),
              "\"  await page.click();\\n  }\\n\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80 \xE2\x82\xAC\"");

    // Every kind of unit, alone at every offset of a run of plain text longer than the eight
    // units taken at a time, and one before the end where a pair is cut.
    const std::u16string units[] = {std::u16string(1, u'\0'), u"\x1f", u" ", u"\"", u"\\", u"\n", u"\x7f", u"\x80", u"\u00ff", u"\u07ff",
                                    u"\u0800", u"\uffff", u"\U0001F600", u"\xd800", u"\xdc00", u"\u2029"};
    for (const std::u16string& unit : units) {
        for (std::size_t at = 0; at <= 20; ++at) {
            std::u16string text(20, u'x');
            text.insert(at, unit);
            EXPECT_EQ(prefsfile::jsonString(std::u16string_view(text)), prefsfile::jsonString(utf8Of(text)))
                << "unit " << int(unit[0]) << " at " << at;
        }
    }
    std::mt19937 random(12);
    const std::u16string alphabet = u"ab \"\\\n\t\x01\x7f\u00e9\u4e2d\xd83d\xde00\xdc00";
    for (int round = 0; round < 500; ++round) {
        std::u16string text;
        const std::size_t length = random() % 60;
        for (std::size_t i = 0; i < length; ++i)
            text += alphabet[random() % alphabet.size()];
        ASSERT_EQ(prefsfile::jsonString(std::u16string_view(text)), prefsfile::jsonString(utf8Of(text)));
    }
}

// A long text edited many times, each literal taken up from the one before: it is always the
// literal of the whole text, and every mark stands where the literal of the text before it ends.
TEST(PrefsFileTest, LiteralTakenUpFromAnEarlierOneIsTheWholeTextsLiteral)
{
    std::mt19937 random(13);
    const std::u16string pieces[] = {u"x", u"\n", u"  await page.click();\n", u"\"\\", u"\u00e9\u4e2d",
                                     u"\U0001F600", std::u16string(1, u'\xd83d'), std::u16string(1, u'\xde00'),
                                     std::u16string(1500, u'y')};
    std::u16string text;
    std::string literal = prefsfile::jsonString(std::u16string_view(text));
    std::vector<prefsfile::LiteralMark> marks;
    for (int step = 0; step < 300; ++step) {
        std::u16string next = text;
        // Half of the edits right at a mark, where the literal is taken up.
        std::size_t at = next.empty() ? 0 : random() % (next.size() + 1);
        if (!marks.empty() && random() % 2 == 0)
            at = std::min(next.size(), marks[random() % marks.size()].unit + random() % 3 - 1);
        if (random() % 3 == 0 && !next.empty())
            next.erase(at, std::min<std::size_t>(random() % 30 + 1, next.size() - at));
        else
            next.insert(at, pieces[random() % std::size(pieces)]);
        std::vector<prefsfile::LiteralMark> nextMarks;
        const std::string nextLiteral = prefsfile::jsonString(next, nextMarks, text, literal, marks);
        ASSERT_EQ(nextLiteral, prefsfile::jsonString(std::u16string_view(next))) << "step " << step;
        for (const prefsfile::LiteralMark& mark : nextMarks) {
            const std::string head = prefsfile::jsonString(std::u16string_view(next).substr(0, mark.unit));
            ASSERT_EQ(nextLiteral.substr(0, mark.byte), head.substr(0, head.size() - 1)) << "step " << step;
        }
        text = std::move(next);
        literal = nextLiteral;
        marks = std::move(nextMarks);
    }
    EXPECT_GT(text.size(), 4 * prefsfile::kLiteralMarkStep);
    EXPECT_GE(marks.size(), 3u);

    // A lone first half of a pair just before a mark's place, then its second half typed after
    // it: the two make one character.
    const std::size_t step = prefsfile::kLiteralMarkStep;
    const std::u16string before = std::u16string(step - 1, u'y') + u'\xd83d' + std::u16string(2 * step, u'z');
    std::vector<prefsfile::LiteralMark> beforeMarks, afterMarks;
    const std::string beforeLiteral = prefsfile::jsonString(before, beforeMarks);
    std::u16string after = before;
    after.insert(step, 1, u'\xde00');
    EXPECT_EQ(prefsfile::jsonString(after, afterMarks, before, beforeLiteral, beforeMarks),
              prefsfile::jsonString(std::u16string_view(after)));
}

} // namespace
} // namespace quorvel
