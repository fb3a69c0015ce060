// The update manifest reader over arbitrary bytes: decoding either gives an object of the six
// known members or null, or throws std::runtime_error; whatever a full JSON parse reads as the
// members, the one-pass decoder reads alike; and an accepted manifest keeps every rule.
#include "update/manifest.h"
#include "fuzz_check.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

bool isLowerHex(const std::string& s)
{
    if (s.size() != 64)
        return false;
    for (const char c : s) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quorvel;
    // The fetch reads no body past 64 KiB.
    if (size > 64 * 1024)
        return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Json decoded;
    bool threw = false;
    try {
        decoded = decodeManifest(text);
    } catch (const std::runtime_error&) {
        threw = true;
    }

    // The reference: the whole document, parsed strictly.
    const nlohmann::json full = isValidUtf8(text) ? nlohmann::json::parse(text, nullptr, false) : nlohmann::json(nlohmann::json::value_t::discarded);
    FUZZ_CHECK(threw == full.is_discarded());
    if (threw)
        return 0;
    FUZZ_CHECK(decoded.is_null() == !full.is_object());
    if (!full.is_object())
        return 0;
    for (const char* key : {"version", "url", "sha256", "storeUrl", "notes"}) {
        const auto in = full.find(key);
        const auto out = decoded.find(key);
        FUZZ_CHECK((in == full.end()) == (out == decoded.end()));
        if (in == full.end())
            continue;
        if (in->is_string())
            FUZZ_CHECK(out->is_string() && out->get<std::string>() == in->get<std::string>());
        else
            FUZZ_CHECK(out->is_null());
    }
    const auto size_in = full.find("size");
    const bool sizeKept = size_in != full.end() && size_in->is_number_unsigned()
                          && size_in->get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<std::int64_t>::max());
    FUZZ_CHECK(sizeKept == decoded.contains("size"));
    if (sizeKept)
        FUZZ_CHECK(decoded["size"].get<std::int64_t>() == std::int64_t(size_in->get<std::uint64_t>()));
    FUZZ_CHECK(decoded.size() <= 6);

    std::optional<UpdateInfo> info;
    try {
        info = UpdateInfo::fromJson(decoded);
    } catch (const std::out_of_range&) {
        return 0;  // a version component past 64 bits
    }
    if (!info)
        return 0;
    FUZZ_CHECK(parseVersion(info->version).has_value());
    FUZZ_CHECK(isLowerHex(info->sha256));
    FUZZ_CHECK(isAcceptablePackageUrl(info->url));
    FUZZ_CHECK(!info->storeUrl || info->storeUrl->starts_with("ms-windows-store:"));
    FUZZ_CHECK(!info->size || *info->size >= 0);
    return 0;
}
