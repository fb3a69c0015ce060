/*
 * Checks the store journal: read takes a header line and then one change or removal per line,
 * skipping lines it cannot use; StoreState round-trips through JSON; plan decides from the file's
 * state and the journals found which to replay, which are covered and which to set aside;
 * newStoreId makes random ids.
 */
#include "core/journal.h"

#include <gtest/gtest.h>

namespace quorvel::journal {
namespace {

TEST(JournalTest, ReadsHeaderAndChangesPassingOverDamage)
{
    // Damage mixed into good lines: a cut-off line, a later header object and an array that is not
    // a name-value pair are all skipped, while the last line is kept without a line break.
    const std::string text = header("abc") + change("\"quorvel.a\"", "\"1\"") + "[\"quorvel.cut\",\"par\n"
                           + change("\"quorvel.b\"", "{\"x\":[1]}") + removal("\"quorvel.a\"") + "{\"store\":\"late\"}\n" + "[1,2]\n"
                           + "[\"quorvel.tail\",\"no line break\"]";
    const Contents c = read(text);
    EXPECT_EQ(c.store, "abc");
    ASSERT_EQ(c.changes.size(), 4u);
    EXPECT_EQ(c.changes[0].first, "quorvel.a");
    EXPECT_EQ(c.changes[0].second, Json("1"));
    EXPECT_EQ(c.changes[1].second->dump(), "{\"x\":[1]}");
    EXPECT_EQ(c.changes[2].first, "quorvel.a");
    EXPECT_EQ(c.changes[2].second, std::nullopt);
    EXPECT_EQ(c.changes[3].first, "quorvel.tail");

    // Without a header first, the store stays empty; empty text yields no changes.
    EXPECT_EQ(read(change("\"k\"", "\"v\"")).store, std::nullopt);
    EXPECT_TRUE(read("").changes.empty());
}

TEST(JournalTest, StateRoundTripsAndRejectsOtherValues)
{
    const StoreState s{"0123", 42};
    EXPECT_EQ(stateFromJson(toJson(s)), s);
    // Rejected: non-objects, an empty id, a negative or string journal number, and a numeric id.
    for (const char* bad : {"null", "\"x\"", "{}", R"({"id":"","journal":1})", R"({"id":"a","journal":-1})",
                            R"({"id":"a","journal":"1"})", R"({"id":1,"journal":1})"})
        EXPECT_EQ(stateFromJson(Json::parse(bad)), std::nullopt) << bad;
}

struct PlanCase {
    const char* name;
    std::optional<StoreState> file;
    std::vector<Found> found;
    std::vector<std::uint64_t> replay, covered, setAside;
    std::uint64_t next;
    std::uint64_t continuation;
};

TEST(JournalTest, PlansWhichJournalsContinueTheFile)
{
    const StoreState file{"me", 4};
    // Take "a gap in the chain": the file is at 4, so 5 follows and is replayed, 7 and 8 break the
    // chain and are set aside, continuation is 6 after the last replayed, and nextGeneration 9
    // lies past every number found.
    const std::vector<PlanCase> cases = {
        {"nothing to do", file, {}, {}, {}, {}, 5, 5},
        {"the chain after the file, found out of order", file, {{6, "me"}, {5, "me"}}, {5, 6}, {}, {}, 7, 7},
        {"left over after a rewrite", file, {{3, "me"}, {4, "me"}, {5, "me"}}, {5}, {3, 4}, {}, 6, 6},
        {"another store's journal", file, {{5, "other"}, {6, "me"}}, {}, {}, {5, 6}, 7, 5},
        {"a file older than its journals (a backup copied back)", file, {{9, "me"}, {10, "me"}}, {}, {}, {9, 10}, 11, 5},
        {"a gap in the chain", file, {{5, "me"}, {7, "me"}, {8, "me"}}, {5}, {}, {7, 8}, 9, 6},
        {"a journal without header over a tied file", file, {{5, std::nullopt}}, {}, {}, {5}, 6, 5},
        {"an untied file takes headerless journals, then one chain", std::nullopt,
         {{2, std::nullopt}, {1, std::nullopt}, {3, "me"}, {4, "me"}, {5, "other"}, {7, "me"}}, {1, 2, 3, 4}, {}, {5, 7}, 8, 5},
        {"an untied file with headerless journals only", std::nullopt, {{1, std::nullopt}, {2, std::nullopt}}, {1, 2}, {}, {}, 3, 3},
        {"an untied file without journals", std::nullopt, {}, {}, {}, {}, 1, 1},
    };
    for (const PlanCase& c : cases) {
        const Plan p = plan(c.file, c.found);
        EXPECT_EQ(p.replay, c.replay) << c.name;
        EXPECT_EQ(p.covered, c.covered) << c.name;
        EXPECT_EQ(p.setAside, c.setAside) << c.name;
        EXPECT_EQ(p.nextGeneration, c.next) << c.name;
        EXPECT_EQ(p.continuation, c.continuation) << c.name;
    }
}

TEST(JournalTest, StoreIdsAreRandomHex)
{
    const std::string a = newStoreId();
    EXPECT_EQ(a.size(), 32u);
    EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(a, newStoreId());
}

} // namespace
} // namespace quorvel::journal
