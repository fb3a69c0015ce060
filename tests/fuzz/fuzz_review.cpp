// ReviewDeck::fromJson and ActivityDays::fromJson over arbitrary text: rejections are
// FormatError only; an accepted deck survives its own JSON form unchanged, and answering any of
// its cards keeps the boxes in 1..5 and puts the card after the day of the answer.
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
    try {
        const ReviewDeck deck = ReviewDeck::fromJson(parsed);
        const Json form = deck.toJson();
        FUZZ_CHECK(ReviewDeck::fromJson(parseJsonText(form.dump())) == deck);
        const LocalDay today = LocalDay::fromYmd(2026, 12, 17);
        for (const Card& card : deck.cards()) {
            FUZZ_CHECK(card.box >= 1 && card.box <= 5);
            const ReviewDeck wrong = deck.answered(card.id, false, today);
            FUZZ_CHECK(wrong.find(card.id) && wrong.find(card.id)->box == 1 && wrong.find(card.id)->due > today);
            FUZZ_CHECK(wrong.cards().size() == deck.cards().size());
            const ReviewDeck right = deck.answered(card.id, true, today);
            if (const Card* after = right.find(card.id); after && card.due <= today)
                FUZZ_CHECK(after->box == card.box + 1 && after->due > today);
        }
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
