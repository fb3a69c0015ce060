#include "core/json.h"

#include "core/utf8.h"

namespace quorvel {

namespace {

// Deeper nesting is refused: copying, comparing and writing JSON values recurse once per
// level, and no document of ours comes anywhere near this.
constexpr int kMaxDepth = 512;

// True when arrays and objects nest deeper than `limit`. Brackets inside strings do not count;
// text that is not JSON at all is left for the parser to reject.
bool nestsDeeperThan(std::string_view text, int limit)
{
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            if (++depth > limit)
                return true;
            break;
        case ']':
        case '}':
            --depth;
            break;
        default:
            break;
        }
    }
    return false;
}

} // namespace

bool isValidUtf8(std::string_view bytes)
{
    for (std::size_t pos = 0; pos < bytes.size();) {
        if (static_cast<unsigned char>(bytes[pos]) < 0x80) {
            ++pos;
            continue;
        }
        const utf8::Decoded d = utf8::decode(bytes, pos);
        if (!d.valid)
            return false;
        pos += d.length;
    }
    return true;
}

Json parseJsonText(std::string_view text)
{
    if (!isValidUtf8(text))
        throw FormatError("$: the text is not valid UTF-8");
    if (nestsDeeperThan(text, kMaxDepth))
        throw FormatError("$: arrays and objects nest deeper than " + std::to_string(kMaxDepth) + " levels");
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        throw FormatError(std::string("$: ") + e.what());
    }
}

} // namespace quorvel
