// Checking a learner's draft: parsing, every rule of a task and the general diagnostics over a
// 300-line draft made of reference solutions. Target: median under 1 ms and 95th percentile under 3 ms of CPU time. Each
// repetition is one check, so the median and p95 rows are over single checks.
#include "core/codecheck.h"
#include "core/course.h"

#include <benchmark/benchmark.h>

#include <algorithm>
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

BENCHMARK_MAIN();
