#include "core/codeedit.h"

#include <algorithm>

namespace quorvel::codeedit {

namespace {

bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }

std::size_t lineStart(std::u16string_view text, std::size_t pos)
{
    const auto nl = pos == 0 ? std::u16string_view::npos : text.rfind(u'\n', pos - 1);
    return nl == std::u16string_view::npos ? 0 : nl + 1;
}

std::size_t lineEnd(std::u16string_view text, std::size_t pos)
{
    const auto nl = text.find(u'\n', pos);
    return nl == std::u16string_view::npos ? text.size() : nl;
}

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
    std::size_t last = selEnd;
    if (selEnd > selStart && lineStart(text, selEnd) == selEnd)
        last = selEnd - 1;  // a selection that ends at a line's start leaves that line alone
    return {lineStart(text, selStart), lineEnd(text, last)};
}

} // namespace

Edit newline(std::u16string_view text, std::size_t selStart, std::size_t selEnd)
{
    selStart = std::min(selStart, text.size());
    selEnd = std::clamp(selEnd, selStart, text.size());
    const std::size_t begin = lineStart(text, selStart);
    std::size_t indentEnd = begin;
    while (indentEnd < selStart && isBlank(text[indentEnd]))
        ++indentEnd;
    const std::u16string indentation(text.substr(begin, indentEnd - begin));

    std::size_t before = selStart;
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
        if (after < end && text[after] == closer) {
            // Spaces between the caret and the closer go; the closer gets its own line.
            edit.removed = after - selStart;
            const std::size_t caret = selStart + edit.inserted.size();
            edit.inserted += u"\n" + indentation;
            edit.selectionStart = edit.selectionEnd = caret;
            return edit;
        }
    }
    edit.selectionStart = edit.selectionEnd = selStart + edit.inserted.size();
    return edit;
}

Edit indent(std::u16string_view text, std::size_t selStart, std::size_t selEnd)
{
    selStart = std::min(selStart, text.size());
    selEnd = std::clamp(selEnd, selStart, text.size());
    Edit edit;
    if (selStart == selEnd) {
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
        if (std::any_of(line.begin(), line.end(), [](char16_t c) { return !isBlank(c); }))
            out += kLevel;
        out += line;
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
        if (!line.empty() && line[0] == u'\t')
            cut = 1;
        else
            while (cut < kLevel.size() && cut < line.size() && line[cut] == u' ')
                ++cut;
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
        edit.selectionStart = first;
        edit.selectionEnd = first + out.size();
    }
    return edit;
}

std::u16string applied(std::u16string_view text, const Edit& edit)
{
    std::u16string out(text.substr(0, edit.start));
    out += edit.inserted;
    out += text.substr(std::min(text.size(), edit.start + edit.removed));
    return out;
}

} // namespace quorvel::codeedit
