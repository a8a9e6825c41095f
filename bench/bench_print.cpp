// Printing one chart page to a PDF file, as the print button runs it once the print dialog
// is confirmed: the chart drawn again at print scale, header, legends and footer written,
// the five pieces painted on an A4 page at 600 dpi and the file written. "Compose" is the
// drawing part alone (no printer), "Copy" the clipboard image.
//   QT_QPA_PLATFORM=offscreen build-bench/bin/bench_print --benchmark_repetitions=5
//       (add --benchmark_report_aggregates_only=true for the summary alone)

#include "Frames.h"
#include "MainWindow.h"
#include "PrintPage.h"
#include "bench_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPrinter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct tPrintBench : tBenchWindow
{
    tPrintBench()
    {
        TickAllAspects(W);
        W->CalcAll(0, true, false, 0);
        const QString file = Home.filePath(QStringLiteral("page.pdf"));
        W->RunPrintDialog = [file](QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            printer.setPageSize(QPageSize(QPageSize::A4));
            return true;
        };
    }
};

std::unique_ptr<tPrintBench> TheBench;

tPrintBench &Bench()
{
    if (!TheBench)
        TheBench = std::make_unique<tPrintBench>();
    return *TheBench;
}

void BM_PrintPdf(benchmark::State &state)
{
    TMainWindow *w = Bench().W;
    auto *print = w->CFOne->findChild<QAbstractButton *>(QStringLiteral("PrintButton"));
    for (auto _ : state)
        w->PrintButtonClick(print);
}
BENCHMARK(BM_PrintPdf)->Unit(benchmark::kMillisecond);

void BM_ComposePage(benchmark::State &state)
{
    TMainWindow *w = Bench().W;
    for (auto _ : state) {
        tChartPage page;
        tPageHeader header;
        w->ComposeChartPage(one, page, header, true);
        benchmark::DoNotOptimize(page.rHeader.size());
    }
}
BENCHMARK(BM_ComposePage)->Unit(benchmark::kMillisecond);

void BM_CopyImage(benchmark::State &state)
{
    TMainWindow *w = Bench().W;
    auto *copy = w->findChild<QAbstractButton *>(QStringLiteral("CopyWheelOne"));
    for (auto _ : state)
        w->PrintButtonClick(copy);
}
BENCHMARK(BM_CopyImage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return RunWindowBenchmarks(argc, argv, [] { TheBench.reset(); });
}
