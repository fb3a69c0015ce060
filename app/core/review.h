#pragma once
// The review deck: questions the learner missed, brought back at growing intervals.
// A card sits in one of five boxes; a right answer on a due card moves it up a box, a wrong
// answer anywhere sends it back to box 1, and a card answered right in box 5 leaves the deck.
// Due dates are local calendar days, so a card is due from the start of its day, once.
#include "core/calendar.h"
#include "core/course.h"
#include "core/json.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorvel {

// Days until a card of box 1..5 is due again.
inline constexpr std::array<std::int32_t, 5> reviewIntervals{1, 3, 7, 16, 35};

enum class CardKind { Quiz, Fill };

// Which question a card asks: the day's number and a digest of the question's text, so that a
// card keeps its question when questions are added, removed or moved within the course.
struct CardId {
    std::int64_t day = 0;
    CardKind kind = CardKind::Quiz;
    std::string digest;  // 16 lower-case hex digits

    friend bool operator==(const CardId&, const CardId&) = default;

    static CardId of(std::int64_t day, const Quiz& quiz);
    static CardId of(std::int64_t day, const Fill& fill);
};

// 64-bit FNV-1a of the bytes, as 16 lower-case hex digits.
std::string textDigest(std::string_view text);

struct Card {
    CardId id;
    std::int32_t box = 1;  // 1..5
    LocalDay due;

    friend bool operator==(const Card&, const Card&) = default;
};

// Where a card's question is in the course.
struct CardQuestion {
    const Day* day = nullptr;
    const Quiz* quiz = nullptr;  // set for a quiz card
    const Fill* fill = nullptr;  // set for a fill-in card
    std::size_t index = 0;       // position in the day's quiz or fill list
};
std::optional<CardQuestion> findQuestion(const std::vector<Day>& course, const CardId& id);

class ReviewDeck {
public:
    ReviewDeck() = default;
    explicit ReviewDeck(std::vector<Card> cards);  // repeats of an id keep the first

    // The deck after the question was answered on `today`: wrong puts the card (new or not)
    // into box 1, due the next day; right on a due card moves it up a box (or out of the deck
    // from box 5). Right on a card that is not due, or not in the deck, changes nothing.
    ReviewDeck answered(const CardId& id, bool right, LocalDay today) const;

    const std::vector<Card>& cards() const { return cards_; }
    const Card* find(const CardId& id) const;
    bool empty() const { return cards_.empty(); }

    // Cards due on `today`, earliest due first, deck order among equals.
    std::vector<Card> due(LocalDay today) const;
    std::size_t dueCount(LocalDay today) const;
    // The first day after `today` on which a card falls due; absent when none will.
    std::optional<LocalDay> nextDue(LocalDay today) const;
    // How many cards each box holds (index 0 is box 1).
    std::array<std::size_t, 5> perBox() const;

    // The deck without the cards whose question is no longer in the course.
    ReviewDeck keptFor(const std::vector<Day>& course) const;

    // {"cards":[{"day":3,"kind":"quiz","digest":"…","box":1,"due":"2026-12-18"}, …]}
    Json toJson() const;
    // Throws FormatError when the value is not an object or "cards" is not an array; a card that
    // is not well formed is left out, so one damaged entry does not cost the rest of the deck.
    static ReviewDeck fromJson(const Json& j);

    friend bool operator==(const ReviewDeck&, const ReviewDeck&) = default;

private:
    std::vector<Card> cards_;
};

} // namespace quorvel
