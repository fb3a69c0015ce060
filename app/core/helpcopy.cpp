/*
 * Builds Markdown for asking for help. questionMarkdown puts headings from the Day and Task above
 * the learner's code, fenced with fenceFor, and adds any check output. checkMarkdown renders a
 * codecheck::Report's items and diagnostics as a list.
 */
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
        // Any other character resets the run. For example, "a``b`" has a longest run of 2, so the
        // fence is 3 backticks; a run of 5 would give 6.
        run = c == '`' ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return std::string(std::max<std::size_t>(3, longest + 1), '`');
}

std::string trimmedEnd(std::string_view text)
{
    // Only trailing whitespace is removed; leading indentation is kept.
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
    // task is zero-based, and the heading counts from 1.
    out += "### Practice task " + std::to_string(task + 1) + ": " + t.title + "\n\n";
    if (!t.scenario.empty())
        out += trimmedEnd(t.scenario) + "\n\n";
    out += "### My code\n\n";
    const std::string body = trimmedEnd(code);
    // Code that is only whitespace counts as nothing written.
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

std::string checkMarkdown(const codecheck::Report& report)
{
    using codecheck::ItemState;
    const auto place = [](const codecheck::Diagnostic& d) {
        return "line " + std::to_string(d.line) + ": " + d.message;
    };
    std::string out;
    if (report.syntaxError)
        out += "The code does not parse yet.\n\n";
    if (report.checked() > 0)
        out += std::to_string(report.passed()) + " of " + std::to_string(report.checked()) + " checked items pass.\n\n";
    for (const auto& item : report.items) {
        if (item.state == ItemState::Pass)
            out += "- \u2713 " + item.text + "\n";
        else if (item.state == ItemState::Fail)
            out += "- \u2717 " + item.text + (item.where ? " (" + place(*item.where) + ")" : std::string()) + "\n";
        else
            out += "- " + item.text + " (to check yourself)\n";
    }
    if (!report.diagnostics.empty()) {
        // A blank line separates the findings only when item lines came before.
        out += report.items.empty() ? "" : "\n";
        out += "Findings:\n";
        for (const auto& d : report.diagnostics) {
            std::string line = place(d);
            line[0] = 'L';
            out += "- " + line + "\n";
        }
    }
    // Nothing was written only when there is no parse error, no checked item, no item and no
    // diagnostic.
    if (out.empty())
        out = "No problems found.\n";
    return out;
}

} // namespace quorvel
