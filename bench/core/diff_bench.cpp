// Comparing a learner's draft with the reference solution (target: a 500-line draft against a
// 500-line solution in under 5 ms), for a draft close to the solution, one that shares nothing
// with it, one with the same lines in the opposite order, and the growth with length.
#include "core/diff.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

std::string solutionLine(int i)
{
    static const char* shapes[] = {
        "  await page.getByRole('button', { name: 'Save %d' }).click();",
        "  await expect(page.getByTestId('row-%d')).toHaveText('Item %d');",
        "test('case %d', async ({ page }) => {",
        "  const total = await page.getByLabel('Total %d').inputValue();",
        "});",
        "",
    };
    char line[160];
    std::snprintf(line, sizeof line, shapes[i % 6], i, i);
    return line;
}

std::string solution(int lines)
{
    std::string text;
    for (int i = 0; i < lines; ++i)
        text += solutionLine(i) + '\n';
    return text;
}

// The solution with about one line in ten edited, some lines left out and some added, and the
// indentation changed here and there: a draft on its way to the solution.
std::string draft(int lines, unsigned seed)
{
    std::mt19937 random(seed);
    std::string text;
    for (int i = 0; i < lines; ++i) {
        std::string line = solutionLine(i);
        switch (random() % 20) {
        case 0: line += " // todo"; break;
        case 1: line = "  await page.getByText('Save').click();"; break;
        case 2: continue;                                   // left out
        case 3: text += "  console.log('here');\n"; break;  // added
        case 4: line = "    " + line; break;                // white space only
        default: break;
        }
        text += line + '\n';
    }
    return text;
}

void BM_Compare500Close(benchmark::State& state)
{
    const std::string left = draft(500, 1), right = solution(500);
    const bool ignoreWhitespace = state.range(0) != 0;
    std::size_t differences = 0;
    for (auto _ : state) {
        const auto d = quorvel::compareTexts(left, right, {.ignoreWhitespace = ignoreWhitespace});
        differences = d.differences;
        benchmark::DoNotOptimize(d.rows.data());
    }
    state.counters["differences"] = static_cast<double>(differences);
}
BENCHMARK(BM_Compare500Close)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Nothing in common: every line of the draft differs from every line of the solution, the
// longest search (D = 1000).
void BM_Compare500Disjoint(benchmark::State& state)
{
    std::string left;
    for (int i = 0; i < 500; ++i)
        left += "  expect(value" + std::to_string(i) + ").toBe(" + std::to_string(i) + ");\n";
    const std::string right = solution(500);
    for (auto _ : state)
        benchmark::DoNotOptimize(quorvel::compareTexts(left, right).rows.data());
}
BENCHMARK(BM_Compare500Disjoint)->Unit(benchmark::kMillisecond);

// The same lines in the opposite order: every line has equals on the other side, so nothing is
// left out of the search, and the script is long.
void BM_Compare500Reversed(benchmark::State& state)
{
    std::string left;
    for (int i = 499; i >= 0; --i)
        left += solutionLine(i) + '\n';
    const std::string right = solution(500);
    std::size_t differences = 0;
    for (auto _ : state) {
        const auto d = quorvel::compareTexts(left, right);
        differences = d.differences;
        benchmark::DoNotOptimize(d.rows.data());
    }
    state.counters["differences"] = static_cast<double>(differences);
}
BENCHMARK(BM_Compare500Reversed)->Unit(benchmark::kMillisecond);

void BM_CompareGrowth(benchmark::State& state)
{
    const int lines = static_cast<int>(state.range(0));
    const std::string left = draft(lines, 2), right = solution(lines);
    for (auto _ : state)
        benchmark::DoNotOptimize(quorvel::compareTexts(left, right).rows.data());
    state.SetComplexityN(lines);
}
BENCHMARK(BM_CompareGrowth)->RangeMultiplier(4)->Range(64, 4096)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

BENCHMARK_MAIN();
