// Decoding hostile manifest bodies: the cost stays linear in the body and bounded by the 64 KiB
// cap, whatever their shape (the decode runs on a worker thread, so this is time taken from a
// worker, never a pause of the UI).
#include "update/fetch.h"

#include <QByteArray>

#include <benchmark/benchmark.h>

namespace {

QByteArray members(int n)
{
    QByteArray b = "{";
    for (int i = 0; i < n; ++i)
        b += (i ? ",\"" : "\"") + QByteArray::number(i) + "\":1";
    return b + "}";
}

QByteArray body(int kind)
{
    switch (kind) {
    case 0: return "{\"version\":\"1.0." + QByteArray(1 << 20, '7') + "\",\"url\":\"https://e.com/p.zip\"}";
    case 1: return members(100000);
    case 2: return members(6000); // just under the cap
    case 3: return QByteArray(32000, '[') + QByteArray(32000, ']');
    default: return {};
    }
}

void BM_DecodeHostileManifest(benchmark::State& state)
{
    const QByteArray b = body(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(quorvel::checkBody(b).offer);
    state.SetBytesProcessed(int64_t(state.iterations()) * b.size());
    state.SetLabel(std::vector<const char*>{"1 MB of digits", "100,000 members", "6,000 members", "32,000 deep"}[std::size_t(state.range(0))]);
}
BENCHMARK(BM_DecodeHostileManifest)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// Growth with the number of members below the cap: linear.
void BM_DecodeManifestMembers(benchmark::State& state)
{
    const QByteArray b = members(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(quorvel::checkBody(b).offer);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DecodeManifestMembers)->RangeMultiplier(2)->Range(500, 6000)->Unit(benchmark::kMicrosecond)->Complexity();

} // namespace

BENCHMARK_MAIN();
