#include "core/review.h"

#include <algorithm>

namespace quorvel {

std::string textDigest(std::string_view text)
{
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (const char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ULL;
    }
    static constexpr char hex[] = "0123456789abcdef";
    std::string out(16, '0');
    for (int i = 15; i >= 0; --i, h >>= 4)
        out[static_cast<std::size_t>(i)] = hex[h & 0xF];
    return out;
}

CardId CardId::of(std::int64_t day, const Quiz& quiz)
{
    return {day, CardKind::Quiz, textDigest(quiz.q)};
}

CardId CardId::of(std::int64_t day, const Fill& fill)
{
    // The prompt alone repeats across days ("Complete the assertion."); the code tells them apart.
    std::string text = fill.prompt;
    text += '\n';
    text += fill.code;
    return {day, CardKind::Fill, textDigest(text)};
}

std::optional<CardQuestion> findQuestion(const std::vector<Day>& course, const CardId& id)
{
    for (const Day& day : course) {
        if (day.day != id.day)
            continue;
        if (id.kind == CardKind::Quiz) {
            for (std::size_t i = 0; i < day.quiz.size(); ++i)
                if (CardId::of(day.day, day.quiz[i]) == id)
                    return CardQuestion{&day, &day.quiz[i], nullptr, i};
        } else {
            for (std::size_t i = 0; i < day.fill.size(); ++i)
                if (CardId::of(day.day, day.fill[i]) == id)
                    return CardQuestion{&day, nullptr, &day.fill[i], i};
        }
    }
    return std::nullopt;
}

ReviewDeck::ReviewDeck(std::vector<Card> cards)
{
    cards_.reserve(cards.size());
    for (Card& c : cards)
        if (!find(c.id))
            cards_.push_back(std::move(c));
}

const Card* ReviewDeck::find(const CardId& id) const
{
    const auto it = std::find_if(cards_.begin(), cards_.end(), [&](const Card& c) { return c.id == id; });
    return it == cards_.end() ? nullptr : &*it;
}

ReviewDeck ReviewDeck::answered(const CardId& id, bool right, LocalDay today) const
{
    ReviewDeck next = *this;
    auto it = std::find_if(next.cards_.begin(), next.cards_.end(), [&](const Card& c) { return c.id == id; });
    if (!right) {
        const Card card{id, 1, today.plusDays(reviewIntervals[0])};
        if (it == next.cards_.end())
            next.cards_.push_back(card);
        else
            *it = card;
        return next;
    }
    if (it == next.cards_.end() || it->due > today)
        return next;
    if (it->box >= 5) {
        next.cards_.erase(it);
        return next;
    }
    it->box += 1;
    it->due = today.plusDays(reviewIntervals[static_cast<std::size_t>(it->box - 1)]);
    return next;
}

std::vector<Card> ReviewDeck::due(LocalDay today) const
{
    std::vector<Card> out;
    for (const Card& c : cards_)
        if (c.due <= today)
            out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](const Card& a, const Card& b) { return a.due < b.due; });
    return out;
}

std::size_t ReviewDeck::dueCount(LocalDay today) const
{
    return static_cast<std::size_t>(
        std::count_if(cards_.begin(), cards_.end(), [&](const Card& c) { return c.due <= today; }));
}

std::optional<LocalDay> ReviewDeck::nextDue(LocalDay today) const
{
    std::optional<LocalDay> first;
    for (const Card& c : cards_)
        if (c.due > today && (!first || c.due < *first))
            first = c.due;
    return first;
}

std::array<std::size_t, 5> ReviewDeck::perBox() const
{
    std::array<std::size_t, 5> counts{};
    for (const Card& c : cards_)
        counts[static_cast<std::size_t>(c.box - 1)] += 1;
    return counts;
}

ReviewDeck ReviewDeck::keptFor(const std::vector<Day>& course) const
{
    ReviewDeck next;
    for (const Card& c : cards_)
        if (findQuestion(course, c.id))
            next.cards_.push_back(c);
    return next;
}

Json ReviewDeck::toJson() const
{
    Json cards = Json::array();
    for (const Card& c : cards_)
        cards.push_back(Json{{"day", c.id.day},
                             {"kind", c.id.kind == CardKind::Quiz ? "quiz" : "fill"},
                             {"digest", c.id.digest},
                             {"box", c.box},
                             {"due", c.due.iso()}});
    return Json{{"cards", std::move(cards)}};
}

namespace {

bool isDigest(const std::string& s)
{
    return s.size() == 16 && std::all_of(s.begin(), s.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

std::optional<Card> readCard(const Json& j)
{
    if (!j.is_object())
        return std::nullopt;
    const auto day = j.find("day"), kind = j.find("kind"), digest = j.find("digest"), box = j.find("box"),
               due = j.find("due");
    if (day == j.end() || !day->is_number_integer() || kind == j.end() || !kind->is_string() ||
        digest == j.end() || !digest->is_string() || box == j.end() || !box->is_number_integer() ||
        due == j.end() || !due->is_string())
        return std::nullopt;
    Card card;
    card.id.day = day->get<std::int64_t>();
    const auto& kindText = kind->get_ref<const std::string&>();
    if (kindText == "quiz")
        card.id.kind = CardKind::Quiz;
    else if (kindText == "fill")
        card.id.kind = CardKind::Fill;
    else
        return std::nullopt;
    card.id.digest = digest->get<std::string>();
    if (!isDigest(card.id.digest))
        return std::nullopt;
    const std::int64_t b = box->get<std::int64_t>();
    if (b < 1 || b > 5)
        return std::nullopt;
    card.box = static_cast<std::int32_t>(b);
    const auto date = LocalDay::fromIso(due->get_ref<const std::string&>());
    if (!date)
        return std::nullopt;
    card.due = *date;
    return card;
}

} // namespace

ReviewDeck ReviewDeck::fromJson(const Json& j)
{
    if (!j.is_object())
        throw FormatError("$: expected an object");
    const auto cards = j.find("cards");
    if (cards == j.end() || cards->is_null())
        return ReviewDeck();
    if (!cards->is_array())
        throw FormatError("cards: expected an array");
    std::vector<Card> read;
    for (const Json& c : *cards)
        if (auto card = readCard(c))
            read.push_back(std::move(*card));
    return ReviewDeck(std::move(read));
}

} // namespace quorvel
