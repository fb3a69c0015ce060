// Progress::fromJson over arbitrary text: rejections are FormatError only; an accepted record
// survives its own JSON form unchanged.
#include "core/progress.h"
#include "fuzz_check.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quorvel;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const Progress progress = Progress::fromJson(parseJsonText(text));
        const Json form = progress.toJson();
        FUZZ_CHECK(Progress::fromJson(parseJsonText(form.dump())).toJson() == form);
        for (const std::int64_t day : progress.done())
            FUZZ_CHECK(!progress.toggled(day).done().contains(day));
        for (const auto& [day, score] : progress.best())
            FUZZ_CHECK(progress.withScore(day, score).best().get(day) == score);
    } catch (const FormatError&) {
    }
    return 0;
}
