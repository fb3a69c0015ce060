#pragma once
// Giving a TrueType or OpenType font a family name of its own, so that the program's copy of a font
// is the one the system's font matching finds by that name, not another installed copy of the same
// family (which may be a compressed form that takes milliseconds to unpack on every start).
#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// `font` with its family names (name IDs 1 and 16), full name (4) and PostScript name (6: the
// family without spaces) set to `family`. Every other table keeps its bytes and place: the new name
// table is appended, and the table directory and the file's check sum adjustment are updated.
// Names of those IDs that are neither UTF-16 (Unicode and Windows platforms) nor Mac Roman are left
// out. `family` is 1 to 63 printable ASCII characters.
// nullopt for a family outside that rule, or for bytes that are not a font with a readable name table.
std::optional<std::string> withFamilyName(std::string_view font, std::string_view family);

} // namespace quorvel
