// Place search in the largest country of the generated world atlas (the US, about 21,000
// places with their alternate names): one search as the atlas dialog runs it (key, query of
// names and alternate names, ranking, display lines), and the country change that opens
// the database. Targets: under 2 ms for a typed name, under 30 ms for the whole country, and
// the whole country within twice its floor (BM_Listing*: the bare query run by turns with it)
// in steady state, with other allocations between searches and as the first search.
// Needs the world atlas of the same build (share/kestrom/atlas).
// Run: build/bin/bench_places --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// (configured with -DKESTROM_BUILD_BENCH=ON)

#include "places/PlaceDatabase.h"
#include "places/PlaceDatabaseWriter.h"
#include "places/PlaceKey.h"
#include "places/PlaceListing.h"
#include "places/PlaceRecord.h"
#include "places/PlaceResultLines.h"
#include "places/RegionList.h"

#include <QFile>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>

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

// A search as the dialog makes it: the search into the listing kept from the last search
// and, with lines, the display lines of all its places. The number of places listed.
struct tDialogListing
{
    tPlaceListing Places;
    tPlaceLines Lines;
    QStringList Shown;
    size_t Run(const tPlaceDatabase &places, const QString &key, bool withLines = true)
    {
        places.Search(key, 0, Places);
        if (!withLines)
            return Places.Size();
        Lines.Prepare(Places, true, {}, QStringLiteral("US"));
        Shown.resize(0);
        for (size_t i = 0; i < Lines.Size(); ++i)
            Shown.append(Lines.Line(i));
        benchmark::DoNotOptimize(Shown);
        return size_t(Shown.size());
    }
};

// One search of the US per iteration as the dialog makes it, with its display lines or
// without.
void SearchUS(benchmark::State &state, bool withLines)
{
    const QString db = AtlasFile(state, "places_us.db3");
    if (db.isEmpty())
        return;
    tPlaceDatabase places;
    places.Open(db);
    const QString typed = QString::fromLatin1(kTyped[state.range(0)]);
    state.SetLabel(typed.isEmpty() ? "(empty: all places)" : typed.toStdString());
    tDialogListing listing;
    size_t rows = 0;
    for (auto _ : state)
        rows = listing.Run(places, Prepare(typed), withLines);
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

// The floor of the whole-country listing: the query the listing runs, on a connection of its
// own opened as the place database opens its file, every row stepped and the texts of its
// columns asked for; nothing kept.
class tBareQuery
{
public:
    explicit tBareQuery(const QString &path)
    {
        QUrl uri = QUrl::fromLocalFile(path);
        uri.setQuery(QStringLiteral("mode=ro&immutable=1"));
        sqlite3_open_v2(uri.toString(QUrl::FullyEncoded).toUtf8().constData(), &FDb,
                        SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        sqlite3_exec(FDb, "PRAGMA cache_size = -16384", nullptr, nullptr, nullptr);
    }
    ~tBareQuery() { sqlite3_close(FDb); }
    tBareQuery(const tBareQuery &) = delete;
    tBareQuery &operator=(const tBareQuery &) = delete;

    // The number of rows, and the bytes of their texts in `bytes`.
    size_t Run(size_t &bytes) const
    {
        static const char sql[] = "SELECT p.rowid, p.fullname, p.searchname, CAST(p.population AS INTEGER), p.zone, "
                                  "p.detail, NULL FROM placesdata p WHERE p.searchname IS NOT NULL";
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(FDb, sql, -1, &stmt, nullptr);
        size_t rows = 0;
        bytes = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            ++rows;
            bytes += size_t(sqlite3_column_int64(stmt, 0) & 1) + size_t(sqlite3_column_int64(stmt, 3) & 1);
            for (int column : {1, 2, 4, 5}) {
                if (sqlite3_column_type(stmt, column) != SQLITE_TEXT)
                    continue;
                benchmark::DoNotOptimize(sqlite3_column_text(stmt, column));
                bytes += size_t(sqlite3_column_bytes(stmt, column));
            }
        }
        sqlite3_finalize(stmt);
        return rows;
    }

private:
    sqlite3 *FDb = nullptr;
};

// What the window does between two searches when it draws: a dozen screen-sized layer
// images made, painted and freed, and many small texts besides (about 40 MB in all).
void OtherAllocations()
{
    constexpr size_t kLayer = size_t(1200) * 700 * 4;
    std::vector<char *> blocks;
    for (int i = 0; i < 12; ++i)
        blocks.push_back(static_cast<char *>(std::malloc(kLayer)));
    for (int i = 0; i < 60000; ++i)
        blocks.push_back(static_cast<char *>(std::malloc(64 + size_t(i % 7) * 16)));
    for (char *b : blocks) {
        std::memset(b, 1, 64);
        benchmark::DoNotOptimize(b);
    }
    for (int i = 0; i < 12; ++i)
        for (size_t at = 0; at < kLayer; at += 4096)
            blocks[size_t(i)][at] = char(at);
    benchmark::ClobberMemory();
    for (char *b : blocks)
        std::free(b);
}

// The processor time of this thread, page faults included: on a loaded machine the wall
// clock also counts the time other programs had the processor.
double ThreadMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

enum class tTurns { Steady, OtherAllocationsBetween, FirstCall };

// The whole-country listing of the US and its floor, run by turns: in steady state, with
// other allocations between the searches, or as the first search after the country opens
// (database and listing new each turn, other allocations before). The median of each and
// their ratio.
void ListingAgainstFloor(benchmark::State &state, tTurns turns)
{
    const QString db = AtlasFile(state, "places_us.db3");
    if (db.isEmpty())
        return;
    auto places = std::make_unique<tPlaceDatabase>();
    auto floorQuery = std::make_unique<tBareQuery>(db);
    auto listing = std::make_unique<tDialogListing>();
    places->Open(db);
    size_t listed = 0, rows = 0, bytes = 0;
    std::vector<double> listingMs, floorMs;
    const auto timed = [](const std::function<void()> &run) {
        const double start = ThreadMs();
        run();
        return ThreadMs() - start;
    };
    for (auto _ : state) {
        if (turns != tTurns::Steady)
            OtherAllocations();
        if (turns == tTurns::FirstCall)
            floorQuery = std::make_unique<tBareQuery>(db);
        floorMs.push_back(timed([&] { rows = floorQuery->Run(bytes); }));
        if (turns == tTurns::FirstCall) {
            floorQuery.reset();
            places = std::make_unique<tPlaceDatabase>();
            places->Open(db);
            listing = std::make_unique<tDialogListing>();
        }
        if (turns != tTurns::Steady)
            OtherAllocations();
        listingMs.push_back(timed([&] { listed = listing->Run(*places, QString()); }));
        state.SetIterationTime(listingMs.back() / 1e3);
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    if (listed != rows)
        state.SkipWithError("the floor stepped another number of places");
    state.counters["listing_ms"] = median(listingMs);
    state.counters["floor_ms"] = median(floorMs);
    state.counters["ratio"] = median(listingMs) / std::max(median(floorMs), 1e-9);
    state.counters["places"] = double(listed);
}

void BM_ListingSteadyUS(benchmark::State &state)
{
    ListingAgainstFloor(state, tTurns::Steady);
}
BENCHMARK(BM_ListingSteadyUS)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(31);

void BM_ListingOtherAllocationsBetweenUS(benchmark::State &state)
{
    ListingAgainstFloor(state, tTurns::OtherAllocationsBetween);
}
BENCHMARK(BM_ListingOtherAllocationsBetweenUS)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(31);

void BM_ListingFirstCallUS(benchmark::State &state)
{
    ListingAgainstFloor(state, tTurns::FirstCall);
}
BENCHMARK(BM_ListingFirstCallUS)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(31);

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
