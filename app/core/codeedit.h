#pragma once
// The code editor's indentation rules, as edits of a UTF-16 text: a new line keeps the current
// line's indentation (one level more after "{", "(" or "["), and Tab / Shift+Tab indent and
// outdent the selected lines. One level is two spaces.
#include <cstddef>
#include <string>
#include <string_view>

namespace quorvel::codeedit {

inline constexpr std::u16string_view kLevel = u"  ";

// Replace `removed` code units at `start` by `inserted`, then select [selectionStart, selectionEnd)
// (positions in the changed text). An edit that changes nothing has removed == 0 and inserted empty.
struct Edit {
    std::size_t start = 0;
    std::size_t removed = 0;
    std::u16string inserted;
    std::size_t selectionStart = 0;
    std::size_t selectionEnd = 0;
};

// Enter with [selStart, selEnd) selected: the selection becomes a line break followed by the
// indentation of the caret's line (only what stands before the caret), one level more when the
// last character before the caret, spaces aside, opens a bracket. When the next character after
// the selection, spaces aside, closes that bracket, the closer moves to a line of its own at the
// old indentation and the caret stays on the new, indented line between.
Edit newline(std::u16string_view text, std::size_t selStart, std::size_t selEnd);

// Tab: without a selection, spaces up to the next level at the caret; with one, every line the
// selection touches (not a last line it only reaches at its start) gets one level more, blank
// lines excepted, and the selection covers those lines.
Edit indent(std::u16string_view text, std::size_t selStart, std::size_t selEnd);

// Shift+Tab: every line the selection (or the caret) touches loses up to one level of leading
// spaces, or one tab.
Edit outdent(std::u16string_view text, std::size_t selStart, std::size_t selEnd);

// Typing the closer `ch` ("}", ")" or "]") with no selection, on a line where only spaces
// stand before the caret: the line loses one level of indentation before the closer goes in.
// Elsewhere (or for another character) an edit that changes nothing: type it as usual.
Edit closer(std::u16string_view text, std::size_t selStart, std::size_t selEnd, char16_t ch);

// Pasting `pasted` over [selStart, selEnd): line breaks become "\n"; text of several lines keeps
// the shape of its lines but stands at the caret line's indentation (what the lines had in common
// is removed, the caret line's leading spaces put before every line after the first). The caret
// goes after the pasted text.
Edit paste(std::u16string_view text, std::size_t selStart, std::size_t selEnd, std::u16string_view pasted);

} // namespace quorvel::codeedit
