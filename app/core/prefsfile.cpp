#include "core/prefsfile.h"

#include <algorithm>

namespace quorvel::prefsfile {

namespace {

bool isJsonSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

std::optional<Json> read(std::string_view content)
{
    if (std::ranges::all_of(content, isJsonSpace))
        return Json::object();
    try {
        Json top = parseJsonText(content);
        return top.is_object() ? std::move(top) : Json::object();
    } catch (const FormatError&) {
        return std::nullopt;
    }
}

std::string write(const Json& object)
{
    // Invalid UTF-8 cannot reach the file: any such bytes are written as U+FFFD.
    return object.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace quorvel::prefsfile
