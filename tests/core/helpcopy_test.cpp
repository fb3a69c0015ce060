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
        EXPECT_EQ(questionMarkdown(dayWithTask(), 1, row.code, row.checks),
                  "## Day 3: Locators\n\n### Practice task 2: Log in\n\nSign in as **demo**.\n\n### My code\n\n" +
                      row.expectedTail);
    }
    EXPECT_THROW(questionMarkdown(dayWithTask(), 2, "x"), std::out_of_range);
}

} // namespace
} // namespace quorvel
