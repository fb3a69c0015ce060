// prefsfile::read over arbitrary bytes: a store that opens is written as valid UTF-8 and reads
// back equal.
#include "core/prefsfile.h"
#include "fuzz_check.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quorvel;
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    const std::optional<Json> store = prefsfile::read(content);
    if (!store)
        return 0;
    FUZZ_CHECK(store->is_object());
    const std::string written = prefsfile::write(*store);
    FUZZ_CHECK(isValidUtf8(written));
    FUZZ_CHECK(prefsfile::read(written) == store);
    return 0;
}
