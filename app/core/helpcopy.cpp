#include "core/helpcopy.h"

#include <algorithm>
#include <stdexcept>

namespace quorvel {

namespace {

// A fence that no line of `code` can close: one backtick more than its longest run, at least 3.
std::string fenceFor(std::string_view code)
{
    std::size_t longest = 0, run = 0;
    for (const char c : code) {
        run = c == '`' ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return std::string(std::max<std::size_t>(3, longest + 1), '`');
}

std::string trimmedEnd(std::string_view text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return std::string(text);
}

} // namespace

std::string questionMarkdown(const Day& day, std::size_t task, std::string_view code, std::string_view checkResults)
{
    if (task >= day.tasks.size())
        throw std::out_of_range("no such task");
    const Task& t = day.tasks[task];
    std::string out = "## Day " + std::to_string(day.day) + ": " + day.title + "\n\n";
    out += "### Practice task " + std::to_string(task + 1) + ": " + t.title + "\n\n";
    if (!t.scenario.empty())
        out += trimmedEnd(t.scenario) + "\n\n";
    out += "### My code\n\n";
    const std::string body = trimmedEnd(code);
    if (body.empty()) {
        out += "(nothing written yet)\n";
    } else {
        const std::string fence = fenceFor(body);
        out += fence + "ts\n" + body + "\n" + fence + "\n";
    }
    const std::string checks = trimmedEnd(checkResults);
    if (!checks.empty())
        out += "\n### Check results\n\n" + checks + "\n";
    return out;
}

} // namespace quorvel
