#include "core/overview.h"

#include <algorithm>

namespace quorvel {

ActivityDays::ActivityDays(std::vector<LocalDay> days) : days_(std::move(days))
{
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
    next.days_.insert(std::lower_bound(next.days_.begin(), next.days_.end(), day), day);
    return next;
}

std::int32_t ActivityDays::streak(LocalDay today) const
{
    LocalDay day = contains(today) ? today : today.plusDays(-1);
    // Walk back from the last active day at or before `day`; days after today (a clock that was
    // ahead once) do not count.
    auto it = std::upper_bound(days_.begin(), days_.end(), day);
    std::int32_t count = 0;
    while (it != days_.begin()) {
        --it;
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

} // namespace quorvel
