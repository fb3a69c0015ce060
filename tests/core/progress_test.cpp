/*
 * Tests the immutable progress record, which holds three ordered collections: days done, the best
 * score per day and solved task keys. Every change method returns a new record, and the tests
 * compare storage pointers to show that only the collection it touches gets new storage, while
 * empty records share one storage. Other tests cover the JSON form: what output sorts, how loosely
 * input is read, and how FormatError messages name the key path. The last tests check the queries
 * that walk a list of days.
 */
#include "core/progress.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// Copies any collection with begin and end into a vector, so EXPECT_EQ compares its contents in
// iteration order, which the tests below expect to be insertion order.
template <typename Collection>
auto itemsOf(const Collection& c)
{
    return std::vector(c.begin(), c.end());
}

using Scores = std::vector<ScoreMap::Entry>;
using Keys = std::vector<std::string>;
using Numbers = std::vector<std::int64_t>;

// Only the day number and the size of tasks matter here: tasksDone counts task indexes below that
// size.
Day dayWithTasks(std::int64_t number, std::size_t taskCount)
{
    Day day;
    day.day = number;
    day.tasks.resize(taskCount);
    return day;
}

std::vector<Day> days(std::initializer_list<std::int64_t> numbers)
{
    std::vector<Day> list;
    for (const std::int64_t n : numbers)
        list.push_back(dayWithTasks(n, 0));
    return list;
}

// Builds a record straight from its three collections in the given order, without going through
// the change methods.
Progress progressOf(Numbers done, Scores best, Keys tasks)
{
    return Progress(OrderedSet(std::move(done)), ScoreMap(std::move(best)), OrderedSet(std::move(tasks)));
}

TEST(ProgressTest, EmptyRecordsShareOneSetOfCollections)
{
    const Progress a;
    const Progress b = Progress::fromJson(Json::object());
    // Toggling 1 on and then off must come back to the shared empty storage, not to an empty set
    // of its own.
    const Progress c = Progress().toggled(1).toggled(1);
    for (const Progress* p : {&b, &c}) {
        EXPECT_EQ(p->done().storage(), a.done().storage());
        EXPECT_EQ(p->best().storage(), a.best().storage());
        EXPECT_EQ(p->tasks().storage(), a.tasks().storage());
    }
    EXPECT_TRUE(a.done().empty() && a.best().empty() && a.tasks().empty());
}

TEST(ProgressTest, ChangesShareTheUntouchedCollections)
{
    const Progress p = progressOf({1}, {{1, 2}}, {"1.0"});

    // toggled replaces only done, withScore only best, and taskToggled only tasks; each untouched
    // collection keeps its storage pointer.
    const Progress toggled = p.toggled(2);
    EXPECT_NE(toggled.done().storage(), p.done().storage());
    EXPECT_EQ(toggled.best().storage(), p.best().storage());
    EXPECT_EQ(toggled.tasks().storage(), p.tasks().storage());

    const Progress scored = p.withScore(1, 3);
    EXPECT_EQ(scored.done().storage(), p.done().storage());
    EXPECT_NE(scored.best().storage(), p.best().storage());
    EXPECT_EQ(scored.tasks().storage(), p.tasks().storage());

    const Progress solved = p.taskToggled(1, 1);
    EXPECT_EQ(solved.done().storage(), p.done().storage());
    EXPECT_EQ(solved.best().storage(), p.best().storage());
    EXPECT_NE(solved.tasks().storage(), p.tasks().storage());

    // The old record is unchanged.
    EXPECT_EQ(itemsOf(p.done()), Numbers{1});
    EXPECT_EQ(itemsOf(p.best()), (Scores{{1, 2}}));
    EXPECT_EQ(itemsOf(p.tasks()), Keys{"1.0"});
}

TEST(ProgressTest, ToggledAddsAtTheEndAndRemoves)
{
    const Progress p = Progress().toggled(5).toggled(1).toggled(3);
    EXPECT_EQ(itemsOf(p.done()), (Numbers{5, 1, 3}));
    EXPECT_EQ(itemsOf(p.toggled(1).done()), (Numbers{5, 3}));
    // Toggling an absent number twice adds it at the end and then removes it, so the original
    // sequence is left.
    EXPECT_EQ(itemsOf(p.toggled(7).toggled(7).done()), itemsOf(p.done()));
    EXPECT_TRUE(p.toggled(1).done().contains(5));
    EXPECT_FALSE(p.toggled(1).done().contains(1));

    const Progress t = Progress().taskToggled(2, 0).taskToggled(10, 3);
    EXPECT_EQ(itemsOf(t.tasks()), (Keys{"2.0", "10.3"}));
    EXPECT_EQ(itemsOf(t.taskToggled(2, 0).tasks()), Keys{"10.3"});
    EXPECT_EQ(itemsOf(t.taskToggled(4, 1).taskToggled(4, 1).tasks()), itemsOf(t.tasks()));
}

TEST(ProgressTest, WithScoreKeepsTheBestAndItsPlace)
{
    // A score of zero is stored, so get returns 0 rather than nullopt.
    const Progress zero = Progress().withScore(4, 0);
    EXPECT_EQ(zero.best().get(4), 0);

    const Progress p = Progress().withScore(4, 2).withScore(2, 5);
    // For day 4, score 3 beats 2 and the entry keeps its first place. A score equal to the stored
    // one (5) or lower (1) leaves the map as it was.
    EXPECT_EQ(itemsOf(p.withScore(4, 3).best()), (Scores{{4, 3}, {2, 5}}));
    EXPECT_EQ(itemsOf(p.withScore(2, 5).best()), (Scores{{4, 2}, {2, 5}}));
    EXPECT_EQ(itemsOf(p.withScore(2, 1).best()), (Scores{{4, 2}, {2, 5}}));
    EXPECT_EQ(p.best().get(3), std::nullopt);
}

TEST(ProgressTest, ToJsonSortsDoneAndTasksAndKeepsScoreOrder)
{
    const Progress p = Progress()
                           .toggled(5).toggled(1).toggled(3)
                           .withScore(4, 1).withScore(2, 2).withScore(4, 3)
                           .taskToggled(2, 0).taskToggled(10, 0).taskToggled(2, 1);
    // done sorts as numbers and tasks as strings, so "10.0" comes before "2.0". best keeps
    // insertion order, with day 4 raised to 3.
    EXPECT_EQ(p.toJson().dump(),
              R"({"done":[1,3,5],"best":{"4":3,"2":2},"tasks":["10.0","2.0","2.1"]})");

    const Progress example = Progress().toggled(1).withScore(1, 4).taskToggled(1, 0);
    EXPECT_EQ(example.toJson().dump(), R"({"done":[1],"best":{"1":4},"tasks":["1.0"]})");
    EXPECT_EQ(Progress().toJson().dump(), R"({"done":[],"best":{},"tasks":[]})");
}

TEST(ProgressTest, TaskKeysSortByUtf16CodeUnits)
{
    // U+1F600 is written with surrogates (D83D DE00), which sort before U+E000 and U+FF5E;
    // in UTF-8 bytes it would sort after them.
    const std::string emoji = "\xF0\x9F\x98\x80";
    const std::string privateUse = "\xEE\x80\x80";
    const std::string tilde = "\xEF\xBD\x9E";
    const std::string hangul = "\xED\x9F\xBF";  // U+D7FF, before the surrogates
    // Sorting compares UTF-16 units, so the four-byte character lands after U+D7FF but before the
    // three-byte characters at U+E000 and above.
    const Progress p = progressOf({}, {}, {tilde, privateUse, emoji, hangul, "a" + emoji, "a", "Z"});
    EXPECT_EQ(p.toJson()["tasks"].get<Keys>(), (Keys{"Z", "a", "a" + emoji, hangul, emoji, privateUse, tilde}));
}

TEST(ProgressTest, FromJsonReadsTheJsonForm)
{
    const Progress p = Progress::fromJson(Json::parse(
        R"({"done": [3, 1.9, 3, -2.5], "best": {"7": 2, "-1": 0.5, "007": 4}, "tasks": [1, "2.0", 1, 2.5, null],
            "other": "ignored"})"));
    // Numbers are truncated toward zero (1.9 to 1, -2.5 to -2), and a repeated 3 is dropped. "007"
    // names day 7, which ends with 4 in its first place. Task entries that are not strings become
    // their JSON text, and the repeated 1 is dropped.
    EXPECT_EQ(itemsOf(p.done()), (Numbers{3, 1, -2}));
    EXPECT_EQ(itemsOf(p.best()), (Scores{{7, 4}, {-1, 0}}));
    EXPECT_EQ(itemsOf(p.tasks()), (Keys{"1", "2.0", "2.5", "null"}));

    // A null in any of the three fields reads as an empty collection.
    const Progress nulls = Progress::fromJson(Json::parse(R"({"done": null, "best": null, "tasks": null})"));
    EXPECT_TRUE(nulls.done().empty() && nulls.best().empty() && nulls.tasks().empty());

    const Progress original = Progress().toggled(2).withScore(9, 1).taskToggled(2, 1);
    EXPECT_EQ(Progress::fromJson(original.toJson()).toJson(), original.toJson());
}

TEST(ProgressTest, FromJsonRejectsWithKeyPath)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"([])", "progress: expected an object"},
        {R"({"done": 1})", "progress.done: expected an array"},
        {R"({"done": [1, 2, "1"]})", "progress.done[2]: expected a number"},
        {R"({"done": [1e19]})", "progress.done[0]: number out of the 64-bit range"},
        {R"({"best": []})", "progress.best: expected an object"},
        {R"({"best": {"x": 1}})", "progress.best.x: expected a day number in decimal"},
        {R"({"best": {"1": "1"}})", "progress.best.1: expected a number"},
        {R"({"best": {"2": 9223372036854775808}})", "progress.best.2: number out of the 64-bit range"},
        {R"({"tasks": {}})", "progress.tasks: expected an array"},
        {R"({"done": "x", "tasks": 1})", "progress.done: expected an array"},
    };
    // Each case must throw a FormatError whose message gives the path to the bad value. The last
    // case shows that done is checked before tasks.
    for (const auto& [text, message] : cases) {
        try {
            Progress::fromJson(Json::parse(text));
            ADD_FAILURE() << "accepted: " << text;
        } catch (const FormatError& e) {
            EXPECT_EQ(std::string(e.what()), message) << text;
        }
    }
}

TEST(ProgressTest, BestAcceptsOnlyPlainDecimalNames)
{
    // Names that are accepted are an optional minus and ASCII digits within the 64-bit range, and
    // leading zeros are allowed. A sign, spaces, a fraction, an exponent, hex, overflow and
    // non-ASCII bytes are all rejected.
    for (const char* name : {"0", "-0", "12", "-12", "0012", "9223372036854775807", "-9223372036854775808"})
        EXPECT_NO_THROW(Progress::fromJson({{"best", {{name, 1}}}})) << name;
    for (const char* name : {"", "-", "+1", " 1", "1 ", "1.0", "1e2", "0x1", "9223372036854775808", "\xD9\xA1"})
        EXPECT_THROW(Progress::fromJson({{"best", {{name, 1}}}}), FormatError) << name;
}

TEST(ProgressTest, NextFractionAndTasksDone)
{
    const Progress p = progressOf({1, 2, 9}, {}, {"1.0", "1.1", "1.5", "2.0"});

    // next follows list order, not numeric order. With 1, 2 and 9 done, {9, 4, 3} gives 4, and a
    // list that is fully done or empty gives nullopt.
    EXPECT_EQ(p.next(days({1, 2, 3, 4})), 3);
    EXPECT_EQ(p.next(days({2, 1})), std::nullopt);
    EXPECT_EQ(p.next({}), std::nullopt);
    EXPECT_EQ(p.next(days({9, 4, 3})), 4);

    // Counts the done days in the list over the list's size: 2 of 4 gives 0.5. An empty list gives
    // 0 instead of dividing by zero.
    EXPECT_DOUBLE_EQ(p.fraction(days({1, 2, 3, 4})), 0.5);
    EXPECT_DOUBLE_EQ(p.fraction({}), 0.0);
    EXPECT_DOUBLE_EQ(p.fraction(days({9})), 1.0);

    // Only indexes below the day's task count count. Day 1 with 2 tasks finds 1.0 and 1.1; with 6
    // tasks it also finds 1.5. Day 2 with no tasks gives 0, even though 2.0 is stored.
    EXPECT_EQ(p.tasksDone(dayWithTasks(1, 2)), 2);
    EXPECT_EQ(p.tasksDone(dayWithTasks(1, 6)), 3);
    EXPECT_EQ(p.tasksDone(dayWithTasks(2, 0)), 0);
    EXPECT_EQ(p.tasksDone(dayWithTasks(3, 4)), 0);
}

TEST(ProgressTest, TaskKeyIsDayDotIndex)
{
    // Joins the day and index with a dot, and a negative day keeps its sign.
    EXPECT_EQ(Progress::taskKey(12, 0), "12.0");
    EXPECT_EQ(Progress::taskKey(-1, 3), "-1.3");
}

} // namespace
} // namespace quorvel
