// Checking a learner's draft: parsing, every rule of a task and the general diagnostics over a
// 300-line draft made of reference solutions. Target: median under 1 ms and 95th percentile under 3 ms of CPU time. Each
// repetition is one check, so the median and p95 rows are over single checks.
//
//   codecheck_bench --once typical|large
// runs a single check and nothing else inside `countedCheck`, for counting its instructions
// (bench/instructions.sh runs it under callgrind, collecting only within that function):
// "typical" is the task whose reference solution has the median number of lines, checked
// against its own rules; "large" is the 300-line draft below with the task that has the most rules.
#include "core/codecheck.h"
#include "core/course.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace quorvel;

const std::vector<Day>& course()
{
    static const std::vector<Day> days = [] {
        std::ifstream in(QP_COURSE_FILE, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return parseCourseText(text.str());
    }();
    return days;
}

// The task with the most rules, and a draft of 300 lines made of reference solutions.
struct Input {
    codecheck::Checklist list;
    std::string draft;
    std::size_t lines = 0;
};

const Input& input()
{
    static const Input in = [] {
        Input out;
        for (const auto& day : course())
            for (const auto& task : day.tasks)
                if (task.rules.size() > out.list.rules.size())
                    out.list = {task.checks, task.rules};
        // Whole reference solutions one after another until there are at least 300 lines, so
        // that the draft reads without a syntax error.
        std::vector<std::string> lines;
        for (std::size_t i = 0; lines.size() < 300; ++i) {
            const Day& day = course()[i % course().size()];
            std::istringstream text(day.tasks.empty() ? day.exercise.solution : day.tasks[0].solution);
            for (std::string line; std::getline(text, line);)
                lines.push_back(line);
        }
        for (const auto& line : lines)
            out.draft += line + '\n';
        out.lines = lines.size();
        return out;
    }();
    return in;
}

// A task's reference solution and its own rules.
Input typicalInput()
{
    std::vector<const Task*> tasks;
    for (const auto& day : course())
        for (const auto& task : day.tasks)
            if (!task.rules.empty())
                tasks.push_back(&task);
    const auto lineCount = [](const Task* t) { return std::count(t->solution.begin(), t->solution.end(), '\n'); };
    std::sort(tasks.begin(), tasks.end(), [&](const Task* a, const Task* b) { return lineCount(a) < lineCount(b); });
    Input out;
    if (tasks.empty())
        return out;
    const Task& task = *tasks[tasks.size() / 2];
    out.list = {task.checks, task.rules};
    out.draft = task.solution;
    out.lines = std::size_t(lineCount(&task));
    return out;
}

// Kept out of line under this name: the instruction count is collected only within it.
__attribute__((noinline)) std::size_t countedCheck(const Input& in)
{
    const auto report = codecheck::check(in.list, in.draft);
    return report.items.size() + report.diagnostics.size();
}

double p95(const std::vector<double>& v)
{
    std::vector<double> s = v;
    std::sort(s.begin(), s.end());
    return s.empty() ? 0 : s[std::min(s.size() - 1, static_cast<std::size_t>(0.95 * static_cast<double>(s.size())))];
}

void BM_CheckDraft300Lines(benchmark::State& state)
{
    const Input& in = input();
    for (auto _ : state) {
        const auto report = codecheck::check(in.list, in.draft);
        benchmark::DoNotOptimize(report.diagnostics.data());
    }
    state.counters["rules"] = static_cast<double>(in.list.rules.size());
    state.counters["lines"] = static_cast<double>(in.lines);
    state.counters["syntaxError"] = codecheck::diagnose(in.draft).syntaxError ? 1 : 0;
}
BENCHMARK(BM_CheckDraft300Lines)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(500)
    ->ComputeStatistics("p95", p95)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--once") == 0) {
        const bool large = std::strcmp(argv[2], "large") == 0;
        if (!large && std::strcmp(argv[2], "typical") != 0) {
            std::fprintf(stderr, "usage: %s [--once typical|large]\n", argv[0]);
            return 2;
        }
        const Input in = large ? input() : typicalInput();
        const std::size_t found = countedCheck(in);
        std::printf("%s: %zu lines, %zu rules, %zu results\n", argv[2], in.lines, in.list.rules.size(), found);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
