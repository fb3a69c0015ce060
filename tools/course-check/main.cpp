// course-check FILE: reads a course document the way the program does, then checks the
// invariants the program relies on but does not check itself. Prints one line per finding,
// "error: <key path>: <message>" or "warning: <key path>: <message>", and exits with 1 when
// there are errors, 0 otherwise (2 for a wrong command line).
//
// It also prints the balance of the quizzes, as "balance:" lines: in how many questions the
// right option is the uniquely longest one, and how many right answers stand at each option
// position. Either figure above a third of the questions is an error, because a learner could
// then score by picking the longest option, or a favourite position, without reading.
#include "core/course.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using quorvel::Day;

class Report {
public:
    void error(const std::string& path, const std::string& message) { line("error", path, message, errors_); }
    void warning(const std::string& path, const std::string& message) { line("warning", path, message, warnings_); }
    int errors() const { return errors_; }
    int warnings() const { return warnings_; }

private:
    static void line(const char* kind, const std::string& path, const std::string& message, int& count)
    {
        std::cout << kind << ": " << path << ": " << message << '\n';
        ++count;
    }

    int errors_ = 0;
    int warnings_ = 0;
};

std::string indexed(const std::string& path, std::size_t index)
{
    return path + '[' + std::to_string(index) + ']';
}

bool isBlank(const std::string& text)
{
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

std::optional<std::string> readFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Day numbers must be unique and consecutive. `days` is in document order.
void checkDayNumbers(const std::vector<Day>& days, Report& report)
{
    if (days.empty()) {
        report.error("days", "the course has no days");
        return;
    }
    std::map<std::int64_t, std::size_t> firstIndex;
    for (std::size_t i = 0; i < days.size(); ++i) {
        const auto [at, isNew] = firstIndex.try_emplace(days[i].day, i);
        if (!isNew)
            report.error(indexed("days", i) + ".day", "day " + std::to_string(days[i].day) + " repeats "
                             + indexed("days", at->second) + ".day");
    }
    for (auto lower = firstIndex.begin(), higher = std::next(lower); higher != firstIndex.end(); ++lower, ++higher) {
        if (higher->first != lower->first + 1)
            report.error(indexed("days", higher->second) + ".day",
                         "no day between " + std::to_string(lower->first) + " and " + std::to_string(higher->first)
                             + ": day numbers must be consecutive");
    }
}

void checkLessonAndQuiz(const Day& day, const std::string& path, Report& report)
{
    if (isBlank(day.title))
        report.warning(path + ".title", "empty title");
    for (std::size_t i = 0; i < day.lesson.size(); ++i) {
        if (isBlank(day.lesson[i].h))
            report.warning(indexed(path + ".lesson", i) + ".h", "empty heading");
    }
    for (std::size_t i = 0; i < day.quiz.size(); ++i) {
        const quorvel::Quiz& quiz = day.quiz[i];
        const auto count = static_cast<std::int64_t>(quiz.options.size());
        if (quiz.answer < 0 || quiz.answer >= count)
            report.error(indexed(path + ".quiz", i) + ".answer", std::to_string(quiz.answer)
                             + " is not an index of its " + std::to_string(count) + " options");
    }
}

// Length as a reader sees it: UTF-8 continuation bytes do not count.
std::size_t visibleLength(const std::string& text)
{
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// Over the quizzes of all days: how often the right option is the uniquely longest, and how
// many right answers each position holds. Questions with an invalid answer are left out.
void checkQuizBalance(const std::vector<Day>& days, Report& report)
{
    std::size_t questions = 0;
    std::size_t longest = 0;
    std::vector<std::size_t> byPosition;
    for (const Day& day : days) {
        for (const quorvel::Quiz& quiz : day.quiz) {
            const auto count = static_cast<std::int64_t>(quiz.options.size());
            if (quiz.answer < 0 || quiz.answer >= count)
                continue;
            const auto right = static_cast<std::size_t>(quiz.answer);
            ++questions;
            if (byPosition.size() < quiz.options.size())
                byPosition.resize(quiz.options.size());
            ++byPosition[right];
            const std::size_t rightLength = visibleLength(quiz.options[right]);
            bool uniquelyLongest = true;
            for (std::size_t o = 0; o < quiz.options.size(); ++o) {
                if (o != right && visibleLength(quiz.options[o]) >= rightLength)
                    uniquelyLongest = false;
            }
            if (uniquelyLongest && quiz.options.size() > 1)
                ++longest;
        }
    }
    if (questions == 0)
        return;
    const std::string of = " of " + std::to_string(questions) + " questions";
    std::cout << "balance: the right option is the uniquely longest in " << longest << of << '\n';
    std::cout << "balance: right answers by position:";
    for (std::size_t p = 0; p < byPosition.size(); ++p)
        std::cout << ' ' << p << '=' << byPosition[p];
    std::cout << '\n';
    // At most a third: 3 * count <= questions.
    if (3 * longest > questions)
        report.error("quiz", "the right option is the uniquely longest in " + std::to_string(longest) + of
                                 + ", more than a third");
    for (std::size_t p = 0; p < byPosition.size(); ++p) {
        if (3 * byPosition[p] > questions)
            report.error("quiz", "position " + std::to_string(p) + " holds the right answer in "
                                     + std::to_string(byPosition[p]) + of + ", more than a third");
    }
}

void checkPractice(const Day& day, const std::string& path, Report& report)
{
    for (std::size_t i = 0; i < day.fill.size(); ++i) {
        const quorvel::Fill& fill = day.fill[i];
        const std::string fillPath = indexed(path + ".practice.fill", i);
        if (fill.code.find("____") == std::string::npos)
            report.warning(fillPath + ".code", "no gap marker ____ in the code");
        if (fill.answers.empty())
            report.error(fillPath + ".answers", "no accepted answer");
        for (std::size_t a = 0; a < fill.answers.size(); ++a) {
            if (!fill.check(fill.answers[a]))
                report.error(indexed(fillPath + ".answers", a),
                             "the answer does not pass its own check (its normal form is empty)");
        }
    }
    for (std::size_t i = 0; i < day.tasks.size(); ++i) {
        const std::string taskPath = indexed(path + ".practice.tasks", i);
        if (isBlank(day.tasks[i].title))
            report.warning(taskPath + ".title", "empty title");
        if (day.tasks[i].checks.empty())
            report.warning(taskPath + ".checks", "the task has no checks");
    }
}

void checkCourse(const std::string& text, Report& report)
{
    // The program's own reader: what it rejects, the program rejects.
    const std::vector<Day> days = quorvel::parseCourseText(text);
    checkDayNumbers(days, report);
    for (std::size_t i = 0; i < days.size(); ++i) {
        checkLessonAndQuiz(days[i], indexed("days", i), report);
        checkPractice(days[i], indexed("days", i), report);
    }
    checkQuizBalance(days, report);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: course-check FILE\n";
        return 2;
    }
    Report report;
    if (const auto text = readFile(argv[1])) {
        try {
            checkCourse(*text, report);
        } catch (const quorvel::FormatError& e) {
            // The message starts with the key path of the rejected value.
            std::cout << "error: " << e.what() << '\n';
            return 1;
        }
    } else {
        report.error(argv[1], "cannot read the file");
    }
    std::cerr << argv[1] << ": " << report.errors() << " error(s), " << report.warnings() << " warning(s)\n";
    return report.errors() > 0 ? 1 : 0;
}
