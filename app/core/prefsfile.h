#pragma once
// The preference store's file: one JSON object whose members are "<prefix><key>": "<text>".
#include "core/json.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::prefsfile {

// The store's fixed key prefix (8 characters).
inline constexpr std::string_view kPrefix = "quorvel.";

// Reads the whole file content, in time linear in its size. Empty content, or a top level that
// is not an object, is an empty store (an empty object). Content that is not valid UTF-8 JSON
// gives nullopt: the store cannot be opened.
std::optional<Json> read(std::string_view content);

// Reads only the members with the prefix, as `read` reads the whole content: members of other
// prefixes are checked to be JSON but not built, so that however deep they nest they never make
// the application's own keys unreadable.
std::optional<Json> readOwn(std::string_view content);

// The JSON string literal of UTF-8 text, escaped as the whole store object is written (compact,
// invalid UTF-8 as U+FFFD).
std::string jsonString(std::string_view utf8);
// The same literal for UTF-16 text, encoded as UTF-8 on the way in one pass: what `jsonString`
// gives for the text's UTF-8 encoding, a lone surrogate encoded as '?' (as the toolkit's encoder
// does). Editors hand their text to the store this way on every keystroke.
std::string jsonString(std::u16string_view text);

// A place in a text where its literal can be taken up again: the units before `unit` are
// encoded in the first `byte` bytes of the literal (its opening quote included).
struct LiteralMark {
    std::size_t unit = 0;
    std::size_t byte = 0;
};

// The literal of `text` as `jsonString` gives it, with a mark about every `kLiteralMarkStep`
// units in `marks` (in order). Given the literal of an earlier text with its marks, the part of
// `text` that begins as that one did is copied from it rather than encoded again: a keystroke
// into a long text then encodes little more than the text after the mark before the change.
inline constexpr std::size_t kLiteralMarkStep = 1024;
std::string jsonString(std::u16string_view text, std::vector<LiteralMark>& marks,
                       std::u16string_view earlier = {}, std::string_view earlierLiteral = {},
                       const std::vector<LiteralMark>& earlierMarks = {});

} // namespace quorvel::prefsfile
