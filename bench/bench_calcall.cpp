// One chart calculation in the real window, as a button press runs it: panels read, bodies
// and houses computed, the four layers of the space drawn (wheel, aspect rulers, dignity
// table, text view) and shown, the planet labels placed. "One" computes chart One with the
// composite refreshed after it (so two spaces are drawn), "OneOnly" without the composite,
// "Comp" the composite tab (chart One's bodies, then the composite drawn). The date changes
// every run so that the ephemeris library's cache never answers.
// The calculation without any drawing is bench_calc's BM_CalcChart.
//   cmake -S . -B build-bench -G Ninja -DKESTROM_BUILD_BENCH=ON -DCMAKE_BUILD_TYPE=Release
//   cmake --build build-bench -j4
//   QT_QPA_PLATFORM=offscreen build-bench/bin/bench_calcall --benchmark_repetitions=10 \
//       --benchmark_report_aggregates_only=true

#include "DateTexts.h"
#include "Frames.h"
#include "MainWindow.h"
#include "bench_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

struct tCalcBench : tBenchWindow
{
    std::vector<QString> Dates;

    tCalcBench()
    {
        for (int i = 0; i < 256; ++i)
            Dates.push_back(StringFromDate(1950 + i % 70, 1 + i % 12, 1 + i % 28));
        TickAllAspects(W);
    }

    void Run(benchmark::State &state, int tab, bool noComposite)
    {
        W->findChild<QTabWidget *>(QStringLiteral("MainPanel"))->setCurrentIndex(tab);
        auto *date = W->IFOne->findChild<QLineEdit *>(QStringLiteral("date"));
        size_t i = 0;
        for (auto _ : state) {
            state.PauseTiming();
            date->setText(Dates[i++ % Dates.size()]);
            state.ResumeTiming();
            W->CalcAll(0, true, noComposite, 0);
        }
    }
};

std::unique_ptr<tCalcBench> TheBench;

tCalcBench &Bench()
{
    if (!TheBench)
        TheBench = std::make_unique<tCalcBench>();
    return *TheBench;
}

void BM_CalcAllOne(benchmark::State &state)
{
    Bench().Run(state, 0, false);
}
BENCHMARK(BM_CalcAllOne)->Unit(benchmark::kMillisecond);

void BM_CalcAllOneOnly(benchmark::State &state)
{
    Bench().Run(state, 0, true);
}
BENCHMARK(BM_CalcAllOneOnly)->Unit(benchmark::kMillisecond);

void BM_CalcAllComp(benchmark::State &state)
{
    Bench().Run(state, 2, false);
}
BENCHMARK(BM_CalcAllComp)->Unit(benchmark::kMillisecond);

// A press of chart One's chart button, and a step of its move bar (a day on), which
// recomputes and redraws in the same way.
void BM_ChartButton(benchmark::State &state)
{
    tCalcBench &b = Bench();
    b.W->findChild<QTabWidget *>(QStringLiteral("MainPanel"))->setCurrentIndex(0);
    auto *date = b.W->IFOne->findChild<QLineEdit *>(QStringLiteral("date"));
    auto *radix = b.W->BFOne->findChild<QAbstractButton *>(QStringLiteral("ButtonRadix"));
    size_t i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        date->setText(b.Dates[i++ % b.Dates.size()]);
        state.ResumeTiming();
        b.W->OneCalcClick(radix);
    }
}
BENCHMARK(BM_ChartButton)->Unit(benchmark::kMillisecond);

void BM_MoveStepDay(benchmark::State &state)
{
    tCalcBench &b = Bench();
    b.W->findChild<QTabWidget *>(QStringLiteral("MainPanel"))->setCurrentIndex(0);
    for (auto _ : state)
        b.W->MoveStep(one, tMoveUnit::Day, true);
}
BENCHMARK(BM_MoveStepDay)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return RunWindowBenchmarks(argc, argv, [] { TheBench.reset(); });
}
