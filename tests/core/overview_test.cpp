#include "core/overview.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

LocalDay d(const char* iso)
{
    return LocalDay::fromIso(iso).value();
}

TEST(ActivityDaysTest, StreakCountsConsecutiveLocalDaysEndingTodayOrYesterday)
{
    struct Row {
        std::vector<const char*> active;
        const char* today;
        int streak;
    };
    const Row rows[] = {
        {{}, "2026-12-17", 0},
        {{"2026-12-17"}, "2026-12-17", 1},
        {{"2026-12-15", "2026-12-16", "2026-12-17"}, "2026-12-17", 3},
        {{"2026-12-15", "2026-12-16"}, "2026-12-17", 2},                 // today not active yet
        {{"2026-12-15", "2026-12-16"}, "2026-12-18", 0},                 // a whole day without activity
        {{"2026-12-13", "2026-12-15", "2026-12-16", "2026-12-17"}, "2026-12-17", 3},
        {{"2026-12-16", "2026-12-17", "2026-12-19"}, "2026-12-17", 2},   // a day after today does not count
        {{"2026-02-28", "2026-03-01"}, "2026-03-01", 2},
        {{"2024-02-28", "2024-02-29", "2024-03-01"}, "2024-03-01", 3},
        {{"2026-12-31", "2027-01-01"}, "2027-01-01", 2},
    };
    for (const Row& r : rows) {
        std::vector<LocalDay> days;
        for (const char* a : r.active)
            days.push_back(d(a));
        EXPECT_EQ(ActivityDays(days).streak(d(r.today)), r.streak) << r.today;
    }
}

TEST(ActivityDaysTest, StreakEndsAtLocalMidnightNotUtcMidnight)
{
    // Active on the evenings of 16 and 17 December in New York, both after midnight UTC.
    const LocalZone ny = LocalZone::named("America/New_York");
    ActivityDays days;
    for (const std::int64_t ms : {1'797'471'000'000LL /* 2026-12-17T01:30Z */, 1'797'557'400'000LL /* 2026-12-18T01:30Z */})
        days = days.with(ny.dayAt(ms));
    EXPECT_EQ(days.toJson().dump(), R"(["2026-12-16","2026-12-17"])");
    // 18 December 20:00 in New York is already the 19th in UTC: the streak still stands locally.
    const std::int64_t evening = 1'797'642'000'000LL;  // 2026-12-19T01:00Z
    EXPECT_EQ(days.streak(ny.dayAt(evening)), 2);
    EXPECT_EQ(days.streak(LocalZone::named("UTC").dayAt(evening)), 0);
    // The next local midnight without activity ends it.
    EXPECT_EQ(days.streak(ny.dayAt(evening + 4 * 3'600'000)), 0);  // 19 Dec 00:00 EST
}

TEST(ActivityDaysTest, StoredFormIsSortedDatesEachOnce)
{
    const ActivityDays days = ActivityDays().with(d("2026-12-17")).with(d("2026-12-01")).with(d("2026-12-17"));
    EXPECT_EQ(days.toJson().dump(), R"(["2026-12-01","2026-12-17"])");
    EXPECT_EQ(ActivityDays::fromJson(Json::parse(R"(["2026-12-17", 3, "x", "2026-12-01", "2026-12-17"])")), days);
    EXPECT_THROW(ActivityDays::fromJson(Json::object()), FormatError);
}

TEST(OverviewTest, DaysPerLevelAndTasksSolvedComeFromTheProgress)
{
    std::vector<Day> course(4);
    const char* levels[] = {"Beginner", "Beginner", "Intermediate", "Beginner"};
    for (int i = 0; i < 4; ++i) {
        course[static_cast<std::size_t>(i)].day = i + 1;
        course[static_cast<std::size_t>(i)].level = levels[i];
        course[static_cast<std::size_t>(i)].tasks.resize(2);
    }
    const Progress p = Progress().toggled(1).toggled(3).toggled(9).taskToggled(1, 0).taskToggled(4, 1).taskToggled(4, 7);
    const auto levelsDone = daysDonePerLevel(course, p);
    ASSERT_EQ(levelsDone.size(), 2u);
    EXPECT_EQ(levelsDone[0].level, "Beginner");
    EXPECT_EQ(levelsDone[0].done, 1);
    EXPECT_EQ(levelsDone[0].total, 3);
    EXPECT_EQ(levelsDone[1].level, "Intermediate");
    EXPECT_EQ(levelsDone[1].done, 1);
    EXPECT_EQ(levelsDone[1].total, 1);
    const TaskCount tasks = tasksSolved(course, p);
    EXPECT_EQ(tasks.solved, 2);
    EXPECT_EQ(tasks.total, 8);
}

} // namespace
} // namespace quorvel
