#pragma once
// Checking a learner's test code offline: the draft is parsed, the general diagnostics (calls
// the runner doesn't have, promises left floating, focused tests, fixed pauses, ...) are worked
// out against the runner's declared API, and each checklist item that has rules is decided by
// them. Items without rules stay for the learner to judge.
//
// Positions: lines and columns are 1-based; a column counts Unicode code points from the start
// of its line (not bytes, not UTF-16 units). endLine/endColumn point just past the span.
#include "core/course.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::codecheck {

struct Diagnostic {
    int line = 1;
    int column = 1;
    int endLine = 1;
    int endColumn = 1;
    std::string rule;     // a short name such as "not-awaited" or "unknown-member"
    std::string message;  // plain words for the learner
};

enum class ItemState { Pass, Fail, Self };

struct ItemResult {
    std::string text;                 // the checklist item as written in the course
    ItemState state = ItemState::Self;
    std::optional<Diagnostic> where;  // for a failed item: where and why, when a place is known
};

struct Report {
    std::vector<ItemResult> items;
    std::vector<Diagnostic> diagnostics;
    bool syntaxError = false;  // the draft doesn't parse; one diagnostic says where

    // Machine-checked items that pass, and machine-checked items in all (self-checks excluded).
    int passed() const;
    int checked() const;
};

// TASK: a task's index counted from 0 in the day's practice tasks (day.tasks), or std::nullopt
// for the day's mini project (day.exercise). An index past the last task gives an empty report
// with only the general diagnostics.
Report check(const Day& day, std::optional<std::size_t> task, std::string_view code);

// The checklist items and their rules for one task or the mini project, as the course gives them.
struct Checklist {
    std::vector<std::string> items;
    std::vector<std::string> rules;  // "<item index>: <rule>", see ruleSyntaxError
};
Checklist checklistOf(const Day& day, std::optional<std::size_t> task);

// Checks a draft against any checklist (the course checker and tests use this directly).
Report check(const Checklist& list, std::string_view code);

// Only the general diagnostics of a draft, and the syntax error if there is one.
Report diagnose(std::string_view code);

// Each rule line decided on its own over one parse of the draft: Pass, Fail, or Self for a line
// that doesn't read (for the course checker's proof).
std::vector<ItemState> ruleStates(const std::vector<std::string>& ruleLines, std::size_t itemCount,
                                  std::string_view code);

// Empty when a rule line reads well, else what is wrong with it (for the course checker).
std::string ruleSyntaxError(std::string_view ruleLine, std::size_t itemCount);

} // namespace quorvel::codecheck
