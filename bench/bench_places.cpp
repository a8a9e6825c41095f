// Place search in the largest country of the generated world atlas (the US, about 21,000
// places with their alternate names): one search as the atlas dialog runs it (key, query of
// names and alternate names, ranking, display lines), and the country change that opens
// the database. Targets: under 2 ms for a typed name, under 30 ms for the whole country.
// Needs the world atlas of the same build (share/kestrom/atlas).
// Run: build/bin/bench_places --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// (configured with -DKESTROM_BUILD_BENCH=ON)

#include "places/PlaceDatabase.h"
#include "places/PlaceDatabaseWriter.h"
#include "places/PlaceKey.h"
#include "places/PlaceRecord.h"
#include "places/PlaceResultLines.h"
#include "places/RegionList.h"

#include <QFile>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

const QString kAtlas = QStringLiteral(KESTROM_SHARE_DIR "/atlas/");

const char *const kTyped[] = {"Springfield", "New York", "NYC", "San", "Mo", "A", ""};

// The path of an atlas file, or empty (and the benchmark skipped) without the world atlas.
QString AtlasFile(benchmark::State &state, const char *name)
{
    const QString path = kAtlas + QLatin1String(name);
    if (QFile::exists(path))
        return path;
    state.SkipWithError("no world atlas: build with KESTROM_BUILD_ATLAS=ON");
    return {};
}

// One search of the US per iteration, with the display lines of the dialog or without.
void SearchUS(benchmark::State &state, bool withLines)
{
    const QString db = AtlasFile(state, "places_us.db3");
    if (db.isEmpty())
        return;
    tPlaceDatabase places;
    places.Open(db);
    const QString typed = QString::fromLatin1(kTyped[state.range(0)]);
    state.SetLabel(typed.isEmpty() ? "(empty: all places)" : typed.toStdString());
    size_t rows = 0;
    for (auto _ : state) {
        const auto found = places.Search(Prepare(typed));
        rows = found.Hits.size();
        if (withLines)
            benchmark::DoNotOptimize(PlaceResultLines(found.Hits, true, {}, QStringLiteral("US")));
        benchmark::DoNotOptimize(found);
    }
    state.counters["rows"] = double(rows);
}

void BM_PrefixSearchUS(benchmark::State &state)
{
    SearchUS(state, true);
}
BENCHMARK(BM_PrefixSearchUS)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

// The query and ranking alone, without the display lines.
void BM_QueryOnlyUS(benchmark::State &state)
{
    SearchUS(state, false);
}
BENCHMARK(BM_QueryOnlyUS)->Arg(5)->Arg(6)->Unit(benchmark::kMicrosecond);

void BM_OpenCountryDE(benchmark::State &state)
{
    const QString db = AtlasFile(state, "places_de.db3");
    if (db.isEmpty())
        return;
    for (auto _ : state) {
        tPlaceDatabase places;
        benchmark::DoNotOptimize(places.Open(db));
        benchmark::DoNotOptimize(LoadRegionList(kAtlas + QStringLiteral("regions_de.idx")));
    }
}
BENCHMARK(BM_OpenCountryDE)->Unit(benchmark::kMicrosecond);

// Writing a country's place database as the atlas builder does (Germany: about 13,000
// places and their alternate names, read back from the generated database).
void BM_WriteCountryDE(benchmark::State &state)
{
    const QString db = AtlasFile(state, "places_de.db3");
    if (db.isEmpty())
        return;
    std::vector<tPlaceRow> rows;
    {
        QSqlDatabase in = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_in"));
        in.setDatabaseName(db);
        in.open();
        QSqlQuery q(in);
        QHash<qint64, size_t> index;
        q.exec(QStringLiteral("SELECT rowid, fullname, population, zone, detail FROM placesdata"));
        while (q.next()) {
            index.insert(q.value(0).toLongLong(), rows.size());
            rows.push_back({q.value(1).toString(), q.value(2).toLongLong(), q.value(3).toString(), q.value(4).toString(), {}});
        }
        q.exec(QStringLiteral("SELECT place, altname FROM placenames"));
        while (q.next())
            rows[index.value(q.value(0).toLongLong())].AltNames << q.value(1).toString();
        in.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_in"));
    QTemporaryDir dir;
    for (auto _ : state) {
        QString error;
        benchmark::DoNotOptimize(WritePlaceDatabaseRows(dir.filePath(QStringLiteral("places_de.db3")), rows, &error));
    }
    state.counters["places"] = double(rows.size());
}
BENCHMARK(BM_WriteCountryDE)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Prepare(benchmark::State &state)
{
    const QString name = QString::fromUtf8("Saint-Étienne-de-Saint-Geoirs (Isère) Москва");
    for (auto _ : state)
        benchmark::DoNotOptimize(Prepare(name));
}
BENCHMARK(BM_Prepare);

} // namespace

BENCHMARK_MAIN();
