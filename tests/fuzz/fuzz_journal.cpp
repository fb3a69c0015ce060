// The journal codec over arbitrary bytes: reading never fails, every change read back is written
// and read again unchanged; and the replay plan, for journals derived from the input, places
// every journal exactly once and continues the numbering past all of them.
#include "core/journal.h"
#include "core/prefsfile.h"
#include "storetext.h"
#include "fuzz_check.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quorvel;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const journal::Contents read = journal::read(text);

    std::string again = read.store ? journal::header(*read.store) : std::string();
    for (const auto& [name, value] : read.changes) {
        const std::string nameJson = prefsfile::jsonString(name);
        again += value ? journal::change(nameJson, prefsfile::write(*value)) : journal::removal(nameJson);
    }
    const journal::Contents reread = journal::read(again);
    FUZZ_CHECK(reread.store == read.store);
    FUZZ_CHECK(reread.changes.size() == read.changes.size());
    for (std::size_t i = 0; i < read.changes.size(); ++i) {
        FUZZ_CHECK(reread.changes[i].first == read.changes[i].first);
        FUZZ_CHECK(reread.changes[i].second.has_value() == read.changes[i].second.has_value());
    }

    // Journals and a file state taken from the input's bytes.
    std::vector<journal::Found> found;
    std::set<std::uint64_t> generations;
    for (std::size_t i = 1; i + 1 < size && found.size() < 32; i += 2) {
        const std::uint64_t g = data[i] % 24;
        if (!generations.insert(g).second)
            continue;
        const std::uint8_t who = data[i + 1] % 3;
        found.push_back({g, who == 0 ? std::nullopt : std::optional<std::string>(who == 1 ? "a" : "b")});
    }
    std::optional<journal::StoreState> file;
    if (size > 0 && data[0] % 2)
        file = journal::StoreState{"a", std::uint64_t(data[0] % 16)};
    const journal::Plan plan = journal::plan(file, found);
    std::multiset<std::uint64_t> placed;
    for (const auto* list : {&plan.replay, &plan.covered, &plan.setAside})
        placed.insert(list->begin(), list->end());
    FUZZ_CHECK(placed == std::multiset<std::uint64_t>(generations.begin(), generations.end()));
    FUZZ_CHECK(std::is_sorted(plan.replay.begin(), plan.replay.end()));
    for (const std::uint64_t g : generations)
        FUZZ_CHECK(plan.nextGeneration > g);
    if (file)
        FUZZ_CHECK(plan.nextGeneration > file->covered);
    // The continuation follows the file and every replayed journal, and is never past the end.
    FUZZ_CHECK(plan.continuation <= plan.nextGeneration);
    if (file)
        FUZZ_CHECK(plan.continuation > file->covered);
    for (const std::uint64_t g : plan.replay)
        FUZZ_CHECK(plan.continuation > g);
    return 0;
}
