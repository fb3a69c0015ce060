/*
 * Implements the review deck and log. A card is identified by its day, its kind and an FNV-1a
 * digest of its question's text, and findQuestion resolves that back into the course by
 * recomputing the digests of that day's questions. answered returns a new deck, with the card
 * created or advanced by the fsrs scheduler, together with the entry for the log. due, dueCount,
 * nextDue and leeches only read the cards. The JSON readers drop malformed cards or rows instead
 * of failing, and they convert cards stored in the five-box form. lessonSectionOf picks the lesson
 * section whose words best overlap the question's.
 */
#include "core/review.h"

#include <algorithm>

namespace quorvel {

std::string textDigest(std::string_view text)
{
    // Each byte is XORed in before the multiply, and unsigned arithmetic wraps modulo 2^64.
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (const char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ULL;
    }
    static constexpr char hex[] = "0123456789abcdef";
    std::string out(16, '0');
    // Digits are filled from the last position backwards, four bits at a time, so the text is most
    // significant digit first and always 16 characters long, leading zeros included.
    for (int i = 15; i >= 0; --i, h >>= 4)
        out[static_cast<std::size_t>(i)] = hex[h & 0xF];
    return out;
}

CardId CardId::of(std::int64_t day, const Quiz& quiz)
{
    // Only the question text is hashed, so two quiz questions of one day with the same text share
    // one card.
    return {day, CardKind::Quiz, textDigest(quiz.q)};
}

CardId CardId::of(std::int64_t day, const Fill& fill)
{
    // The prompt alone repeats across days ("Complete the assertion."); the code tells them apart.
    std::string text = fill.prompt;
    // The separator keeps prompt "ab" with code "c" apart from prompt "a" with code "bc".
    text += '\n';
    text += fill.code;
    return {day, CardKind::Fill, textDigest(text)};
}

std::optional<CardQuestion> findQuestion(const std::vector<Day>& course, const CardId& id)
{
    // Recomputes the digest of each question on the id's day, and the first match wins, so
    // identical questions resolve to the lowest index. The returned pointers point into `course`.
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

namespace {

// Lower-cased ASCII words of four letters or more; shorter ones are mostly glue.
std::vector<std::string> wordsOf(std::string_view text)
{
    std::vector<std::string> out;
    std::string word;
    const auto flush = [&] {
        if (word.size() >= 4)
            out.push_back(word);
        word.clear();
    };
    // Only ASCII letters and digits form words, and any other byte ends one, including each byte
    // of a multi-byte UTF-8 character. "Use std::vector" gives {"vector"}, because "use" and "std"
    // are too short.
    for (const char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            word += c;
        else if (c >= 'A' && c <= 'Z')
            word += char(c - 'A' + 'a');
        else
            flush();
    }
    flush();
    return out;
}

} // namespace

std::size_t lessonSectionOf(const CardQuestion& question)
{
    // A question with no day or no lesson gives 0, the same result as a question that matches
    // nothing.
    if (!question.day || question.day->lesson.empty())
        return 0;
    std::string asked;
    if (question.quiz) {
        asked = question.quiz->q + ' ' + question.quiz->why;
        const auto answer = std::size_t(question.quiz->answer);
        // The right option is added only when answer is a valid index into the options.
        if (answer < question.quiz->options.size())
            asked += ' ' + question.quiz->options[answer];
    } else if (question.fill) {
        asked = question.fill->prompt + ' ' + question.fill->code + ' ' + question.fill->why;
        if (!question.fill->answers.empty())
            asked += ' ' + question.fill->answers.front();
    }
    const auto& sections = question.day->lesson;
    std::vector<std::vector<std::string>> words;
    for (const Section& s : sections) {
        auto w = wordsOf(s.h + ' ' + s.p + ' ' + s.code.value_or(std::string()));
        // Sorting and removing repeats lets binary_search test membership, and it makes a word
        // count once per section.
        std::sort(w.begin(), w.end());
        w.erase(std::unique(w.begin(), w.end()), w.end());
        words.push_back(std::move(w));
    }
    auto wanted = wordsOf(asked);
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    std::vector<double> score(sections.size(), 0);
    for (const std::string& w : wanted) {
        std::size_t using_ = 0;
        for (const auto& sw : words)
            using_ += std::binary_search(sw.begin(), sw.end(), w) ? 1 : 0;
        if (using_ == 0)
            continue;
        // A word found in k sections adds 1/k to each of them: a word in one section adds 1 there,
        // and a word in four sections adds 0.25 to each.
        for (std::size_t i = 0; i < words.size(); ++i)
            if (std::binary_search(words[i].begin(), words[i].end(), w))
                score[i] += 1.0 / double(using_);
    }
    // max_element returns the first of equal maxima, so ties and an all-zero score go to the
    // earliest section.
    return std::size_t(std::max_element(score.begin(), score.end()) - score.begin());
}

ReviewDeck::ReviewDeck(std::vector<Card> cards)
{
    cards_.reserve(cards.size());
    // Each check scans the cards kept so far, so building takes time quadratic in the number of
    // cards.
    for (Card& c : cards)
        if (!find(c.id))
            cards_.push_back(std::move(c));
}

const Card* ReviewDeck::find(const CardId& id) const
{
    const auto it = std::find_if(cards_.begin(), cards_.end(), [&](const Card& c) { return c.id == id; });
    return it == cards_.end() ? nullptr : &*it;
}

ReviewDeck::Answered ReviewDeck::answered(const CardId& id, bool right, LocalDay today,
                                          const fsrs::Scheduler& scheduler) const
{
    // Works on a copy of the deck. The entry starts with no elapsed days and not due, and it stays
    // that way for a card answered for the first time.
    Answered out{*this, ReviewEntry{id, today, right, std::nullopt, false}};
    auto& cards = out.deck.cards_;
    auto it = std::find_if(cards.begin(), cards.end(), [&](const Card& c) { return c.id == id; });
    if (it == cards.end()) {
        const fsrs::Step step = scheduler.first(right);
        // A new card takes its memory and interval from scheduler.first; reps is 1, and misses is
        // 1 only when the answer was wrong.
        cards.push_back(Card{id, step.memory, today.plusDays(step.interval), today, 1, right ? 0 : 1});
        return out;
    }
    Card& card = *it;
    // With last on day 10 and today on day 8, elapsed is clamped to 0, last stays 10, and the card
    // falls due 10 plus the interval.
    const std::int32_t elapsed = std::max(today.n - card.last.n, 0);
    out.entry.elapsed = elapsed;
    // Whether the card was due is decided from its old due day, before the update.
    out.entry.due = card.due <= today;
    const fsrs::Step step = scheduler.next(card.memory, elapsed, right);
    card.memory = step.memory;
    card.last = std::max(today, card.last);
    card.due = card.last.plusDays(step.interval);
    card.reps += 1;
    if (!right)
        card.misses += 1;
    return out;
}

std::vector<Card> ReviewDeck::due(LocalDay today, std::size_t limit) const
{
    std::vector<Card> out;
    for (const Card& c : cards_)
        if (c.due <= today)
            out.push_back(c);
    // stable_sort keeps deck order among cards due on the same day, and truncating after sorting
    // keeps the earliest due.
    std::stable_sort(out.begin(), out.end(), [](const Card& a, const Card& b) { return a.due < b.due; });
    if (out.size() > limit)
        out.resize(limit);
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

std::vector<Card> ReviewDeck::leeches() const
{
    std::vector<Card> out;
    std::copy_if(cards_.begin(), cards_.end(), std::back_inserter(out), [](const Card& c) { return c.keepsSlipping(); });
    return out;
}

ReviewDeck ReviewDeck::keptFor(const std::vector<Day>& course) const
{
    ReviewDeck next;
    for (const Card& c : cards_)
        if (findQuestion(course, c.id))
            next.cards_.push_back(c);
    return next;
}

namespace {

const char* kindText(CardKind kind)
{
    return kind == CardKind::Quiz ? "quiz" : "fill";
}

std::optional<CardKind> readKind(const Json& j)
{
    if (!j.is_string())
        return std::nullopt;
    const auto& text = j.get_ref<const std::string&>();
    if (text == "quiz")
        return CardKind::Quiz;
    if (text == "fill")
        return CardKind::Fill;
    return std::nullopt;
}

bool isDigest(const Json& j)
{
    if (!j.is_string())
        return false;
    const auto& s = j.get_ref<const std::string&>();
    // Accepts exactly 16 lower-case hex digits, as textDigest writes them; upper-case digits are
    // rejected.
    return s.size() == 16 && std::all_of(s.begin(), s.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

std::optional<LocalDay> readDay(const Json& j)
{
    return j.is_string() ? LocalDay::fromIso(j.get_ref<const std::string&>()) : std::nullopt;
}

std::optional<std::int32_t> readCount(const Json& j, std::int64_t low, std::int64_t high)
{
    if (!j.is_number_integer())
        return std::nullopt;
    const auto n = j.get<std::int64_t>();
    // The range is inclusive, and callers keep `high` within INT32_MAX, so the cast keeps the
    // value.
    if (n < low || n > high)
        return std::nullopt;
    return static_cast<std::int32_t>(n);
}

std::optional<double> readNumber(const Json& j, double low, double high)
{
    if (!j.is_number())
        return std::nullopt;
    const double x = j.get<double>();
    if (!(x >= low && x <= high))  // NaN fails too
        return std::nullopt;
    return x;
}

const Json& member(const Json& j, const char* key)
{
    // A missing key gives a default-constructed Json, which the callers' type checks reject.
    static const Json none;
    const auto it = j.find(key);
    return it == j.end() ? none : *it;
}

std::optional<Card> readCard(const Json& j)
{
    if (!j.is_object())
        return std::nullopt;
    const Json& day = member(j, "day");
    const auto kind = readKind(member(j, "kind"));
    const auto due = readDay(member(j, "due"));
    if (!day.is_number_integer() || !kind || !isDigest(member(j, "digest")) || !due)
        return std::nullopt;
    Card card;
    card.id = CardId{day.get<std::int64_t>(), *kind, member(j, "digest").get<std::string>()};
    card.due = *due;
    // The box form is taken only when "box" is 1..5 and there is no "s". Box 3 gives interval 7:
    // stability 7, last set 7 days before due, reps 3 and misses 1. A box outside 1..5 falls
    // through to the memory fields, which such a card lacks, so the card is dropped.
    if (const auto box = readCount(member(j, "box"), 1, 5); box && !j.contains("s")) {
        // A card of the five-box deck: it was missed, and its box says how well it was known.
        const std::int32_t interval = boxIntervals[std::size_t(*box - 1)];
        card.memory = {double(interval), std::clamp(fsrs::defaultWeights[4], 1.0, 10.0)};
        card.last = card.due.plusDays(-interval);
        card.reps = *box;
        card.misses = 1;
        return card;
    }
    // Stability must lie in 0.001..36500, difficulty in 1..10 and reps be at least 1; any field
    // that is missing or out of range drops the card.
    const auto s = readNumber(member(j, "s"), 0.001, 36500);
    const auto d = readNumber(member(j, "d"), 1, 10);
    const auto last = readDay(member(j, "last"));
    const auto reps = readCount(member(j, "reps"), 1, INT32_MAX);
    const auto misses = readCount(member(j, "misses"), 0, INT32_MAX);
    if (!s || !d || !last || !reps || !misses)
        return std::nullopt;
    card.memory = {*s, *d};
    card.last = *last;
    card.reps = *reps;
    card.misses = *misses;
    return card;
}

} // namespace

Json ReviewDeck::toJson() const
{
    Json cards = Json::array();
    for (const Card& c : cards_)
        cards.push_back(Json{{"day", c.id.day},
                             {"kind", kindText(c.id.kind)},
                             {"digest", c.id.digest},
                             {"s", c.memory.stability},
                             {"d", c.memory.difficulty},
                             {"due", c.due.iso()},
                             {"last", c.last.iso()},
                             {"reps", c.reps},
                             {"misses", c.misses}});
    return Json{{"cards", std::move(cards)}};
}

ReviewDeck ReviewDeck::fromJson(const Json& j)
{
    if (!j.is_object())
        throw FormatError("$: expected an object");
    const auto cards = j.find("cards");
    // A missing or null "cards" is an empty deck, not an error.
    if (cards == j.end() || cards->is_null())
        return ReviewDeck();
    if (!cards->is_array())
        throw FormatError("cards: expected an array");
    std::vector<Card> read;
    for (const Json& c : *cards)
        if (auto card = readCard(c))
            read.push_back(std::move(*card));
    // The constructor then drops repeated ids and keeps the first.
    return ReviewDeck(std::move(read));
}

std::size_t ReviewLog::dueAnsweredOn(LocalDay day) const
{
    // Entries are appended in time order: count back from the end while the day lasts.
    std::size_t n = 0;
    // Stops at the first entry before `day`, relying on the log's time order.
    for (auto it = entries_.rbegin(); it != entries_.rend() && it->day >= day; ++it)
        if (it->day == day && it->due)
            ++n;
    return n;
}

Json ReviewLog::toJson() const
{
    Json out = Json::array();
    for (const ReviewEntry& e : entries_)
        out.push_back(Json::array({e.day.iso(), kindText(e.card.kind), e.card.day, e.card.digest, e.right ? 1 : 0,
                                   e.elapsed ? Json(*e.elapsed) : Json(nullptr), e.due ? 1 : 0}));
    return out;
}

ReviewLog ReviewLog::fromJson(const Json& j)
{
    if (!j.is_array())
        throw FormatError("$: expected an array");
    std::vector<ReviewEntry> entries;
    entries.reserve(j.size());
    for (const Json& row : j) {
        // A row of another length, or with any bad field, is skipped. row[5] may be null, meaning
        // no elapsed days, but no other value that fails as a count.
        if (!row.is_array() || row.size() != 7)
            continue;
        const auto day = readDay(row[0]);
        const auto kind = readKind(row[1]);
        const auto right = readCount(row[4], 0, 1);
        const auto due = readCount(row[6], 0, 1);
        const auto elapsed = readCount(row[5], 0, INT32_MAX);
        if (!day || !kind || !row[2].is_number_integer() || !isDigest(row[3]) || !right || !due ||
            (!elapsed && !row[5].is_null()))
            continue;
        entries.push_back(ReviewEntry{CardId{row[2].get<std::int64_t>(), *kind, row[3].get<std::string>()}, *day,
                                      *right == 1, elapsed, *due == 1});
    }
    return ReviewLog(std::move(entries));
}

} // namespace quorvel
