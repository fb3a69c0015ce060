#pragma once

// UTF-16 to UTF-8 conversion and the split of the process's command line.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::win {

// The most UTF-16 code units toUtf8 converts; the longest command line Windows accepts.
inline constexpr std::size_t kMaxTextUnits = 32767;

// The UTF-8 form of a UTF-16 text. A null pointer, an empty text and a text that is not valid
// UTF-16 (an unpaired surrogate) all give the empty text. A longer text is cut at kMaxTextUnits
// units, one unit earlier when the cut would separate a surrogate pair.
std::string toUtf8(const wchar_t* text);
std::string toUtf8(std::wstring_view text);

// The process's command-line arguments without the program's own path, as UTF-8 texts.
std::vector<std::string> argumentsAsUtf8();

// The same for a given command line, split by the Windows rules. A command line that cannot be
// split (or a null pointer) gives no arguments.
std::vector<std::string> argumentsAsUtf8(const wchar_t* commandLine);

} // namespace quorvel::win
