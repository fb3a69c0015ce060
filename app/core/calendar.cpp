/*
 * Turns instants into local calendar days and reads and writes days as "YYYY-MM-DD" text. A
 * LocalDay is a plain day count, converted to and from dates with std::chrono's civil calendar.
 * LocalZone wraps an ICU time zone that its copies share and only read: offsetAt asks ICU for the
 * UTC offset at an instant, and dayAt shifts the instant by that offset before dividing it into
 * whole days.
 */
#include "core/calendar.h"

#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <stdexcept>

namespace quorvel {

namespace {

// Days are cut at exact multiples of this length in local wall time, so leap seconds play no part.
constexpr std::int64_t msPerDay = 86'400'000;

std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    const std::int64_t q = a / b;
    // Rounds towards minus infinity instead of towards zero. For example a = -1 and b = 86,400,000
    // give q = 0 and a nonzero remainder of the opposite sign, so the result is -1: the last
    // millisecond before the epoch falls on day -1, not day 0.
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

} // namespace

LocalDay LocalDay::fromYmd(int year, unsigned month, unsigned day)
{
    using namespace std::chrono;
    // sys_days counts days since 1970-01-01, which is the same origin that LocalDay::n uses, so
    // the count is stored as it is.
    const sys_days d{year_month_day{std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}}};
    return {static_cast<std::int32_t>(d.time_since_epoch().count())};
}

std::optional<LocalDay> LocalDay::fromIso(std::string_view text)
{
    // The length and both dashes are checked before any digit is read, so the fixed positions used
    // below always lie inside the text.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    auto number = [&](std::size_t from, std::size_t len) -> std::optional<unsigned> {
        unsigned v = 0;
        for (std::size_t i = from; i < from + len; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return std::nullopt;
            v = v * 10 + static_cast<unsigned>(text[i] - '0');
        }
        return v;
    };
    const auto y = number(0, 4), m = number(5, 2), d = number(8, 2);
    if (!y || !m || !d)
        return std::nullopt;
    const std::chrono::year_month_day ymd{std::chrono::year{static_cast<int>(*y)}, std::chrono::month{*m},
                                          std::chrono::day{*d}};
    // The digits alone let through "2023-02-29" or month 13. ok() rejects every date the civil
    // calendar does not have, so fromYmd only sees real dates.
    if (!ymd.ok())
        return std::nullopt;
    return fromYmd(static_cast<int>(*y), *m, *d);
}

std::string LocalDay::iso() const
{
    using namespace std::chrono;
    // The conversion is the inverse of fromYmd, so for any valid date fromIso(d.iso()) gives back
    // the same day.
    const year_month_day ymd{sys_days{days{n}}};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    return text;
}

Clock systemClock()
{
    return [] {
        using namespace std::chrono;
        return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    };
}

struct LocalZone::Impl {
    std::unique_ptr<icu::TimeZone> zone;
};

LocalZone::LocalZone(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}

LocalZone LocalZone::system()
{
    auto impl = std::make_shared<Impl>();
    // createDefault follows the process's zone as ICU determines it.
    impl->zone.reset(icu::TimeZone::createDefault());
    return LocalZone(std::move(impl));
}

LocalZone LocalZone::named(std::string_view id)
{
    auto impl = std::make_shared<Impl>();
    impl->zone.reset(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(
        icu::StringPiece(id.data(), static_cast<std::int32_t>(id.size())))));
    icu::UnicodeString found;
    impl->zone->getID(found);
    // ICU does not fail on an identifier it does not know. It returns a zone whose ID is
    // "Etc/Unknown", so that ID is how an unknown name is told apart here.
    if (found == icu::UnicodeString(u"Etc/Unknown"))
        throw std::invalid_argument("unknown time zone: " + std::string(id));
    return LocalZone(std::move(impl));
}

std::int64_t LocalZone::offsetAt(std::int64_t utcMs) const
{
    std::int32_t raw = 0, dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    // Passing false tells ICU that the instant is UTC, not local wall time, so the offset holds
    // even inside a daylight-saving gap or overlap.
    impl_->zone->getOffset(static_cast<UDate>(utcMs), false, raw, dst, status);
    // On an ICU error the offset is 0, so dayAt then gives the UTC day.
    if (U_FAILURE(status))
        return 0;
    return std::int64_t{raw} + dst;
}

LocalDay LocalZone::dayAt(std::int64_t utcMs) const
{
    // For example, 84,600,000 ms (23:30 UTC on day 0) with an offset of +3,600,000 gives
    // 88,200,000, which floors to day 1.
    return {static_cast<std::int32_t>(floorDiv(utcMs + offsetAt(utcMs), msPerDay))};
}

std::string LocalZone::id() const
{
    icu::UnicodeString found;
    impl_->zone->getID(found);
    std::string out;
    found.toUTF8String(out);
    return out;
}

} // namespace quorvel
