// Cost of one astrocartography line: the ten-latitude scan of a curve (ascendant with the
// body's latitude, Placidus and Koch; a circumpolar point whose polar latitudes find no
// crossing) and a meridian line from the right ascension.
// Run: build with -DKESTROM_BUILD_BENCH=ON -DCMAKE_BUILD_TYPE=Release, then
//   build-bench/bin/bench_acg --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "AcgLines.h"
#include "Ephemeris.h"

#include <benchmark/benchmark.h>

namespace {

tAcgRequest Request(double lon, double lat, int axis, int hsys)
{
    static const bool pathSet = SetEphemerisPath(QString());
    (void)pathSet;
    tAcgRequest r;
    r.PointLon = lon;
    r.PointLat = lat;
    r.Axis = axis;
    r.Eps = 23.44;
    r.SidTime = 7.25;
    r.HouseSys = hsys;
    r.JD = 2451545.0;
    return r;
}

void Line(benchmark::State &state, double lon, double lat, int axis, int hsys)
{
    const tAcgRequest req = Request(lon, lat, axis, hsys);
    size_t points = 0;
    for (auto _ : state) {
        const tAcgLine line = AcgLine(req);
        points = line.Points.size();
        benchmark::DoNotOptimize(line.CentreLon);
    }
    state.counters["points"] = double(points);
}

} // namespace

BENCHMARK_CAPTURE(Line, ascendant_placidus, 160.0, 4.0, 12, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Line, cusp11_koch, 160.0, 0.0, 10, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Line, ascendant_circumpolar, 90.0, 6.0, 12, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Line, midheaven, 160.0, 4.0, 15, 0)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
