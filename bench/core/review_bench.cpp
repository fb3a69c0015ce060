// The review schedule at scale (target: under 5 ms of CPU each): answering one card of a
// 10,000-card deck, taking today's cards up to the limit, and the progress overview's figures
// (a year of activity, 14 days of forecast, 30 days of retention, recall per level) over that
// deck and a 20,000-entry log. The deck is built by answering, so its memories are realistic.
#include "core/overview.h"
#include "core/review.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace quorvel {
namespace {

// Builds one shared 10,000-card deck and a 20,000-entry answer log, then times three workloads
// over them: answering one card, picking today's cards within the daily limit, and computing the
// overview's figures. Each benchmark calls fixture() before its timed loop, so building the data
// stays out of the timings.
constexpr int kCards = 10'000;
constexpr int kEntries = 20'000;

struct Fixture {
    std::vector<Day> course;
    ReviewDeck deck;
    ReviewLog log;
    LocalDay today = LocalDay::fromYmd(2027, 6, 1);
};

const Fixture& fixture()
{
    // A function-local static with a lambda initializer is built once, on first use, and shared by
    // all three benchmarks.
    static const Fixture f = [] {
        Fixture f;
        const char* levels[] = {"Beginner", "Intermediate", "Advanced"};
        for (int d = 1; d <= 100; ++d) {
            Day day;
            day.day = d;
            // Integer division groups the days: 1 to 34 are Beginner, 35 to 68 Intermediate, and
            // 69 to 100 Advanced (99 / 34 = 2).
            day.level = levels[(d - 1) / 34];
            f.course.push_back(day);
        }
        // A fixed seed gives the same deck on every run, so runs can be compared.
        std::mt19937 random(7);
        std::vector<Card> cards;
        cards.reserve(kCards);
        const fsrs::Scheduler scheduler;
        for (int i = 0; i < kCards; ++i) {
            char digest[17];
            // Sixteen hex digits plus the terminating NUL fill the 17 bytes, so each card gets a
            // distinct digest made from its index.
            std::snprintf(digest, sizeof digest, "%016x", i);
            const LocalDay first = f.today.plusDays(-int(random() % 300) - 1);
            // Cards spread over course days 1 to 100; two cards in three (i % 3 nonzero) are Quiz
            // and the rest are Fill.
            Card card{CardId{1 + i % 100, i % 3 ? CardKind::Quiz : CardKind::Fill, digest}, {}, {}, first, 1, 0};
            // The argument is true for about three cards in four.
            const fsrs::Step step = scheduler.first(random() % 4 != 0);
            card.memory = step.memory;
            card.due = first.plusDays(step.interval);
            cards.push_back(card);
        }
        f.deck = ReviewDeck(std::move(cards));
        std::vector<ReviewEntry> entries;
        for (int i = 0; i < kEntries; ++i) {
            const Card& card = f.deck.cards()[std::size_t(i % kCards)];
            // Dates run evenly over the last 365 days: i = 0 falls 364 days back, and i = 19,999
            // gives 19,999 * 365 / 20,000 = 364, which is today. Each card gets two entries.
            entries.push_back(ReviewEntry{card.id, f.today.plusDays(-364 + i * 365 / kEntries), random() % 5 != 0,
                                          int(random() % 30), random() % 2 == 0});
        }
        f.log = ReviewLog(std::move(entries));
        return f;
    }();
    return f;
}

void BM_AnswerOneCard(benchmark::State& state)
{
    const Fixture& f = fixture();
    const CardId id = f.deck.cards()[kCards / 2].id;
    for (auto _ : state) {
        // f.deck is const here, so every iteration answers the same card from the same state.
        auto result = f.deck.answered(id, true, f.today);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_AnswerOneCard)->Unit(benchmark::kMillisecond);

void BM_TodaysCards(benchmark::State& state)
{
    const Fixture& f = fixture();
    for (auto _ : state) {
        // This is the limit of 20 minus the due cards already answered today. The min keeps the
        // unsigned subtraction from wrapping when more than 20 were answered.
        const std::size_t left = 20 - std::min<std::size_t>(20, f.log.dueAnsweredOn(f.today));
        auto cards = f.deck.due(f.today, left);
        benchmark::DoNotOptimize(cards);
        benchmark::DoNotOptimize(f.deck.dueCount(f.today));
    }
}
BENCHMARK(BM_TodaysCards)->Unit(benchmark::kMillisecond);

void BM_OverviewFigures(benchmark::State& state)
{
    const Fixture& f = fixture();
    for (auto _ : state) {
        // From 364 days back through today inclusive is 365 days, a year of activity.
        auto activity = answersPerDay(f.log, f.today.plusDays(-364), f.today);
        auto forecast = dueForecast(f.deck, f.today, 14);
        auto retention = trueRetention(f.log, f.today, 30);
        auto recall = recallPerLevel(f.course, f.deck, f.today);
        auto slipping = f.deck.leeches();
        benchmark::DoNotOptimize(activity);
        benchmark::DoNotOptimize(forecast);
        benchmark::DoNotOptimize(retention);
        benchmark::DoNotOptimize(recall);
        benchmark::DoNotOptimize(slipping);
    }
}
BENCHMARK(BM_OverviewFigures)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quorvel

BENCHMARK_MAIN();
