#pragma once
// A practice task and the learner's code as Markdown, ready to paste into a forum post or a
// message when asking someone for help.
#include "core/codecheck.h"
#include "core/course.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvel {

// "## Day 3: <day title>", "### Practice task 2: <task title>", the scenario, the code in a
// fenced TypeScript block (a fence longer than any run of backticks in the code), and, when
// given, the check results as they are. Throws std::out_of_range for a task the day lacks.
std::string questionMarkdown(const Day& day, std::size_t task, std::string_view code,
                             std::string_view checkResults = {});

// A check of the code as Markdown: how many checked items pass, each item with its outcome (and
// where a failed one fails), then the other findings by line.
std::string checkMarkdown(const codecheck::Report& report);

} // namespace quorvel
