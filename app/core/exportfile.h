#pragma once
// A learner's progress exported to a file of their choice, and read back on import:
//
//   {"format":"quorvel-path-progress","formatVersion":1,"program":"<version>",
//    "exported":"<local date and time, ISO 8601>","values":{"<key>":"<text>",...}}
//
// "values" holds every stored key of the learner (without the store's prefix) with its text.
#include "core/json.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvel::exportfile {

inline constexpr std::string_view kFormat = "quorvel-path-progress";
inline constexpr int kFormatVersion = 1;

using Values = std::vector<std::pair<std::string, std::string>>;

struct Exported {
    std::string program;
    std::string exported;
    Values values;
};

std::string write(const Exported& file);

// Reads and checks an exported file's envelope. Throws FormatError, with a message fit to show the
// learner, when the text is not such a file: not JSON, another format or a newer format version,
// or values that are not texts. What the values hold is the application's to check.
Exported read(std::string_view text);

} // namespace quorvel::exportfile
