// Figures for the core: course parsing throughput (target: at least 50 MB/s for a 1,000-day
// course, text to records), the normal form of a typical answer, and the growth of both with
// input size (expected linear).
#include "core/course.h"
#include "core/progress.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using quorvel::Json;

std::string sentence(int seed, std::size_t length)
{
    static const std::string words[] = {"the", "test", "asserts", "that", "a", "fake", "clock", "advances",
                                        "when", "called", "with", "five", "seconds", "and", "returns", "early"};
    std::string text;
    for (int i = seed; text.size() < length; ++i)
        text += words[static_cast<std::size_t>(i * 7 + seed) % std::size(words)] + ' ';
    return text;
}

// One day shaped like those of the shipped course: four sections, five questions, three
// fill-in exercises and two practice tasks.
Json generatedDay(int number)
{
    Json lesson = Json::array();
    for (int s = 0; s < 4; ++s)
        lesson.push_back({{"h", sentence(s, 30)}, {"p", sentence(number + s, 400)}, {"code", sentence(s, 200)}});
    Json quiz = Json::array();
    for (int q = 0; q < 5; ++q)
        quiz.push_back({{"q", sentence(q, 80)},
                        {"options", {sentence(q, 30), sentence(q + 1, 30), sentence(q + 2, 30), sentence(q + 3, 30)}},
                        {"answer", q % 4},
                        {"why", sentence(q, 120)}});
    Json fill = Json::array();
    for (int f = 0; f < 3; ++f)
        fill.push_back({{"prompt", sentence(f, 60)},
                        {"code", "expect(clock.____(5)).toBe(true);"},
                        {"answers", {"advance", "advanceBy"}},
                        {"why", sentence(f, 100)}});
    Json tasks = Json::array();
    for (int t = 0; t < 2; ++t)
        tasks.push_back({{"title", sentence(t, 30)},
                         {"scenario", sentence(t, 200)},
                         {"steps", {sentence(t, 50), sentence(t + 1, 50), sentence(t + 2, 50)}},
                         {"hints", {sentence(t, 60), sentence(t + 1, 60)}},
                         {"checks", {sentence(t, 40), sentence(t + 1, 40)}},
                         {"solution", sentence(t, 300)}});
    return {{"day", number},
            {"level", number < 300 ? "Beginner" : "Advanced"},
            {"title", sentence(number, 40)},
            {"minutes", 45},
            {"topics", {"mocks", "fakes", "clocks"}},
            {"lesson", lesson},
            {"quiz", quiz},
            {"exercise", {{"task", sentence(number, 200)}, {"steps", {"a", "b"}}, {"solution", sentence(number, 300)}}},
            {"practice", {{"fill", fill}, {"tasks", tasks}}}};
}

std::string generatedCourse(int days)
{
    Json doc = Json::array();
    for (int d = days; d >= 1; --d)  // reversed, so that the sort has work to do
        doc.push_back(generatedDay(d));
    return doc.dump(2);
}

void parseThroughTree(benchmark::State& state, const std::string& text)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(quorvel::parseCourse(quorvel::parseJsonText(text)));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_ParseCourse1000Days(benchmark::State& state)
{
    static const std::string text = generatedCourse(1000);
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
    parseThroughTree(state, text);
}
BENCHMARK(BM_ParseCourse1000Days)->Unit(benchmark::kMillisecond);

// What the program does at start: the text read one day at a time.
void BM_ParseCourseText1000Days(benchmark::State& state)
{
    static const std::string text = generatedCourse(1000);
    for (auto _ : state)
        benchmark::DoNotOptimize(quorvel::parseCourseText(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseCourseText1000Days)->Unit(benchmark::kMillisecond);

void BM_ParseCourseGrowth(benchmark::State& state)
{
    const std::string text = generatedCourse(static_cast<int>(state.range(0)));
    parseThroughTree(state, text);
    state.SetComplexityN(static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseCourseGrowth)->RangeMultiplier(4)->Range(16, 1024)->Unit(benchmark::kMillisecond)->Complexity();

// An answer of n characters: code with spaced punctuation, quotes, runs of white space and
// a line break, as a learner might type it.
std::string typedAnswer(std::size_t length)
{
    static const std::string piece = "Expect( Clock . Advance( \"5s\" ) ) ,\n  toBe ( true ) ;  ";
    std::string text;
    while (text.size() < length)
        text += piece;
    text.resize(length);
    return text + ";;";
}

void BM_Norm200(benchmark::State& state)
{
    const std::string answer = typedAnswer(200);
    for (auto _ : state)
        benchmark::DoNotOptimize(quorvel::norm(answer));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * answer.size()));
}
BENCHMARK(BM_Norm200);

void BM_NormGrowth(benchmark::State& state)
{
    const std::string answer = typedAnswer(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(quorvel::norm(answer));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_NormGrowth)->RangeMultiplier(4)->Range(256, 1 << 20)->Complexity();

// The day list asks, for every day, whether it is done, its best score and its solved tasks.
void BM_DayListLookups(benchmark::State& state)
{
    static const std::vector<quorvel::Day> days =
        quorvel::parseCourse(quorvel::parseJsonText(generatedCourse(1000)));
    quorvel::Progress progress;
    for (const quorvel::Day& day : days) {
        if (day.day % 3 != 0)
            progress = progress.toggled(day.day).withScore(day.day, day.day % 5).taskToggled(day.day, 1);
    }
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (const quorvel::Day& day : days)
            sum += progress.tasksDone(day) + progress.best().get(day.day).value_or(0)
                + (progress.done().contains(day.day) ? 1 : 0);
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(progress.fraction(days));
        benchmark::DoNotOptimize(progress.next(days));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * days.size()));
}
BENCHMARK(BM_DayListLookups)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
