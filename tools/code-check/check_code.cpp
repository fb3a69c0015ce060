// check-code COURSE DAY TASK FILE: checks a draft of a practice task (TASK = its index from 0) or
// of a day's mini project (TASK = project) as the program's "Check my code" does. Prints one line
// per checklist item, "pass: <text>", "fail: <text> (line N: <why>)" or "self: <text>", then one
// line per general diagnostic, "<line>:<column>: <message>". Exits with 0 when every rule passes
// and there is no diagnostic, 1 otherwise, and 2 for bad input.
#include "core/codecheck.h"
#include "core/course.h"

#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

namespace {

std::optional<std::string> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return bytes.str();
}

std::optional<long long> number(const std::string& s)
{
    if (s.empty() || s.size() > 9 || s.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoll(s);
}

int usage(const std::string& message)
{
    std::cerr << "check-code: " << message << "\n"
              << "usage: check-code COURSE DAY TASK FILE   (TASK: a task's index from 0, or project)\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace quorvel;
    if (argc != 5)
        return usage("expected 4 arguments");
    const std::string coursePath = argv[1], dayText = argv[2], taskText = argv[3], filePath = argv[4];

    const auto courseText = readFile(coursePath);
    if (!courseText)
        return usage(coursePath + ": cannot read the file");
    std::vector<Day> days;
    try {
        days = parseCourseText(*courseText);
    } catch (const std::exception& e) {
        return usage(coursePath + ": not a course: " + e.what());
    }
    const auto dayNumber = number(dayText);
    if (!dayNumber)
        return usage("DAY must be a day number, not '" + dayText + "'");
    const Day* day = nullptr;
    for (const auto& d : days)
        if (d.day == *dayNumber)
            day = &d;
    if (!day)
        return usage("the course has no day " + dayText);

    std::optional<std::size_t> task;
    if (taskText != "project") {
        const auto index = number(taskText);
        if (!index)
            return usage("TASK must be a task's index from 0 or 'project', not '" + taskText + "'");
        if (static_cast<std::size_t>(*index) >= day->tasks.size())
            return usage("day " + dayText + " has " + std::to_string(day->tasks.size()) + " tasks: no task "
                         + taskText + " (counted from 0)");
        task = static_cast<std::size_t>(*index);
    }
    const auto code = readFile(filePath);
    if (!code)
        return usage(filePath + ": cannot read the file");

    const codecheck::Report report = codecheck::check(*day, task, *code);
    bool ok = report.diagnostics.empty();
    for (const auto& item : report.items) {
        switch (item.state) {
        case codecheck::ItemState::Pass:
            std::cout << "pass: " << item.text << '\n';
            break;
        case codecheck::ItemState::Self:
            std::cout << "self: " << item.text << '\n';
            break;
        case codecheck::ItemState::Fail:
            ok = false;
            std::cout << "fail: " << item.text;
            if (item.where)
                std::cout << " (line " << item.where->line << ": " << item.where->message << ')';
            std::cout << '\n';
            break;
        }
    }
    for (const auto& d : report.diagnostics)
        std::cout << d.line << ':' << d.column << ": " << d.message << '\n';
    return ok ? 0 : 1;
}
