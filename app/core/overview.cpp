/*
 * Computes the progress overview's figures from stored activity, progress, review log and deck.
 * ActivityDays keeps its days sorted and unique; its lookups, insertion and streak count all
 * depend on that order. Each free function makes one pass over the course, deck or log. Levels are
 * found by linear search, so they come out in the order they first appear in the course.
 */
#include "core/overview.h"

#include <algorithm>
#include <unordered_map>

namespace quorvel {

ActivityDays::ActivityDays(std::vector<LocalDay> days) : days_(std::move(days))
{
    // Sorting, then erasing what unique moves to the end, leaves days_ ascending with each day
    // once, as binary_search, lower_bound and upper_bound need.
    std::sort(days_.begin(), days_.end());
    days_.erase(std::unique(days_.begin(), days_.end()), days_.end());
}

bool ActivityDays::contains(LocalDay day) const
{
    return std::binary_search(days_.begin(), days_.end(), day);
}

ActivityDays ActivityDays::with(LocalDay day) const
{
    if (contains(day))
        return *this;
    ActivityDays next = *this;
    // Inserting at lower_bound keeps the order without sorting again.
    next.days_.insert(std::lower_bound(next.days_.begin(), next.days_.end(), day), day);
    return next;
}

std::int32_t ActivityDays::streak(LocalDay today) const
{
    // Example: active days 3, 4, 5 and today 6 with no activity: day starts at 5, upper_bound
    // points past 5, and the loop counts 5, 4, 3, giving 3.
    LocalDay day = contains(today) ? today : today.plusDays(-1);
    // Walk back from the last active day at or before `day`; days after today (a clock that was
    // ahead once) do not count.
    auto it = std::upper_bound(days_.begin(), days_.end(), day);
    std::int32_t count = 0;
    while (it != days_.begin()) {
        --it;
        // The first gap, or an earlier day that is not `day`, ends the streak.
        if (*it != day)
            break;
        ++count;
        day = day.plusDays(-1);
    }
    return count;
}

Json ActivityDays::toJson() const
{
    Json out = Json::array();
    for (const LocalDay d : days_)
        out.push_back(d.iso());
    return out;
}

ActivityDays ActivityDays::fromJson(const Json& j)
{
    if (!j.is_array())
        throw FormatError("$: expected an array");
    std::vector<LocalDay> days;
    // Entries that are not strings, or not valid dates, are dropped without an error; the
    // constructor then sorts and removes duplicates.
    for (const Json& e : j)
        if (e.is_string())
            if (const auto d = LocalDay::fromIso(e.get_ref<const std::string&>()))
                days.push_back(*d);
    return ActivityDays(std::move(days));
}

std::vector<LevelCount> daysDonePerLevel(const std::vector<Day>& course, const Progress& progress)
{
    std::vector<LevelCount> out;
    for (const Day& day : course) {
        auto it = std::find_if(out.begin(), out.end(), [&](const LevelCount& l) { return l.level == day.level; });
        if (it == out.end()) {
            out.push_back({day.level, 0, 0});
            it = out.end() - 1;
        }
        it->total += 1;
        if (progress.done().contains(day.day))
            it->done += 1;
    }
    return out;
}

TaskCount tasksSolved(const std::vector<Day>& course, const Progress& progress)
{
    TaskCount out;
    for (const Day& day : course) {
        out.total += static_cast<std::int64_t>(day.tasks.size());
        out.solved += progress.tasksDone(day);
    }
    return out;
}

std::vector<std::int32_t> answersPerDay(const ReviewLog& log, LocalDay first, LocalDay last)
{
    // When `last` is before `first` the size clamps to 0; the date filter keeps every index inside
    // the vector.
    std::vector<std::int32_t> counts(std::size_t(std::max(last.n - first.n + 1, 0)), 0);
    for (const ReviewEntry& e : log.entries())
        if (e.day >= first && e.day <= last)
            counts[std::size_t(e.day.n - first.n)] += 1;
    return counts;
}

std::vector<std::int32_t> dueForecast(const ReviewDeck& deck, LocalDay today, std::int32_t days)
{
    std::vector<std::int32_t> counts(std::size_t(std::max(days, 0)), 0);
    for (const Card& c : deck.cards()) {
        // Overdue cards clamp to index 0; cards due `days` or more days ahead are not counted.
        const std::int32_t at = std::max(c.due.n - today.n, 0);
        if (at < days)
            counts[std::size_t(at)] += 1;
    }
    return counts;
}

Retention trueRetention(const ReviewLog& log, LocalDay today, std::int32_t days)
{
    Retention out;
    // The window is `days` days ending today: with days = 7, from is six days before today.
    const LocalDay from = today.plusDays(1 - days);
    for (const ReviewEntry& e : log.entries())
        if (e.due && e.day >= from && e.day <= today) {
            out.answered += 1;
            out.right += e.right ? 1 : 0;
        }
    return out;
}

std::vector<LevelRecall> recallPerLevel(const std::vector<Day>& course, const ReviewDeck& deck, LocalDay today,
                                        const fsrs::Scheduler& scheduler)
{
    std::vector<LevelRecall> out;
    std::unordered_map<std::int64_t, std::size_t> levelOfDay;
    for (const Day& d : course) {
        auto it = std::find_if(out.begin(), out.end(), [&](const LevelRecall& l) { return l.level == d.level; });
        if (it == out.end())
            it = out.insert(out.end(), LevelRecall{d.level, 0, 0});
        // emplace keeps the first level for a day that appears twice in the course.
        levelOfDay.emplace(d.day, std::size_t(it - out.begin()));
    }
    std::vector<double> sums(out.size(), 0);
    for (const Card& c : deck.cards()) {
        const auto where = levelOfDay.find(c.id.day);
        if (where == levelOfDay.end())
            continue;
        out[where->second].cards += 1;
        // Elapsed days since the last review clamp to 0 when that review's day is after today.
        sums[where->second] += scheduler.retrievability(std::max(today.n - c.last.n, 0), c.memory.stability);
    }
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i].meanRecall = out[i].cards > 0 ? sums[i] / double(out[i].cards) : 0;
    return out;
}

} // namespace quorvel
