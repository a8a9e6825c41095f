// Cost of the search behind a drag on the wheel: the moment at which the Moon or the Sun
// stands at a dropped longitude (the walk, the bisection, and for the Sun the shift that
// keeps the ascendant). Starts vary so that the library's cache never answers.
// Run: build with -DKESTROM_BUILD_BENCH=ON -DCMAKE_BUILD_TYPE=Release, then
//   build-bench/bin/bench_drag --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "AngleMath.h"
#include "BodyCodes.h"
#include "DragSearch.h"
#include "Ephemeris.h"

#include <benchmark/benchmark.h>

namespace {

void Setup()
{
    static const bool done = SetEphemerisPath(QString());
    (void)done;
}

// Body 0 (Sun) or 1 (Moon), dropped `offset` degrees from where it stands (negative:
// behind); the Sun keeps the ascendant as a dragged inner-ring body does.
void BM_Drag(benchmark::State &state)
{
    Setup();
    const int code = int(state.range(0));
    const double offset = double(state.range(1));
    int i = 0;
    for (auto _ : state) {
        const double start = 2451545.0 + 37.3 * (i++ % 400);
        tDragRequest req;
        req.Kind = tDragKind::Natal;
        req.Code = code;
        req.Start = start;
        req.Lat = 52.5;
        req.Lon = 13.4;
        req.iflag = SpeedFlag;
        double here = 0;
        DragLongitude(req, start, here);
        req.Target = ReduceLon(std::floor(here) + offset);
        SetDragStep(req, code + 1, here);
        tDragResult r = FindDragMoment(req);
        if (code == cSun) {
            double asc = 0;
            tDragRequest axis = req;
            axis.Kind = tDragKind::Axis;
            axis.Code = cAscendant;
            DragLongitude(axis, start, asc);
            r = KeepAscendant(r.JD, asc, req.Lat, req.Lon, req.iflag, 0);
        }
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_Drag)
    ->Args({0, 30})
    ->Args({0, -170})
    ->Args({1, 90})
    ->Args({1, -179})
    ->ArgNames({"body", "offset"})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
