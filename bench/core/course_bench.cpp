// Reading the generated 1,000-day course (bench/gen_course.py, about 7 MB of JSON: what the
// start-up benchmarks give the program) into its day records, straight from the text as the
// program does, and through a JSON tree for comparison. Throughput in bytes per second.
//   course_bench --once text|tree
// reads the course once and nothing else inside `countedRead`, for counting its instructions:
//   valgrind --tool=callgrind --toggle-collect='*countedRead*' course_bench --once text
#include "core/course.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

const std::string& courseText()
{
    static const std::string text = [] {
        std::ifstream in(QP_BIG_COURSE_FILE, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }();
    return text;
}

// Kept out of line under this name: the instruction count is collected only within it.
__attribute__((noinline)) std::size_t countedRead(const std::string& text, bool throughTree)
{
    const std::vector<quorvel::Day> days =
        throughTree ? quorvel::parseCourse(quorvel::parseJsonText(text)) : quorvel::parseCourseText(text);
    return days.size();
}

void read(benchmark::State& state, bool throughTree)
{
    const std::string& text = courseText();
    for (auto _ : state)
        benchmark::DoNotOptimize(countedRead(text, throughTree));
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_ReadGeneratedCourseText(benchmark::State& state) { read(state, false); }
BENCHMARK(BM_ReadGeneratedCourseText)->Unit(benchmark::kMillisecond);

void BM_ReadGeneratedCourseThroughTree(benchmark::State& state) { read(state, true); }
BENCHMARK(BM_ReadGeneratedCourseThroughTree)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--once") == 0) {
        const bool tree = std::strcmp(argv[2], "tree") == 0;
        if (!tree && std::strcmp(argv[2], "text") != 0) {
            std::fprintf(stderr, "usage: %s [--once text|tree]\n", argv[0]);
            return 2;
        }
        const std::string& text = courseText();
        const std::size_t days = countedRead(text, tree);
        std::printf("%s: %zu days from %zu bytes\n", argv[2], days, text.size());
        return days == 0 ? 1 : 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
