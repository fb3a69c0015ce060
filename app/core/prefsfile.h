#pragma once
// The preference store's file: one JSON object whose members are "<prefix><key>": "<text>".
#include "core/json.h"

#include <optional>
#include <string>
#include <string_view>

namespace quorvel::prefsfile {

// The store's fixed key prefix (8 characters).
inline constexpr std::string_view kPrefix = "quorvel.";

// Reads the whole file content. Empty content, or a top level that is not an object, is an
// empty store (an empty object). Content that is not valid UTF-8 JSON gives nullopt: the store
// cannot be opened.
std::optional<Json> read(std::string_view content);

// Encodes the whole store object compactly, as UTF-8.
std::string write(const Json& object);

} // namespace quorvel::prefsfile
