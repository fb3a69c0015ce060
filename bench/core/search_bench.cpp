// Figures for finding text in the course (targets: a query under 1 ms over the shipped 30-day
// course and under 20 ms over a generated 1,000-day one; building the index, done off the UI
// thread at start-up, under 20 ms for the shipped course).
// The 1,000-day course repeats the shipped days with new numbers and one word of its own per
// day, so it has the shipped course's texts and vocabulary at 33 times the size.
#include "core/course.h"
#include "core/search.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

using namespace quorvel;

const std::vector<Day>& shipped()
{
    static const std::vector<Day> days = [] {
        std::ifstream in(QP_COURSE_FILE, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return parseCourseText(text.str());
    }();
    return days;
}

const std::vector<Day>& generated()
{
    static const std::vector<Day> days = [] {
        std::vector<Day> out;
        const auto& base = shipped();
        for (int d = 1; d <= 1000; ++d) {
            Day day = base[static_cast<std::size_t>(d - 1) % base.size()];
            day.day = d;
            day.title += " generated" + std::to_string(d);
            out.push_back(std::move(day));
        }
        return out;
    }();
    return days;
}

// A word, a prefix as typed, two words, a code fragment, a word inside names, a rare word,
// and a one-letter prefix (the widest).
const char* const kQueries[] = {"locator", "timeo", "wait for", "page.getByRole('button')", "role", "sharding", "t"};

void query(benchmark::State& state, const std::vector<Day>& days)
{
    static std::map<const void*, search::Index> indexes;
    auto it = indexes.find(&days);
    if (it == indexes.end())
        it = indexes.emplace(&days, search::Index(days)).first;
    const search::Index& index = it->second;
    const char* q = kQueries[state.range(0)];
    std::size_t total = 0;
    for (auto _ : state) {
        const auto results = index.find(q);
        total = results.total;
        benchmark::DoNotOptimize(results);
    }
    state.SetLabel(std::string("\"") + q + "\" " + std::to_string(total) + " hits");
}

void BM_Query30Days(benchmark::State& state) { query(state, shipped()); }
void BM_Query1000Days(benchmark::State& state) { query(state, generated()); }

void BM_BuildIndex30Days(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(search::Index(shipped()));
}

void BM_BuildIndex1000Days(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(search::Index(generated()));
}

void BM_Snippet(benchmark::State& state)
{
    static const search::Index index(shipped());
    const auto results = index.find("locator");
    for (auto _ : state) {
        for (const auto& d : results.days) {
            for (const auto& h : d.hits)
                benchmark::DoNotOptimize(index.snippet(h.entry, "locator"));
        }
    }
}

} // namespace

BENCHMARK(BM_Query30Days)->DenseRange(0, std::size(kQueries) - 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Query1000Days)->DenseRange(0, std::size(kQueries) - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildIndex30Days)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildIndex1000Days)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Snippet)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
