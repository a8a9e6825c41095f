// Chart files: reading and writing a folder of 10,000 chart files (as the folder
// search and the group import do), and the reader alone on lines in memory.
// The counter "charts/s" is the figure to watch; reading should stay above
// 20,000 charts per second.
// Run: build with -DKESTROM_BUILD_BENCH=ON -DCMAKE_BUILD_TYPE=Release, then
//   build-bench/bin/bench_aaf --benchmark_repetitions=3 --benchmark_report_aggregates_only=true

#include "AAF.h"
#include "BodyCodes.h"
#include "Clock.h"
#include "DegreeTexts.h"
#include "LangData.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

// Every benchmark here makes this many charts per iteration and multiplies by it for its rate, so
// the loops and the counters must keep using the same constant.
constexpr int kCharts = 10000;

// The charts are written and read back with equal settings, so the date and time texts parse in
// the format they were made in. The clock is fixed, so nothing taken from it varies between runs.
tDateTextEnv Env()
{
    tDateTextEnv env;
    env.FS.ShortDateFormat = QStringLiteral("dd.MM.yyyy");
    env.FS.LongTimeFormat = QStringLiteral("HH:mm:ss");
    env.EraMarker = QStringLiteral(" BC");
    env.Clock = std::make_shared<tFixedClock>(QDateTime(QDate(2024, 6, 15), QTime(10, 20, 30)));
    return env;
}

tPlanetList Bodies(int seed)
{
    tPlanetList list;
    for (int i = 0; i < 31; ++i) {
        auto p = std::make_unique<tPlanet>();
        // The first 19 entries take BirthPlanetCodes[1] to [19], skipping index 0. The other 12
        // are cusps: i = 19 gives CuspCode(1) and i = 30 gives CuspCode(12).
        p->PlanetNo = i < 19 ? BirthPlanetCodes[size_t(i + 1)] : CuspCode(1 + i - 19);
        // Spreads the entries round the circle and keeps them below 360: seed 0 with i = 30 gives
        // 702.51, which becomes 342.51.
        p->PlanetPos = std::fmod(seed * 0.731 + i * 23.417, 360.0);
        p->MCPos = std::fmod(seed * 1.37, 360.0);
        p->Valid = true;
        list.push_back(std::move(p));
    }
    return list;
}

// A typical saved chart: every record, two relocations, one event.
tAAFChart Chart(int n, const tDateTextEnv &env)
{
    tAAFChart c;
    c.Person = QStringLiteral("Müller %1, Anna").arg(n);
    c.Kind = n % 5;
    // The day stops at 28, so each combination is a real date in any month. For n = 100 this is 17
    // May 2000.
    c.Date = StringFromDate(1900 + n % 120, 1 + n % 12, 1 + n % 28, {}, env);
    c.Time = StringFromTime(n % 24, n % 60, n % 7, env);
    // Runs from -600 to 600 in steps of 100, so both signs and zero occur.
    c.Zone = SignedStr(100 * (n % 13) - 600);
    c.DST = n % 2;
    c.ZoneName = QStringLiteral("CET");
    c.Source = n % 11;
    c.Place = QStringLiteral("Place %1").arg(n);
    c.Country = QStringLiteral("Country");
    c.Lat = StringFromDeg(n % 90, n % 60, 0, n % 2 ? DirNorth : DirSouth);
    c.Lon = StringFromDeg(n % 180, n % 60, n % 60, n % 3 ? DirEast : DirWest);
    c.Via = QStringLiteral("Register");
    // The empty middle entry puts a blank line inside the comment.
    c.Comment = {QStringLiteral("First line of a comment"), QString(), QStringLiteral("third")};
    c.Relocations = {{QStringLiteral("Paris"), QStringLiteral("France"), QStringLiteral("2°20 E"),
                      QStringLiteral("48°52 N")},
                     {QStringLiteral("Rome"), QStringLiteral("Italy"), QStringLiteral("12°29 E"),
                      QStringLiteral("41°54 N")}};
    // Copied before Events is filled, so the event holds no events of its own. Its relocations are
    // cleared as well, and it is written without a body list.
    tAAFChart e = c;
    e.Relocations.clear();
    e.Person = QStringLiteral("Event %1").arg(n);
    tAAFEvent ev;
    ev.Name = e.Person;
    WriteAAF(ev.Lines, e, true, nullptr, 0, env);
    c.Events = {ev};
    return c;
}

struct tFolder
{
    QTemporaryDir Dir;
    QStringList Files;
    QList<QStringList> Lines; // the same charts in memory
};

// The first call writes the files and later calls return the same folder. Call it before the timed
// loop, or that work is measured too.
tFolder &Folder()
{
    static tFolder *folder = [] {
        // Static because SetAppLanguage receives its address, which has to outlive this lambda.
        static tLangData lang;
        lang.LoadLangFile(QStringLiteral(KESTROM_SHARE_DIR "/res.lng"));
        SetAppLanguage(&lang);
        auto *f = new tFolder;
        const tDateTextEnv env = Env();
        for (int n = 0; n < kCharts; ++n) {
            const tAAFChart c = Chart(n, env);
            const tPlanetList bodies = Bodies(n);
            QStringList lines{AAFCreatedLine};
            // The fifth argument cycles through 0 to 5 over the files, whereas BM_WriteFolder
            // passes 0 throughout.
            WriteAAF(lines, c, false, &bodies, n % 6, env);
            const QString file = f->Dir.filePath(QStringLiteral("chart%1.aaf").arg(n));
            SaveAAFLines(file, lines);
            f->Files << file;
            f->Lines << lines;
        }
        return f;
    }();
    return *folder;
}

void BM_ReadFolder(benchmark::State &state)
{
    tFolder &folder = Folder();
    const tDateTextEnv env = Env();
    qint64 read = 0;
    for (auto _ : state) {
        for (const QString &file : folder.Files) {
            QString text;
            LoadAAFText(file, text);
            tAAFChart c;
            // Adds 1 for each chart that reads and 0 otherwise, so three iterations must end at
            // exactly 30,000.
            read += ReadAAFText(text, c, env).ok();
            benchmark::DoNotOptimize(c);
        }
    }
    if (read != qint64(state.iterations()) * kCharts)
        state.SkipWithError("a chart did not read");
    // kIsRate divides the total by the measured time: two iterations in half a second give 40,000
    // charts per second.
    state.counters["charts/s"] = benchmark::Counter(double(state.iterations()) * kCharts, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadFolder)->Unit(benchmark::kMillisecond);

// Starts from lines already split, so the gap to BM_ReadFolder is the cost of loading files and
// splitting text.
void BM_ReadInMemory(benchmark::State &state)
{
    tFolder &folder = Folder();
    const tDateTextEnv env = Env();
    for (auto _ : state) {
        for (const QStringList &lines : folder.Lines) {
            tAAFChart c;
            benchmark::DoNotOptimize(ReadAAF(lines, c, env));
        }
    }
    state.counters["charts/s"] = benchmark::Counter(double(state.iterations()) * kCharts, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadInMemory)->Unit(benchmark::kMillisecond);

void BM_WriteFolder(benchmark::State &state)
{
    Folder(); // language loaded
    const tDateTextEnv env = Env();
    QList<tAAFChart> charts;
    std::vector<tPlanetList> bodies;
    // Charts and bodies are prepared ahead, leaving only the composing and saving of lines in the
    // timed loop.
    for (int n = 0; n < kCharts; ++n) {
        charts << Chart(n, env);
        bodies.push_back(Bodies(n));
    }
    // A directory of its own, so the files the read benchmark uses are not overwritten.
    QTemporaryDir dir;
    for (auto _ : state) {
        for (int n = 0; n < kCharts; ++n) {
            QStringList lines{AAFCreatedLine};
            WriteAAF(lines, charts.at(n), false, &bodies[size_t(n)], 0, env);
            SaveAAFLines(dir.filePath(QStringLiteral("chart%1.aaf").arg(n)), lines);
        }
    }
    state.counters["charts/s"] = benchmark::Counter(double(state.iterations()) * kCharts, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WriteFolder)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
