/*
 * Tests the course reader in two forms: parseCourse over a parsed JSON tree and parseCourseText
 * over raw text, together with each record's own fromJson. Valid days are built from one template
 * day and altered through JSON-pointer changes. Refusals are compared as FormatError messages that
 * carry a key path such as days[1].quiz[0].answer. The second half runs each text through both
 * readers and requires the same days or the same message, covering the byte-order mark, NUL bytes,
 * UTF-8, escapes, number ranges, repeated members, the order of checks and a nesting limit of 512.
 */
#include "core/course.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <sstream>

namespace quorvel {
namespace {

using namespace std::string_literals;
using Pointer = Json::json_pointer;

// Reads a file from the test-data directory named by QP_CORE_TEST_DATA, in binary mode so the
// bytes arrive unchanged. A missing file fails the test but still returns an empty text.
std::string readFixture(const std::string& name)
{
    std::ifstream in(std::string(QP_CORE_TEST_DATA) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A day with every required member and one element in every list of records.
Json validDay(std::int64_t number)
{
    // The quiz holds two questions, so changes can reach paths under /quiz/1.
    Json day = Json::parse(R"json({
      "day": 0, "level": "L", "title": "T",
      "lesson": [{"h": "H"}],
      "quiz": [{"q": "Q", "options": ["a", "b"], "answer": 0},
               {"q": "Q2", "options": ["a", "b"], "answer": 1}],
      "exercise": {"task": "E"},
      "practice": {"fill": [{"prompt": "P", "code": "c(____)", "answers": ["x"]}],
                   "tasks": [{"title": "T", "scenario": "S", "solution": "s"}]}
    })json");
    day["day"] = number;
    return day;
}

// One change to a day: set the value at `at`, or remove the member when `value` is empty.
struct Change {
    // A JSON pointer such as /quiz/0/answer.
    std::string at;
    // Written as `{}` this is empty and removes the member; written as `nullptr` it holds a JSON
    // null. This lets the cases tell an absent member from a null one.
    std::optional<Json> value;
};

Json changed(Json day, const Change& change)
{
    // Setting a value creates missing members. Removal erases the last token from its parent, so
    // that parent must exist.
    const Pointer at(change.at);
    if (change.value)
        day[at] = *change.value;
    else
        day[at.parent_pointer()].erase(at.back());
    return day;
}

// A document of two days, the second one changed, so that key paths show the element's
// index in the document.
Json documentWith(const Change& change)
{
    return Json::array({validDay(1), changed(validDay(2), change)});
}

// Returns the FormatError's message, or "accepted" when parse returns normally; exceptions of
// other types propagate.
std::string rejection(const std::function<void()>& parse)
{
    try {
        parse();
    } catch (const FormatError& e) {
        return e.what();
    }
    return "accepted";
}

TEST(CourseTest, ReadsEveryFieldOfAFixtureAndSortsByDay)
{
    const std::vector<Day> days = parseCourse(parseJsonText(readFixture("course-small.json")));

    ASSERT_EQ(days.size(), 3u);
    EXPECT_EQ(days[0].day, 1);
    EXPECT_EQ(days[1].day, 2);
    EXPECT_EQ(days[2].day, 3);

    const Day& first = days[0];
    EXPECT_EQ(first.minutes, 45);
    // Day 1 of the fixture omits its optional members. They come out empty, minutes defaults to
    // 45, and a missing code is nullopt rather than an empty text.
    EXPECT_TRUE(first.topics.empty());
    EXPECT_TRUE(first.fill.empty());
    EXPECT_TRUE(first.tasks.empty());
    ASSERT_EQ(first.lesson.size(), 1u);
    EXPECT_EQ(first.lesson[0].p, "");
    EXPECT_EQ(first.lesson[0].code, std::nullopt);
    EXPECT_EQ(first.exercise.solution, "");
    EXPECT_TRUE(first.exercise.steps.empty());

    EXPECT_EQ(days[1].minutes, 30);
    EXPECT_EQ(days[1].quiz.at(0).answer, 1);
    EXPECT_EQ(days[1].quiz.at(0).why, "");

    const Day& third = days[2];
    EXPECT_EQ(third.level, "Intermediate");
    EXPECT_EQ(third.title, "Mocks and fakes");
    EXPECT_EQ(third.minutes, 50);
    // A number in a list of texts is kept in its text form, so 7 becomes "7".
    EXPECT_EQ(third.topics, (std::vector<std::string>{"mocks", "7"}));
    ASSERT_EQ(third.lesson.size(), 2u);
    EXPECT_EQ(third.lesson[0].h, "Why fakes");
    EXPECT_EQ(third.lesson[0].p, "A fake stands in for a slow collaborator.");
    EXPECT_EQ(third.lesson[0].code, "class FakeClock {}");
    EXPECT_EQ(third.lesson[1].code, std::nullopt);
    const Quiz& quiz = third.quiz.at(0);
    EXPECT_EQ(quiz.q, "What does a fake replace?");
    EXPECT_EQ(quiz.options, (std::vector<std::string>{"A collaborator", "The test"}));
    EXPECT_EQ(quiz.answer, 0);
    EXPECT_EQ(quiz.why, "It stands in.");
    EXPECT_EQ(third.exercise.task, "Write a fake clock.");
    EXPECT_EQ(third.exercise.steps, (std::vector<std::string>{"Define it", "Use it"}));
    EXPECT_EQ(third.exercise.solution, "class FakeClock {}");
    const Fill& fill = third.fill.at(0);
    EXPECT_EQ(fill.prompt, "Complete the call.");
    EXPECT_EQ(fill.code, "clock.____(5)");
    EXPECT_EQ(fill.answers, (std::vector<std::string>{"advance", "advanceBy"}));
    EXPECT_EQ(fill.why, "It moves time.");
    const Task& task = third.tasks.at(0);
    EXPECT_EQ(task.title, "Fake the clock");
    EXPECT_EQ(task.scenario, "A timer fires after 5 s.");
    EXPECT_EQ(task.steps, (std::vector<std::string>{"Inject"}));
    EXPECT_EQ(task.hints, (std::vector<std::string>{"Use an interface"}));
    EXPECT_EQ(task.checks, (std::vector<std::string>{"No sleeping"}));
    EXPECT_EQ(task.solution, "clock.advance(5)");
}

TEST(CourseTest, SortKeepsDocumentOrderOfEqualNumbers)
{
    // The titles record document position. Days 2, 1, 2, 1 become t0 to t3, and a stable sort by
    // day gives t1, t3, t0, t2.
    Json doc = Json::array({validDay(2), validDay(1), validDay(2), validDay(1)});
    for (std::size_t i = 0; i < doc.size(); ++i)
        doc[i]["title"] = "t" + std::to_string(i);

    const std::vector<Day> days = parseCourse(doc);

    std::vector<std::string> titles;
    for (const Day& d : days)
        titles.push_back(d.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"t1", "t3", "t0", "t2"}));
}

struct Accepted {
    const char* name;
    Change change;
    std::function<void(const Day&)> expect;
};

TEST(CourseTest, AcceptsEachKindByItsRules)
{
    // Numbers are cut towards zero, so 30.7 gives 30 and -30.7 gives -30. An absent or null
    // minutes gives 45, and optional lists and texts treat null as absent.
    const std::vector<Accepted> cases = {
        {"minutes absent", {"/minutes", {}}, [](const Day& d) { EXPECT_EQ(d.minutes, 45); }},
        {"minutes null", {"/minutes", nullptr}, [](const Day& d) { EXPECT_EQ(d.minutes, 45); }},
        {"minutes cut", {"/minutes", 30.7}, [](const Day& d) { EXPECT_EQ(d.minutes, 30); }},
        {"negative cut towards zero", {"/minutes", -30.7}, [](const Day& d) { EXPECT_EQ(d.minutes, -30); }},
        {"lowest 64-bit number", {"/day", INT64_MIN}, [](const Day& d) { EXPECT_EQ(d.day, INT64_MIN); }},
        {"large number with exponent", {"/day", -4.5e18},
         [](const Day& d) { EXPECT_EQ(d.day, -4500000000000000000); }},
        {"answer 1.0", {"/quiz/0/answer", 1.0}, [](const Day& d) { EXPECT_EQ(d.quiz[0].answer, 1); }},
        {"empty quiz", {"/quiz", Json::array()}, [](const Day& d) { EXPECT_TRUE(d.quiz.empty()); }},
        {"practice absent", {"/practice", {}},
         [](const Day& d) { EXPECT_TRUE(d.fill.empty() && d.tasks.empty()); }},
        {"practice null", {"/practice", nullptr},
         [](const Day& d) { EXPECT_TRUE(d.fill.empty() && d.tasks.empty()); }},
        {"practice without fill", {"/practice/fill", {}},
         [](const Day& d) {
             EXPECT_TRUE(d.fill.empty());
             EXPECT_EQ(d.tasks.size(), 1u);
         }},
        {"tasks null", {"/practice/tasks", nullptr}, [](const Day& d) { EXPECT_TRUE(d.tasks.empty()); }},
        {"code null", {"/lesson/0/code", nullptr}, [](const Day& d) { EXPECT_FALSE(d.lesson[0].code); }},
        {"empty code is a code", {"/lesson/0/code", ""}, [](const Day& d) { EXPECT_EQ(d.lesson[0].code, ""); }},
        {"p null", {"/lesson/0/p", nullptr}, [](const Day& d) { EXPECT_EQ(d.lesson[0].p, ""); }},
        {"why null", {"/quiz/0/why", nullptr}, [](const Day& d) { EXPECT_EQ(d.quiz[0].why, ""); }},
        {"topics null", {"/topics", nullptr}, [](const Day& d) { EXPECT_TRUE(d.topics.empty()); }},
        {"text forms of list elements",
         {"/topics", Json::parse(R"(["a", 7, -3, 18446744073709551615, 1.5, true, null, [1, "x"], {"k": 2}])")},
         [](const Day& d) {
             // Elements that are not texts become their compact JSON form, and
             // 18446744073709551615, beyond the signed range, still prints in full.
             EXPECT_EQ(d.topics, (std::vector<std::string>{"a", "7", "-3", "18446744073709551615", "1.5", "true",
                                                           "null", R"([1,"x"])", R"({"k":2})"}));
         }},
        {"fill answers as numbers", {"/practice/fill/0/answers", Json::array({42})},
         [](const Day& d) { EXPECT_EQ(d.fill[0].answers, std::vector<std::string>{"42"}); }},
        {"unknown keys ignored", {"/extra", Json::object({{"day", "x"}})}, [](const Day& d) { EXPECT_EQ(d.day, 2); }},
    };
    for (const Accepted& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<Day> day;
        // at(0) throws if no day was read, which EXPECT_NO_THROW reports; the per-case expectation
        // runs only when a day came back.
        EXPECT_NO_THROW(day = parseCourse(Json::array({changed(validDay(2), c.change)})).at(0));
        if (day)
            c.expect(*day);
    }
}

struct Rejected {
    Change change;
    const char* message;
};

TEST(CourseTest, RejectsTheFirstViolationWithItsKeyPath)
{
    // 9223372036854775808 is 2^63, one past the largest 64-bit value, and ±9.3e18 lies beyond
    // about ±9.22e18; infinity and NaN give the same message. Each path starts with days[1]
    // because documentWith changes the second day.
    const std::vector<Rejected> cases = {
        {{"/day", "1"}, "days[1].day: expected a number"},
        {{"/day", {}}, "days[1].day: missing"},
        {{"/day", true}, "days[1].day: expected a number"},
        {{"/day", 9223372036854775808u}, "days[1].day: number out of the 64-bit range"},
        {{"/day", 9.3e18}, "days[1].day: number out of the 64-bit range"},
        {{"/day", -9.3e18}, "days[1].day: number out of the 64-bit range"},
        {{"/day", std::numeric_limits<double>::infinity()}, "days[1].day: number out of the 64-bit range"},
        {{"/day", std::numeric_limits<double>::quiet_NaN()}, "days[1].day: number out of the 64-bit range"},
        {{"/minutes", "45"}, "days[1].minutes: expected a number"},
        {{"/title", 5}, "days[1].title: expected a text"},
        {{"/level", nullptr}, "days[1].level: missing"},
        {{"/topics", "a"}, "days[1].topics: expected an array"},
        {{"/lesson", {}}, "days[1].lesson: missing"},
        {{"/lesson", Json::object()}, "days[1].lesson: expected an array"},
        {{"/lesson/0", 1}, "days[1].lesson[0]: expected an object"},
        {{"/lesson/0", nullptr}, "days[1].lesson[0]: expected an object"},
        {{"/lesson/0/h", {}}, "days[1].lesson[0].h: missing"},
        {{"/lesson/0/code", 5}, "days[1].lesson[0].code: expected a text"},
        {{"/quiz", {}}, "days[1].quiz: missing"},
        {{"/quiz/1/answer", "1"}, "days[1].quiz[1].answer: expected a number"},
        {{"/quiz/1/options", {}}, "days[1].quiz[1].options: missing"},
        {{"/quiz/0/why", 1}, "days[1].quiz[0].why: expected a text"},
        {{"/exercise", {}}, "days[1].exercise: missing"},
        {{"/exercise", Json::array()}, "days[1].exercise: expected an object"},
        {{"/exercise/task", {}}, "days[1].exercise.task: missing"},
        {{"/exercise/steps", "s"}, "days[1].exercise.steps: expected an array"},
        {{"/practice", "x"}, "days[1].practice: expected an object"},
        {{"/practice/fill", Json::object()}, "days[1].practice.fill: expected an array"},
        {{"/practice/fill/0/answers", {}}, "days[1].practice.fill[0].answers: missing"},
        {{"/practice/fill/0/code", {}}, "days[1].practice.fill[0].code: missing"},
        {{"/practice/tasks/0/solution", {}}, "days[1].practice.tasks[0].solution: missing"},
        {{"/practice/tasks/0/hints", 3}, "days[1].practice.tasks[0].hints: expected an array"},
    };
    for (const Rejected& c : cases) {
        SCOPED_TRACE(c.change.at);
        EXPECT_EQ(rejection([&] { parseCourse(documentWith(c.change)); }), c.message);
    }
}

TEST(CourseTest, ReadsKeysInTheOrderOfTheFormat)
{
    // Several violations in one day: the one of the key read first is reported.
    Json day = validDay(1);
    day["level"] = 1;
    day["minutes"] = "x";
    day.erase("lesson");
    // level is read before minutes and lesson, so its error is the one reported.
    EXPECT_EQ(rejection([&] { parseCourse(Json::array({day})); }), "days[0].level: expected a text");

    Json task = Json::parse(R"({"title": "t", "scenario": "s", "checks": 1})");
    // The task also lacks solution, but checks is read first. The path has no days prefix because
    // the record is read from its own root.
    EXPECT_EQ(rejection([&] { Task::fromJson(task); }), "checks: expected an array");
}

TEST(CourseTest, RejectsDocumentsThatAreNotListsOfObjects)
{
    // The document must be an array of objects, and an empty array reads as no days.
    EXPECT_EQ(rejection([] { parseCourse(Json::object()); }), "days: expected an array");
    EXPECT_EQ(rejection([] { parseCourse(Json::array({validDay(1), nullptr})); }), "days[1]: expected an object");
    EXPECT_EQ(rejection([] { parseCourse(Json::array({validDay(1), 3})); }), "days[1]: expected an object");
    EXPECT_TRUE(parseCourse(Json::array()).empty());
}

TEST(CourseTest, RecordsReadOnTheirOwnReportPathsFromTheirRoot)
{
    // A record whose own value is not an object reports the root as `$`.
    EXPECT_EQ(rejection([] { Quiz::fromJson(Json::array()); }), "$: expected an object");
    EXPECT_EQ(rejection([] { Quiz::fromJson({{"q", "Q"}, {"options", {"a"}}, {"answer", "0"}}); }),
              "answer: expected a number");
    EXPECT_EQ(rejection([] { Section::fromJson(Json::object()); }), "h: missing");
    EXPECT_EQ(rejection([] { Fill::fromJson({{"prompt", "p"}, {"code", "c"}, {"answers", {{"a", 1}}}}); }),
              "answers: expected an array");

    // Steps take any element in its text form, so 1 becomes "1".
    const Exercise exercise = Exercise::fromJson({{"task", "t"}, {"steps", {1, "b"}}});
    EXPECT_EQ(exercise.steps, (std::vector<std::string>{"1", "b"}));
    EXPECT_EQ(Day::fromJson(validDay(9)).day, 9);
}

} // namespace
namespace {

// The outcome of a reader: its days, or the message it refused the text with.
struct Outcome {
    std::vector<Day> days;
    // Empty when the reader accepted the text.
    std::string error;
};

template <typename Parse>
Outcome outcomeOf(Parse parse)
{
    try {
        // A FormatError becomes an outcome with no days and the error's message.
        return {parse(), {}};
    } catch (const FormatError& e) {
        return {{}, e.what()};
    }
}

// Runs the text through the reader over the text and through the tree, and expects the same days
// or the same refusal of both. `expected` is "accepted", an exact message, or "$: " for any
// refusal the JSON parser words.
void expectBothReaders(const std::string& text, const std::string& expected, const std::string& label)
{
    SCOPED_TRACE(label);
    const Outcome byText = outcomeOf([&] { return parseCourseText(text); });
    const Outcome byTree = outcomeOf([&] { return parseCourse(parseJsonText(text)); });
    // Both the message and the days must agree, whether the text was accepted or refused.
    EXPECT_EQ(byText.error, byTree.error);
    EXPECT_TRUE(byText.days == byTree.days);
    // rfind from position 0 tests for a prefix, so "$: " accepts any message that starts with it.
    if (expected == "accepted")
        EXPECT_EQ(byText.error, "");
    else if (expected == "$: ")
        EXPECT_EQ(byText.error.rfind("$: ", 0), 0u) << byText.error;
    else
        EXPECT_EQ(byText.error, expected);
}

// The text of one day: validDay(n) with `members` spliced in after its first brace, so that they
// come first and, where they repeat a member, are replaced by the later one.
std::string dayText(std::int64_t n, const std::string& members = {})
{
    // Inserting at index 1 places the members directly after `{`. The template's own members
    // follow, so a repeated member such as "day": "x" is overridden by the valid value.
    std::string text = validDay(n).dump();
    if (!members.empty())
        text.insert(1, members + ",");
    return text;
}

// A day whose text ends with `members`: where they repeat one, they replace it.
std::string dayEndingWith(std::int64_t n, const std::string& members)
{
    std::string text = validDay(n).dump();
    // Inserting before the final `}` puts the members last, so they replace the template's values.
    text.insert(text.size() - 1, "," + members);
    return text;
}

std::string course(const std::vector<std::string>& days)
{
    std::string text = "[";
    for (const std::string& day : days)
        text += (text.size() > 1 ? "," : "") + day;
    return text + "]";
}

std::string nested(int depth)
{
    // depth opening brackets followed by as many closing ones; for example, nested(2) is "[[]]".
    return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']');
}

} // namespace

TEST(CourseTextTest, ReadsTheShippedAndTheFixtureCoursesAsTheTreeDoes)
{
    std::ifstream in(QP_COURSE_FILE, std::ios::binary);
    std::stringstream shipped;
    shipped << in.rdbuf();
    // A missing file would read as empty, so the size guard turns that into a failure rather than
    // a pass.
    ASSERT_GT(shipped.str().size(), 1000u);
    expectBothReaders(shipped.str(), "accepted", "shipped course");
    expectBothReaders(readFixture("course-small.json"), "accepted", "fixture");
    EXPECT_EQ(parseCourseText(readFixture("course-small.json")).at(2).topics, (std::vector<std::string>{"mocks", "7"}));

    Json doc = Json::array({validDay(3), validDay(1), validDay(2)});
    doc[1]["title"] = "with \"quotes\", [brackets] and {braces}";
    // Pretty-printed text, with quotes, brackets and braces inside a string, must give the same
    // days as the tree.
    EXPECT_TRUE(parseCourseText(doc.dump(2)) == parseCourse(doc));
}

TEST(CourseTextTest, AcceptsAndRefusesWhatTheTreeDoes)
{
    // A complete valid day, placed beside broken ones in the cases.
    const std::string good = dayText(1);
    struct Case {
        std::string label;
        std::string text;
        std::string expected;
    };
    // The days array counts as level 1 and a day object as level 2, so nested(510) inside a day
    // reaches 512 and is accepted, while nested(511) reaches 513 and is refused.
    // -9223372036854775809 lies below the range but is read as a double that rounds to the lowest
    // 64-bit value, so it is accepted; 9223372036854775808 is one past the top and is refused.
    // Checks follow the reader's order, so "day" fails before "title" even when written after it.
    const Case cases[] = {
        // the document around the days
        {"empty array", "[]", "accepted"},
        {"white space and byte-order mark", "\xEF\xBB\xBF \r\n\t[ " + good + " ,\n" + dayText(2) + " ]\n", "accepted"},
        {"not an array", R"({"day": 1})", "days: expected an array"},
        {"a day that is no object", course({good, "[1]"}), "days[1]: expected an object"},
        {"a day that is null", course({good, "null"}), "days[1]: expected an object"},
        {"empty text", "", "$: "},
        {"only a byte-order mark", "\xEF\xBB\xBF", "$: "},
        {"half a byte-order mark", "\xEF\xBB[]", "$: "},
        {"unclosed", "[" + good, "$: "},
        {"trailing comma", "[" + good + ",]", "$: "},
        {"text after the array", course({good}) + "]", "$: "},
        {"invalid UTF-8 after the array", course({good}) + " \xFF", "$: "},
        {"a comment", "[] // none", "$: "},
        {"a NUL byte ends the text", course({good}) + " \0"s + "{{ not JSON", "accepted"},
        {"text after a NUL byte is still UTF-8", course({good}) + "\0"s + "\xFF", "$: "},
        {"text after a NUL byte still nests at most 512 deep", course({good}) + "\0"s + nested(513), "$: "},
        {"a NUL byte before the array", "\0[]"s, "$: "},
        {"a NUL byte in a text", course({dayEndingWith(1, "\"title\": \"a\0b\""s)}), "$: "},

        // repeated, unknown and escaped members
        {"a repeated member takes its last value", course({dayText(1, R"("day": "x", "title": 5)")}), "accepted"},
        {"a repeated list of records replaces a broken one", course({dayText(1, R"("lesson": [{"p": 1}])")}),
         "accepted"},
        {"a repeated member set to null", course({dayEndingWith(1, R"("lesson": null)")}), "days[0].lesson: missing"},
        {"a repeated member set to the wrong kind", course({dayEndingWith(1, R"("exercise": [])")}),
         "days[0].exercise: expected an object"},
        {"unknown members of any kind", course({dayText(1, R"("x": {"a": [1, -2.5e3, {"b": null}], "c": true})")}),
         "accepted"},
        {"escaped member names", course({dayEndingWith(1, R"("d\u0061y": 7, "\u0074itle": "t\/")")}), "accepted"},
        {"a member name that only looks like one", course({dayText(1, R"("Day": "x", "day ": [])")}), "accepted"},

        // texts and their escapes
        {"escapes", course({dayEndingWith(1, R"("title": "q\"b\\s\/ \b\f\n\r\t \u00e9 \u20AC \ud83d\ude00 \u0000")")}),
         "accepted"},
        {"multi-byte text", course({dayEndingWith(1, "\"title\": \"\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\"")}), "accepted"},
        {"a lone high surrogate", course({dayEndingWith(1, R"("title": "\ud83d")")}), "$: "},
        {"a high surrogate before another escape", course({dayEndingWith(1, R"("title": "\ud83d\u0041")")}), "$: "},
        {"a lone low surrogate", course({dayEndingWith(1, R"("title": "\ude00")")}), "$: "},
        {"a short escape", course({dayEndingWith(1, R"("title": "\u00e")")}), "$: "},
        {"an unknown escape", course({dayEndingWith(1, R"("title": "\x41")")}), "$: "},
        {"a raw line break in a text", course({dayEndingWith(1, "\"title\": \"a\nb\"")}), "$: "},
        {"invalid UTF-8 in a text", course({dayEndingWith(1, "\"title\": \"\xC3\x28\"")}), "$: "},
        {"an overlong form", course({dayEndingWith(1, "\"title\": \"\xC0\xAF\"")}), "$: "},
        {"an encoded surrogate", course({dayEndingWith(1, "\"title\": \"\xED\xA0\x80\"")}), "$: "},
        {"invalid UTF-8 in an unknown member", course({dayText(1, "\"x\": \"\xF5\x80\x80\x80\"")}), "$: "},

        // numbers
        {"numbers cut towards zero", course({dayEndingWith(1, R"("day": -2.9, "minutes": 1e3)")}), "accepted"},
        {"the largest day", course({dayEndingWith(1, R"("day": 9223372036854775807)")}), "accepted"},
        {"a day past the range", course({dayEndingWith(1, R"("day": 9223372036854775808)")}),
         "days[0].day: number out of the 64-bit range"},
        {"a negative day read as a double", course({dayEndingWith(1, R"("day": -9223372036854775809)")}), "accepted"},
        {"a double past the range", course({dayEndingWith(1, R"("minutes": 1e19)")}),
         "days[0].minutes: number out of the 64-bit range"},
        {"a number that underflows", course({dayEndingWith(1, R"("day": 1e-400, "x": -4e-320)")}), "accepted"},
        {"a number past the double's range", course({dayText(1, R"("x": 1e400)")}), "$: "},
        {"digits past the double's range", course({dayText(1, "\"x\": " + std::string(400, '9'))}), "$: "},
        {"a leading zero", course({dayEndingWith(1, R"("day": 01)")}), "$: "},
        {"a bare minus", course({dayEndingWith(1, R"("day": -)")}), "$: "},
        {"a fraction without digits", course({dayEndingWith(1, R"("day": 1.)")}), "$: "},
        {"an exponent without digits", course({dayEndingWith(1, R"("day": 1e+)")}), "$: "},
        {"a plus sign", course({dayEndingWith(1, R"("day": +1)")}), "$: "},

        // lists of texts take any element, in its text form
        {"list elements of every kind",
         course({dayEndingWith(1, R"("topics": ["a", 7, -0, -3, 18446744073709551615, 18446744073709551616, 1.50,
                                                 2E2, true, null, [1, [ ]], {"b": 1, "a": "\u00e9", "b": 2}])")}),
         "accepted"},
        {"a list that is a text", course({dayEndingWith(1, R"("topics": "a")")}), "days[0].topics: expected an array"},

        // the order of the checks: the reader's order, not the text's; the first failing day
        {"a later member checked first", course({dayEndingWith(1, R"("title": 5, "day": "x")")}),
         "days[0].day: expected a number"},
        {"a record's check before the next member's", course({dayEndingWith(1, R"("quiz": [{"q": 1}], "lesson": [5])")}),
         "days[0].lesson[0]: expected an object"},
        {"the first failing element", course({dayEndingWith(1, R"("quiz": [{"q": "a", "options": [], "answer": 0}, {"q": 2}, 3])")}),
         "days[0].quiz[1].q: expected a text"},
        {"the first failing day", course({good, dayEndingWith(2, R"("level": 1)"), dayEndingWith(3, R"("day": null)")}),
         "days[1].level: expected a text"},
        {"a nested record's path", course({good, dayEndingWith(2, R"("quiz": [{"q": "a", "options": [], "answer": "1"}])")}),
         "days[1].quiz[0].answer: expected a number"},
        {"a missing required text", course({dayEndingWith(1, R"("practice": {"tasks": [{"title": "t", "scenario": "s"}]})")}),
         "days[0].practice.tasks[0].solution: missing"},
        {"practice that is no object", course({dayEndingWith(1, R"("practice": 3)")}), "days[0].practice: expected an object"},
        {"practice that is null", course({dayEndingWith(1, R"("practice": null)")}), "accepted"},
        {"an optional text of the wrong kind", course({dayEndingWith(1, R"("lesson": [{"h": "h", "code": false}])")}),
         "days[0].lesson[0].code: expected a text"},
        {"a text fallback of the wrong kind", course({dayEndingWith(1, R"("exercise": {"task": "t", "solution": []})")}),
         "days[0].exercise.solution: expected a text"},
        {"a broken day before text that is no JSON", course({dayEndingWith(1, R"("day": "x")"), "{"}), "$: "},
        {"a broken day before invalid UTF-8", course({dayEndingWith(1, R"("day": "x")")}) + "\xFF", "$: "},

        // nesting: the array of days counts as the first level
        {"nesting 512 deep", course({dayText(1, "\"x\": " + nested(510))}), "accepted"},
        {"nesting 513 deep", course({dayText(1, "\"x\": " + nested(511))}), "$: "},
        {"nesting 513 deep in a list of texts", course({dayEndingWith(1, "\"topics\": " + nested(511))}), "$: "},
    };
    // Text after a NUL byte is not read as days, but it must still be valid UTF-8 and nest at most
    // 512 deep.
    for (const Case& c : cases)
        expectBothReaders(c.text, c.expected, c.label);
}

} // namespace quorvel
