#include "core/review.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace quorvel {
namespace {

// Milliseconds of a UTC instant written "YYYY-MM-DDTHH:MM".
std::int64_t utc(const char* text)
{
    int y, mo, d, h, mi;
    EXPECT_EQ(std::sscanf(text, "%d-%d-%dT%d:%d", &y, &mo, &d, &h, &mi), 5) << text;
    const LocalDay day = LocalDay::fromYmd(y, static_cast<unsigned>(mo), static_cast<unsigned>(d));
    return (std::int64_t{day.n} * 86400 + h * 3600 + mi * 60) * 1000;
}

LocalDay date(const char* iso)
{
    const auto d = LocalDay::fromIso(iso);
    EXPECT_TRUE(d) << iso;
    return d.value_or(LocalDay{});
}

TEST(LocalDayTest, IsoTextRoundTripsAndRejectsWhatIsNotADate)
{
    EXPECT_EQ(LocalDay::fromYmd(1970, 1, 1).n, 0);
    EXPECT_EQ(LocalDay::fromYmd(1969, 12, 31).n, -1);
    for (const char* text : {"2026-12-17", "2024-02-29", "1969-12-31", "2000-01-01"})
        EXPECT_EQ(date(text).iso(), text);
    for (const char* text : {"2026-02-29", "2026-13-01", "2026-1-01", "2026-01-1", "20260101", "2026-01-01 ",
                             "２０２６-01-01", "abcd-ef-gh", ""})
        EXPECT_FALSE(LocalDay::fromIso(text)) << text;
}

TEST(LocalZoneTest, InstantsFallOnTheLocalDay)
{
    struct Row {
        const char* zone;
        const char* instant;  // UTC
        const char* day;      // local
    };
    const Row rows[] = {
        {"UTC", "2026-12-17T00:00", "2026-12-17"},
        {"UTC", "1969-12-31T23:59", "1969-12-31"},
        // Berlin: last minute before midnight and midnight, in winter time and in summer time
        {"Europe/Berlin", "2026-03-28T22:59", "2026-03-28"},
        {"Europe/Berlin", "2026-03-28T23:00", "2026-03-29"},
        {"Europe/Berlin", "2026-03-29T21:59", "2026-03-29"},
        {"Europe/Berlin", "2026-03-29T22:00", "2026-03-30"},
        // New York, the night clocks go back: 23:30 on 1 November is 04:30 UTC the next day
        {"America/New_York", "2026-11-01T03:59", "2026-10-31"},
        {"America/New_York", "2026-11-01T04:00", "2026-11-01"},
        {"America/New_York", "2026-11-02T04:30", "2026-11-01"},
        {"America/New_York", "2026-11-02T05:00", "2026-11-02"},
        // half-hour offsets
        {"Asia/Kolkata", "2026-12-16T18:29", "2026-12-16"},
        {"Asia/Kolkata", "2026-12-16T18:30", "2026-12-17"},
        {"Australia/Lord_Howe", "2026-12-16T12:59", "2026-12-16"},  // +11:00 in summer
        {"Australia/Lord_Howe", "2026-12-16T13:00", "2026-12-17"},
        // Samoa left out 30 December 2011 when it crossed the date line
        {"Pacific/Apia", "2011-12-30T09:59", "2011-12-29"},
        {"Pacific/Apia", "2011-12-30T10:00", "2011-12-31"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(LocalZone::named(r.zone).dayAt(utc(r.instant)).iso(), r.day) << r.zone << " " << r.instant;
    EXPECT_THROW(LocalZone::named("Mars/Olympus_Mons"), std::invalid_argument);
}

Quiz question(std::string text)
{
    Quiz q;
    q.q = std::move(text);
    q.options = {"a", "b"};
    return q;
}

// A scenario runs steps in order against one deck holding one question, with the clock set to
// the step's instant and the learner in the step's zone. Each step checks what is due before
// answering, then answers (or not) and checks the card's due day afterwards.
enum class Answer { None, Right, Wrong };
struct Step {
    const char* zone;
    const char* instant;  // UTC
    bool dueBefore;       // the card is due before this step's answer
    Answer answer;
    const char* dueAfter; // local date; "" when not in the deck
};

void runScenario(const char* name, std::initializer_list<Step> steps)
{
    SCOPED_TRACE(name);
    std::int64_t now = 0;
    const Clock clock = [&now] { return now; };
    const CardId id = CardId::of(3, question("Which locator reads like the page?"));
    ReviewDeck deck;
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "step " << ++n << " " << s.zone << " " << s.instant);
        now = utc(s.instant);
        const Today today(clock, LocalZone::named(s.zone));
        EXPECT_EQ(deck.dueCount(today()), s.dueBefore ? 1u : 0u);
        if (s.answer != Answer::None)
            deck = deck.answered(id, s.answer == Answer::Right, today()).deck;
        const Card* card = deck.find(id);
        EXPECT_EQ(card ? card->due.iso() : std::string(), s.dueAfter);
    }
}

// A first wrong answer is due the next local day; a right one the day after that is due in two.
TEST(ReviewDeckTest, DueDaysFollowTheLocalCalendar)
{
    constexpr auto R = Answer::Right, W = Answer::Wrong, N = Answer::None;
    runScenario("due from local midnight, once",
                {{"UTC", "2026-01-05T10:00", false, N, ""},
                 {"UTC", "2026-01-05T10:00", false, W, "2026-01-06"},
                 {"UTC", "2026-01-05T23:59", false, N, "2026-01-06"},
                 {"UTC", "2026-01-06T00:00", true, R, "2026-01-08"},
                 {"UTC", "2026-01-07T23:59", false, N, "2026-01-08"}});
    runScenario("missed a minute before midnight in Berlin",
                {{"Europe/Berlin", "2026-06-01T21:59", false, W, "2026-06-02"},
                 {"Europe/Berlin", "2026-06-01T22:00", true, R, "2026-06-04"},
                 {"Europe/Berlin", "2026-06-03T21:59", false, N, "2026-06-04"}});
    runScenario("New York, clocks go forward on 8 March",
                {{"America/New_York", "2026-03-08T04:30", false, W, "2026-03-08"},  // 7 March 23:30 EST
                 {"America/New_York", "2026-03-08T05:30", true, R, "2026-03-10"},   // 00:30 EST
                 {"America/New_York", "2026-03-10T03:59", false, N, "2026-03-10"},  // 9 March 23:59 EDT
                 {"America/New_York", "2026-03-10T04:00", true, N, "2026-03-10"}});
    runScenario("Berlin, clocks go back on 25 October: the repeated hour is the same day",
                {{"Europe/Berlin", "2026-10-24T21:30", false, W, "2026-10-25"},  // 24 Oct 23:30 CEST
                 {"Europe/Berlin", "2026-10-24T22:00", true, N, "2026-10-25"},   // 25 Oct 00:00 CEST
                 {"Europe/Berlin", "2026-10-25T00:30", true, R, "2026-10-27"},   // 02:30 CEST
                 {"Europe/Berlin", "2026-10-25T01:30", false, N, "2026-10-27"},  // 02:30 CET, again
                 {"Europe/Berlin", "2026-10-26T22:59", false, N, "2026-10-27"},  // 26 Oct 23:59 CET
                 {"Europe/Berlin", "2026-10-26T23:00", true, N, "2026-10-27"}}); // 27 Oct 00:00 CET
    runScenario("Samoa leaves out 30 December 2011: the card is due on the 31st",
                {{"Pacific/Apia", "2011-12-29T20:00", false, W, "2011-12-30"},  // 29 Dec 10:00 local
                 {"Pacific/Apia", "2011-12-30T10:00", true, N, "2011-12-30"}}); // 31 Dec 00:00 local
    runScenario("flying west after answering: the next day comes later, never twice",
                {{"Asia/Tokyo", "2026-12-17T00:00", false, W, "2026-12-18"},           // 17 Dec 09:00 JST
                 {"America/Los_Angeles", "2026-12-17T12:00", false, N, "2026-12-18"},  // 17 Dec 04:00 PST
                 {"America/Los_Angeles", "2026-12-18T07:59", false, N, "2026-12-18"},
                 {"America/Los_Angeles", "2026-12-18T08:00", true, R, "2026-12-20"},
                 {"Asia/Tokyo", "2026-12-18T08:00", false, N, "2026-12-20"}});          // 18 Dec 17:00 JST
}

Json goldenFile()
{
    std::ifstream in(QP_CORE_TEST_DATA "/fsrs-golden.json");
    std::stringstream text;
    text << in.rdbuf();
    return parseJsonText(text.str());
}

// Review sequences scheduled by the reference implementation: after every answer the card's
// memory, its interval and the recall predicted at the answer agree with it.
TEST(ReviewDeckTest, AgreesWithTheReferenceSchedules)
{
    const Json golden = goldenFile();
    ASSERT_EQ(golden["weights"].size(), 21u);
    for (std::size_t i = 0; i < 21; ++i)
        EXPECT_EQ(golden["weights"][i].get<double>(), fsrs::defaultWeights[i]) << "w" << i;
    EXPECT_EQ(golden["desiredRetention"].get<double>(), fsrs::defaultRetention);

    const fsrs::Scheduler scheduler;
    const LocalDay start = LocalDay::fromYmd(2026, 1, 5);
    ASSERT_GE(golden["sequences"].size(), 10u);
    for (const Json& sequence : golden["sequences"]) {
        SCOPED_TRACE(sequence["name"].get<std::string>());
        const CardId id = CardId::of(1, question(sequence["name"].get<std::string>()));
        ReviewDeck deck;
        bool first = true;
        for (const Json& r : sequence["reviews"]) {
            const LocalDay today = start.plusDays(r["day"].get<std::int32_t>());
            SCOPED_TRACE(today.iso());
            const Card* before = deck.find(id);
            const double recall = before ? scheduler.retrievability(today.n - before->last.n, before->memory.stability) : 0;
            EXPECT_NEAR(recall, r["recall"].get<double>(), 1e-8);
            const auto answered = deck.answered(id, r["right"].get<bool>(), today, scheduler);
            deck = answered.deck;
            const Card* card = deck.find(id);
            ASSERT_TRUE(card);
            EXPECT_NEAR(card->memory.stability, r["stability"].get<double>(), 1e-8);
            EXPECT_NEAR(card->memory.difficulty, r["difficulty"].get<double>(), 1e-8);
            EXPECT_EQ(card->due.n - today.n, r["interval"].get<std::int32_t>());
            EXPECT_EQ(answered.entry.elapsed.has_value(), !first);
            first = false;
        }
    }
}

// Behaviour the learner sees over a card's life, with answers on the day the card is due.
TEST(ReviewDeckTest, SequencesOfAnswers)
{
    struct Row {
        const char* name;
        std::vector<bool> answers;   // right or wrong, each on the day the card is due
        bool growing;                // every right answer gives a longer interval than the last
        std::int32_t misses;
        bool slipping;
    };
    const Row rows[] = {
        {"right after right", {true, true, true, true, true}, true, 0, false},
        {"a lapse", {true, true, true, false}, false, 1, false},
        {"wrong first", {false, true, true, true}, true, 1, false},
        {"seven misses", {false, false, false, false, false, false, false, true}, false, 7, false},
        {"a leech: missed 8 times", {true, false, false, false, false, false, false, false, false}, false, 8, true},
    };
    const CardId id = CardId::of(2, question("leech?"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ReviewDeck deck;
        LocalDay today = LocalDay::fromYmd(2026, 12, 17);
        std::int32_t lastInterval = 0;
        for (const bool right : row.answers) {
            deck = deck.answered(id, right, today).deck;
            const Card& card = *deck.find(id);
            const std::int32_t interval = card.due.n - today.n;
            EXPECT_GE(interval, 1);
            if (right && row.growing) {
                EXPECT_GT(interval, lastInterval);
            }
            if (!right && lastInterval > 1) {
                EXPECT_LT(interval, lastInterval) << "a miss brings the card back sooner";
            }
            lastInterval = interval;
            today = card.due;
        }
        const Card& card = *deck.find(id);
        EXPECT_EQ(card.misses, row.misses);
        EXPECT_EQ(card.reps, std::int32_t(row.answers.size()));
        EXPECT_EQ(card.keepsSlipping(), row.slipping);
        EXPECT_EQ(deck.leeches().size(), row.slipping ? 1u : 0u);
    }
}

// Cards of the five-box deck move over: the box's interval becomes the stability, the due day
// stays, and at that due day the predicted recall is the desired 90 %.
TEST(ReviewDeckTest, FiveBoxCardsMoveOverWithoutLoss)
{
    const LocalDay today = date("2026-12-17");
    struct Row {
        int box;
        const char* due;
        double stability;
        bool dueToday;
    };
    const Row rows[] = {
        {1, "2026-12-18", 1, false}, {2, "2026-12-19", 3, false}, {3, "2026-12-24", 7, false},
        {4, "2027-01-02", 16, false}, {5, "2027-01-21", 35, false},
        {2, "2026-12-17", 3, true},   // due today
        {3, "2026-11-30", 7, true},   // overdue for weeks
    };
    const fsrs::Scheduler scheduler;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "box " << row.box << " due " << row.due);
        const Json stored = {{"cards", Json::array({Json{{"day", 4}, {"kind", "fill"}, {"digest", "00000000000000ff"},
                                                         {"box", row.box}, {"due", row.due}}})}};
        const ReviewDeck deck = ReviewDeck::fromJson(stored);
        ASSERT_EQ(deck.cards().size(), 1u);
        const Card& card = deck.cards()[0];
        EXPECT_EQ(card.id, (CardId{4, CardKind::Fill, "00000000000000ff"}));
        EXPECT_EQ(card.due.iso(), row.due);
        EXPECT_EQ(card.memory.stability, row.stability);
        EXPECT_EQ(card.misses, 1);
        EXPECT_EQ(deck.dueCount(today), row.dueToday ? 1u : 0u);
        EXPECT_NEAR(scheduler.retrievability(card.due.n - card.last.n, card.memory.stability), 0.9, 1e-6);
        // Stored again in the new form, it reads back the same.
        EXPECT_EQ(ReviewDeck::fromJson(deck.toJson()), deck);
        // A right answer on the due day gives a longer interval than the box had.
        const auto answered = deck.answered(card.id, true, std::max(today, card.due));
        EXPECT_GT(answered.deck.cards()[0].due.n - answered.entry.day.n, row.stability);
        EXPECT_TRUE(answered.entry.due);
    }
}

TEST(ReviewDeckTest, DueCardsComeEarliestFirstUpToTheLimit)
{
    const LocalDay today = date("2026-12-17");
    ReviewDeck deck;
    const char* questions[] = {"a", "b", "c", "d"};
    const int offsets[] = {-1, -3, 0, 1};  // answered wrong on these days relative to yesterday
    for (int i = 0; i < 4; ++i)
        deck = deck.answered(CardId::of(1, question(questions[i])), false, today.plusDays(offsets[i] - 1)).deck;
    const auto due = deck.due(today);
    ASSERT_EQ(due.size(), 3u);
    EXPECT_EQ(due[0].id, CardId::of(1, question("b")));
    EXPECT_EQ(due[1].id, CardId::of(1, question("a")));
    EXPECT_EQ(due[2].id, CardId::of(1, question("c")));
    EXPECT_EQ(deck.due(today, 2).size(), 2u);
    EXPECT_EQ(deck.nextDue(today), today.plusDays(1));
    EXPECT_EQ(deck.nextDue(today.plusDays(1)), std::nullopt);
}

TEST(ReviewDeckTest, CardsFollowTheirQuestionThroughCourseEdits)
{
    Day one;
    one.day = 1;
    one.quiz = {question("What does goto do?"), question("Which wait is automatic?")};
    Fill f;
    f.prompt = "Complete the call.";
    f.code = "await page.____;";
    f.answers = {"goto('/')"};
    one.fill = {f};
    const LocalDay today = date("2026-12-17");
    ReviewDeck deck;
    for (const CardId& id : {CardId::of(1, one.quiz[0]), CardId::of(1, one.quiz[1]), CardId::of(1, f)})
        deck = deck.answered(id, true, today).deck;

    Day edited = one;
    edited.quiz = {question("A new first question?"), one.quiz[1]};  // first reworded, second moved
    edited.fill[0].answers = {"goto('/home')"};                       // answers do not change the question
    const std::vector<Day> editedCourse{edited};
    const ReviewDeck kept = deck.keptFor(editedCourse);
    ASSERT_EQ(kept.cards().size(), 2u);
    EXPECT_EQ(kept.cards()[0].id, CardId::of(1, one.quiz[1]));
    EXPECT_EQ(kept.cards()[1].id.kind, CardKind::Fill);
    const auto where = findQuestion(editedCourse, kept.cards()[0].id);
    ASSERT_TRUE(where);
    EXPECT_EQ(where->index, 1u);
    EXPECT_EQ(where->quiz->q, "Which wait is automatic?");

    // The same question on another day is another card.
    Day two = one;
    two.day = 2;
    EXPECT_TRUE(deck.keptFor({two}).empty());
}

TEST(ReviewDeckTest, StoredFormsRoundTripAndSkipDamagedEntries)
{
    const LocalDay today = date("2026-12-17");
    ReviewLog log;
    ReviewDeck deck;
    for (const auto& [id, right, day] : {std::tuple{CardId::of(4, question("q")), false, today},
                                         std::tuple{CardId{7, CardKind::Fill, "00000000000000ff"}, true, today},
                                         std::tuple{CardId::of(4, question("q")), true, today.plusDays(1)}}) {
        auto answered = deck.answered(id, right, day);
        deck = answered.deck;
        log.append(answered.entry);
    }
    EXPECT_EQ(ReviewDeck::fromJson(deck.toJson()), deck);
    EXPECT_EQ(ReviewLog::fromJson(log.toJson()), log);
    EXPECT_EQ(log.toJson().dump(), R"([["2026-12-17","quiz",4,")" + textDigest("q") +
                                       R"(",0,null,0],["2026-12-17","fill",7,"00000000000000ff",1,null,0],)"
                                       R"(["2026-12-18","quiz",4,")" + textDigest("q") + R"(",1,1,1]])");
    EXPECT_EQ(log.dueAnsweredOn(today.plusDays(1)), 1u);
    EXPECT_EQ(log.dueAnsweredOn(today), 0u);

    Json damaged = deck.toJson();
    const Json good = damaged["cards"][0];
    for (const auto& [key, value] : std::initializer_list<std::pair<const char*, Json>>{
             {"kind", "essay"}, {"digest", "FF"}, {"due", "2026-02-30"}, {"day", "5"}, {"s", -1.0},
             {"d", 11.0}, {"last", nullptr}, {"reps", 0}, {"misses", -1}}) {
        Json card = good;
        card[key] = value;
        damaged["cards"].push_back(card);
    }
    damaged["cards"].push_back(good);  // a repeat keeps the first
    damaged["cards"].push_back(42);
    EXPECT_EQ(ReviewDeck::fromJson(damaged), deck);
    EXPECT_TRUE(ReviewDeck::fromJson(Json::object()).empty());
    EXPECT_THROW(ReviewDeck::fromJson(Json::array()), FormatError);
    EXPECT_THROW(ReviewDeck::fromJson(Json{{"cards", "none"}}), FormatError);

    Json damagedLog = log.toJson();
    damagedLog.push_back(Json::array({"2026-12-18", "quiz", 4, "00000000000000ff", 2, 1, 1}));
    damagedLog.push_back(Json::array({"2026-12-18", "quiz", 4, "00000000000000ff", 1, -3, 1}));
    damagedLog.push_back(Json::array({"2026-12-18", "quiz", 4}));
    damagedLog.push_back("x");
    EXPECT_EQ(ReviewLog::fromJson(damagedLog), log);
    EXPECT_THROW(ReviewLog::fromJson(Json::object()), FormatError);
}

// A learner who takes in one course day of questions a day for a month, then keeps reviewing
// what is due, up to the daily limit, recalling each card with the chance the model predicts.
TEST(ReviewDeckTest, SimulatedLearnerStaysWithinTheDailyLimit)
{
    constexpr std::size_t limit = 20;
    constexpr int questionsPerDay = 8;
    std::uint64_t seed = 17;
    const auto chance = [&seed] {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return double(seed >> 11) / double(1ULL << 53);
    };
    const fsrs::Scheduler scheduler;
    const LocalDay start = date("2026-01-05");
    ReviewDeck deck;
    ReviewLog log;
    std::size_t answered = 0;
    for (int n = 0; n < 90; ++n) {
        const LocalDay today = start.plusDays(n);
        const auto queue = deck.due(today, limit - std::min(limit, log.dueAnsweredOn(today)));
        EXPECT_EQ(queue.size(), std::min(limit, deck.dueCount(today)));
        for (const Card& card : queue) {
            const double recall = scheduler.retrievability(today.n - card.last.n, card.memory.stability);
            auto result = deck.answered(card.id, chance() < recall, today, scheduler);
            EXPECT_TRUE(result.entry.due);
            deck = std::move(result.deck);
            log.append(result.entry);
        }
        EXPECT_LE(log.dueAnsweredOn(today), limit);
        if (n < 30)
            for (int q = 0; q < questionsPerDay; ++q) {
                auto result = deck.answered(CardId::of(n + 1, question("q" + std::to_string(q))), chance() < 0.7, today);
                deck = std::move(result.deck);
                log.append(result.entry);
                ++answered;
            }
        EXPECT_EQ(deck.cards().size(), answered);
        for (const Card& card : deck.cards())
            ASSERT_GT(card.due, card.last);
    }
    EXPECT_EQ(deck.cards().size(), std::size_t(30 * questionsPerDay));
    // The backlog is worked off once no new cards come.
    EXPECT_LE(deck.dueCount(start.plusDays(90)), limit);
}

} // namespace
} // namespace quorvel
