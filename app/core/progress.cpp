/*
 * Implements the immutable progress record and the two collections it is built from. OrderedSet
 * and ScoreMap each build a deduplicated vector and a hash index once, then hold both through
 * shared pointers, so copies, and the Progress values returned by toggled, withScore, taskToggled
 * and dayReset, share the storage of every part left unchanged. fromJson reads "done", "best" and
 * "tasks" through Fields, and rejects a "best" member whose name is not a decimal day. toJson
 * writes the parts sorted, so the output does not depend on insertion order. Task keys are the
 * "<day>.<index>" strings from taskKey, which dayReset and tasksDone match against.
 */
#include "core/progress.h"

#include "core/fields.h"
#include "core/utf8.h"

#include <algorithm>
#include <charconv>

namespace quorvel {

using detail::Fields;
using detail::KeyPath;
using detail::Presence;

// ---- OrderedSet and ScoreMap

template <typename T>
OrderedSet<T>::OrderedSet()
{
    // Function-local statics are built once, so every default-constructed set points at the same
    // storage and their storage() values compare equal.
    static const auto items = std::make_shared<const std::vector<T>>();
    static const auto index = std::make_shared<const std::unordered_set<T>>();
    items_ = items;
    index_ = index;
}

template <typename T>
OrderedSet<T>::OrderedSet(std::vector<T> items)
    : OrderedSet()
{
    // An empty vector keeps the shared empty storage instead of allocating.
    if (items.empty())
        return;
    std::unordered_set<T> index;
    index.reserve(items.size());
    std::size_t kept = 0;
    // Compacts in place: an item whose insert fails is a repeat and is skipped, so {3, 1, 3, 2}
    // becomes {3, 1, 2}, with each value at its first position.
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!index.insert(items[i]).second)
            continue;
        // Nothing has been dropped yet while kept equals i, so the self-move is skipped.
        if (kept != i)
            items[kept] = std::move(items[i]);
        ++kept;
    }
    items.resize(kept);
    items_ = std::make_shared<const std::vector<T>>(std::move(items));
    index_ = std::make_shared<const std::unordered_set<T>>(std::move(index));
}

// Only these two element types are instantiated, matching the extern declarations in the header;
// another T would find no constructor definitions.
template class OrderedSet<std::int64_t>;
template class OrderedSet<std::string>;

ScoreMap::ScoreMap()
{
    static const auto entries = std::make_shared<const std::vector<Entry>>();
    static const auto index = std::make_shared<const std::unordered_map<std::int64_t, std::size_t>>();
    entries_ = entries;
    index_ = index;
}

ScoreMap::ScoreMap(std::vector<Entry> entries)
    : ScoreMap()
{
    if (entries.empty())
        return;
    std::unordered_map<std::int64_t, std::size_t> index;
    index.reserve(entries.size());
    std::size_t kept = 0;
    for (const Entry& entry : entries) {
        // try_emplace records the first position of a day, and a repeat finds that position and
        // overwrites only its score: {(1,5),(2,7),(1,9)} gives {(1,9),(2,7)}.
        const auto [at, isNew] = index.try_emplace(entry.first, kept);
        if (isNew)
            entries[kept++] = entry;
        else
            entries[at->second].second = entry.second;
    }
    entries.resize(kept);
    entries_ = std::make_shared<const std::vector<Entry>>(std::move(entries));
    index_ = std::make_shared<const std::unordered_map<std::int64_t, std::size_t>>(std::move(index));
}

std::optional<std::int64_t> ScoreMap::get(std::int64_t day) const
{
    // The index gives the entry's position directly, so a lookup does not scan the entries.
    const auto at = index_->find(day);
    if (at == index_->end())
        return std::nullopt;
    return (*entries_)[at->second].second;
}

// ---- Progress

namespace {

template <typename T>
OrderedSet<T> toggledIn(const OrderedSet<T>& set, const T& value)
{
    // Removes the value if present and otherwise appends it at the end, then rebuilds the set, so
    // the result has its own storage unless it ends up empty.
    std::vector<T> items = set.items();
    if (set.contains(value))
        std::erase(items, value);
    else
        items.push_back(value);
    return OrderedSet<T>(std::move(items));
}

// A member name of "best": plain decimal digits with an optional leading minus sign.
std::optional<std::int64_t> dayNumber(std::string_view name)
{
    std::int64_t day = 0;
    const char* end = name.data() + name.size();
    // "12" gives 12 and "-4" gives -4; "+4", " 4" and the empty name fail in from_chars, "4x"
    // fails because parsing stops before the end, and a value beyond int64 fails with an error.
    const auto [stop, error] = std::from_chars(name.data(), end, day);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return day;
}

std::vector<ScoreMap::Entry> readBest(const Fields& progress)
{
    std::vector<ScoreMap::Entry> entries;
    const auto best = progress.object("best");
    if (!best)
        return entries;
    for (const auto& member : best->json().items()) {
        const std::string& name = member.key();
        // The member's path is built only when an error has to name it.
        const auto where = [&] { return best->path().member(name); };
        // Names "1" and "01" both give day 1; ScoreMap then keeps the first position and the later
        // score.
        const auto day = dayNumber(name);
        if (!day)
            where().reject("expected a day number in decimal");
        entries.emplace_back(*day, detail::integerOf(member.value(), where));
    }
    return entries;
}

// Where a code point sorts among UTF-16 code units: the supplementary planes, written with
// surrogates (D800..DFFF), come between U+D7FF and U+E000.
char32_t utf16Rank(char32_t c)
{
    // Ranks below U+E000 stay as they are, supplementary code points map to 0xE000..0x1DFFF and
    // the rest of the BMP to 0x10E000 and above. U+1F600 ranks 0x1D600 and U+FFFD ranks 0x10FFFD,
    // so the emoji sorts first, as its leading surrogate D83D does.
    if (c < 0xE000)
        return c;
    if (c < 0x10000)
        return c + 0x100000;
    return c - 0x10000 + 0xE000;
}

// True when `a` comes before `b` comparing their UTF-16 code units.
bool utf16Less(std::string_view a, std::string_view b)
{
    std::size_t i = 0;
    std::size_t j = 0;
    // When one string is a prefix of the other, the shorter sorts first; equal strings are not
    // less.
    while (i < a.size() && j < b.size()) {
        const auto x = utf8::decode(a, i);
        const auto y = utf8::decode(b, j);
        if (x.codePoint != y.codePoint)
            return utf16Rank(x.codePoint) < utf16Rank(y.codePoint);
        i += x.length;
        j += y.length;
    }
    return i == a.size() && j < b.size();
}

} // namespace

Progress::Progress(OrderedSet<std::int64_t> done, ScoreMap best, OrderedSet<std::string> tasks)
    : done_(std::move(done)), best_(std::move(best)), tasks_(std::move(tasks))
{
}

Progress Progress::fromJson(const Json& j)
{
    const Fields progress(j, KeyPath("progress"));
    auto done = progress.numbers("done", Presence::Optional);
    auto best = readBest(progress);
    auto tasks = progress.texts("tasks", Presence::Optional);
    return Progress(OrderedSet(std::move(done)), ScoreMap(std::move(best)), OrderedSet(std::move(tasks)));
}

Json Progress::toJson() const
{
    std::vector<std::int64_t> done = done_.items();
    // Days sort numerically, while task keys sort as text, so "10.0" comes before "2.0".
    std::ranges::sort(done);

    Json best = Json::object();
    for (const auto& [day, score] : best_)
        best[std::to_string(day)] = score;

    std::vector<std::string> tasks = tasks_.items();
    std::ranges::sort(tasks, utf16Less);

    Json j = Json::object();
    j["done"] = std::move(done);
    j["best"] = std::move(best);
    j["tasks"] = std::move(tasks);
    return j;
}

std::optional<std::int64_t> Progress::next(const std::vector<Day>& days) const
{
    // The first day in course order that is not marked done; nullopt when every day is done or the
    // list is empty.
    const auto open = std::ranges::find_if(days, [&](const Day& d) { return !done_.contains(d.day); });
    if (open == days.end())
        return std::nullopt;
    return open->day;
}

Progress Progress::toggled(std::int64_t day) const
{
    return Progress(toggledIn(done_, day), best_, tasks_);
}

Progress Progress::withScore(std::int64_t day, std::int64_t score) const
{
    // A score no higher than the stored one adds nothing. With no stored score, value_or(-1)
    // admits any score of 0 or more, so a negative score is never recorded for a new day. The map
    // is rebuilt either way, so its storage changes even when nothing was added.
    std::vector<ScoreMap::Entry> entries(best_.begin(), best_.end());
    // A repeated day keeps its first place in the map and takes the later score.
    if (score > best_.get(day).value_or(-1))
        entries.emplace_back(day, score);
    return Progress(done_, ScoreMap(std::move(entries)), tasks_);
}

Progress Progress::taskToggled(std::int64_t day, std::int64_t index) const
{
    return Progress(done_, best_, toggledIn(tasks_, taskKey(day, index)));
}

Progress Progress::dayReset(std::int64_t day) const
{
    std::vector<ScoreMap::Entry> entries;
    for (const auto& e : best_)
        if (e.first != day)
            entries.push_back(e);
    // The trailing dot keeps day 1 from matching "12.0"; rfind at position 0 tests for a prefix.
    const std::string prefix = std::to_string(day) + '.';
    std::vector<std::string> tasks;
    for (const std::string& t : tasks_)
        if (t.rfind(prefix, 0) != 0)
            tasks.push_back(t);
    // done_ is passed on as it is, so the result shares its storage.
    return Progress(done_, ScoreMap(std::move(entries)), OrderedSet<std::string>(std::move(tasks)));
}

std::int64_t Progress::tasksDone(const Day& day) const
{
    std::int64_t count = 0;
    // Only indices within the day's current task list are counted, so stored keys for indices
    // beyond it are ignored.
    for (std::size_t i = 0; i < day.tasks.size(); ++i)
        count += tasks_.contains(taskKey(day.day, static_cast<std::int64_t>(i))) ? 1 : 0;
    return count;
}

double Progress::fraction(const std::vector<Day>& days) const
{
    // An empty list gives 0 instead of dividing by zero; 3 of 12 days done gives 0.25.
    if (days.empty())
        return 0.0;
    const auto count = std::ranges::count_if(days, [&](const Day& d) { return done_.contains(d.day); });
    return static_cast<double>(count) / static_cast<double>(days.size());
}

std::string Progress::taskKey(std::int64_t day, std::int64_t index)
{
    return std::to_string(day) + '.' + std::to_string(index);
}

} // namespace quorvel
