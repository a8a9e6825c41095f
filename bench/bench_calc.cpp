// Cost of the calculation part of one chart (no drawing): panel texts to moment, 19
// bodies, houses, checks, cusps and sort; and the same with the composite and Davison
// step that runs when the other chart exists. "Floor" times the chart and, alternately, the
// bare library calls of the bodies that have data (ecliptic and equatorial each, the Sun
// once more for the Moon's phase, obliquity, sidereal time, houses and the Sun's house
// position): what the chart costs beyond them is its own.
// Run: build with -DKESTROM_BUILD_BENCH=ON -DCMAKE_BUILD_TYPE=Release, then
//   build-bench/bin/bench_calc --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "BodyCodes.h"
#include "ChartCalc.h"
#include "DateTexts.h"
#include "Ephemeris.h"
#include "FormatSettings.h"

#include <benchmark/benchmark.h>
#include <swephexp.h>

#include <ctime>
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

// The library calls of one chart of the bodies that have data, straight on the library.
void BareChart(double jd, const std::vector<int> &bodies)
{
    double xx[6], cusps[13], ascmc[10];
    char serr[256];
    swe_calc_ut(jd, SE_ECL_NUT, 0, xx, serr);
    const double eps = xx[0];
    const double armc = swe_degnorm((13.4 / 15 + swe_sidtime(jd)) * 15);
    swe_houses_ex(jd, SEFLG_SPEED, 52.5, 13.4, 'P', cusps, ascmc);
    swe_calc_ut(jd, 0, SEFLG_SPEED, xx, serr); // the Sun for the Moon's phase
    for (int code : bodies) {
        swe_calc_ut(jd, code, SEFLG_SPEED, xx, serr);
        swe_calc_ut(jd, code, SEFLG_SPEED | SEFLG_EQUATORIAL, xx, serr);
        if (code == 0) {
            double xpin[2] = {xx[0], 0};
            benchmark::DoNotOptimize(swe_house_pos(armc, 52.5, eps, 'P', xpin, serr));
        }
    }
    benchmark::DoNotOptimize(xx);
    benchmark::DoNotOptimize(cusps);
}

void BM_CalcChartFloor(benchmark::State &state)
{
    Setup();
    const std::vector<QString> &dates = Dates();
    tCalcRequest req;
    req.Space = one;
    req.NoLists = true;
    req.NoComposite = true;
    std::vector<double> jds;
    std::vector<int> bodies; // the chart's bodies that came out valid
    for (const QString &d : dates) {
        req.One = Panel(d, QStringLiteral("13:37:21"));
        const tCalcResult r = CalcChart(req);
        jds.push_back(r.Work.JD);
        if (bodies.empty())
            for (const auto &p : *r.List)
                if (p->Valid && p->PlanetNo < cOwnCodes)
                    bodies.push_back(p->PlanetNo);
    }
    // The thread's processor time: on a loaded machine the wall clock mostly measures the
    // waits (every failed file open of the library is a system call that may wait).
    auto cpu = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    };
    double chart = 0, bare = 0;
    size_t i = 0;
    for (auto _ : state) {
        req.One = Panel(dates[i], QStringLiteral("13:37:21"));
        const double t0 = cpu();
        tCalcResult r = CalcChart(req);
        benchmark::DoNotOptimize(r.List);
        const double t1 = cpu();
        // Another chart's moment: the library keeps the last position of each body, which
        // the chart just computed has set.
        BareChart(jds[(i + jds.size() / 2) % jds.size()], bodies);
        const double t2 = cpu();
        chart += t1 - t0;
        bare += t2 - t1;
        if (++i == dates.size())
            i = 0;
    }
    const double n = double(state.iterations());
    state.counters["chart_us"] = chart / n * 1e6;
    state.counters["floor_us"] = bare / n * 1e6;
    state.counters["ratio"] = bare > 0 ? chart / bare : 0;
    state.counters["bodies"] = double(bodies.size());
}
BENCHMARK(BM_CalcChartFloor)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
