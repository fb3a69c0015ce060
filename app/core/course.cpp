/*
 * Turns a course document in JSON into a list of Day records, each holding lesson sections,
 * quizzes, an exercise and optional practice fill-ins and tasks. Every reader takes a Fields view
 * of one object and pulls its keys through text, texts, number, record and records, which carry
 * the key path for reporting. The fromJson entry points run one reader on a standalone value.
 * parseCourse checks that the top level is an array, reads each element as a Day and sorts the
 * result by day number.
 */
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
    // Of the day's scalar keys only minutes has a fallback, 45; day, level and title are read
    // without one.
    day.minutes = f.number("minutes", 45);
    day.topics = f.texts("topics", Presence::Optional);
    day.lesson = f.records("lesson", Presence::Required, &readSection);
    day.quiz = f.records("quiz", Presence::Required, &readQuiz);
    day.exercise = f.record("exercise", &readExercise);
    // practice is optional as a whole; when it is absent, fill and tasks keep whatever a
    // default-constructed Day holds.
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
    // An empty KeyPath makes this value the root, so reported paths begin at its own keys.
    return read(Fields(j, KeyPath()));
}

} // namespace

Section Section::fromJson(const Json& j) { return readRoot(j, &readSection); }
Quiz Quiz::fromJson(const Json& j) { return readRoot(j, &readQuiz); }
Fill Fill::fromJson(const Json& j) { return readRoot(j, &readFill); }
Exercise Exercise::fromJson(const Json& j) { return readRoot(j, &readExercise); }
Task Task::fromJson(const Json& j) { return readRoot(j, &readTask); }
Day Day::fromJson(const Json& j) { return readRoot(j, &readDay); }

std::vector<Day> parseCourse(const Json& doc)
{
    const KeyPath path("days");
    // The path is "days" because the root array stands for the days list.
    if (!doc.is_array())
        path.reject("expected an array");
    std::vector<Day> days = detail::readRecords(doc, path, &readDay);
    // A stable sort keeps document order among equal day numbers: days numbered 3, 1, 3 come out
    // as 1, 3, 3, with the two 3s in their original order.
    std::ranges::stable_sort(days, {}, &Day::day);
    return days;
}

} // namespace quorvel
