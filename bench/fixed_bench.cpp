#include <benchmark/benchmark.h>

#include "math/fixed.h"

static void BM_FixMul(benchmark::State& state)
{
    Fixed a = 123456, b = -98765;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a = FixMul(a, b) | 1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FixMul);
