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
    std::string at;
    std::optional<Json> value;
};

Json changed(Json day, const Change& change)
{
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
    EXPECT_EQ(rejection([&] { parseCourse(Json::array({day})); }), "days[0].level: expected a text");

    Json task = Json::parse(R"({"title": "t", "scenario": "s", "checks": 1})");
    EXPECT_EQ(rejection([&] { Task::fromJson(task); }), "checks: expected an array");
}

TEST(CourseTest, RejectsDocumentsThatAreNotListsOfObjects)
{
    EXPECT_EQ(rejection([] { parseCourse(Json::object()); }), "days: expected an array");
    EXPECT_EQ(rejection([] { parseCourse(Json::array({validDay(1), nullptr})); }), "days[1]: expected an object");
    EXPECT_EQ(rejection([] { parseCourse(Json::array({validDay(1), 3})); }), "days[1]: expected an object");
    EXPECT_TRUE(parseCourse(Json::array()).empty());
}

TEST(CourseTest, RecordsReadOnTheirOwnReportPathsFromTheirRoot)
{
    EXPECT_EQ(rejection([] { Quiz::fromJson(Json::array()); }), "$: expected an object");
    EXPECT_EQ(rejection([] { Quiz::fromJson({{"q", "Q"}, {"options", {"a"}}, {"answer", "0"}}); }),
              "answer: expected a number");
    EXPECT_EQ(rejection([] { Section::fromJson(Json::object()); }), "h: missing");
    EXPECT_EQ(rejection([] { Fill::fromJson({{"prompt", "p"}, {"code", "c"}, {"answers", {{"a", 1}}}}); }),
              "answers: expected an array");

    const Exercise exercise = Exercise::fromJson({{"task", "t"}, {"steps", {1, "b"}}});
    EXPECT_EQ(exercise.steps, (std::vector<std::string>{"1", "b"}));
    EXPECT_EQ(Day::fromJson(validDay(9)).day, 9);
}

} // namespace
namespace {

// The fields the screens read, as one comparable text, so two parses can be compared whole.
std::string summary(const std::vector<Day>& days)
{
    std::string out;
    for (const Day& d : days) {
        out += std::to_string(d.day) + "|" + d.level + "|" + d.title + "|" + std::to_string(d.minutes) + "|"
            + std::to_string(d.topics.size()) + "|" + std::to_string(d.lesson.size()) + "|"
            + std::to_string(d.quiz.size()) + "|" + std::to_string(d.fill.size()) + "|" + std::to_string(d.tasks.size())
            + "|" + d.exercise.task + "\n";
    }
    return out;
}

} // namespace

TEST(CourseTextTest, GivesWhatTheTreeParserGives)
{
    for (const char* name : {"course-small.json"}) {
        const std::string text = readFixture(name);
        EXPECT_EQ(summary(parseCourseText(text)), summary(parseCourse(parseJsonText(text)))) << name;
    }
    Json doc = Json::array({validDay(3), validDay(1), validDay(2)});
    doc[1]["title"] = "with \"quotes\", [brackets] and {braces}";
    EXPECT_EQ(summary(parseCourseText(doc.dump(2))), summary(parseCourse(doc)));
    EXPECT_EQ(summary(parseCourseText(" \n" + doc.dump() + "\r\n")), summary(parseCourse(doc)));
    EXPECT_TRUE(parseCourseText("[]").empty());
    EXPECT_TRUE(parseCourseText(" [ ] ").empty());
}

TEST(CourseTextTest, RejectsWithTheKeyPathOfTheFailingDay)
{
    const std::string good = validDay(1).dump();
    struct Case {
        std::string text;
        std::string message;  // the start of the error message
    };
    const Case cases[] = {
        {"", "$: expected an array of days"},
        {"{}", "$: expected an array of days"},
        {"[" + good, "$: the array of days is not closed"},
        {"[" + good + "]x", "$: unexpected text after the array of days"},
        {"[" + good + "," + good + "]]", "$: unexpected text after the array of days"},
        {"[" + good + ",]", "days[1]: "},
        {"[" + good + ",," + good + "]", "days[1]: "},
        {"[" + good + ",7]", "days[1]: expected an object"},
        {"[" + good + ",null]", "days[1]: expected an object"},
        {"[" + good + ",{\"day\":1]", "$: the array of days is not closed"},
        {"[" + good + ",{\"day\":\"x]\"}]", "days[1].day: expected a number"},
        {"[\"\xff\"]", "days[0]: the text is not valid UTF-8"},
    };
    for (const Case& c : cases) {
        try {
            parseCourseText(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const FormatError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << c.text << "\n gave: " << e.what();
        }
    }
}

} // namespace quorvel

