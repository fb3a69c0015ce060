#include "core/course.h"

#include "core/fields.h"

#include <algorithm>

namespace quorvel {

using detail::Fields;
using detail::KeyPath;
using detail::Presence;

namespace {

// Each reader takes its keys in the order of the format's table for that record, so that the
// first violation in that order is the one reported.

Section readSection(const Fields& f)
{
    Section section;
    section.h = f.text("h");
    section.p = f.text("p", "");
    section.code = f.optionalText("code");
    return section;
}

Quiz readQuiz(const Fields& f)
{
    Quiz quiz;
    quiz.q = f.text("q");
    quiz.options = f.texts("options", Presence::Required);
    quiz.answer = f.number("answer");
    quiz.why = f.text("why", "");
    return quiz;
}

Fill readFill(const Fields& f)
{
    Fill fill;
    fill.prompt = f.text("prompt");
    fill.code = f.text("code");
    fill.answers = f.texts("answers", Presence::Required);
    fill.why = f.text("why", "");
    return fill;
}

Exercise readExercise(const Fields& f)
{
    Exercise exercise;
    exercise.task = f.text("task");
    exercise.steps = f.texts("steps", Presence::Optional);
    exercise.solution = f.text("solution", "");
    exercise.checks = f.texts("checks", Presence::Optional);
    exercise.rules = f.texts("rules", Presence::Optional);
    return exercise;
}

Task readTask(const Fields& f)
{
    Task task;
    task.title = f.text("title");
    task.scenario = f.text("scenario");
    task.steps = f.texts("steps", Presence::Optional);
    task.hints = f.texts("hints", Presence::Optional);
    task.checks = f.texts("checks", Presence::Optional);
    task.solution = f.text("solution");
    task.rules = f.texts("rules", Presence::Optional);
    return task;
}

Day readDay(const Fields& f)
{
    Day day;
    day.day = f.number("day");
    day.level = f.text("level");
    day.title = f.text("title");
    day.minutes = f.number("minutes", 45);
    day.topics = f.texts("topics", Presence::Optional);
    day.lesson = f.records("lesson", Presence::Required, &readSection);
    day.quiz = f.records("quiz", Presence::Required, &readQuiz);
    day.exercise = f.record("exercise", &readExercise);
    if (const auto practice = f.object("practice")) {
        day.fill = practice->records("fill", Presence::Optional, &readFill);
        day.tasks = practice->records("tasks", Presence::Optional, &readTask);
    }
    return day;
}

// A record read from a value that is a document of its own.
template <typename T>
T readRoot(const Json& j, detail::RecordReader<T> read)
{
    return read(Fields(j, KeyPath()));
}

} // namespace

Section Section::fromJson(const Json& j) { return readRoot(j, &readSection); }
Quiz Quiz::fromJson(const Json& j) { return readRoot(j, &readQuiz); }
Fill Fill::fromJson(const Json& j) { return readRoot(j, &readFill); }
Exercise Exercise::fromJson(const Json& j) { return readRoot(j, &readExercise); }
Task Task::fromJson(const Json& j) { return readRoot(j, &readTask); }
Day Day::fromJson(const Json& j) { return readRoot(j, &readDay); }

namespace {

bool isJsonSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Splits the text of a JSON array into the texts of its elements without decoding them, so
// that each element can be parsed on its own and the whole document never sits in memory as
// one tree. Only the array's own brackets and commas are checked here; each element's text
// is checked when it is parsed.
class ArrayScanner {
public:
    explicit ArrayScanner(std::string_view text) : text_(text)
    {
        skipSpace();
        if (pos_ >= text_.size() || text_[pos_] != '[')
            throw FormatError("$: expected an array of days");
        ++pos_;
        skipSpace();
        if (pos_ < text_.size() && text_[pos_] == ']') {
            ++pos_;
            finished_ = true;
            expectEnd();
        }
    }

    // The next element's text, or nothing after the last one.
    std::optional<std::string_view> next()
    {
        if (finished_)
            return std::nullopt;
        skipSpace();
        const std::size_t start = pos_;
        int depth = 0;
        bool inString = false;
        for (; pos_ < text_.size(); ++pos_) {
            const char c = text_[pos_];
            if (inString) {
                if (c == '\\')
                    ++pos_;
                else if (c == '"')
                    inString = false;
                continue;
            }
            if (c == '"') {
                inString = true;
            } else if (c == '[' || c == '{') {
                ++depth;
            } else if (c == ']' || c == '}') {
                if (depth == 0)
                    break;
                --depth;
            } else if (c == ',' && depth == 0) {
                break;
            }
        }
        if (pos_ >= text_.size())
            throw FormatError("$: the array of days is not closed");
        std::string_view element = text_.substr(start, pos_ - start);
        while (!element.empty() && isJsonSpace(element.back()))
            element.remove_suffix(1);
        if (text_[pos_] == ',') {
            ++pos_;
        } else if (text_[pos_] == ']') {
            ++pos_;
            finished_ = true;
            expectEnd();
        } else {
            throw FormatError("$: unexpected '" + std::string(1, text_[pos_]) + "' in the array of days");
        }
        return element;
    }

private:
    void skipSpace()
    {
        while (pos_ < text_.size() && isJsonSpace(text_[pos_]))
            ++pos_;
    }
    void expectEnd()
    {
        skipSpace();
        if (pos_ != text_.size())
            throw FormatError("$: unexpected text after the array of days");
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    bool finished_ = false;
};

} // namespace

std::vector<Day> parseCourseText(std::string_view text)
{
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") // a byte-order mark, as the JSON parser allows
        text.remove_prefix(3);
    // Each element's text is checked for UTF-8 when it is parsed; between elements stand only
    // white space, commas and brackets, which the scanner checks.
    const KeyPath path("days");
    std::vector<Day> days;
    ArrayScanner scanner(text);
    while (const auto element = scanner.next()) {
        const KeyPath where = path.element(days.size());
        Json value;
        try {
            value = parseJsonText(*element);
        } catch (const FormatError& e) {
            where.reject(std::string(e.what()).substr(3)); // "$: why" becomes "days[i]: why"
        }
        days.push_back(readDay(Fields(value, where)));
    }
    std::ranges::stable_sort(days, {}, &Day::day);
    return days;
}

std::vector<Day> parseCourse(const Json& doc)
{
    const KeyPath path("days");
    if (!doc.is_array())
        path.reject("expected an array");
    std::vector<Day> days = detail::readRecords(doc, path, &readDay);
    std::ranges::stable_sort(days, {}, &Day::day);
    return days;
}

} // namespace quorvel
