#pragma once
// Local calendar days: what "today" is for the learner, from a clock and a time zone.
// Scheduling works on whole local days, so that a change of offset (daylight saving, travel)
// moves the hour at which a day begins but never adds or removes a day.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// A calendar day, counted from 1970-01-01 (day 0), without a time zone of its own.
struct LocalDay {
    std::int32_t n = 0;

    // Written out rather than defaulted with <=>: moc reads this header and does not parse
    // the standard library's concepts.
    friend bool operator==(LocalDay a, LocalDay b) { return a.n == b.n; }
    friend bool operator!=(LocalDay a, LocalDay b) { return a.n != b.n; }
    friend bool operator<(LocalDay a, LocalDay b) { return a.n < b.n; }
    friend bool operator<=(LocalDay a, LocalDay b) { return a.n <= b.n; }
    friend bool operator>(LocalDay a, LocalDay b) { return a.n > b.n; }
    friend bool operator>=(LocalDay a, LocalDay b) { return a.n >= b.n; }
    LocalDay plusDays(std::int32_t days) const { return {n + days}; }

    static LocalDay fromYmd(int year, unsigned month, unsigned day);
    // "YYYY-MM-DD"; absent for any other text or a date that does not exist.
    static std::optional<LocalDay> fromIso(std::string_view text);
    std::string iso() const;
};

// Milliseconds since 1970-01-01T00:00:00Z.
using Clock = std::function<std::int64_t()>;
Clock systemClock();

// A time zone from the ICU database, turning instants into local days.
class LocalZone {
public:
    // The zone of the process (TZ, else the system's setting).
    static LocalZone system();
    // A zone by its identifier ("Europe/Berlin"); throws std::invalid_argument when unknown.
    static LocalZone named(std::string_view id);

    LocalDay dayAt(std::int64_t utcMs) const;
    // Offset from UTC in milliseconds at that instant, daylight saving included.
    std::int64_t offsetAt(std::int64_t utcMs) const;
    std::string id() const;

private:
    struct Impl;
    explicit LocalZone(std::shared_ptr<const Impl> impl);
    std::shared_ptr<const Impl> impl_;
};

// "Today" as the learner sees it: the clock read in a zone. Both are passed in, so that tests
// choose the instant and the zone.
class Today {
public:
    Today(Clock clock, LocalZone zone) : clock_(std::move(clock)), zone_(std::move(zone)) {}
    LocalDay operator()() const
    {
        // Zones change their offset on whole seconds: within one second the day is the one last
        // found, and asking again on every keystroke costs nothing.
        const std::int64_t now = clock_();
        const std::int64_t second = now >= 0 ? now / 1000 : (now - 999) / 1000;
        if (!known_ || second != second_) {
            day_ = zone_.dayAt(now);
            second_ = second;
            known_ = true;
        }
        return day_;
    }

private:
    Clock clock_;
    LocalZone zone_;
    mutable bool known_ = false;
    mutable std::int64_t second_ = 0;
    mutable LocalDay day_;
};

} // namespace quorvel
