#include "core/review.h"

#include <gtest/gtest.h>

#include <cstdio>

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
// answering, then answers (or not) and checks the card afterwards.
enum class Answer { None, Right, Wrong };
struct Step {
    const char* zone;
    const char* instant;  // UTC
    bool dueBefore;       // the card is due before this step's answer
    Answer answer;
    int boxAfter;           // 0: not in the deck
    const char* dueAfter;   // local date; "" when not in the deck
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
            deck = deck.answered(id, s.answer == Answer::Right, today());
        const Card* card = deck.find(id);
        EXPECT_EQ(card ? card->box : 0, s.boxAfter);
        EXPECT_EQ(card ? card->due.iso() : std::string(), s.dueAfter);
    }
}

// One Today asked again and again while its clock moves, as the learning state does on every
// keystroke: the day turns at the zone's midnight to the millisecond, in both directions.
TEST(TodayTest, FollowsItsClockAcrossMidnight)
{
    std::int64_t now = 0;
    const Today today([&now] { return now; }, LocalZone::named("Europe/Berlin"));
    const std::int64_t midnight = utc("2026-03-28T23:00"); // 00:00 on 29 March in Berlin
    const struct {
        std::int64_t at;
        const char* day;
    } cases[] = {
        {midnight - 1, "2026-03-28"}, {midnight - 1, "2026-03-28"}, {midnight, "2026-03-29"},
        {midnight + 1, "2026-03-29"}, {midnight - 1, "2026-03-28"}, {midnight - 1000, "2026-03-28"},
        {midnight + 999, "2026-03-29"}, {midnight - 86'400'001, "2026-03-27"},
    };
    for (const auto& c : cases) {
        now = c.at;
        EXPECT_EQ(today().iso(), c.day) << "at " << c.at - midnight << " ms from midnight";
    }
}

TEST(ReviewDeckTest, ScheduleOverAFixedClock)
{
    constexpr auto R = Answer::Right, W = Answer::Wrong, N = Answer::None;
    runScenario("up the boxes and out: 1, 3, 7, 16 and 35 days",
                {{"UTC", "2026-01-05T10:00", false, W, 1, "2026-01-06"},
                 {"UTC", "2026-01-05T23:59", false, N, 1, "2026-01-06"},
                 {"UTC", "2026-01-06T00:00", true, R, 2, "2026-01-09"},
                 {"UTC", "2026-01-06T09:00", false, R, 2, "2026-01-09"},  // right while not due: no change
                 {"UTC", "2026-01-08T23:59", false, N, 2, "2026-01-09"},
                 {"UTC", "2026-01-09T07:00", true, R, 3, "2026-01-16"},
                 {"UTC", "2026-01-20T07:00", true, R, 4, "2026-02-05"},  // late: counted from the answer
                 {"UTC", "2026-02-05T07:00", true, R, 5, "2026-03-12"},
                 {"UTC", "2026-03-11T07:00", false, N, 5, "2026-03-12"},
                 {"UTC", "2026-03-12T07:00", true, R, 0, ""}});
    runScenario("a wrong answer sends any box back to 1",
                {{"UTC", "2026-01-05T10:00", false, W, 1, "2026-01-06"},
                 {"UTC", "2026-01-06T10:00", true, R, 2, "2026-01-09"},
                 {"UTC", "2026-01-07T10:00", false, W, 1, "2026-01-08"},  // wrong in the practice tab, not due
                 {"UTC", "2026-01-08T10:00", true, N, 1, "2026-01-08"}});
    runScenario("missed a second before midnight: due at midnight, once",
                {{"Europe/Berlin", "2026-06-01T21:59", false, W, 1, "2026-06-02"},
                 {"Europe/Berlin", "2026-06-01T22:00", true, R, 2, "2026-06-05"},
                 {"Europe/Berlin", "2026-06-02T21:59", false, N, 2, "2026-06-05"}});
    runScenario("New York, clocks go forward on 8 March",
                {{"America/New_York", "2026-03-08T04:30", false, W, 1, "2026-03-08"},  // 7 March 23:30 EST
                 {"America/New_York", "2026-03-08T05:30", true, R, 2, "2026-03-11"},   // 00:30 EST
                 {"America/New_York", "2026-03-09T03:30", false, N, 2, "2026-03-11"},  // 8 March 23:30 EDT
                 {"America/New_York", "2026-03-11T03:59", false, N, 2, "2026-03-11"},  // 10 March 23:59 EDT
                 {"America/New_York", "2026-03-11T04:00", true, N, 2, "2026-03-11"}});
    runScenario("Berlin, clocks go back on 25 October: the repeated hour is the same day",
                {{"Europe/Berlin", "2026-10-24T21:30", false, W, 1, "2026-10-25"},  // 24 Oct 23:30 CEST
                 {"Europe/Berlin", "2026-10-24T22:00", true, N, 1, "2026-10-25"},   // 25 Oct 00:00 CEST
                 {"Europe/Berlin", "2026-10-25T00:30", true, R, 2, "2026-10-28"},   // 02:30 CEST
                 {"Europe/Berlin", "2026-10-25T01:30", false, N, 2, "2026-10-28"},  // 02:30 CET, again
                 {"Europe/Berlin", "2026-10-25T22:59", false, N, 2, "2026-10-28"},  // 25 Oct 23:59 CET
                 {"Europe/Berlin", "2026-10-27T23:00", true, N, 2, "2026-10-28"}}); // 28 Oct 00:00 CET
    runScenario("Samoa leaves out 30 December 2011: the card is due on the 31st",
                {{"Pacific/Apia", "2011-12-29T20:00", false, W, 1, "2011-12-30"},  // 29 Dec 10:00 local
                 {"Pacific/Apia", "2011-12-30T10:00", true, N, 1, "2011-12-30"}}); // 31 Dec 00:00 local
    runScenario("flying west after answering: the next day comes later, never twice",
                {{"Asia/Tokyo", "2026-12-17T00:00", false, W, 1, "2026-12-18"},           // 17 Dec 09:00 JST
                 {"America/Los_Angeles", "2026-12-17T12:00", false, N, 1, "2026-12-18"},  // 17 Dec 04:00 PST
                 {"America/Los_Angeles", "2026-12-18T07:59", false, N, 1, "2026-12-18"},
                 {"America/Los_Angeles", "2026-12-18T08:00", true, R, 2, "2026-12-21"},
                 {"Asia/Tokyo", "2026-12-18T08:00", false, N, 2, "2026-12-21"}});          // 18 Dec 17:00 JST
}

TEST(ReviewDeckTest, DueCardsComeEarliestFirstAndTheNextDueDayIsAfterToday)
{
    const LocalDay today = date("2026-12-17");
    const Quiz a = question("a"), b = question("b"), c = question("c"), d = question("d");
    ReviewDeck deck({{CardId::of(1, a), 2, date("2026-12-17")},
                     {CardId::of(1, b), 1, date("2026-12-15")},
                     {CardId::of(2, c), 3, date("2026-12-20")},
                     {CardId::of(2, d), 1, date("2026-12-18")}});
    const auto due = deck.due(today);
    ASSERT_EQ(due.size(), 2u);
    EXPECT_EQ(due[0].id, CardId::of(1, b));
    EXPECT_EQ(due[1].id, CardId::of(1, a));
    EXPECT_EQ(deck.nextDue(today), date("2026-12-18"));
    EXPECT_EQ(deck.nextDue(date("2026-12-20")), std::nullopt);
    EXPECT_EQ(deck.perBox(), (std::array<std::size_t, 5>{2, 1, 1, 0, 0}));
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
    const ReviewDeck deck({{CardId::of(1, one.quiz[0]), 1, date("2026-12-18")},
                           {CardId::of(1, one.quiz[1]), 2, date("2026-12-18")},
                           {CardId::of(1, f), 1, date("2026-12-18")}});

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

TEST(ReviewDeckTest, StoredFormRoundTripsAndSkipsDamagedCards)
{
    const ReviewDeck deck({{CardId::of(4, question("q")), 3, date("2026-12-20")},
                           {{7, CardKind::Fill, "00000000000000ff"}, 1, date("2027-01-01")}});
    const Json form = deck.toJson();
    EXPECT_EQ(form.dump(), R"({"cards":[{"day":4,"kind":"quiz","digest":")" + textDigest("q") +
                               R"(","box":3,"due":"2026-12-20"},{"day":7,"kind":"fill","digest":"00000000000000ff","box":1,"due":"2027-01-01"}]})");
    EXPECT_EQ(ReviewDeck::fromJson(form), deck);

    Json damaged = form;
    damaged["cards"].push_back({{"day", 5}, {"kind", "quiz"}, {"digest", "00000000000000ff"}, {"box", 6}, {"due", "2026-12-20"}});
    damaged["cards"].push_back({{"day", 5}, {"kind", "essay"}, {"digest", "00000000000000ff"}, {"box", 1}, {"due", "2026-12-20"}});
    damaged["cards"].push_back({{"day", 5}, {"kind", "quiz"}, {"digest", "FF"}, {"box", 1}, {"due", "2026-12-20"}});
    damaged["cards"].push_back({{"day", 5}, {"kind", "quiz"}, {"digest", "00000000000000ff"}, {"box", 1}, {"due", "2026-02-30"}});
    damaged["cards"].push_back({{"day", "5"}, {"kind", "quiz"}, {"digest", "00000000000000ff"}, {"box", 1}, {"due", "2026-12-20"}});
    damaged["cards"].push_back(form["cards"][0]);  // a repeat keeps the first
    damaged["cards"].push_back(42);
    EXPECT_EQ(ReviewDeck::fromJson(damaged), deck);

    EXPECT_TRUE(ReviewDeck::fromJson(Json::object()).empty());
    EXPECT_THROW(ReviewDeck::fromJson(Json::array()), FormatError);
    EXPECT_THROW(ReviewDeck::fromJson(Json{{"cards", "none"}}), FormatError);
}

} // namespace
} // namespace quorvel
