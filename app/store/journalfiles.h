#pragma once
// The journals beside the store file ("<file>.journal.<N>"), and what is on disk: the file's
// members with the journals that continue it replayed (see core/journal.h).
#include "core/journal.h"
#include "store/members.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace quorvel::store {

QString journalPath(const QString& path, std::uint64_t generation);

// The numbers of the journals beside the store file, in order.
std::vector<std::uint64_t> journalGenerations(const QString& path);

// What is on disk: the file's members with the journals that continue it replayed.
struct DiskState {
    Members members;
    std::optional<journal::StoreState> state;
    journal::Plan plan;
};

// Reads the store file and the journals that continue it; nullopt when the file is there but
// cannot be read as a store (the store never writes a file without an object in it, so an empty
// one is damage too).
std::optional<DiskState> readDisk(const QString& path);

// Acts on what opening found: covered journals go, journals of another state are renamed aside.
// Yields the number the next journal takes: the one that continues the file's chain once nothing
// is left in its way, so that a change journaled before the next rewrite is replayed even when the
// process is killed first (a journal past a gap would be set aside). Only when a journal could
// not be moved aside does the next one go past every journal there is.
std::uint64_t tidyJournals(const QString& path, const journal::Plan& plan);

// Renames every journal of the store aside ("….set-aside-<stamp>"), kept and never replayed.
void setJournalsAside(const QString& path);

} // namespace quorvel::store
