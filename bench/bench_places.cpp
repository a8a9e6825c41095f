// Place search in the largest country of the generated world atlas (the US, about 17,000
// places): one prefix search as the atlas dialog runs it (key, query, display lines), and
// the country change that opens the database. Target: under 2 ms for a typical prefix.
// Needs the world atlas of the same build (share/kestrom/atlas).
// Run: build-bench/bin/bench_places --benchmark_repetitions=3 --benchmark_report_aggregates_only=true

#include "places/PlaceDatabase.h"
#include "places/PlaceKey.h"
#include "places/PlaceRecord.h"
#include "places/RegionList.h"

#include <QFile>

#include <benchmark/benchmark.h>

namespace {

const QString kAtlas = QStringLiteral(KESTROM_SHARE_DIR "/atlas/");

const char *const kTyped[] = {"Springfield", "San", "Mo", "A", ""};

void BM_PrefixSearchUS(benchmark::State &state)
{
    const QString db = kAtlas + QStringLiteral("places_us.db3");
    if (!QFile::exists(db)) {
        state.SkipWithError("no world atlas: build with KESTROM_BUILD_ATLAS=ON");
        return;
    }
    tPlaceDatabase places;
    places.Open(db);
    const QString typed = QString::fromLatin1(kTyped[state.range(0)]);
    state.SetLabel(typed.isEmpty() ? "(empty: all places)" : typed.toStdString());
    qsizetype rows = 0;
    for (auto _ : state) {
        const auto found = places.Search(Prepare(typed));
        QStringList lines;
        lines.reserve(found.FullNames.size());
        for (const QString &full : found.FullNames)
            lines.append(PlaceDisplayLine(full, true, {}));
        rows = lines.size();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_PrefixSearchUS)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

void BM_OpenCountryDE(benchmark::State &state)
{
    const QString db = kAtlas + QStringLiteral("places_de.db3");
    if (!QFile::exists(db)) {
        state.SkipWithError("no world atlas: build with KESTROM_BUILD_ATLAS=ON");
        return;
    }
    for (auto _ : state) {
        tPlaceDatabase places;
        benchmark::DoNotOptimize(places.Open(db));
        benchmark::DoNotOptimize(LoadRegionList(kAtlas + QStringLiteral("regions_de.idx")));
    }
}
BENCHMARK(BM_OpenCountryDE)->Unit(benchmark::kMicrosecond);

void BM_Prepare(benchmark::State &state)
{
    const QString name = QString::fromUtf8("Saint-Étienne-de-Saint-Geoirs (Isère) Москва");
    for (auto _ : state)
        benchmark::DoNotOptimize(Prepare(name));
}
BENCHMARK(BM_Prepare);

} // namespace

BENCHMARK_MAIN();
