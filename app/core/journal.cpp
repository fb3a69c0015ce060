/*
 * Carries the journal format described in the header. stateFromJson and toJson convert the
 * "$store" member, and header, change and removal write lines. read parses a journal leniently,
 * and plan sorts found generations into replay, covered and set-aside lists. newStoreId makes ids.
 */
#include "core/journal.h"

#include <algorithm>
#include <random>

namespace quorvel::journal {

std::optional<StoreState> stateFromJson(const Json& value)
{
    if (!value.is_object())
        return std::nullopt;
    const auto id = value.find("id");
    const auto covered = value.find("journal");
    // An empty id is refused.
    if (id == value.end() || !id->is_string() || id->get_ref<const std::string&>().empty())
        return std::nullopt;
    // A negative or fractional generation is refused.
    if (covered == value.end() || !covered->is_number_unsigned())
        return std::nullopt;
    return StoreState{id->get<std::string>(), covered->get<std::uint64_t>()};
}

Json toJson(const StoreState& state)
{
    Json j = Json::object();
    j["id"] = state.id;
    j["journal"] = state.covered;
    return j;
}

std::string header(std::string_view id)
{
    Json j = Json::object();
    j["store"] = std::string(id);
    return j.dump() + '\n';
}

std::array<std::string_view, 5> changePieces(std::string_view nameJson, std::string_view valueJson)
{
    // The pieces are views of the arguments, which must outlive the array.
    return {"[", nameJson, ",", valueJson, "]\n"};
}

std::string change(std::string_view nameJson, std::string_view valueJson)
{
    std::string line;
    // Reserves 4 bytes for "[", "," and "]\n".
    line.reserve(nameJson.size() + valueJson.size() + 4);
    for (const std::string_view piece : changePieces(nameJson, valueJson))
        line += piece;
    return line;
}

std::string removal(std::string_view nameJson)
{
    std::string line;
    line.reserve(nameJson.size() + 3);
    line += '[';
    line += nameJson;
    line += "]\n";
    return line;
}

Contents read(std::string_view text)
{
    Contents out;
    bool first = true;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // A last line without a line break is still read. A line cut off by a crash fails to parse
        // and is skipped.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        Json entry;
        try {
            entry = parseJsonText(line);
        } catch (const FormatError&) {
            // Only the very first line can be a header, so an unreadable first line also means the
            // journal has no header.
            first = false;
            continue;
        }
        // A first-line object without a string "store" leaves store empty.
        if (first && entry.is_object()) {
            const auto id = entry.find("store");
            if (id != entry.end() && id->is_string())
                out.store = id->get<std::string>();
        } else if (entry.is_array() && entry.size() == 2 && entry[0].is_string()) {
            out.changes.emplace_back(entry[0].get<std::string>(), std::move(entry[1]));
        } else if (entry.is_array() && entry.size() == 1 && entry[0].is_string()) {
            out.changes.emplace_back(entry[0].get<std::string>(), std::nullopt);
        }
        first = false;
    }
    return out;
}

Plan plan(const std::optional<StoreState>& file, std::vector<Found> journals)
{
    std::sort(journals.begin(), journals.end(),
              [](const Found& a, const Found& b) { return a.generation < b.generation; });
    Plan out;
    std::uint64_t highest = file ? file->covered : 0;
    std::uint64_t expected = highest + 1;
    bool broken = false; // a generation is missing: nothing after the gap continues the file
    std::optional<std::string> untiedChain;
    for (const Found& j : journals) {
        // highest starts at the generation the file covers, so nextGeneration is past both that
        // and every journal found.
        highest = std::max(highest, j.generation);
        if (!file) {
            // A file not yet tied to its journals (written before they were, or never rewritten
            // since): the journals without a header continue it, then one store's chain.
            if (!j.store) {
                out.replay.push_back(j.generation);
            } else if (!untiedChain) {
                untiedChain = j.store;
                // The first headed journal starts the chain at its own number, whatever that
                // number is.
                expected = j.generation + 1;
                out.replay.push_back(j.generation);
            } else if (!broken && j.store == untiedChain && j.generation == expected) {
                out.replay.push_back(j.generation);
                ++expected;
            } else {
                // Only a gap in the chosen chain breaks it. Another store's journal is set aside
                // without breaking it. For example, headerless 1, then A 2, 3 and 5: 1, 2 and 3
                // are replayed, 5 is set aside, and continuation is 4.
                broken = broken || j.store == untiedChain;
                out.setAside.push_back(j.generation);
            }
            continue;
        }
        if (j.store != file->id) {
            out.setAside.push_back(j.generation);
        } else if (j.generation <= file->covered) {
            out.covered.push_back(j.generation);
        } else if (!broken && j.generation == expected) {
            out.replay.push_back(j.generation);
            ++expected;
        } else {
            broken = true;
            out.setAside.push_back(j.generation);
        }
    }
    out.nextGeneration = highest + 1;
    // Right after the chain that continues the file, and never before a journal that is replayed.
    out.continuation = std::max(file || untiedChain ? expected : 1, out.replay.empty() ? 1 : out.replay.back() + 1);
    out.store = file ? std::optional<std::string>(file->id) : untiedChain;
    return out;
}

std::string newStoreId()
{
    static constexpr char hex[] = "0123456789abcdef";
    // Four 32-bit words of eight hex digits each, low nibble first, make the 32 digits.
    std::random_device device;
    std::string id;
    id.reserve(32);
    for (int i = 0; i < 4; ++i) {
        std::uint32_t word = device();
        for (int k = 0; k < 8; ++k) {
            id += hex[word & 0xF];
            word >>= 4;
        }
    }
    return id;
}

} // namespace quorvel::journal
