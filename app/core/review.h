#pragma once
// The review deck: every quiz question and fill-in the learner has answered, each brought back
// when the memory model (core/fsrs.h) predicts its chance of recall has fallen to 90 %.
// A card enters when its question is first answered, right or wrong; every later answer, in
// practice or in a review, is a review of it. Due dates are local calendar days, so a card is
// due from the start of its day, and "days since the last review" counts local days.
#include "core/calendar.h"
#include "core/course.h"
#include "core/fsrs.h"
#include "core/json.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorvel {

// The intervals of the five boxes an earlier version of the deck used; a stored card of that
// form starts with its box's interval as its stability.
inline constexpr std::array<std::int32_t, 5> boxIntervals{1, 3, 7, 16, 35};

// A card missed this often keeps slipping: the overview points the learner back to its lesson.
inline constexpr std::int32_t leechMisses = 8;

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
    fsrs::Memory memory;
    LocalDay due;
    LocalDay last;             // the day of the last answer
    std::int32_t reps = 0;     // answers so far
    std::int32_t misses = 0;   // wrong answers so far

    bool keepsSlipping() const { return misses >= leechMisses; }

    friend bool operator==(const Card& a, const Card& b)
    {
        return a.id == b.id && a.memory.stability == b.memory.stability &&
               a.memory.difficulty == b.memory.difficulty && a.due == b.due && a.last == b.last &&
               a.reps == b.reps && a.misses == b.misses;
    }
};

// One answer, as the review log keeps it.
struct ReviewEntry {
    CardId card;
    LocalDay day;
    bool right = false;
    std::optional<std::int32_t> elapsed;  // local days since the last answer; absent for the first
    bool due = false;                     // the card was due (or overdue) when answered

    friend bool operator==(const ReviewEntry&, const ReviewEntry&) = default;
};

// Where a card's question is in the course.
struct CardQuestion {
    const Day* day = nullptr;
    const Quiz* quiz = nullptr;  // set for a quiz card
    const Fill* fill = nullptr;  // set for a fill-in card
    std::size_t index = 0;       // position in the day's quiz or fill list
};
std::optional<CardQuestion> findQuestion(const std::vector<Day>& course, const CardId& id);

// The lesson section of the question's day that teaches it: the one sharing the most of the
// question's words (weighted by how few sections use each word); 0 when nothing matches.
std::size_t lessonSectionOf(const CardQuestion& question);

class ReviewDeck {
public:
    struct Answered;

    ReviewDeck() = default;
    explicit ReviewDeck(std::vector<Card> cards);  // repeats of an id keep the first

    // The deck after the question was answered on `today`, and the answer as the log keeps it.
    // A question not yet in the deck enters it; an answer on a day before the card's last one
    // (the clock was put back) counts as an answer on that same day.
    Answered answered(const CardId& id, bool right, LocalDay today,
                      const fsrs::Scheduler& scheduler = fsrs::Scheduler()) const;

    const std::vector<Card>& cards() const { return cards_; }
    const Card* find(const CardId& id) const;
    bool empty() const { return cards_.empty(); }

    // Cards due on `today`, earliest due first, deck order among equals; at most `limit`.
    std::vector<Card> due(LocalDay today, std::size_t limit = SIZE_MAX) const;
    std::size_t dueCount(LocalDay today) const;
    // The first day after `today` on which a card falls due; absent when none will.
    std::optional<LocalDay> nextDue(LocalDay today) const;
    // Cards missed often enough to keep slipping, in deck order.
    std::vector<Card> leeches() const;

    // The deck without the cards whose question is no longer in the course.
    ReviewDeck keptFor(const std::vector<Day>& course) const;

    // {"cards":[{"day":3,"kind":"quiz","digest":"…","s":2.3065,"d":2.1181,"due":"2026-12-19",
    //            "last":"2026-12-17","reps":1,"misses":0}, …]}
    Json toJson() const;
    // Throws FormatError when the value is not an object or "cards" is not an array; a card that
    // is not well formed is left out, so one damaged entry does not cost the rest of the deck.
    // A card stored with a "box" (1..5) instead of a memory is taken over: its box's interval
    // becomes its stability, its due day stays, and it counts as missed once.
    static ReviewDeck fromJson(const Json& j);

    friend bool operator==(const ReviewDeck&, const ReviewDeck&) = default;

private:
    std::vector<Card> cards_;
};

struct ReviewDeck::Answered {
    ReviewDeck deck;
    ReviewEntry entry;
};

// Every answer, oldest first, appended and never rewritten.
class ReviewLog {
public:
    ReviewLog() = default;
    explicit ReviewLog(std::vector<ReviewEntry> entries) : entries_(std::move(entries)) {}

    void append(ReviewEntry entry) { entries_.push_back(std::move(entry)); }
    const std::vector<ReviewEntry>& entries() const { return entries_; }
    // Answers on `day` to cards that were due.
    std::size_t dueAnsweredOn(LocalDay day) const;

    // [["2026-12-17","quiz",3,"<digest>",1,2,1], …]: local day, kind, course day, digest,
    // right (1 or 0), days since the last answer (null for the first), due (1 or 0).
    Json toJson() const;
    // Throws FormatError when the value is not an array; damaged entries are left out.
    static ReviewLog fromJson(const Json& j);

    friend bool operator==(const ReviewLog&, const ReviewLog&) = default;

private:
    std::vector<ReviewEntry> entries_;
};

} // namespace quorvel
