#pragma once
// JSON values of the course and progress formats. Member order is part of those formats,
// so every object keeps the order in which its members were read or written.
#include <nlohmann/json.hpp>
#include <functional>
#include <stdexcept>
#include <string>

namespace quorvel {

using Json = nlohmann::ordered_json;

// A document or record that breaks its format. The message starts with the key path of the
// offending value, for example "days[3].quiz[1].answer: expected a number".
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// True when `bytes` is well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool isValidUtf8(std::string_view bytes);

// Deeper nesting is refused: copying, comparing and writing JSON values recurse once per
// level, and no document of ours comes anywhere near this.
inline constexpr int kMaxJsonDepth = 512;

// True when arrays and objects nest deeper than `limit`. Brackets inside strings do not count;
// text that is not JSON at all is counted as it stands.
bool nestsDeeperThan(std::string_view text, int limit);

// Parses JSON text strictly: the text must be valid UTF-8 and one complete JSON value, with
// arrays and objects nested at most 512 deep. Throws FormatError (key path "$") when it is not.
Json parseJsonText(std::string_view text);

using MemberFn = std::function<void(const std::string& name, Json& value)>;
using WantedFn = std::function<bool(const std::string& name)>;
using TextMemberFn = std::function<void(const std::string& name, std::string&& json)>;

// Reads JSON text as parseJsonText does, handing each member of a top-level object to `member` in
// order (a repeated name each time it occurs) without building the object itself. Gives false,
// calling nothing, when the text is valid JSON of another kind; throws FormatError when it is not
// valid JSON.
bool forEachMember(std::string_view text, const MemberFn& member);
// The same, where a member whose name `wanted` refuses is handed to `other` as compact JSON text
// rather than built. Such a value is only checked to be JSON: it may nest to any depth.
bool forEachMember(std::string_view text, const MemberFn& member, const WantedFn& wanted, const TextMemberFn& other);

} // namespace quorvel
