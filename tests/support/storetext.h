#pragma once
// A store file's whole object written back as text, for tests and fuzzers that build store files
// or compare what was written (the store itself writes member by member).
#include "core/json.h"

#include <string>

namespace quorvel::prefsfile {

// Encodes the whole store object compactly, as UTF-8; invalid UTF-8 is written as U+FFFD, as the
// store escapes it.
inline std::string write(const Json& object)
{
    return object.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace quorvel::prefsfile
