// Peak memory of the folder walks over 200,000 chart files: 100 folders of 1,000 files
// and one folder of 100,000. Each measurement runs in a child process of its own and
// reports that process's peak resident memory (ru_maxrss) next to the resident memory it
// started from (the program and its libraries), so the growth is what the walk took:
//   placement  - the placement search (every file read, Sun in Leo gives about 1 in 12)
//   names      - the name search with a pattern every file matches, all 200,000 rows kept
//                in the result grid's model
//   list       - the walk's files gathered into a list first (the old way), for comparison
// Run: build with -DKESTROM_BUILD_BENCH=ON -DCMAKE_BUILD_TYPE=Release, then
//   build-bench/bin/bench_folder_memory

#include "ChartFolderWalk.h"
#include "FolderScanRun.h"
#include "PlacementSearch.h"
#include "SearchResultModel.h"
#include "StoredPositions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace {

constexpr int kFolders = 100, kPerFolder = 1000, kBigFolder = 100000;

QByteArray ChartText(int n)
{
    static const char *const signs[12] = {"ar", "ta", "ge", "cn", "le", "vi", "li", "sc", "sg", "cp", "aq", "pi"};
    const QString sun = QStringLiteral("So") + QString::number(n % 30).rightJustified(2, u'0')
                        + QLatin1String(signs[n % 12]) + QStringLiteral("00:00");
    return (QStringLiteral("#: Created by Kestrom 4.1\n#A93:Person %1,Anna,f,1.1.1990,12:00,Place,Country\n"
                           "#B93:*,52n31,13e24,1e00,0\n#LPOS:").arg(n)
            + sun
            + QStringLiteral(",Mo10ar00:00,Ac01le00:00,Mc20ta00:00\n"
                             "#HPOS:E,01le00:00,01vi00:00,01li00:00,20ta00:00,20ge00:00,20cn00:00\n"))
        .toUtf8();
}

struct tTree
{
    QTemporaryDir Dir;
    QString Root;
    int Files = 0;
    tTree()
    {
        Root = Dir.path() + u'/';
        const auto write = [this](const QString &folder, int count) {
            QDir().mkpath(Root + folder);
            for (int i = 0; i < count; ++i) {
                QFile f(Root + folder + QStringLiteral("/Person %1, Anna Maria.aaf").arg(Files));
                f.open(QIODevice::WriteOnly);
                f.write(ChartText(Files++));
            }
        };
        for (int d = 0; d < kFolders; ++d)
            write(QStringLiteral("folder %1").arg(d, 3, 10, QLatin1Char('0')), kPerFolder);
        write(QStringLiteral("one big folder"), kBigFolder);
    }
};

tTree &Tree()
{
    static tTree *tree = new tTree;
    return *tree;
}

long ResidentKb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// Runs work in a child process; sets the counters start_MB and peak_MB from it.
void MeasureInChild(benchmark::State &state, const std::function<int()> &work)
{
    int fds[2];
    if (pipe(fds) != 0) {
        state.SkipWithError("no pipe");
        return;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const long start = ResidentKb();
        const int found = work();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const long result[3] = {start, usage.ru_maxrss, found};
        _exit(write(fds[1], result, sizeof result) == sizeof result ? 0 : 1);
    }
    close(fds[1]);
    long result[3] = {};
    const bool ok = read(fds[0], result, sizeof result) == sizeof result;
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!ok || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        state.SkipWithError("the child failed");
        return;
    }
    state.counters["start_MB"] = double(result[0]) / 1024;
    state.counters["peak_MB"] = double(result[1]) / 1024;
    state.counters["found"] = double(result[2]);
}

void BM_PlacementSearch(benchmark::State &state)
{
    tTree &tree = Tree();
    for (auto _ : state)
        MeasureInChild(state, [&tree] {
            int hits = 0;
            const tScanReport r = ScanStoredPositions({false, tree.Root, {}, {}},
                                                      [&hits](const tChartFileRef &, const tStoredPositions &p) {
                                                          QString pos;
                                                          hits += FindMatch(p, QStringLiteral("so"), QStringLiteral("le"), pos);
                                                      });
            return r.Counted == tree.Files ? hits : -1;
        });
}
BENCHMARK(BM_PlacementSearch)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_NameSearchAllRowsKept(benchmark::State &state)
{
    tTree &tree = Tree();
    for (auto _ : state)
        MeasureInChild(state, [&tree] {
            // As the window does: rows in batches, sorted, merged into the grid's model.
            tSearchResultModel model(false);
            model.reset(tree.Root);
            QList<tScanRow> batch;
            const auto handOver = [&] {
                model.addRows(std::exchange(batch, {}));
            };
            WalkChartFiles({false, tree.Root, {}, {}}, [&](const tChartFileRef &f) {
                if ((f.Name + QStringLiteral(".aaf")).toLower().contains(QStringLiteral("person")))
                    batch.append({QString(), f.Path, true});
                if (batch.size() == 20000)
                    handOver();
            });
            handOver();
            return model.rowCount();
        });
}
BENCHMARK(BM_NameSearchAllRowsKept)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ListOfAllFiles(benchmark::State &state)
{
    tTree &tree = Tree();
    for (auto _ : state)
        MeasureInChild(state, [&tree] {
            QList<tChartFileRef> files;
            WalkChartFiles({false, tree.Root, {}, {}}, [&files](const tChartFileRef &f) { files.append(f); });
            return int(files.size());
        });
}
BENCHMARK(BM_ListOfAllFiles)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Tree(); // made before any child, outside the measurements
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
