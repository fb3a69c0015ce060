#pragma once
// The preference store's file: one JSON object whose members are "<prefix><key>": "<text>".
#include "core/json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

// Encodes the whole store object compactly, as UTF-8.
std::string write(const Json& object);

// The JSON string literal of UTF-8 text, escaped exactly as `write` escapes it.
std::string jsonString(std::string_view utf8);

// What a store holds, in the learner's terms.
struct Summary {
    std::optional<std::int64_t> daysDone; // absent when the stored progress cannot be read
    std::int64_t drafts = 0;
    bool operator==(const Summary&) const = default;
};
// Summarises a store object (members with the prefix) or, with `prefix` empty, an object of the
// application's keys themselves.
Summary summarize(const Json& object, std::string_view prefix = kPrefix);

} // namespace quorvel::prefsfile
