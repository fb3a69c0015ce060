// course-check FILE: reads a course document the way the program does, then checks the
// invariants the program relies on but does not check itself. Prints one line per finding,
// "error: <key path>: <message>" or "warning: <key path>: <message>", and exits with 1 when
// there are errors, 0 otherwise (2 for a wrong command line).
//
// It also prints the balance of the quizzes, as "balance:" lines: in how many questions the
// right option is the uniquely longest one, and how many right answers stand at each option
// position. Either figure above a third of the questions is an error, because a learner could
// then score by picking the longest option, or a favourite position, without reading.
//
// The same cues are checked per level (a learner takes the levels one after the other): at
// most a third of a level's questions have the uniquely longest right option, each position
// holds between 15% and 35% of its right answers, and so does each rank of the right option by
// length (longest, second longest, ...; shares from 20 questions in a level on), no two of its
// days share a pattern of right-answer positions, and at most a fifth of its days put their
// first four answers at four different positions. No right option may be 1.5 times as long as
// every other one.
//
// When a practice apps model lies beside the course (practice-apps.json in the same folder, or
// the file given with --apps), every page, name, label, test id, text, API route and field the
// code texts use must be in it or in its list of exceptions; each one that is not is an error.
//
// course-check --description MODEL DESCRIPTION compares the model with its prose description
// and reports each name that one of them has and the other lacks.
#include "appcheck.h"

#include "core/course.h"
#include "core/inlinecode.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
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

// Length as a reader sees it: UTF-8 continuation bytes and the backticks of inline code do not count.
std::size_t visibleLength(const std::string& marked)
{
    const std::string text = quorvel::inlinecode::spoken(marked);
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

// The right option's visible length against the longest other option, or nothing for a
// question with an invalid answer or a single option.
struct LengthCue {
    bool uniquelyLongest = false;
    bool farLongest = false; // at least 1.5 times as long as every other option
    std::size_t longerOptions = 0; // 0: the right option is (one of) the longest
};

std::optional<LengthCue> lengthCue(const quorvel::Quiz& quiz)
{
    const auto count = static_cast<std::int64_t>(quiz.options.size());
    if (quiz.answer < 0 || quiz.answer >= count || count < 2)
        return std::nullopt;
    const auto right = static_cast<std::size_t>(quiz.answer);
    const std::size_t rightLength = visibleLength(quiz.options[right]);
    std::size_t otherLongest = 0;
    std::size_t longer = 0;
    for (std::size_t o = 0; o < quiz.options.size(); ++o) {
        if (o == right)
            continue;
        const std::size_t length = visibleLength(quiz.options[o]);
        otherLongest = std::max(otherLongest, length);
        if (length > rightLength)
            ++longer;
    }
    // 2 * right >= 3 * other is "at least 1.5 times as long" without floating point.
    return LengthCue{rightLength > otherLongest, 2 * rightLength >= 3 * otherLongest, longer};
}

std::string positionsText(const std::vector<std::int64_t>& positions)
{
    std::string text;
    for (const std::int64_t p : positions)
        text += (text.empty() ? "" : ",") + std::to_string(p);
    return text;
}

constexpr std::size_t minSharedQuestions = 20;

// The quiz cues within each level; see the comment at the top of the file.
void checkQuizLevels(const std::vector<Day>& days, Report& report)
{
    std::vector<std::string> levels; // in the order they first appear
    for (const Day& day : days) {
        if (std::find(levels.begin(), levels.end(), day.level) == levels.end())
            levels.push_back(day.level);
    }
    for (const std::string& level : levels) {
        const std::string name = "level " + level;
        std::size_t questions = 0;
        std::size_t longest = 0;
        std::vector<std::size_t> byPosition;
        std::vector<std::size_t> byLongerOptions;
        std::map<std::vector<std::int64_t>, std::size_t> patterns; // -> first day index
        std::size_t levelDays = 0;
        std::size_t permutationDays = 0;
        for (std::size_t d = 0; d < days.size(); ++d) {
            const Day& day = days[d];
            if (day.level != level)
                continue;
            ++levelDays;
            std::vector<std::int64_t> pattern;
            for (std::size_t i = 0; i < day.quiz.size(); ++i) {
                const quorvel::Quiz& quiz = day.quiz[i];
                const std::optional<LengthCue> cue = lengthCue(quiz);
                if (!cue)
                    continue;
                ++questions;
                pattern.push_back(quiz.answer);
                const auto right = static_cast<std::size_t>(quiz.answer);
                if (byPosition.size() < quiz.options.size())
                    byPosition.resize(quiz.options.size());
                ++byPosition[right];
                if (byLongerOptions.size() < quiz.options.size())
                    byLongerOptions.resize(quiz.options.size());
                ++byLongerOptions[cue->longerOptions];
                if (cue->uniquelyLongest)
                    ++longest;
                if (cue->farLongest)
                    report.error(indexed(indexed("days", d) + ".quiz", i) + ".options",
                                 "the right option is at least 1.5 times as long as every other one");
            }
            if (pattern.size() >= 4) {
                const std::set<std::int64_t> firstFour(pattern.begin(), pattern.begin() + 4);
                if (firstFour.size() == 4)
                    ++permutationDays;
            }
            if (pattern.size() < 2)
                continue;
            const auto [at, isNew] = patterns.try_emplace(pattern, d);
            if (!isNew)
                report.error(indexed("days", d) + ".quiz", "right answers at positions " + positionsText(pattern)
                                 + ", the same pattern as " + indexed("days", at->second) + ".quiz");
        }
        if (questions == 0)
            continue;
        const std::string of = " of " + std::to_string(questions) + " questions";
        std::cout << "balance: " << name << ": uniquely longest in " << longest << of << "; by position:";
        for (std::size_t p = 0; p < byPosition.size(); ++p)
            std::cout << ' ' << p << '=' << byPosition[p];
        std::cout << '\n';
        if (3 * longest > questions)
            report.error("quiz", name + ": the right option is the uniquely longest in " + std::to_string(longest)
                                     + of + ", more than a third");
        std::cout << "balance: " << name << ": right options with 0, 1, 2... longer ones:";
        for (std::size_t r = 0; r < byLongerOptions.size(); ++r)
            std::cout << ' ' << r << '=' << byLongerOptions[r];
        std::cout << '\n';
        // A share means little on a handful of questions (four positions cannot each hold 15%
        // of five answers), so a level is judged on shares from minSharedQuestions on.
        if (questions >= minSharedQuestions) {
            auto outside = [questions](std::size_t count) {
                return 100 * count < 15 * questions || 100 * count > 35 * questions;
            };
            for (std::size_t p = 0; p < byPosition.size(); ++p) {
                if (outside(byPosition[p]))
                    report.error("quiz", name + ": position " + std::to_string(p) + " holds the right answer in "
                                             + std::to_string(byPosition[p]) + of + ", outside 15% to 35%");
            }
            for (std::size_t r = 0; r < byLongerOptions.size(); ++r) {
                if (outside(byLongerOptions[r]))
                    report.error("quiz", name + ": the right option has " + std::to_string(r) + " longer option(s) in "
                                             + std::to_string(byLongerOptions[r]) + of + ", outside 15% to 35%");
            }
        }
        if (5 * permutationDays > levelDays)
            report.error("quiz", name + ": " + std::to_string(permutationDays) + " of " + std::to_string(levelDays)
                                     + " days put their first four answers at four different positions,"
                                       " more than a fifth");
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

// Words of running prose that never end a code mark; a mark ending in one has swallowed part of
// the sentence ("`npx quorvel show-report opens` the report").
bool isProseWord(std::string_view word)
{
    static const std::set<std::string_view> words = {
        "a", "after", "again", "also", "an", "and", "are", "as", "at", "be", "because", "been", "before", "but",
        "by", "can", "did", "do", "does", "each", "ends", "every", "exactly", "fails", "first", "followed",
        "for", "from", "gives", "had", "has", "have", "how", "if", "in", "installs", "instead", "is", "it",
        "keeps", "later", "like", "limits", "makes", "may", "might", "must", "now", "of", "on", "once", "only",
        "opens", "or", "passes", "picks", "prints", "rather", "reads", "reports", "runs", "selects", "should", "shows", "skips", "so", "starts",
        "still", "than", "that", "the", "then", "there", "this", "to", "turns", "until", "using", "was", "were",
        "what", "when", "where", "which", "while", "who", "will", "with", "would", "you", "your"};
    return words.count(word) > 0;
}

// Command-line options of the runner that take a value after a space.
bool takesValue(std::string_view flag)
{
    static const std::set<std::string_view> flags = {
        "--browser", "--config", "--grep", "--grep-invert", "--max-failures", "--output", "--project",
        "--repeat-each", "--reporter", "--retries", "--shard", "--tag", "--timeout", "--trace", "--workers"};
    return flags.count(flag) > 0;
}

// A word after an option that is its value rather than the sentence going on: a number, a tag, a
// fraction or a pattern (2, @smoke, 2/4, '*.ts'), or one of the names the options take.
bool looksLikeValue(std::string_view option, std::string_view word)
{
    static const std::set<std::string_view> names = {"chromium", "dot", "firefox", "html", "json", "junit", "line",
                                                       "list", "mobile", "setup", "signed-in", "signed-out",
                                                       "visual", "webkit"};
    if (option == "--trace")
        return word == "on" || word == "off" || word == "retain-on-failure" || word == "on-first-retry";
    return word.find_first_of("0123456789@/*'") != std::string_view::npos || names.count(word) > 0;
}

std::string_view lastWord(std::string_view text)
{
    const std::size_t end = text.find_last_not_of(' ');
    if (end == std::string_view::npos)
        return {};
    const std::size_t space = text.find_last_of(' ', end);
    const std::size_t begin = space == std::string_view::npos ? 0 : space + 1;
    return text.substr(begin, end + 1 - begin);
}

std::string_view firstWord(std::string_view text)
{
    const std::size_t end = text.find_first_of(" ,.;:)");
    return text.substr(0, end);
}

// Marks that cut code from prose in the wrong place: one that ends in a prose word, an option
// whose value was left outside ("`--workers` 1"), and a call whose leading await was
// left outside ("await `expect(…)`").
void checkCodeMarks(const std::string& text, const std::string& at, Report& report)
{
    const std::vector<quorvel::inlinecode::Span> spans = quorvel::inlinecode::parse(text);
    for (std::size_t i = 0; i < spans.size(); ++i) {
        if (!spans[i].code)
            continue;
        const std::string& code = spans[i].text;
        const std::string_view last = lastWord(code);
        const std::string quoted = "`" + code + "`";
        // "--trace on" ends in a word of prose that is the option's value here.
        const std::string_view head = std::string_view(code).substr(0, code.size() - last.size());
        if (last.size() < code.size() && isProseWord(last) && !takesValue(lastWord(head)))
            report.warning(at, quoted + " ends in the prose word \"" + std::string(last) + "\"");
        const std::string_view before = i > 0 ? std::string_view(spans[i - 1].text) : std::string_view();
        const std::string_view after = i + 1 < spans.size() ? std::string_view(spans[i + 1].text) : std::string_view();
        if (takesValue(last) && after.size() > 1 && after[0] == ' ') {
            const std::string_view value = firstWord(after.substr(1));
            if (!value.empty() && looksLikeValue(last, value))
                report.warning(at, quoted + " leaves its value \"" + std::string(value) + "\" outside the mark");
        }
        if (before.size() >= 6 && before.substr(before.size() - 6) == "await "
            && (before.size() == 6 || before[before.size() - 7] == ' ' || before[before.size() - 7] == '('))
            report.warning(at, quoted + " leaves its await outside the mark");
    }
}

// Running text marks inline code with backticks; one without a partner shows as a stray
// backtick and leaves the code unmarked.
void checkInlineCode(const Day& day, const std::string& path, Report& report)
{
    auto check = [&report](const std::string& text, const std::string& at) {
        if (!quorvel::inlinecode::balanced(text))
            report.warning(at, "unbalanced backtick: inline code is not closed");
        else
            checkCodeMarks(text, at, report);
    };
    auto checkAll = [&](const std::vector<std::string>& texts, const std::string& at) {
        for (std::size_t i = 0; i < texts.size(); ++i)
            check(texts[i], indexed(at, i));
    };
    check(day.title, path + ".title");
    checkAll(day.topics, path + ".topics");
    for (std::size_t i = 0; i < day.lesson.size(); ++i) {
        check(day.lesson[i].h, indexed(path + ".lesson", i) + ".h");
        check(day.lesson[i].p, indexed(path + ".lesson", i) + ".p");
    }
    for (std::size_t i = 0; i < day.quiz.size(); ++i) {
        const std::string at = indexed(path + ".quiz", i);
        check(day.quiz[i].q, at + ".q");
        checkAll(day.quiz[i].options, at + ".options");
        check(day.quiz[i].why, at + ".why");
    }
    check(day.exercise.task, path + ".exercise.task");
    checkAll(day.exercise.steps, path + ".exercise.steps");
    for (std::size_t i = 0; i < day.fill.size(); ++i) {
        const std::string at = indexed(path + ".practice.fill", i);
        check(day.fill[i].prompt, at + ".prompt");
        check(day.fill[i].why, at + ".why");
    }
    for (std::size_t i = 0; i < day.tasks.size(); ++i) {
        const std::string at = indexed(path + ".practice.tasks", i);
        check(day.tasks[i].title, at + ".title");
        check(day.tasks[i].scenario, at + ".scenario");
        checkAll(day.tasks[i].steps, at + ".steps");
        checkAll(day.tasks[i].hints, at + ".hints");
        checkAll(day.tasks[i].checks, at + ".checks");
    }
}

void checkApps(const std::vector<Day>& days, const std::string& modelPath, Report& report)
{
    const auto modelText = readFile(modelPath.c_str());
    if (!modelText) {
        report.error(modelPath, "cannot read the file");
        return;
    }
    try {
        const coursecheck::AppModel model(quorvel::parseJsonText(*modelText));
        std::size_t unknown = 0;
        std::size_t checked = 0;
        for (const coursecheck::Finding& f : coursecheck::checkAgainstApps(days, model, &checked)) {
            report.error(f.path, f.message);
            ++unknown;
        }
        for (const std::string& stale : model.unusedExceptions())
            report.warning(modelPath, "the exception " + stale + " matches nothing in the course");
        std::cout << "apps: " << unknown << " finding(s) in " << checked << " reference(s) against " << modelPath
                  << '\n';
    } catch (const quorvel::FormatError& e) {
        report.error(modelPath, e.what());
    }
}

void checkCourse(const std::string& text, Report& report, const std::string& modelPath)
{
    // The program's own reader: what it rejects, the program rejects.
    const std::vector<Day> days = quorvel::parseCourseText(text);
    checkDayNumbers(days, report);
    for (std::size_t i = 0; i < days.size(); ++i) {
        checkLessonAndQuiz(days[i], indexed("days", i), report);
        checkPractice(days[i], indexed("days", i), report);
        checkInlineCode(days[i], indexed("days", i), report);
    }
    checkQuizBalance(days, report);
    checkQuizLevels(days, report);
    if (!modelPath.empty())
        checkApps(days, modelPath, report);
}

int checkDescription(const char* modelPath, const char* descriptionPath)
{
    const auto model = readFile(modelPath);
    const auto description = readFile(descriptionPath);
    if (!model || !description) {
        std::cout << "error: " << (model ? descriptionPath : modelPath) << ": cannot read the file\n";
        return 1;
    }
    try {
        const auto drift = coursecheck::descriptionDrift(quorvel::parseJsonText(*model), *description);
        for (const std::string& line : drift)
            std::cout << "error: " << descriptionPath << ": " << line << '\n';
        std::cerr << descriptionPath << ": " << drift.size() << " difference(s) from " << modelPath << '\n';
        return drift.empty() ? 0 : 1;
    } catch (const quorvel::FormatError& e) {
        std::cout << "error: " << modelPath << ": " << e.what() << '\n';
        return 1;
    }
}

// practice-apps.json beside the course file, when there is one.
std::string siblingModel(const std::string& course)
{
    const auto slash = course.find_last_of('/');
    const std::string model = (slash == std::string::npos ? std::string() : course.substr(0, slash + 1))
                              + "practice-apps.json";
    return std::ifstream(model) ? model : std::string();
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "--description")
        return checkDescription(argv[2], argv[3]);
    std::string modelPath;
    if (args.size() == 3 && args[1] == "--apps")
        modelPath = args[2];
    else if (args.size() == 1)
        modelPath = siblingModel(args[0]);
    else {
        std::cerr << "usage: course-check FILE [--apps MODEL]\n       course-check --description MODEL DESCRIPTION\n";
        return 2;
    }
    Report report;
    if (const auto text = readFile(argv[1])) {
        try {
            checkCourse(*text, report, modelPath);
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
