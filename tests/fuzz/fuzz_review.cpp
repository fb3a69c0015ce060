// ReviewDeck::fromJson, ReviewLog::fromJson and ActivityDays::fromJson over arbitrary text:
// rejections are FormatError only; an accepted deck or log survives its own JSON form unchanged,
// and answering any card of a deck keeps its memory within the model's bounds, counts a miss on
// a wrong answer and puts the card after the day of the answer.
#include "core/overview.h"
#include "core/review.h"
#include "fuzz_check.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quorvel;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Json parsed;
    try {
        parsed = parseJsonText(text);
    } catch (const FormatError&) {
        return 0;
    }
    const auto sound = [](const Card& c) {
        return c.memory.stability >= 0.001 && c.memory.stability <= 36500 && c.memory.difficulty >= 1 &&
               c.memory.difficulty <= 10;
    };
    try {
        const ReviewDeck deck = ReviewDeck::fromJson(parsed);
        const Json form = deck.toJson();
        FUZZ_CHECK(ReviewDeck::fromJson(parseJsonText(form.dump())) == deck);
        const LocalDay today = LocalDay::fromYmd(2026, 12, 17);
        for (const Card& card : deck.cards()) {
            FUZZ_CHECK(sound(card));
            for (const bool right : {false, true}) {
                const auto answered = deck.answered(card.id, right, today);
                const Card* after = answered.deck.find(card.id);
                FUZZ_CHECK(after && sound(*after) && after->due > today && after->due > after->last);
                FUZZ_CHECK(after->misses == card.misses + (right ? 0 : 1));
                FUZZ_CHECK(answered.deck.cards().size() == deck.cards().size());
                FUZZ_CHECK(answered.entry.elapsed && *answered.entry.elapsed >= 0);
            }
        }
    } catch (const FormatError&) {
    }
    try {
        const ReviewLog log = ReviewLog::fromJson(parsed);
        FUZZ_CHECK(ReviewLog::fromJson(parseJsonText(log.toJson().dump())) == log);
    } catch (const FormatError&) {
    }
    try {
        const ActivityDays days = ActivityDays::fromJson(parsed);
        FUZZ_CHECK(ActivityDays::fromJson(parseJsonText(days.toJson().dump())) == days);
        FUZZ_CHECK(days.streak(LocalDay::fromYmd(2026, 12, 17)) >= 0);
    } catch (const FormatError&) {
    }
    return 0;
}
