// prefsfile::read over arbitrary bytes: a store that opens is written as valid UTF-8 and reads
// back equal. The same bytes as a member's text: its JSON string reads back as those bytes.
#include "core/json.h"
#include "core/prefsfile.h"
#include "storetext.h"
#include "fuzz_check.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quorvel;
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    if (isValidUtf8(content)) {
        const std::string literal = prefsfile::jsonString(content);
        FUZZ_CHECK(parseJsonText(literal).get<std::string>() == content);
    }
    const std::optional<Json> store = prefsfile::read(content);
    if (!store)
        return 0;
    FUZZ_CHECK(store->is_object());
    const std::string written = prefsfile::write(*store);
    FUZZ_CHECK(isValidUtf8(written));
    FUZZ_CHECK(prefsfile::read(written) == store);
    return 0;
}
