#pragma once
// The update manifest, the version grammar and the comparison with the built-in version.
#include "core/json.h"

#include "buildinfo.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// The version of this build (major.minor.patch+build), from the file VERSION at the top of the
// source tree (cmake/version.cmake).
inline constexpr std::string_view currentVersion = QP_VERSION_TEXT;

// Longer version texts are not read at all: no real version comes near this length.
inline constexpr std::size_t kMaxVersionLength = 256;

// Major, minor, patch, build.
using VersionTuple = std::array<std::int64_t, 4>;

// Trims white space (the Unicode White_Space characters) from both ends, then matches
// ^(\d+)\.(\d+)\.(\d+)(?:\+(\d+))?$ with ASCII digits; a missing build number counts as 0.
// Yields nothing when the text does not match or is longer than kMaxVersionLength bytes. Throws
// std::out_of_range when a component does not fit a 64-bit signed integer. Linear in the text,
// with no recursion.
std::optional<VersionTuple> parseVersion(std::string_view text);

// True when `version` is strictly newer than `current`; false when either does not parse.
// Throws like parseVersion.
bool isNewer(std::string_view version, std::string_view current = currentVersion);

// The text up to the first plus sign: "1.2.0+7" gives "1.2.0". The dialog shows versions so.
std::string_view withoutBuild(std::string_view version);

// The rule for a package address: a URI in strict form whose scheme is https, or http when the
// host is exactly localhost or 127.0.0.1 (scheme and host compared case-insensitively).
// tools/release applies this same function to the addresses it publishes.
bool isAcceptablePackageUrl(std::string_view url);

// Decodes a manifest body in one linear pass without building the document: the text must be
// one complete JSON value in valid UTF-8. Of a top-level object only the five text members that
// the manifest defines are kept, each as its string, or as null when it holds any other value
// (fromJson treats both alike), and "size" when it is a whole number from 0 to 2^63-1; the last
// of repeated members counts. Nested values are skipped
// however many members or levels they have. A top level other than an object gives null.
// Throws std::runtime_error when the text is not JSON.
Json decodeManifest(std::string_view text);

// An accepted update manifest.
struct UpdateInfo {
    std::string version;                  // as received, untrimmed
    std::string url;                      // the package address, as received
    std::string sha256;                   // 64 hexadecimal digits, lower case
    std::string notes;                    // empty when the manifest has none
    std::optional<std::string> storeUrl;  // begins with "ms-windows-store:"
    std::optional<std::int64_t> size;     // the package's size in bytes, when announced

    // Yields nothing when a required key breaks its rule; an unusable optional key only drops
    // that field. Throws std::out_of_range where parseVersion does.
    static std::optional<UpdateInfo> fromJson(const Json& j);

    friend bool operator==(const UpdateInfo&, const UpdateInfo&) = default;
};

} // namespace quorvel
