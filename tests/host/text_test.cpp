#include "windows/text.h"

#include "process.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using quorvel::win::argumentsAsUtf8;
using quorvel::win::kMaxTextUnits;
using quorvel::win::toUtf8;

namespace {

struct Conversion {
    const wchar_t* utf16;
    std::string utf8;
};

TEST(ToUtf8, ConvertsValidTextAndRejectsUnpairedSurrogates)
{
    const Conversion cases[] = {
        {L"", ""},
        {L"plain ASCII 123", "plain ASCII 123"},
        {L"Gr\u00fc\u00dfe", "Gr\xc3\xbc\xc3\x9f" "e"},
        {L"\u65e5\u672c\u8a9e", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e"},
        {L"x\xd83d\xde00y", "x\xf0\x9f\x98\x80y"},       // surrogate pair: one code point
        {L"\xdbff\xdfff", "\xf4\x8f\xbf\xbf"},             // U+10FFFF
        {L"a\xd83d", ""},                                  // high surrogate at the end
        {L"\xde00z", ""},                                  // low surrogate alone
        {L"\xde00\xd83d", ""},                             // the pair's halves swapped
        {L"a\xd83d" L"b", ""},                             // high surrogate before a letter
    };
    for (const Conversion& c : cases) {
        SCOPED_TRACE(testing::Message() << "utf8 expected: " << testing::PrintToString(c.utf8));
        EXPECT_EQ(toUtf8(c.utf16), c.utf8);
        EXPECT_EQ(toUtf8(std::wstring_view(c.utf16)), c.utf8);
    }
}

TEST(ToUtf8, NullGivesEmptyText)
{
    EXPECT_EQ(toUtf8(static_cast<const wchar_t*>(nullptr)), "");
    EXPECT_EQ(toUtf8(std::wstring_view()), "");
}

TEST(ToUtf8, PointerStopsAtTheTerminatorAndViewKeepsItsLength)
{
    const wchar_t text[] = L"a\0b";
    EXPECT_EQ(toUtf8(text), "a");
    EXPECT_EQ(toUtf8(std::wstring_view(text, 3)), std::string("a\0b", 3));
}

TEST(ToUtf8, CutsLongTextAtTheLimit)
{
    const auto check = [](const std::wstring& text, const std::string& expected) {
        SCOPED_TRACE(testing::Message() << "length " << text.size());
        const std::string fromPointer = toUtf8(text.c_str());
        const std::string fromView = toUtf8(std::wstring_view(text));
        EXPECT_EQ(fromPointer.size(), expected.size());
        EXPECT_TRUE(fromPointer == expected);
        EXPECT_TRUE(fromView == expected);
    };
    const std::wstring emoji = L"\xd83d\xde00";
    const std::string emojiUtf8 = "\xf0\x9f\x98\x80";

    check(std::wstring(kMaxTextUnits, L'x'), std::string(kMaxTextUnits, 'x'));
    check(std::wstring(kMaxTextUnits + 1, L'x'), std::string(kMaxTextUnits, 'x'));
    check(std::wstring(40000, L'\u00e9'), [] {
        std::string s;
        for (std::size_t i = 0; i < kMaxTextUnits; ++i)
            s += "\xc3\xa9";
        return s;
    }());
    // A pair that ends exactly at the limit is kept whole.
    check(std::wstring(kMaxTextUnits - 2, L'x') + emoji + L"tail",
          std::string(kMaxTextUnits - 2, 'x') + emojiUtf8);
    // A pair across the limit is left out rather than spoiling the whole text.
    check(std::wstring(kMaxTextUnits - 1, L'x') + emoji + L"tail",
          std::string(kMaxTextUnits - 1, 'x'));
    // What lies beyond the limit does not count, even when it is not valid UTF-16.
    check(std::wstring(kMaxTextUnits, L'x') + L"\xd800", std::string(kMaxTextUnits, 'x'));
}

struct Split {
    const wchar_t* commandLine;
    std::vector<std::string> arguments;
};

TEST(ArgumentsAsUtf8, SplitsByTheWindowsRulesAndSkipsTheProgram)
{
    const Split cases[] = {
        {L"prog.exe", {}},
        {L"", {}}, // the system reports the program's own path alone
        {L"prog.exe a b", {"a", "b"}},
        {L"prog.exe   a\t  b  ", {"a", "b"}},
        {L"\"C:\\Program Files\\Quorvel Path\\quorvel_path.exe\" --day 3", {"--day", "3"}},
        {L"\"C:\\dir\\\" x y", {"x", "y"}}, // no escapes in the program's own path
        {L"prog \"a b\" c", {"a b", "c"}},
        {L"prog \"\" x", {"", "x"}},
        {L"prog a\\\\b c\\", {"a\\\\b", "c\\"}},  // backslashes before no quote stay as they are
        {L"prog a\\\\\"b c\"", {"a\\b c"}},       // 2n backslashes + quote: n, and the quote opens
        {L"prog a\\\\\\\"b", {"a\\\"b"}},         // 2n+1 backslashes + quote: n and a literal quote
        {L"prog \\\"x\\\"", {"\"x\""}},
        {L"prog \"C:\\dir\\\" next", {"C:\\dir\" next"}},
        {L"prog Gr\u00fc\u00dfe \"\u65e5\u672c \u8a9e\" \xd83d\xde00",
         {"Gr\xc3\xbc\xc3\x9f" "e", "\xe6\x97\xa5\xe6\x9c\xac \xe8\xaa\x9e", "\xf0\x9f\x98\x80"}},
        {L"prog a \xd800 b", {"a", "", "b"}}, // an invalid argument becomes empty, in its place
    };
    for (const Split& c : cases) {
        SCOPED_TRACE(testing::Message() << "case with " << c.arguments.size() << " arguments, first "
                                        << (c.arguments.empty() ? "-" : c.arguments.front()));
        EXPECT_EQ(argumentsAsUtf8(c.commandLine), c.arguments);
    }
    EXPECT_EQ(argumentsAsUtf8(nullptr), std::vector<std::string>());
}

std::string fromHex(const std::string& hex)
{
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

// Starts this program with the given arguments and returns what its argumentsAsUtf8() made of
// them, or none when it could not be run.
std::optional<std::vector<std::string>> argumentsSeenByChild(const std::wstring& arguments)
{
    const auto run = quorvel::test::runSelf(L"--print-arguments " + arguments);
    if (!run || run->exitCode != 0)
        return std::nullopt;
    std::vector<std::string> seen;
    std::size_t start = 0;
    for (std::size_t end; (end = run->output.find('\n', start)) != std::string::npos; start = end + 1) {
        seen.push_back(fromHex(run->output.substr(start, end - start)));
    }
    return seen;
}

TEST(ArgumentsAsUtf8, ReadsTheCommandLineOfARealProcess)
{
    const auto seen = argumentsSeenByChild(
        L"Gr\u00fc\u00dfe \"\u65e5\u672c \u8a9e\" \xd83d\xde00 \"a b\" \\\"q\\\" \"\"");
    ASSERT_TRUE(seen.has_value());
    const std::vector<std::string> expected = {
        "--print-arguments",
        "Gr\xc3\xbc\xc3\x9f" "e",
        "\xe6\x97\xa5\xe6\x9c\xac \xe8\xaa\x9e",
        "\xf0\x9f\x98\x80",
        "a b",
        "\"q\"",
        "",
    };
    EXPECT_EQ(*seen, expected);
}

} // namespace
