#pragma once
// The store's journals: the changes made since the store file was last rewritten, one file per
// generation beside the store file, each line a change.
//
// A journal begins with a header line naming the store it extends, {"store":"<id>"}, followed by
// one line per change, [name,value], or [name] for a member removed. The store file records its id and the last generation it
// covers in its member "$store" ({"id":"<id>","journal":<generation>}). Generations are numbered
// without gaps, so on opening, the journals that continue the file are exactly those of the
// file's id whose generations follow the one it covers one by one. Any other journal belongs to
// another state of the store (a file copied back from a backup or another machine) and must not
// be replayed over this one.
//
// A file without "$store" (written before journals had headers, or not yet rewritten since the
// store was made) is continued by the journals without a header, then by one store's chain of
// journals from its first.
#include "core/json.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvel::journal {

// The store file's member that ties journals to it. Its name lies outside the application's key
// prefix, so the application never sees it.
inline constexpr std::string_view kStateMember = "$store";

// What the store file says of its journals.
struct StoreState {
    std::string id;
    std::uint64_t covered = 0; // the last generation whose changes the file holds
    bool operator==(const StoreState&) const = default;
};

// The state recorded in a store file's "$store" member value; nullopt when the value is not one.
std::optional<StoreState> stateFromJson(const Json& value);
Json toJson(const StoreState& state);

// The header line (with its line break) of a journal of the store `id`.
std::string header(std::string_view id);
// One change as a journal line (with its line break); both arguments are JSON texts.
std::string change(std::string_view nameJson, std::string_view valueJson);
// The same line in the pieces it is made of, in order, for writing without joining them first.
std::array<std::string_view, 5> changePieces(std::string_view nameJson, std::string_view valueJson);
// The removal of a member as a journal line, [name] (with its line break).
std::string removal(std::string_view nameJson);

// A journal as read back. A line cut off by a crash, or anything that is not a change, is
// passed over.
struct Contents {
    std::optional<std::string> store; // the header's id; absent for a journal without a header
    std::vector<std::pair<std::string, std::optional<Json>>> changes; // nullopt: removed
};
Contents read(std::string_view text);

// A journal found beside the store file: its generation and the id of its header.
struct Found {
    std::uint64_t generation = 0;
    std::optional<std::string> store;
};

// What opening does with each journal found.
struct Plan {
    std::vector<std::uint64_t> replay;   // in this order
    std::vector<std::uint64_t> covered;  // already in the file: remove
    std::vector<std::uint64_t> setAside; // of another state of the store: keep, never replay
    std::uint64_t nextGeneration = 1;    // a number past every journal found
    // The number that continues the file's chain. A journal of that number is replayed at the
    // next opening; one past a gap is set aside. It is free once the journals set aside are
    // renamed, and is then the number the next journal should take.
    std::uint64_t continuation = 1;
    std::optional<std::string> store;    // the id the store goes on with, when there is one
};
Plan plan(const std::optional<StoreState>& file, std::vector<Found> journals);

// A new random store id (32 hexadecimal digits).
std::string newStoreId();

} // namespace quorvel::journal
