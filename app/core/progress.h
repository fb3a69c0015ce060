#pragma once
// The learner's progress: done days, best quiz scores and solved tasks, as one immutable value.
#include "core/course.h"
#include "core/json.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace quorvel {

// An immutable collection that remembers insertion order. Copies share their storage.
template <typename T>
class OrderedSet {
public:
    OrderedSet();  // empty; all empty sets share one storage
    // Repeats collapse onto their first occurrence.
    explicit OrderedSet(std::vector<T> items);
    bool contains(const T& v) const { return index_->count(v) != 0; }
    std::size_t size() const { return items_->size(); }
    bool empty() const { return items_->empty(); }
    auto begin() const { return items_->begin(); }
    auto end() const { return items_->end(); }
    const std::vector<T>& items() const { return *items_; }
    // Identity of the shared storage, so that tests can see what a change kept.
    const void* storage() const { return items_.get(); }

private:
    // Internals are the implementation's; the empty collection is one shared constant.
    std::shared_ptr<const std::vector<T>> items_;
    std::shared_ptr<const std::unordered_set<T>> index_;
};

extern template class OrderedSet<std::int64_t>;
extern template class OrderedSet<std::string>;

// Day number to best score, in insertion order.
class ScoreMap {
public:
    using Entry = std::pair<std::int64_t, std::int64_t>;
    ScoreMap();  // empty; all empty maps share one storage
    // A day that repeats keeps its first place and takes its last score.
    explicit ScoreMap(std::vector<Entry> entries);
    std::optional<std::int64_t> get(std::int64_t day) const;
    std::size_t size() const { return entries_->size(); }
    bool empty() const { return entries_->empty(); }
    auto begin() const { return entries_->begin(); }
    auto end() const { return entries_->end(); }
    const void* storage() const { return entries_.get(); }

private:
    std::shared_ptr<const std::vector<Entry>> entries_;
    std::shared_ptr<const std::unordered_map<std::int64_t, std::size_t>> index_;
};

class Progress {
public:
    Progress() = default;
    Progress(OrderedSet<std::int64_t> done, ScoreMap best, OrderedSet<std::string> tasks);

    static Progress fromJson(const Json& j);
    Json toJson() const;

    std::optional<std::int64_t> next(const std::vector<Day>& days) const;
    Progress toggled(std::int64_t day) const;
    Progress withScore(std::int64_t day, std::int64_t score) const;
    Progress taskToggled(std::int64_t day, std::int64_t index) const;
    // The record without the day's best score and solved tasks (its done mark stays).
    Progress dayReset(std::int64_t day) const;
    std::int64_t tasksDone(const Day& day) const;
    double fraction(const std::vector<Day>& days) const;

    const OrderedSet<std::int64_t>& done() const { return done_; }
    const ScoreMap& best() const { return best_; }
    const OrderedSet<std::string>& tasks() const { return tasks_; }

    // The key of a practice task: "<day>.<index>".
    static std::string taskKey(std::int64_t day, std::int64_t index);

private:
    OrderedSet<std::int64_t> done_;
    ScoreMap best_;
    OrderedSet<std::string> tasks_;
};

} // namespace quorvel
