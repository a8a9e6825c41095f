// Cost of the ephemeris wrapper: one full body position (ecliptic and equatorial) through
// swe_calc_both, with its lock, against the two bare library calls for the same moments.
// Run: build with -DKESTROM_BUILD_BENCH=ON -DCMAKE_BUILD_TYPE=Release, then
//   build-bench/bin/bench_ephemeris --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "Ephemeris.h"
#include "SweLock.h"

#include <benchmark/benchmark.h>
#include <swephexp.h>

#include <vector>

namespace {

// Moments a third of a day apart and all bodies in turn, so that the library's
// per-body cache of the last moment never answers.
const std::vector<double> &Moments()
{
    static const std::vector<double> m = [] {
        std::vector<double> v;
        for (int i = 0; i < 4096; ++i)
            v.push_back(2451545.0 + i * 0.3371);
        return v;
    }();
    return m;
}

constexpr int Bodies[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 15};
constexpr int BodyCount = sizeof(Bodies) / sizeof(Bodies[0]);

void Setup()
{
    static const bool done = SetEphemerisPath(QString());
    (void)done;
}

void BM_Wrapper(benchmark::State &state)
{
    Setup();
    const std::vector<double> &jds = Moments();
    size_t i = 0;
    int b = 0;
    txx xx, xxEq;
    for (auto _ : state) {
        const int ret = swe_calc_both(Bodies[b], SpeedFlag, xx, jds[i], xxEq);
        benchmark::DoNotOptimize(ret);
        benchmark::DoNotOptimize(xx);
        benchmark::DoNotOptimize(xxEq);
        if (++b == BodyCount) {
            b = 0;
            if (++i == jds.size())
                i = 0;
        }
    }
}

void BM_BareLibrary(benchmark::State &state)
{
    Setup();
    const std::vector<double> &jds = Moments();
    size_t i = 0;
    int b = 0;
    double xx[6], xxEq[6];
    char serr[AS_MAXCH];
    for (auto _ : state) {
        const int r1 = swe_calc_ut(jds[i], Bodies[b], SEFLG_SPEED, xx, serr);
        const int r2 = swe_calc_ut(jds[i], Bodies[b], SEFLG_SPEED | SEFLG_EQUATORIAL, xxEq, serr);
        const int ret = (r1 < 0 || r2 < 0) ? -1 : 0;
        benchmark::DoNotOptimize(ret);
        benchmark::DoNotOptimize(xx);
        benchmark::DoNotOptimize(xxEq);
        if (++b == BodyCount) {
            b = 0;
            if (++i == jds.size())
                i = 0;
        }
    }
}

// What the wrapper adds apart from the calls: taking and releasing the lock.
void BM_LockOnly(benchmark::State &state)
{
    for (auto _ : state) {
        SweLocker lock;
        benchmark::ClobberMemory();
    }
}

} // namespace

// Interleaved runs, so that a slower phase of a shared machine hits both alike.
BENCHMARK(BM_BareLibrary);
BENCHMARK(BM_Wrapper);
BENCHMARK(BM_BareLibrary);
BENCHMARK(BM_Wrapper);
BENCHMARK(BM_LockOnly);

BENCHMARK_MAIN();
