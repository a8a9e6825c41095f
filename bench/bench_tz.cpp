// Zone determination: one DetermineTimeZone on the lines of a loaded rule file (the
// atlas dialog's work when a place is selected), for a zone with a long history and
// summer time (Europe/Berlin) and one with per-year rules (Africa/Casablanca). The
// target is below 0.5 ms. Writing every rule file (the atlas generator's share) is
// timed as well.
// Run: build with -DKESTROM_BUILD_BENCH=ON -DCMAKE_BUILD_TYPE=Release, then
//   build-bench/bin/bench_tz --benchmark_repetitions=3 --benchmark_report_aggregates_only=true

#include "FormatSettings.h"
#include "tz/RuleFileWriter.h"
#include "tz/TimeZoneRules.h"

#include <QTimeZone>

#include <benchmark/benchmark.h>

namespace {

void determine(benchmark::State &state, const QByteArray &zone)
{
    SetCurrentFS(tFormatSettings());
    QStringList lines;
    QString error;
    if (!RuleFileLines(zone, lines, &error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    const tTZServices services; // no questions in July
    int n = 0;
    for (auto _ : state) {
        tTZResult result;
        const QString date = QStringLiteral("15.07.%1").arg(1900 + n++ % 137);
        const bool ok = DetermineTimeZone(lines, date, QStringLiteral("12:30"), QString(), services, result, &error);
        benchmark::DoNotOptimize(ok);
    }
    state.counters["lines"] = double(lines.size());
}

void BM_DetermineBerlin(benchmark::State &state) { determine(state, "Europe/Berlin"); }
void BM_DetermineCasablanca(benchmark::State &state) { determine(state, "Africa/Casablanca"); }

void BM_WriteAllRuleFiles(benchmark::State &state)
{
    const QList<QByteArray> ids = QTimeZone::availableTimeZoneIds();
    for (auto _ : state) {
        for (const QByteArray &id : ids) {
            QStringList lines;
            RuleFileLines(id, lines, nullptr);
            benchmark::DoNotOptimize(lines);
        }
    }
    state.counters["zones"] = double(ids.size());
}

} // namespace

BENCHMARK(BM_DetermineBerlin)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DetermineCasablanca)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteAllRuleFiles)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
