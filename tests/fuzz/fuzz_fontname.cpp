// Renaming a font's family over arbitrary bytes: never reads outside them, and what it writes
// reads back: renaming the result again appends the same name table.
#include "core/fontname.h"
#include "fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view font(reinterpret_cast<const char*>(data), size);
    const auto renamed = quorvel::withFamilyName(font, "Quorvel Path Icons");
    if (!renamed)
        return 0;
    FUZZ_CHECK(renamed->size() % 4 == 0);
    FUZZ_CHECK(renamed->size() > font.size());
    const auto again = quorvel::withFamilyName(*renamed, "Quorvel Path Icons");
    FUZZ_CHECK(again.has_value());
    const std::size_t table = again->size() - renamed->size();
    FUZZ_CHECK(table > 0 && table <= renamed->size());
    FUZZ_CHECK(std::string_view(*again).substr(renamed->size()) == std::string_view(*renamed).substr(renamed->size() - table));
    return 0;
}
