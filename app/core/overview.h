#pragma once
// What the progress overview shows, computed from what is stored: the days with any activity
// (local calendar days), the progress record and the review deck.
#include "core/calendar.h"
#include "core/json.h"
#include "core/progress.h"
#include "core/review.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quorvel {

// The local days on which the learner did anything (marked a day, answered, typed a draft).
// Only the dates are kept, ascending, each once.
class ActivityDays {
public:
    ActivityDays() = default;
    explicit ActivityDays(std::vector<LocalDay> days);

    bool contains(LocalDay day) const;
    // The same set with `day` in it (this one when it is there already).
    ActivityDays with(LocalDay day) const;
    const std::vector<LocalDay>& days() const { return days_; }

    // Consecutive active days ending today, or ending yesterday while today has no activity
    // yet: a streak ends when a local day passes without activity.
    std::int32_t streak(LocalDay today) const;

    // ["2026-12-16","2026-12-17"]
    Json toJson() const;
    // Throws FormatError when the value is not an array; entries that are not dates are left out.
    static ActivityDays fromJson(const Json& j);

    friend bool operator==(const ActivityDays&, const ActivityDays&) = default;

private:
    std::vector<LocalDay> days_;
};

struct LevelCount {
    std::string level;
    std::int64_t done = 0;
    std::int64_t total = 0;
};

// Days done per level, levels in the order they first appear in the course.
std::vector<LevelCount> daysDonePerLevel(const std::vector<Day>& course, const Progress& progress);

struct TaskCount {
    std::int64_t solved = 0;
    std::int64_t total = 0;
};
TaskCount tasksSolved(const std::vector<Day>& course, const Progress& progress);

// Answers per local day from `first` to `last` (both included), one count per day.
std::vector<std::int32_t> answersPerDay(const ReviewLog& log, LocalDay first, LocalDay last);

// Cards falling due on each of `days` days from `today`; the first count includes overdue cards.
std::vector<std::int32_t> dueForecast(const ReviewDeck& deck, LocalDay today, std::int32_t days);

// Of the answers to due cards in the `days` local days ending `today`, how many were right.
struct Retention {
    std::int64_t answered = 0;
    std::int64_t right = 0;
};
Retention trueRetention(const ReviewLog& log, LocalDay today, std::int32_t days);

// Per level (in course order, levels without cards included), the cards and the mean predicted
// chance of recalling them today.
struct LevelRecall {
    std::string level;
    std::int64_t cards = 0;
    double meanRecall = 0;  // 0 without cards
};
std::vector<LevelRecall> recallPerLevel(const std::vector<Day>& course, const ReviewDeck& deck, LocalDay today,
                                        const fsrs::Scheduler& scheduler = fsrs::Scheduler());

} // namespace quorvel
