// Throughput of the fixed-point routines on random inputs, beside the literal
// step-by-step versions the tests use as their oracle.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "../tests/math/fixed_oracle.h"
#include "math/fixed.h"
#include "math/vec3.h"

namespace {

constexpr int kInputs = 4096;  // small enough to stay in L1 beside the code

struct Pair {
    Fixed a, b;
};

// Inputs shaped like the renderer's: numerators and divisors of a few units,
// roots of sums of squares, lengths to invert. `negative` makes every
// numerator negative, as for hits behind a ray's origin.
std::vector<Pair> MakePairs(bool negative)
{
    std::mt19937 rng(7);
    std::vector<Pair> pairs(kInputs);
    for (Pair& p : pairs) {
        const Fixed n = static_cast<Fixed>(rng() % (64 * kFixedOne));
        const Fixed d = static_cast<Fixed>(kFixedOne / 4 + rng() % (64 * kFixedOne));
        p = {negative ? -n - 1 : n, d};
    }
    return pairs;
}

std::vector<Vec3> MakeVectors()
{
    std::mt19937 rng(11);
    std::vector<Vec3> vectors(kInputs);
    for (Vec3& v : vectors) {
        const auto component = [&rng] { return static_cast<Fixed>(rng() % (40 * kFixedOne)) - 20 * kFixedOne; };
        v = {component(), component(), component()};
    }
    return vectors;
}

template <Fixed (*Op)(Fixed, Fixed)>
void BinaryBench(benchmark::State& state, bool negative)
{
    const std::vector<Pair> pairs = MakePairs(negative);
    for (auto _ : state) {
        Fixed sum = 0;
        for (const Pair& p : pairs) {
            sum += Op(p.a, p.b);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kInputs);
}

template <Fixed (*Op)(Fixed)>
void UnaryBench(benchmark::State& state)
{
    // Values from 0.25 to 64.0, like the lengths FixRecip inverts and the
    // sums of squares FixSqrt roots while tracing.
    const std::vector<Pair> pairs = MakePairs(false);
    for (auto _ : state) {
        Fixed sum = 0;
        for (const Pair& p : pairs) {
            sum += Op(p.b);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kInputs);
}

// The same normalisation as VecNormalize, built from the literal routines.
Fixed OracleNormalize(Vec3& v)
{
    const Fixed s = oracle::FixMul(v.x, v.x) + oracle::FixMul(v.y, v.y) + oracle::FixMul(v.z, v.z);
    const Fixed length = oracle::FixSqrt(s);
    const Fixed inverse = oracle::FixRecip(length);
    v = {oracle::FixMul(v.x, inverse), oracle::FixMul(v.y, inverse), oracle::FixMul(v.z, inverse)};
    return length;
}

template <Fixed (*Normalize)(Vec3&)>
void NormalizeBench(benchmark::State& state)
{
    const std::vector<Vec3> vectors = MakeVectors();
    for (auto _ : state) {
        Fixed sum = 0;
        for (Vec3 v : vectors) {
            sum += Normalize(v) + v.x;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kInputs);
}

void BM_FixMul(benchmark::State& state) { BinaryBench<FixMul>(state, false); }
void BM_OracleFixMul(benchmark::State& state) { BinaryBench<oracle::FixMul>(state, false); }
void BM_FixDiv(benchmark::State& state) { BinaryBench<FixDiv>(state, false); }
void BM_OracleFixDiv(benchmark::State& state) { BinaryBench<oracle::FixDiv>(state, false); }
void BM_FixDivNegativeNumerator(benchmark::State& state) { BinaryBench<FixDiv>(state, true); }
void BM_OracleFixDivNegativeNumerator(benchmark::State& state) { BinaryBench<oracle::FixDiv>(state, true); }
void BM_FixRecip(benchmark::State& state) { UnaryBench<FixRecip>(state); }
void BM_OracleFixRecip(benchmark::State& state) { UnaryBench<oracle::FixRecip>(state); }
void BM_FixSqrt(benchmark::State& state) { UnaryBench<FixSqrt>(state); }
void BM_OracleFixSqrt(benchmark::State& state) { UnaryBench<oracle::FixSqrt>(state); }
void BM_VecNormalize(benchmark::State& state) { NormalizeBench<VecNormalize>(state); }
void BM_OracleVecNormalize(benchmark::State& state) { NormalizeBench<OracleNormalize>(state); }
} // namespace

BENCHMARK(BM_FixMul);
BENCHMARK(BM_OracleFixMul);
BENCHMARK(BM_FixDiv);
BENCHMARK(BM_OracleFixDiv);
BENCHMARK(BM_FixDivNegativeNumerator);
BENCHMARK(BM_OracleFixDivNegativeNumerator);
BENCHMARK(BM_FixRecip);
BENCHMARK(BM_OracleFixRecip);
BENCHMARK(BM_FixSqrt);
BENCHMARK(BM_OracleFixSqrt);
BENCHMARK(BM_VecNormalize);
BENCHMARK(BM_OracleVecNormalize);
