/*
 * Turns editor keys (Enter, Tab, Shift+Tab, a typed closing bracket, paste) into Edit values over
 * UTF-16 text, with positions counted in code units. Each public function first pulls the
 * selection into the text, then finds the affected lines with lineStart and lineEnd and builds the
 * replacement string. It returns where that string goes and where the selection lands afterwards.
 * The functions share no state and change nothing themselves: the caller replaces `removed` units
 * at `start` and then sets the selection.
 */
#include "core/codeedit.h"

#include <algorithm>
#include <vector>

namespace quorvel::codeedit {

namespace {

bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }

std::size_t lineStart(std::u16string_view text, std::size_t pos)
{
    // The search starts one unit before pos, so a pos just after a '\n' is its own line start; pos
    // 0 needs its own case because pos - 1 would wrap around.
    const auto nl = pos == 0 ? std::u16string_view::npos : text.rfind(u'\n', pos - 1);
    return nl == std::u16string_view::npos ? 0 : nl + 1;
}

std::size_t lineEnd(std::u16string_view text, std::size_t pos)
{
    // Gives the position of the line's '\n' itself, not the one past it, or the text size on the
    // last line.
    const auto nl = text.find(u'\n', pos);
    return nl == std::u16string_view::npos ? text.size() : nl;
}

// Anything but an opening bracket gives 0, which newline reads as "no extra level".
char16_t closerOf(char16_t opener)
{
    switch (opener) {
    case u'{': return u'}';
    case u'(': return u')';
    case u'[': return u']';
    default: return 0;
    }
}

// The lines [first line start, last line end) that a selection touches.
std::pair<std::size_t, std::size_t> touchedLines(std::u16string_view text, std::size_t selStart, std::size_t selEnd)
{
    // Example: in "ab\ncd" a selection [0, 3) ends at the start of "cd", so last becomes 2 (the
    // '\n') and lineEnd(2) is 2; only "ab" is touched.
    std::size_t last = selEnd;
    if (selEnd > selStart && lineStart(text, selEnd) == selEnd)
        last = selEnd - 1;  // a selection that ends at a line's start leaves that line alone
    return {lineStart(text, selStart), lineEnd(text, last)};
}

} // namespace

Edit newline(std::u16string_view text, std::size_t selStart, std::size_t selEnd)
{
    // Out-of-range positions are pulled into the text and selEnd is kept at or after selStart, so
    // the substr and index arithmetic below stays inside text; the other functions start the same
    // way.
    selStart = std::min(selStart, text.size());
    selEnd = std::clamp(selEnd, selStart, text.size());
    const std::size_t begin = lineStart(text, selStart);
    std::size_t indentEnd = begin;
    // Only blanks before the caret count, so with the caret inside the leading spaces the new line
    // gets just the spaces to its left.
    while (indentEnd < selStart && isBlank(text[indentEnd]))
        ++indentEnd;
    const std::u16string indentation(text.substr(begin, indentEnd - begin));

    std::size_t before = selStart;
    // Blanks just left of the caret are skipped, so "{  " with the caret at its end still counts
    // as ending in an opener.
    while (before > begin && isBlank(text[before - 1]))
        --before;
    const char16_t opener = before > begin ? text[before - 1] : 0;
    const char16_t closer = closerOf(opener);

    Edit edit;
    edit.start = selStart;
    edit.removed = selEnd - selStart;
    edit.inserted = u"\n" + indentation;
    if (closer) {
        edit.inserted += kLevel;
        std::size_t after = selEnd;
        const std::size_t end = lineEnd(text, selEnd);
        while (after < end && isBlank(text[after]))
            ++after;
        // Example: in "f() {}" with the caret at 5, between the braces, inserted becomes "\n  "
        // and the caret goes to 5 + 3 = 8; the second "\n" then gives "f() {\n  \n}" with the
        // caret on the indented middle line.
        if (after < end && text[after] == closer) {
            // Spaces between the caret and the closer go; the closer gets its own line.
            edit.removed = after - selStart;
            const std::size_t caret = selStart + edit.inserted.size();
            edit.inserted += u"\n" + indentation;
            edit.selectionStart = edit.selectionEnd = caret;
            return edit;
        }
    }
    // Without a matching closer the caret just follows the inserted break and indentation.
    edit.selectionStart = edit.selectionEnd = selStart + edit.inserted.size();
    return edit;
}

Edit indent(std::u16string_view text, std::size_t selStart, std::size_t selEnd)
{
    selStart = std::min(selStart, text.size());
    selEnd = std::clamp(selEnd, selStart, text.size());
    Edit edit;
    if (selStart == selEnd) {
        // The column counts every unit since the line start, blanks or not, so the caret moves to
        // the next even column: at column 3 one space goes in, at column 4 two.
        const std::size_t column = selStart - lineStart(text, selStart);
        const std::size_t spaces = kLevel.size() - column % kLevel.size();
        edit.start = selStart;
        edit.inserted.assign(spaces, u' ');
        edit.selectionStart = edit.selectionEnd = selStart + spaces;
        return edit;
    }
    const auto [first, last] = touchedLines(text, selStart, selEnd);
    std::u16string out;
    std::size_t pos = first;
    while (true) {
        const std::size_t end = lineEnd(text, pos);
        const auto line = text.substr(pos, end - pos);
        // Lines of only blanks stay as they are, so indenting adds no trailing spaces.
        if (std::any_of(line.begin(), line.end(), [](char16_t c) { return !isBlank(c); }))
            out += kLevel;
        out += line;
        // Stops at the line whose end reaches last; the '\n' after that line lies outside the
        // replaced range.
        if (end >= last)
            break;
        out += u'\n';
        pos = end + 1;
    }
    edit.start = first;
    edit.removed = last - first;
    edit.inserted = out;
    edit.selectionStart = first;
    edit.selectionEnd = first + out.size();
    return edit;
}

Edit outdent(std::u16string_view text, std::size_t selStart, std::size_t selEnd)
{
    selStart = std::min(selStart, text.size());
    selEnd = std::clamp(selEnd, selStart, text.size());
    const auto [first, last] = touchedLines(text, selStart, selEnd);
    std::u16string out;
    std::size_t pos = first;
    std::size_t removedBeforeCaret = 0;
    while (true) {
        const std::size_t end = lineEnd(text, pos);
        auto line = text.substr(pos, end - pos);
        std::size_t cut = 0;
        // A leading tab counts as one whole level; otherwise up to kLevel's width of spaces is
        // cut. A line "\t  x" loses only the tab.
        if (!line.empty() && line[0] == u'\t')
            cut = 1;
        else
            while (cut < kLevel.size() && cut < line.size() && line[cut] == u' ')
                ++cut;
        // For a lone caret only its own line is touched; a caret inside the indentation moves back
        // by no more than its distance from the line start.
        if (pos == first)
            removedBeforeCaret = std::min(cut, selStart - first);
        out += line.substr(cut);
        if (end >= last)
            break;
        out += u'\n';
        pos = end + 1;
    }
    Edit edit;
    edit.start = first;
    edit.removed = last - first;
    edit.inserted = out;
    if (selStart == selEnd) {
        edit.selectionStart = edit.selectionEnd = selStart - removedBeforeCaret;
    } else {
        // With a selection, the whole rewritten range stays selected.
        edit.selectionStart = first;
        edit.selectionEnd = first + out.size();
    }
    return edit;
}

Edit closer(std::u16string_view text, std::size_t selStart, std::size_t selEnd, char16_t ch)
{
    selStart = std::min(selStart, text.size());
    selEnd = std::clamp(selEnd, selStart, text.size());
    // An edit that changes nothing tells the caller to type ch as usual; a selection or any other
    // character gets that too.
    if (selStart != selEnd || (ch != u'}' && ch != u')' && ch != u']'))
        return {selStart, 0, {}, selStart, selStart};
    const std::size_t first = lineStart(text, selStart);
    const auto before = text.substr(first, selStart - first);
    // An empty before means the caret is at the line start, where there is no indentation to take
    // back.
    if (before.empty() || !std::all_of(before.begin(), before.end(), isBlank))
        return {selStart, 0, {}, selStart, selStart};
    // Example: with "    " before the caret at 4, cut is 2, so positions 2 and 3 are replaced by
    // "}" and the caret ends at 3.
    std::size_t cut = 0;
    if (before.back() == u'\t')
        cut = 1;
    else
        while (cut < kLevel.size() && cut < before.size() && before[before.size() - 1 - cut] == u' ')
            ++cut;
    Edit edit;
    edit.start = selStart - cut;
    edit.removed = cut;
    edit.inserted = std::u16string(1, ch);
    edit.selectionStart = edit.selectionEnd = edit.start + 1;
    return edit;
}

Edit paste(std::u16string_view text, std::size_t selStart, std::size_t selEnd, std::u16string_view pasted)
{
    selStart = std::min(selStart, text.size());
    selEnd = std::clamp(selEnd, selStart, text.size());
    // Lines, with "\r\n", "\r" and the document's paragraph separator as "\n".
    std::vector<std::u16string> lines(1);
    for (std::size_t i = 0; i < pasted.size(); ++i) {
        const char16_t c = pasted[i];
        // U+2029 breaks a line like '\r' and '\n'; a '\r' directly followed by '\n' is one break,
        // so "a\r\nb" gives two lines, not three.
        if (c == u'\r' || c == u'\n' || c == u'\u2029') {
            if (c == u'\r' && i + 1 < pasted.size() && pasted[i + 1] == u'\n')
                ++i;
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    std::u16string out;
    // Single-line text goes in untouched, leading blanks included.
    if (lines.size() == 1) {
        out = lines.front();
    } else {
        const auto leading = [](std::u16string_view line) {
            std::size_t n = 0;
            while (n < line.size() && isBlank(line[n]))
                ++n;
            return n;
        };
        const auto blank = [&](std::u16string_view line) { return leading(line) == line.size(); };
        // What every line after the first has in common; the first counts only when it is
        // pasted at the start of its own line's indentation.
        const std::size_t first = lineStart(text, selStart);
        const auto beforeCaret = text.substr(first, selStart - first);
        const bool caretInIndent = std::all_of(beforeCaret.begin(), beforeCaret.end(), isBlank);
        std::size_t common = std::u16string::npos;
        // When the caret stands after other text, the first pasted line joins that text as is and
        // has no say in the common indentation.
        for (std::size_t i = caretInIndent ? 0 : 1; i < lines.size(); ++i) {
            if (!blank(lines[i]))
                common = std::min(common, leading(lines[i]));
        }
        // When every line is blank, nothing is stripped.
        if (common == std::u16string::npos)
            common = 0;
        std::size_t indentEnd = first;
        // The caret line's blanks, from its start up to the caret or the first non-blank,
        // whichever comes first.
        while (indentEnd < text.size() && indentEnd < selStart && isBlank(text[indentEnd]))
            ++indentEnd;
        const auto indentation = text.substr(first, indentEnd - first);
        // Example: with the caret after four spaces on an otherwise blank line, pasting "  a\n
        // b\n  c" gives common 2, so the lines become "a", "      b" and "    c", the first
        // standing at the caret's own four spaces.
        for (std::size_t i = 0; i < lines.size(); ++i) {
            std::u16string_view line = lines[i];
            if (i == 0) {
                out += caretInIndent ? line.substr(std::min(common, leading(line))) : line;
                continue;
            }
            out += u'\n';
            // Blank pasted lines come out empty, dropping both their own blanks and the added
            // indentation.
            if (blank(line))
                continue;
            out += indentation;
            out += line.substr(std::min(common, leading(line)));
        }
    }
    Edit edit;
    edit.start = selStart;
    edit.removed = selEnd - selStart;
    edit.inserted = out;
    edit.selectionStart = edit.selectionEnd = selStart + out.size();
    return edit;
}

} // namespace quorvel::codeedit
