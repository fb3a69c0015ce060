#include "core/codeedit.h"

#include <gtest/gtest.h>

namespace quorvel::codeedit {
namespace {

// Texts are written with the selection marked: "|" for a caret, "«" and "»" around a selection.
struct Marked {
    std::u16string text;
    std::size_t start;
    std::size_t end;
};

Marked parse(std::u16string_view marked)
{
    Marked m{{}, 0, 0};
    for (const char16_t c : marked) {
        if (c == u'|') {
            m.start = m.end = m.text.size();
        } else if (c == u'«') {
            m.start = m.text.size();
        } else if (c == u'»') {
            m.end = m.text.size();
        } else {
            m.text += c;
        }
    }
    return m;
}

std::string show(std::u16string_view text, std::size_t start, std::size_t end)
{
    std::string out;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (start == end && i == start)
            out += '|';
        else if (i == start)
            out += "«";
        else if (i == end)
            out += "»";
        if (i < text.size())
            out += static_cast<char>(text[i]);
    }
    return out;
}

enum class Key { Enter, Tab, ShiftTab };

TEST(CodeEditTest, IndentationRules)
{
    struct Case {
        const char* name;
        Key key;
        std::u16string before;
        const char* after;
    };
    const std::vector<Case> cases = {
        {"keeps the indentation", Key::Enter, u"  foo();|", "  foo();\n  |"},
        {"one level more after {", Key::Enter, u"test('x', () => {|", "test('x', () => {\n  |"},
        {"after ( and [ too, spaces before the caret aside", Key::Enter, u"  f(|", "  f(\n    |"},
        {"after [", Key::Enter, u"const a = [  |", "const a = [  \n  |"},
        {"the closer goes to its own line", Key::Enter, u"  if (x) {|}", "  if (x) {\n    |\n  }"},
        {"spaces before the closer go", Key::Enter, u"f(|  )", "f(\n  |\n)"},
        {"a mismatched closer stays", Key::Enter, u"f(|}", "f(\n  |}"},
        {"a selection is replaced", Key::Enter, u"  a«bc»d", "  a\n  |d"},
        {"caret inside the indentation keeps what stands before it", Key::Enter, u"  | x", "  \n  | x"},
        {"first line of the text", Key::Enter, u"|", "\n|"},
        {"Tab at the caret: to the next level", Key::Tab, u"ab|c", "ab  |c"},
        {"Tab at an odd column", Key::Tab, u"a|", "a |"},
        {"Tab indents the selected lines, blank ones aside", Key::Tab, u"a«b\n\nc»d\ne",
         "«  ab\n\n  cd»\ne"},
        {"a selection ending at a line start leaves that line", Key::Tab, u"«a\n»b", "«  a»\nb"},
        {"Shift+Tab outdents up to one level", Key::ShiftTab, u"«   a\n b\n\tc»", "« a\nb\nc»"},
        {"Shift+Tab with a caret moves it with the text", Key::ShiftTab, u"    a|b", "  a|b"},
        {"Shift+Tab with the caret in the indentation", Key::ShiftTab, u" | a", "|a"},
        {"Shift+Tab on an unindented line changes nothing", Key::ShiftTab, u"a|b", "a|b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Marked m = parse(c.before);
        const Edit e = c.key == Key::Enter ? newline(m.text, m.start, m.end)
                     : c.key == Key::Tab   ? indent(m.text, m.start, m.end)
                                           : outdent(m.text, m.start, m.end);
        EXPECT_EQ(show(applied(m.text, e), e.selectionStart, e.selectionEnd), c.after);
    }
}

TEST(CodeEditTest, OutOfRangeSelectionsAreClamped)
{
    const Edit e = newline(u"ab", 7, 3);
    EXPECT_EQ(show(applied(u"ab", e), e.selectionStart, e.selectionEnd), "ab\n|");
}

} // namespace
} // namespace quorvel::codeedit
