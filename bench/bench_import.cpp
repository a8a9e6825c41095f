// Importing a collection into single chart files when many charts share one name: 10,000,
// 20,000 and 40,000 charts of one name against as many of different names. Each chart
// stores positions of its own, so the figure is the splitting, naming and writing. The time
// per chart (charts_per_s) should stay the same as the collection grows, and close to that of different
// names.
// Run: build with -DKESTROM_BUILD_BENCH=ON -DCMAKE_BUILD_TYPE=Release, then
//   build-bench/bin/bench_import

#include "AAF.h"
#include "GroupTransfer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A collection of `charts` charts, all named "Miller,Anna" or each a name of its own.
bool WriteCollection(const QString &path, int charts, bool sameName)
{
    QByteArray text = AAFExportedLine.toUtf8() + '\n';
    for (int n = 0; n < charts; ++n) {
        const QByteArray name = sameName ? QByteArray("Miller,Anna") : "Miller " + QByteArray::number(n) + ",Anna";
        text += "#A93:" + name + ",f," + QByteArray::number(1 + n % 28) + '.' + QByteArray::number(1 + n % 12)
                + ".1956,14:30:00,Berlin,Germany\n"
                  "#B93:*,52n31,13e24,1e00,0\n"
                  "#LPOS:So21pi50:10,Mo02ar11:12,Me08pi01:33,Ve14aq40:02\n"
                  "#LPOS:AC10le45:00,MC12ar30:00\n"
                  "#HPOS:PL,\n*,11vi00:00,11li15:00,\n*,13ge15:00,13cn30:00\n\n";
    }
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

void Import(benchmark::State &state, bool sameName)
{
    const int charts = int(state.range(0));
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/collection.aaf");
    if (!WriteCollection(file, charts, sameName)) {
        state.SkipWithError("could not write the collection");
        return;
    }
    for (auto _ : state) {
        const tImportReport r = ImportCharts(file);
        if (r.Charts != charts) {
            state.SkipWithError("not every chart was imported");
            return;
        }
        state.PauseTiming();
        QDir(r.TargetDir).removeRecursively();
        state.ResumeTiming();
    }
    state.counters["charts_per_s"] = benchmark::Counter(double(charts), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ImportSameName(benchmark::State &state) { Import(state, true); }
void BM_ImportDifferentNames(benchmark::State &state) { Import(state, false); }

} // namespace

BENCHMARK(BM_ImportSameName)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ImportDifferentNames)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
