// Cost of the calculation part of one chart (no drawing): panel texts to moment, 19
// bodies, houses, checks, cusps and sort; and the same with the composite and Davison
// step that runs when the other chart exists.
// Run: build with -DKESTROM_BUILD_BENCH=ON -DCMAKE_BUILD_TYPE=Release, then
//   build-bench/bin/bench_calc --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "ChartCalc.h"
#include "DateTexts.h"
#include "Ephemeris.h"
#include "FormatSettings.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void Setup()
{
    static const bool done = [] {
        SetCurrentFS(tFormatSettings{});
        return SetEphemerisPath(QString());
    }();
    (void)done;
}

tPanelTexts Panel(const QString &date, const QString &time)
{
    tPanelTexts p;
    p.Person = QStringLiteral("Bench");
    p.Date = date;
    p.Time = time;
    p.Zone = QStringLiteral("+1");
    p.Lon = QStringLiteral("13°24 E");
    p.Lat = QStringLiteral("52°30 N");
    return p;
}

// Dates a few days apart, so that the library's cache of the last moment never answers.
const std::vector<QString> &Dates()
{
    static const std::vector<QString> dates = [] {
        std::vector<QString> v;
        for (int i = 0; i < 256; ++i)
            v.push_back(StringFromDate(1950 + i % 70, 1 + i % 12, 1 + i % 28, false, false, false, false));
        return v;
    }();
    return dates;
}

void BM_CalcChart(benchmark::State &state)
{
    Setup();
    const std::vector<QString> &dates = Dates();
    tCalcRequest req;
    req.Space = one;
    req.NoLists = true;
    req.NoComposite = state.range(0) == 0;
    req.Two = Panel(QStringLiteral("15.08.1987"), QStringLiteral("04:20"));
    tCalcResult other;
    if (!req.NoComposite) {
        tCalcRequest r2 = req;
        r2.Space = two;
        other = CalcChart(r2);
        req.ListTwo = other.List.get();
    }
    size_t i = 0;
    for (auto _ : state) {
        req.One = Panel(dates[i], QStringLiteral("13:37:21"));
        tCalcResult r = CalcChart(req);
        benchmark::DoNotOptimize(r.List);
        benchmark::DoNotOptimize(r.CompList);
        if (++i == dates.size())
            i = 0;
    }
}
BENCHMARK(BM_CalcChart)->Arg(0)->Arg(1)->ArgName("composite")->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
