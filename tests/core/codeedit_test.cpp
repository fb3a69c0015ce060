/*
 * Tests the editor helpers newline, indent, outdent, closer and paste. Each takes a text and a
 * selection and returns an Edit: a span to remove at start, text to insert, and the selection that
 * follows. Cases are written as marked strings, which are parsed into a text and a selection. The
 * edit is applied locally, and the result is printed back with the same markers to compare with
 * the expected string.
 */
#include "core/codeedit.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quorvel::codeedit {
namespace {

// Texts are written with the selection marked: "|" for a caret, "«" and "»" around a selection.
struct Marked {
    std::u16string text;
    std::size_t start;
    std::size_t end;
};

// Markers take no place in the text; each records the current text length as a position. `|` sets
// both ends, while « and » set one end each, so "a«b»" gives the text "ab" with start 1 and end 2.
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

// The text after an edit (the editor applies edits to its document instead).
std::u16string applied(std::u16string_view text, const Edit& edit)
{
    // The tail begins at start + removed, clamped to the text size, so an edit reaching past the
    // end leaves no tail instead of making substr throw.
    std::u16string out(text.substr(0, edit.start));
    out += edit.inserted;
    out += text.substr(std::min(text.size(), edit.start + edit.removed));
    return out;
}

// Puts a marker at each position from 0 up to and including the size, so a caret or » at the end
// is shown. Each UTF-16 unit is narrowed to one byte, so only ASCII texts print as written; every
// case here is ASCII.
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
    // A level is two spaces. Tab at column 2 adds two spaces, and at column 1 it adds one to reach
    // the next multiple of two. Shift+Tab removes at most two spaces or one tab from each selected
    // line, so three spaces become one.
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

TEST(CodeEditTest, ClosersOutdentAnIndentOnlyLine)
{
    struct Case {
        const char* name;
        std::u16string before;
        char16_t ch;
        const char* after;  // "" when the key is typed as usual
    };
    const std::vector<Case> cases = {
        {"} on an indented empty line", u"  if (x) {\n    |", u'}', "  if (x) {\n  }|"},
        {") and ] too", u"f(\n  |", u')', "f(\n)|"},
        {"after a tab", u"\t|", u']', "]|"},
        {"less than a level", u" |", u'}', "}|"},
        {"text before the caret: as usual", u"  a|", u'}', ""},
        {"at the line's start: as usual", u"|", u'}', ""},
        {"a selection: as usual", u"  «x»", u'}', ""},
        {"another character: as usual", u"  |", u'x', ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Marked m = parse(c.before);
        const Edit e = closer(m.text, m.start, m.end, c.ch);
        // An empty expected text means closer returned an empty edit, leaving the key to be typed
        // as usual.
        if (std::string(c.after).empty())
            EXPECT_TRUE(e.removed == 0 && e.inserted.empty());
        else
            EXPECT_EQ(show(applied(m.text, e), e.selectionStart, e.selectionEnd), c.after);
    }
}

TEST(CodeEditTest, PasteTakesTheCaretLinesIndentation)
{
    struct Case {
        const char* name;
        std::u16string before;
        std::u16string pasted;
        const char* after;
    };
    // Pasted lines are re-based on the caret line's indentation while keeping their relative
    // indentation: with the caret at 4 spaces, lines at 2, 4 and 2 spaces come out at 4, 6 and 4.
    const std::vector<Case> cases = {
        {"one line as it is", u"  a|b", u"  x", "  a  x|b"},
        {"unindented lines at an indented caret", u"test(() => {\n  |\n})",
         u"await a();\nawait b();", "test(() => {\n  await a();\n  await b();|\n})"},
        {"the shape of the lines is kept", u"    |", u"  if (x) {\n    y();\n  }",
         "    if (x) {\n      y();\n    }|"},
        {"after text on the line the first line's own spaces stay", u"  f(|", u"a,\n      b", "  f(a,\n  b|"},
        {"blank lines get no spaces, CR LF becomes LF", u"  |", u"a\r\n\r\nb", "  a\n\n  b|"},
        {"a selection is replaced", u"  «old»", u"x\ny", "  x\n  y|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Marked m = parse(c.before);
        const Edit e = paste(m.text, m.start, m.end, c.pasted);
        EXPECT_EQ(show(applied(m.text, e), e.selectionStart, e.selectionEnd), c.after);
    }
}

TEST(CodeEditTest, OutOfRangeSelectionsAreClamped)
{
    // Both ends lie past the text, so they are clamped to its length of 2 and the newline goes at
    // the end.
    const Edit e = newline(u"ab", 7, 3);
    EXPECT_EQ(show(applied(u"ab", e), e.selectionStart, e.selectionEnd), "ab\n|");
}

} // namespace
} // namespace quorvel::codeedit
