// Cost of the transit search against the bare library calls it makes, and against the
// floor (transit_floor.h: one pass with Newton steps, the fewest calls the events need).
//
// The search is run once with a trace of its ephemeris calls; the replay makes exactly
// those calls (same moments, bodies and flags, same order) straight into the library,
// without the wrappers, the lock or any of the search's own work. The "Overhead" cases
// time both in one run and report their ratio. The "Floor" cases time the searches and
// the floor alternately and report calls and times of both and their ratios.
//
// Run: cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTROM_BUILD_BENCH=ON
//      cmake --build build-bench -j4 --target bench_transit
//      build-bench/bin/bench_transit --benchmark_repetitions=3 --benchmark_report_aggregates_only=true

#include "../tests/core/tst_transit_fixture.h"
#include "transit_floor.h"

#include "Ephemeris.h"
#include "TransitSearch.h"

#include <benchmark/benchmark.h>
#include <swephexp.h>

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

namespace {

using namespace transit_fixture;

void Setup()
{
    static const bool done = SetEphemerisPath(QString());
    (void)done;
}

// Saturn over the natal Sun, the default search of a chart of 1990: a hundred years.
tTransitRequest SlowRequest()
{
    return MakeRequest(cSaturn, cSun, BirthJD, 1990, 2399);
}

// The Moon over the natal Sun for two years.
tTransitRequest MoonRequest()
{
    return MakeRequest(cMoon, cSun, SweJulDay(2000, 1, 1, 0, GregorianCal), 2000, 2001);
}

// The progressed Moon over the natal Sun for a hundred years.
tTransitRequest ProgressedMoonRequest()
{
    return MakeRequest(cProgressedBase + cMoon, cSun, BirthJD, 1990, 2399);
}

// Saturn over the progressed Sun, a target that moves, for a hundred years.
tTransitRequest ProgressedTargetRequest()
{
    return MakeRequest(cSaturn, cProgressedBase + cSun, BirthJD, 1990, 2399);
}

// Saturn and the Sun over the progressed ascendant, which moves in straight pieces a year
// long, for a hundred years.
tTransitRequest SaturnOverProgressedAscendantRequest()
{
    return MakeRequest(cSaturn, cProgressedAscendant, BirthJD, 1990, 2399);
}

tTransitRequest SunOverProgressedAscendantRequest()
{
    return MakeRequest(cSun, cProgressedAscendant, BirthJD, 1990, 2399);
}

// Nine transiting bodies (Sun, Mercury to Pluto) over twelve natal points (Sun to Pluto,
// ascendant, midheaven) for one year: the kind of work of the all-planets and all-houses
// modes, as 108 searches.
std::vector<tTransitRequest> NineOverTwelveRequests(int years = 1)
{
    const double start = SweJulDay(2024, 1, 1, 0, GregorianCal);
    const tChart chart = MakeChart();
    std::vector<tTransitRequest> out;
    for (int moving : {cSun, cMercury, cVenus, cMars, cJupiter, cSaturn, cUranus, cNeptune, cPluto})
        for (int target : {cSun, cMoon, cMercury, cVenus, cMars, cJupiter, cSaturn, cUranus, cNeptune,
                           cPluto, cAscendant, cMidheaven})
            out.push_back(MakeRequest(moving, target, start, 2024, 2024 + years - 1, chart));
    return out;
}

void Replay(const tEphemerisTrace &trace)
{
    double xx[6];
    char serr[256];
    for (const tEphemerisCall &c : trace) {
        swe_calc_ut(c.tjd, c.code, c.iflag, xx, serr);
        if (c.both)
            swe_calc_ut(c.tjd, c.code, c.iflag | SEFLG_EQUATORIAL, xx, serr);
        benchmark::DoNotOptimize(xx);
    }
}

size_t LibraryCalls(const tEphemerisTrace &trace)
{
    size_t n = 0;
    for (const tEphemerisCall &c : trace)
        n += c.both ? 2 : 1;
    return n;
}

// Times the searches; "libcalls" counts the library calls they make (through the trace).
void RunSearches(benchmark::State &state, const std::vector<tTransitRequest> &requests)
{
    Setup();
    std::atomic<bool> stop{false};
    size_t lines = 0;
    for (auto _ : state) {
        lines = 0;
        for (const tTransitRequest &r : requests) {
            tTransitResult res = RunTransitSearch(r, stop);
            lines += size_t(res.Lines.size());
            benchmark::DoNotOptimize(res);
        }
    }
    size_t calls = 0;
    for (const tTransitRequest &r : requests) {
        tEphemerisTrace trace;
        RunTransitSearch(r, stop, {}, {}, &trace);
        calls += LibraryCalls(trace);
    }
    state.counters["lines"] = double(lines);
    state.counters["libcalls"] = double(calls);
}

void RunSearch(benchmark::State &state, const tTransitRequest &r) { RunSearches(state, {r}); }

void RunReplay(benchmark::State &state, const tTransitRequest &r)
{
    Setup();
    std::atomic<bool> stop{false};
    tEphemerisTrace trace;
    RunTransitSearch(r, stop, {}, {}, &trace);
    for (auto _ : state)
        Replay(trace);
    state.counters["libcalls"] = double(LibraryCalls(trace));
}

// Runs a and b alternately in every iteration: their mean times in milliseconds.
template <class A, class B> std::pair<double, double> TimeAlternately(benchmark::State &state, const A &a, const B &b)
{
    using clock = std::chrono::steady_clock;
    double ta = 0, tb = 0;
    for (auto _ : state) {
        const auto t0 = clock::now();
        a();
        const auto t1 = clock::now();
        b();
        const auto t2 = clock::now();
        ta += std::chrono::duration<double>(t1 - t0).count();
        tb += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = double(state.iterations());
    return {ta / n * 1e3, tb / n * 1e3};
}

// Search and replay alternately in one run; "ratio" is search time / bare time.
void RunOverhead(benchmark::State &state, const tTransitRequest &r)
{
    Setup();
    std::atomic<bool> stop{false};
    tEphemerisTrace trace;
    RunTransitSearch(r, stop, {}, {}, &trace);
    const auto [search, bare] = TimeAlternately(
        state, [&] { benchmark::DoNotOptimize(RunTransitSearch(r, stop)); }, [&] { Replay(trace); });
    state.counters["search_ms"] = search;
    state.counters["bare_ms"] = bare;
    state.counters["ratio"] = bare > 0 ? search / bare : 0;
}

// Where a search's scan begins: the lead-in before the start moment.
double ScanStart(const tTransitRequest &r) { return r.FTransitDay - (r.FiTransit == cMoon ? 40 : 180); }

// Counts the floor's library calls, then times searches and floors alternately; reports
// both times, both counts (calls: the searches') and their ratios.
template <class S, class F>
void TimeAgainstFloor(benchmark::State &state, const S &searches, const F &floors, size_t calls)
{
    const size_t floorCalls = floors();
    const auto [search, floor] = TimeAlternately(state, searches, [&] { benchmark::DoNotOptimize(floors()); });
    state.counters["search_ms"] = search;
    state.counters["floor_ms"] = floor;
    state.counters["time_ratio"] = floor > 0 ? search / floor : 0;
    state.counters["libcalls"] = double(calls);
    state.counters["floor_calls"] = double(floorCalls);
    state.counters["calls_ratio"] = floorCalls ? double(calls) / double(floorCalls) : 0;
}

double NatalLon(const tTransitRequest &r)
{
    if (IsCusp(r.FiBirthplanet))
        return r.Fhcusps[size_t(CuspHouse(r.FiBirthplanet))];
    for (const tPlanet &p : r.FPlanetList)
        if (p.PlanetNo == r.FiBirthplanet)
            return p.PlanetPos;
    return 0;
}

// The searches and their floors over the same spans, alternately.
void RunAgainstFloor(benchmark::State &state, const std::vector<tTransitRequest> &requests)
{
    Setup();
    std::atomic<bool> stop{false};
    std::vector<double> ends;
    size_t calls = 0, equatorial = 0, obliquity = 0;
    for (const tTransitRequest &r : requests) {
        tEphemerisTrace trace;
        const tTransitResult res = RunTransitSearch(r, stop, {}, {}, &trace);
        calls += LibraryCalls(trace);
        for (const tEphemerisCall &c : trace) {
            equatorial += (c.iflag & EquatorialFlag) != 0;
            obliquity += c.code == EclNutBody;
        }
        ends.push_back(res.Transits.back().When);
    }
    // Of the searches' calls: those for the declination, and those for the obliquity
    // (the knots the declinations are derived with, and the limits of the years).
    state.counters["eq_calls"] = double(equatorial);
    state.counters["obliquity_calls"] = double(obliquity);
    size_t floorEq = 0;
    for (size_t i = 0; i < requests.size(); ++i) {
        transit_floor::tFloor f(requests[i], NatalLon(requests[i]));
        floorEq += f.Run(ScanStart(requests[i]), ends[i]).EqCalls;
    }
    state.counters["floor_eq_calls"] = double(floorEq);
    auto floors = [&] {
        size_t n = 0;
        for (size_t i = 0; i < requests.size(); ++i) {
            const tTransitRequest &r = requests[i];
            transit_floor::tFloor f(r, NatalLon(r));
            n += f.Run(ScanStart(r), ends[i]).Calls;
        }
        return n;
    };
    const auto searches = [&] {
        for (const tTransitRequest &r : requests)
            benchmark::DoNotOptimize(RunTransitSearch(r, stop));
    };
    TimeAgainstFloor(state, searches, floors, calls);
}

// The set against a floor of one pass per moving body over all its targets' points at once,
// from the searches' common start (with its lead-in) to the last of their ends: the fewest
// samples the set can do with, plus the closing-in on each event. The searches run one by
// one, as the window runs each list command.
void RunSetAgainstOnePassFloor(benchmark::State &state, const std::vector<tTransitRequest> &requests)
{
    Setup();
    std::atomic<bool> stop{false};
    struct tBody
    {
        const tTransitRequest *First = nullptr;
        std::vector<double> Natals;
        double End = 0;
    };
    std::vector<tBody> bodies;
    size_t calls = 0, lines = 0;
    auto runAll = [&](tEphemerisTrace *trace) {
        size_t n = 0;
        for (const tTransitRequest &r : requests)
            n += size_t(RunTransitSearch(r, stop, {}, {}, trace).Lines.size());
        return n;
    };
    {
        tEphemerisTrace trace;
        lines = runAll(&trace);
        calls = LibraryCalls(trace);
    }
    for (const tTransitRequest &r : requests) {
        const tTransitResult res = RunTransitSearch(r, stop);
        auto it = std::find_if(bodies.begin(), bodies.end(),
                               [&](const tBody &b) { return b.First->FiTransit == r.FiTransit; });
        if (it == bodies.end()) {
            bodies.push_back({&r, {}, 0});
            it = bodies.end() - 1;
        }
        it->Natals.push_back(NatalLon(r));
        it->End = std::max(it->End, res.Transits.back().When);
    }
    auto floors = [&] {
        size_t n = 0;
        for (const tBody &b : bodies) {
            transit_floor::tFloor f(*b.First, b.Natals);
            n += f.Run(ScanStart(*b.First), b.End).Calls;
        }
        return n;
    };
    TimeAgainstFloor(state, [&] { benchmark::DoNotOptimize(runAll(nullptr)); }, floors, calls);
    state.counters["lines"] = double(lines);
}

void BM_NineOverTwelve1YearOnePassFloor(benchmark::State &state)
{
    RunSetAgainstOnePassFloor(state, NineOverTwelveRequests(1));
}
void BM_NineOverTwelve10YearsOnePassFloor(benchmark::State &state)
{
    RunSetAgainstOnePassFloor(state, NineOverTwelveRequests(10));
}

void BM_Slow100Years(benchmark::State &state) { RunSearch(state, SlowRequest()); }
void BM_Slow100YearsFloor(benchmark::State &state) { RunAgainstFloor(state, {SlowRequest()}); }
void BM_Moon2YearsFloor(benchmark::State &state) { RunAgainstFloor(state, {MoonRequest()}); }
void BM_ProgressedMoon100YearsFloor(benchmark::State &state) { RunAgainstFloor(state, {ProgressedMoonRequest()}); }
void BM_NineOverTwelve1YearFloor(benchmark::State &state) { RunAgainstFloor(state, NineOverTwelveRequests()); }
void BM_Slow100YearsBareCalls(benchmark::State &state) { RunReplay(state, SlowRequest()); }
void BM_Slow100YearsOverhead(benchmark::State &state) { RunOverhead(state, SlowRequest()); }
void BM_Moon2Years(benchmark::State &state) { RunSearch(state, MoonRequest()); }
void BM_Moon2YearsBareCalls(benchmark::State &state) { RunReplay(state, MoonRequest()); }
void BM_Moon2YearsOverhead(benchmark::State &state) { RunOverhead(state, MoonRequest()); }
void BM_ProgressedMoon100Years(benchmark::State &state) { RunSearch(state, ProgressedMoonRequest()); }
void BM_NineOverTwelve1Year(benchmark::State &state) { RunSearches(state, NineOverTwelveRequests()); }
void BM_SaturnOverProgressedSun100Years(benchmark::State &state) { RunSearch(state, ProgressedTargetRequest()); }
void BM_SaturnOverProgressedAscendant100Years(benchmark::State &state)
{
    RunSearch(state, SaturnOverProgressedAscendantRequest());
}
void BM_SunOverProgressedAscendant100Years(benchmark::State &state)
{
    RunSearch(state, SunOverProgressedAscendantRequest());
}

} // namespace

BENCHMARK(BM_Slow100Years)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Slow100YearsBareCalls)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Slow100YearsOverhead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Moon2Years)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Moon2YearsBareCalls)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Moon2YearsOverhead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgressedMoon100Years)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NineOverTwelve1Year)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaturnOverProgressedSun100Years)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaturnOverProgressedAscendant100Years)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SunOverProgressedAscendant100Years)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Slow100YearsFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgressedMoon100YearsFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Moon2YearsFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NineOverTwelve1YearFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NineOverTwelve1YearOnePassFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NineOverTwelve10YearsOnePassFloor)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
