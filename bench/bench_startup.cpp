// Start-up of the main window: from nothing to the first shown window, on the offscreen
// platform. "FirstRun" starts on an empty home folder (the user's folders are created and
// filled), "LaterRun" on a prepared one.
//   cmake -S . -B build-bench -G Ninja -DKESTROM_BUILD_BENCH=ON && cmake --build build-bench -j4
//   QT_QPA_PLATFORM=offscreen build-bench/bin/bench_startup

#include "bench_window.h"

static void StartAndShow(const QString &home)
{
    TMainWindow *w = CreateAppWindows(BenchSeams(home));
    w->show();
    QApplication::processEvents();
    benchmark::DoNotOptimize(w->FirstShowDone());
}

static void BM_StartupFirstRun(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir home;
        state.ResumeTiming();
        StartAndShow(home.path());
        state.PauseTiming();
        DestroyAppWindows();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupFirstRun)->Unit(benchmark::kMillisecond);

static void BM_StartupLaterRun(benchmark::State &state)
{
    QTemporaryDir home;
    StartAndShow(home.path());
    DestroyAppWindows();
    for (auto _ : state) {
        StartAndShow(home.path());
        state.PauseTiming();
        DestroyAppWindows();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupLaterRun)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return RunWindowBenchmarks(argc, argv);
}
