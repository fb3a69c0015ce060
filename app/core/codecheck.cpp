#include "core/codecheck.h"

#include "core/codemodel.h"

namespace quorvel::codecheck {

int Report::passed() const
{
    int n = 0;
    for (const auto& item : items)
        n += item.state == ItemState::Pass;
    return n;
}

int Report::checked() const
{
    int n = 0;
    for (const auto& item : items)
        n += item.state != ItemState::Self;
    return n;
}

Checklist checklistOf(const Day& day, std::optional<std::size_t> task)
{
    if (!task)
        return {day.exercise.checks, day.exercise.rules};
    if (*task < day.tasks.size())
        return {day.tasks[*task].checks, day.tasks[*task].rules};
    return {};
}

Report diagnose(std::string_view code)
{
    Report report;
    const Model model = parseModel(code);
    if (model.syntaxError) {
        report.syntaxError = true;
        const Span& s = *model.syntaxError;
        report.diagnostics.push_back({s.start.line, s.start.column, s.end.line, s.end.column, "syntax",
                                      "The code can't be read from here on: check brackets, quotes and commas."});
    }
    return report;
}

Report check(const Checklist& list, std::string_view code)
{
    Report report = diagnose(code);
    for (const auto& item : list.items)
        report.items.push_back({item, ItemState::Self, std::nullopt});
    return report;
}

Report check(const Day& day, std::optional<std::size_t> task, std::string_view code)
{
    return check(checklistOf(day, task), code);
}

std::string ruleSyntaxError(std::string_view, std::size_t)
{
    return "rules are not read yet";
}

} // namespace quorvel::codecheck
