#include "core/overview.h"

#include <gtest/gtest.h>

#include <numeric>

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

// The overview's charts from a small deck and log: answers per local day, the due forecast with
// overdue cards on today, retention over due answers only, and recall per level.
TEST(OverviewTest, ChartFiguresComeFromTheDeckAndTheLog)
{
    std::vector<Day> course(3);
    const char* levels[] = {"Beginner", "Intermediate", "Advanced"};
    for (int i = 0; i < 3; ++i) {
        course[std::size_t(i)].day = i + 1;
        course[std::size_t(i)].level = levels[i];
    }
    const LocalDay today = d("2026-12-17");
    const auto id = [](std::int64_t day, const char* digest) { return CardId{day, CardKind::Quiz, digest}; };
    ReviewDeck deck;
    ReviewLog log;
    const auto answer = [&](const CardId& card, bool right, LocalDay on) {
        auto result = deck.answered(card, right, on);
        deck = result.deck;
        log.append(result.entry);
    };
    answer(id(1, "000000000000000a"), true, d("2026-12-01"));   // due 3 Dec, answered late on the 10th
    answer(id(1, "000000000000000a"), false, d("2026-12-10"));  // a due answer, wrong: due the 11th
    answer(id(1, "000000000000000b"), false, d("2026-12-16"));  // due today
    answer(id(2, "000000000000000c"), true, d("2026-12-16"));   // due in a few days
    answer(id(2, "000000000000000c"), true, d("2026-12-16"));   // the same day again: not due

    EXPECT_EQ(answersPerDay(log, d("2026-12-15"), today), (std::vector<std::int32_t>{0, 3, 0}));
    EXPECT_EQ(answersPerDay(log, d("2026-11-01"), today).size(), 47u);

    const auto forecast = dueForecast(deck, today, 14);
    ASSERT_EQ(forecast.size(), 14u);
    EXPECT_EQ(forecast[0], 2);  // the overdue card and the one due today
    EXPECT_EQ(std::accumulate(forecast.begin(), forecast.end(), 0), 3);

    const Retention month = trueRetention(log, today, 30);
    EXPECT_EQ(month.answered, 1);
    EXPECT_EQ(month.right, 0);
    EXPECT_EQ(trueRetention(log, today, 7).answered, 0);  // the 10th is 8 days back

    const auto recall = recallPerLevel(course, deck, today);
    ASSERT_EQ(recall.size(), 3u);
    EXPECT_EQ(recall[0].cards, 2);
    EXPECT_EQ(recall[1].cards, 1);
    EXPECT_EQ(recall[2].cards, 0);
    EXPECT_EQ(recall[2].meanRecall, 0);
    EXPECT_GT(recall[1].meanRecall, 0.9);  // answered yesterday, due tomorrow
    EXPECT_LT(recall[0].meanRecall, 0.9);  // both cards are due or overdue
    EXPECT_GT(recall[0].meanRecall, 0.0);
}

} // namespace
} // namespace quorvel
