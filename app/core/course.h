#pragma once
// The course: immutable records built from the course document, and the fill-in check.
#include "core/json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

struct Section {
    std::string h;
    std::string p;                    // empty: no paragraph
    std::optional<std::string> code;  // absent: no code block

    static Section fromJson(const Json& j);
    bool operator==(const Section&) const = default;
};

struct Quiz {
    std::string q;
    std::string why;
    std::vector<std::string> options;
    std::int64_t answer = 0;

    static Quiz fromJson(const Json& j);
    bool operator==(const Quiz&) const = default;
};

struct Fill {
    std::string prompt;
    std::string code;
    std::string why;
    std::vector<std::string> answers;

    static Fill fromJson(const Json& j);
    bool operator==(const Fill&) const = default;

    // True when the typed text's normal form is not empty and equals the normal form of one
    // of the accepted answers: the same code, token for token.
    bool check(std::string_view typed) const;
};

struct Exercise {
    std::string task;
    std::string solution;
    std::vector<std::string> steps;
    std::vector<std::string> checks;  // the mini project's checklist
    std::vector<std::string> rules;   // machine rules for checklist items: "<item>: <rule>"

    static Exercise fromJson(const Json& j);
    bool operator==(const Exercise&) const = default;
};

struct Task {
    std::string title;
    std::string scenario;
    std::string solution;
    std::vector<std::string> steps;
    std::vector<std::string> hints;
    std::vector<std::string> checks;
    std::vector<std::string> rules;  // machine rules for checklist items: "<item>: <rule>"

    static Task fromJson(const Json& j);
    bool operator==(const Task&) const = default;
};

struct Day {
    std::int64_t day = 0;
    std::int64_t minutes = 45;
    std::string level;
    std::string title;
    std::vector<std::string> topics;
    std::vector<Section> lesson;
    std::vector<Quiz> quiz;
    Exercise exercise;
    std::vector<Fill> fill;
    std::vector<Task> tasks;

    static Day fromJson(const Json& j);
    bool operator==(const Day&) const = default;
};

// The days of a course document (a JSON array), sorted by day number.
// Throws FormatError at the first violation.
std::vector<Day> parseCourse(const Json& doc);

// The same from the document's text (UTF-8), read straight into the records without a JSON tree:
// it accepts what parseCourse(parseJsonText(text)) accepts, gives the same days, and refuses the
// rest with the same FormatError.
std::vector<Day> parseCourseText(std::string_view text);

// Normal form of a typed or accepted fill-in answer, as code: its tokens (from the TypeScript
// lexer) without comments and trailing semicolons, each string literal in one spelling whatever
// its quotes (a template without substitutions included), numeric literals and constant
// expressions of them as their value, joined with a space only where two tokens would run
// together. Letter case is kept. Invalid UTF-8 bytes read as U+FFFD.
std::string norm(std::string_view text);

} // namespace quorvel
