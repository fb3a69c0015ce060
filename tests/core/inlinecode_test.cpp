/*
 * Checks how inline code in backticks is split into spans: a backtick pair marks code, an
 * unmatched backtick stays as text and makes the text unbalanced, and spoken drops the backticks
 * but keeps their contents.
 */
#include "core/inlinecode.h"

#include <gtest/gtest.h>

namespace quorvel::inlinecode {
namespace {

// Spans written as text, code spans in [brackets].
std::string shown(std::string_view text)
{
    std::string out;
    for (const Span& s : parse(text))
        out += s.code ? '[' + s.text + ']' : s.text;
    return out;
}

TEST(InlineCodeTest, Spans)
{
    struct Case {
        const char* text;
        const char* shown;
        bool balanced;
    };
    // An empty pair of backticks yields no span, so "a `` b" keeps both spaces and still counts as
    // balanced.
    const Case cases[] = {
        {"Run `npm install --save-dev quorvel` first.", "Run [npm install --save-dev quorvel] first.", true},
        {"`page.getByLabel('Email')` and `expect`", "[page.getByLabel('Email')] and [expect]", true},
        {"no code", "no code", true},
        {"", "", true},
        {"a `b` c `d", "a [b] c `d", false},
        {"a `` b", "a  b", true},
        {"`${x}` in a template", "[${x}] in a template", true},
        {"`", "`", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(shown(c.text), c.shown);
        EXPECT_EQ(balanced(c.text), c.balanced);
    }
    EXPECT_EQ(spoken("Call `page.goto('/')`, then `expect`."), "Call page.goto('/'), then expect.");
}

} // namespace
} // namespace quorvel::inlinecode
