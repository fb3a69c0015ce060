/*
 * Checks the Markdown built for copying a question: questionMarkdown joins the day heading, the
 * chosen task, the learner's code and optional check text, and checkMarkdown turns a code-check
 * report into a summary, one line per item and a list of findings.
 */
#include "core/helpcopy.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

Day dayWithTask()
{
    Day day;
    day.day = 3;
    day.title = "Locators";
    Task task;
    task.title = "Log in";
    task.scenario = "Sign in as **demo**.\n";
    // The wanted task sits second, behind an empty one, so index 1 below must come out as
    // "Practice task 2".
    day.tasks = {Task{}, task};
    return day;
}

TEST(HelpCopyTest, TaskAndCodeAsMarkdown)
{
    struct Row {
        const char* code;
        const char* checks;
        std::string expectedTail;
    };
    const Row rows[] = {
        {"await page.goto('/');\n\n", "", "```ts\nawait page.goto('/');\n```\n"},
        // Backticks in the code need a longer fence, or the block would end inside it.
        {"const s = `a`;\n// ```\n", "", "````ts\nconst s = `a`;\n// ```\n````\n"},
        {"  \n", "", "(nothing written yet)\n"},
        {"x();", "- 1 problem: missing await\n", "```ts\nx();\n```\n\n### Check results\n\n- 1 problem: missing await\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        // Trailing blank lines of the code are dropped before fencing, blank code prints a
        // placeholder, and check text adds its own section only when non-empty.
        EXPECT_EQ(questionMarkdown(dayWithTask(), 1, row.code, row.checks),
                  "## Day 3: Locators\n\n### Practice task 2: Log in\n\nSign in as **demo**.\n\n### My code\n\n" +
                      row.expectedTail);
    }
    // The day holds two tasks, so index 2 is past the end and must throw.
    EXPECT_THROW(questionMarkdown(dayWithTask(), 2, "x"), std::out_of_range);
}

TEST(HelpCopyTest, CheckResultsAsMarkdown)
{
    using codecheck::ItemState;
    codecheck::Report report;
    codecheck::Diagnostic notAwaited{4, 3, 4, 9, "not-awaited", "expect is not awaited"};
    report.items = {{"Opens /login", ItemState::Pass, std::nullopt},
                    {"Waits for the heading", ItemState::Fail, notAwaited},
                    {"Names what it checks", ItemState::Self, std::nullopt}};
    report.diagnostics = {{7, 1, 7, 12, "fixed-pause", "a fixed pause makes the test slow"}};
    // Only Pass and Fail items count as checked: one of those two passes, so the summary reads 1
    // of 2, and the Self item is marked as one to check yourself.
    EXPECT_EQ(checkMarkdown(report), "1 of 2 checked items pass.\n\n"
                                     "- \u2713 Opens /login\n"
                                     "- \u2717 Waits for the heading (line 4: expect is not awaited)\n"
                                     "- Names what it checks (to check yourself)\n"
                                     "\nFindings:\n"
                                     "- Line 7: a fixed pause makes the test slow\n");

    codecheck::Report broken;
    broken.syntaxError = true;
    broken.diagnostics = {{2, 5, 2, 6, "syntax", "a ) is missing"}};
    // A syntax error replaces the pass count, and an empty report has only the no-problems line.
    EXPECT_EQ(checkMarkdown(broken), "The code does not parse yet.\n\nFindings:\n- Line 2: a ) is missing\n");
    EXPECT_EQ(checkMarkdown({}), "No problems found.\n");
}

} // namespace
} // namespace quorvel
