// forEachMember over arbitrary bytes, as opening a store reads its file: members of other
// prefixes are copied as text, the store's own are built. Whatever the reader that builds every
// member accepts, this one accepts with the same members and equal values; it refuses nothing
// else but values too deep to build, and every text it hands over is JSON.
#include "core/json.h"
#include "fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quorvel;
    const std::string_view content(reinterpret_cast<const char*>(data), size);

    std::vector<std::pair<std::string, Json>> built;
    bool builtOk = true;
    try {
        forEachMember(content, [&](const std::string& name, Json& value) { built.emplace_back(name, value); });
    } catch (const FormatError&) {
        builtOk = false;
    }

    std::vector<std::pair<std::string, std::string>> read; // each member's value as JSON text
    bool readOk = true;
    try {
        forEachMember(
            content, [&](const std::string& name, Json& value) { read.emplace_back(name, value.dump()); },
            [](const std::string& name) { return name.starts_with("quorvel."); },
            [&](const std::string& name, std::string&& json) {
                FUZZ_CHECK(Json::accept(json));
                read.emplace_back(name, std::move(json));
            });
    } catch (const FormatError&) {
        readOk = false;
    }

    if (builtOk) {
        FUZZ_CHECK(readOk);
        FUZZ_CHECK(read.size() == built.size());
        for (std::size_t i = 0; i < read.size(); ++i) {
            FUZZ_CHECK(read[i].first == built[i].first);
            FUZZ_CHECK(parseJsonText(read[i].second) == built[i].second);
        }
    } else if (readOk) {
        // Only a value too deep to build may be refused by the one reader and not the other.
        FUZZ_CHECK(Json::accept(content));
    }
    return 0;
}
