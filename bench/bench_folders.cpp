// Chart folders: the placement search and the analysis over a folder of 10,000 chart files
// (100 subfolders of 100 files, each a saved chart with stored positions and houses), and
// the export of a 10,000-chart group to one Quick*Chart file with its import back into
// single chart files. Each figure includes the walk over the folder and every file read
// or written; the targets are under 1 s for the search and the analysis and under 5 s for
// export and import together.
// Run: build with -DKESTROM_BUILD_BENCH=ON -DCMAKE_BUILD_TYPE=Release, then
//   build-bench/bin/bench_folders

#include "AAF.h"
#include "BodyCodes.h"
#include "ChartFolderWalk.h"
#include "ChartStatistics.h"
#include "GroupTransfer.h"
#include "LangData.h"
#include "PlacementSearch.h"
#include "StoredPositions.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kCharts = 10000;

QString PositionOf(double lon)
{
    static const char *const signs[12] = {"ar", "ta", "ge", "cn", "le", "vi", "li", "sc", "sg", "cp", "aq", "pi"};
    const int s = int(lon * 3600) % (360 * 3600);
    return QStringLiteral("%1%2%3:%4")
        .arg(s / 3600 % 30, 2, 10, QLatin1Char('0'))
        .arg(QLatin1String(signs[s / 3600 / 30]))
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString Position(std::mt19937 &rng) { return PositionOf((rng() % 1296000) / 3600.0); }

// A saved chart as the program writes it: 19 bodies four to a line, the axes, houses.
QByteArray ChartText(int n, std::mt19937 &rng)
{
    static const char *const codes[19] = {"So", "Mo", "Me", "Ve", "Ma", "Ce", "Ju", "Sa", "Ur", "Ne",
                                          "Pl", "Qu", "Sd", "Ch", "Ph", "Ns", "As", "Tn", "Ll"};
    QStringList lines{AAFCreatedLine,
                      QStringLiteral("#A93:Person %1,Anna,f,%2.%3.%4,%5:%6:00,Place %1,Country")
                          .arg(n)
                          .arg(1 + n % 28)
                          .arg(1 + n % 12)
                          .arg(1900 + n % 120)
                          .arg(n % 24)
                          .arg(n % 60, 2, 10, QLatin1Char('0')),
                      QStringLiteral("#B93:*,%1n%2,%3e%4,1e00,%5")
                          .arg(n % 70)
                          .arg(n % 60, 2, 10, QLatin1Char('0'))
                          .arg(n % 180)
                          .arg(n % 60, 2, 10, QLatin1Char('0'))
                          .arg(n % 2),
                      QStringLiteral("#ZNAM:CET"), QStringLiteral("#COM:a comment line")};
    QString line = QStringLiteral("#LPOS:");
    for (int i = 0; i < 19; ++i) {
        line += QLatin1String(codes[i]) + Position(rng) + (i < 18 ? QStringLiteral(",") : QString());
        if ((i + 1) % 4 == 0) {
            lines << line;
            line.clear();
        }
    }
    lines << line;
    // Houses of uneven width around a random ascendant.
    const double asc = (rng() % 3600) / 10.0;
    const auto cusp = [asc](double offset) { return PositionOf(std::fmod(asc + offset, 360.0)); };
    lines << QStringLiteral("#LPOS:Ac") + cusp(0) + QStringLiteral(",Mc") + cusp(265);
    lines << QStringLiteral("#HPOS:PL,");
    lines << QStringLiteral("*,") + cusp(28) + u',' + cusp(58) + u',';
    lines << QStringLiteral("*,") + cusp(295) + u',' + cusp(328);
    return "\xEF\xBB\xBF" + lines.join(u'\n').toUtf8() + '\n';
}

struct tFolder
{
    QTemporaryDir Dir;
    QString Root;
    QStringList Group; // every chart, relative to the root
};

tFolder &Folder()
{
    static tFolder *folder = [] {
        static tLangData lang;
        lang.LoadLangFile(QStringLiteral(KESTROM_SHARE_DIR "/res.lng"));
        SetAppLanguage(&lang);
        auto *f = new tFolder;
        f->Root = f->Dir.path() + QStringLiteral("/charts/");
        std::mt19937 rng(42);
        for (int n = 0; n < kCharts; ++n) {
            const QString sub = QStringLiteral("folder%1/").arg(n / 100, 3, 10, QLatin1Char('0'));
            QDir().mkpath(f->Root + sub);
            const QString rel = sub + QStringLiteral("chart%1.aaf").arg(n);
            QFile file(f->Root + rel);
            file.open(QIODevice::WriteOnly);
            file.write(ChartText(n, rng));
            f->Group << rel;
        }
        return f;
    }();
    return *folder;
}

void BM_PlacementSearch(benchmark::State &state)
{
    tFolder &folder = Folder();
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        const tScanReport r = ScanStoredPositions({false, folder.Root, {}, {}}, [&hits](const tChartFileRef &, const tStoredPositions &p) {
            QString pos;
            hits += FindMatch(p, QStringLiteral("so"), QStringLiteral("le"), pos);
        });
        if (r.Counted != kCharts)
            state.SkipWithError("a chart was not read");
    }
    state.counters["hits"] = hits;
    state.counters["charts/s"] = benchmark::Counter(double(state.iterations()) * kCharts, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlacementSearch)->Unit(benchmark::kMillisecond)->Iterations(5);

// The floor of the placement search: a plain walk (readdir) that opens each chart file,
// reads it into one buffer used again for every file, finds the stored-positions record and
// compares the Sun's sign; no texts, no lists. Returns the hits, or -1 when a file could not
// be read.
int FloorSearch(std::string &path, std::vector<char> &buffer)
{
    DIR *dir = ::opendir(path.c_str());
    if (!dir)
        return -1;
    int hits = 0;
    std::vector<std::string> subfolders;
    while (const dirent *e = ::readdir(dir)) {
        const std::string_view name(e->d_name);
        if (name == "." || name == "..")
            continue;
        if (e->d_type == DT_DIR) {
            subfolders.emplace_back(name);
            continue;
        }
        if (!name.ends_with(".aaf"))
            continue;
        const size_t base = path.size();
        path.append(name);
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        path.resize(base);
        if (fd < 0)
            return -1;
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        ::close(fd);
        if (n <= 0)
            return -1;
        const std::string_view text(buffer.data(), size_t(n));
        const size_t at = text.find("\n#LPOS:So");
        if (at != std::string_view::npos && text.substr(at + 11, 2) == "le")
            ++hits;
    }
    ::closedir(dir);
    for (const std::string &sub : subfolders) {
        const size_t base = path.size();
        path.append(sub).push_back('/');
        const int h = FloorSearch(path, buffer);
        path.resize(base);
        if (h < 0)
            return -1;
        hits += h;
    }
    return hits;
}

// The placement search (Sun in Leo) and its floor, run by turns over the same folder; the
// median of each and their ratio.
void BM_PlacementSearchAgainstFloor(benchmark::State &state)
{
    tFolder &folder = Folder();
    std::vector<double> search, floor;
    int hits = 0, floorHits = 0;
    std::vector<char> buffer(1 << 16);
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        hits = 0;
        ScanStoredPositions({false, folder.Root, {}, {}}, [&hits](const tChartFileRef &, const tStoredPositions &p) {
            QString pos;
            hits += FindMatch(p, QStringLiteral("so"), QStringLiteral("le"), pos);
        });
        search.push_back(double(t.nsecsElapsed()) / 1e6);
        t.restart();
        std::string root = QFile::encodeName(folder.Root).toStdString();
        floorHits = FloorSearch(root, buffer);
        floor.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    if (hits != floorHits)
        state.SkipWithError("the floor found other charts");
    state.counters["search_ms"] = median(search);
    state.counters["floor_ms"] = median(floor);
    state.counters["ratio"] = median(search) / std::max(median(floor), 1e-9);
    state.counters["hits"] = hits;
}
BENCHMARK(BM_PlacementSearchAgainstFloor)->Unit(benchmark::kMillisecond)->Iterations(11);

void BM_PlacementSearchHouse(benchmark::State &state)
{
    tFolder &folder = Folder();
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        ScanStoredPositions({false, folder.Root, {}, {}}, [&hits](const tChartFileRef &, const tStoredPositions &p) {
            QString pos;
            hits += FindMatch(p, QStringLiteral("mo"), QStringLiteral("h07"), pos);
        });
    }
    state.counters["hits"] = hits;
}
BENCHMARK(BM_PlacementSearchHouse)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Analysis(benchmark::State &state)
{
    tFolder &folder = Folder();
    for (auto _ : state) {
        tAnalyzeResult result;
        ScanStoredPositions({false, folder.Root, {}, {}},
                            [&result](const tChartFileRef &, const tStoredPositions &p) { GetProperties(p, result); });
        if (result.Files != kCharts)
            state.SkipWithError("a chart was not counted");
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_Analysis)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_QCKExportImport(benchmark::State &state)
{
    tFolder &folder = Folder();
    for (auto _ : state) {
        QTemporaryDir out;
        const QString qck = out.path() + QStringLiteral("/all.qck");
        const tExportReport exported = ExportGroup(folder.Group, folder.Root, true);
        SaveAAFLines(qck, exported.Lines);
        const tImportReport imported = ImportCharts(qck);
        if (exported.Charts != kCharts || imported.Charts != kCharts)
            state.SkipWithError("a chart was lost");
        state.PauseTiming();
        out.remove();
        state.ResumeTiming();
    }
    state.counters["charts/s"] = benchmark::Counter(double(state.iterations()) * kCharts, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_QCKExportImport)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

BENCHMARK_MAIN();
