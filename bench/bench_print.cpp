// Printing one chart page to a PDF file, as the print button runs it once the print dialog
// is confirmed: the chart drawn again at print scale, header, legends and footer written,
// the five pieces painted on an A4 page at 600 dpi and the file written. "Compose" is the
// drawing part alone (no printer), "Copy" the clipboard image.
//   QT_QPA_PLATFORM=offscreen build-bench/bin/bench_print --benchmark_repetitions=5 \
//       --benchmark_report_aggregates_only=true

#include "Frames.h"
#include "MainWindow.h"
#include "PrintPage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPrinter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct tBenchWindow
{
    QTemporaryDir Home;
    TMainWindow *W = nullptr;

    tBenchWindow()
    {
        tAppSeams s;
        s.ShareDir = QStringLiteral(KESTROM_SHARE_DIR);
        s.HomeDir = Home.path();
        s.ScreenHeight = 800;
        s.RunUpdateCheck = false;
        W = CreateAppWindows(s);
        W->show();
        QApplication::processEvents();
        // Aspect lines on, so that the page carries them and the legend.
        for (const char *name : {"cgAspects_0", "cgAspects_1", "cgAspects_2", "cgAspects_3"})
            if (auto *box = W->CFOne->findChild<QAbstractButton *>(QLatin1String(name)))
                box->setChecked(true);
        W->CalcAll(0, true, false, 0);
        const QString file = Home.filePath(QStringLiteral("page.pdf"));
        W->RunPrintDialog = [file](QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            printer.setPageSize(QPageSize(QPageSize::A4));
            return true;
        };
    }
    ~tBenchWindow() { DestroyAppWindows(); }
};

std::unique_ptr<tBenchWindow> TheBench;

tBenchWindow &Bench()
{
    if (!TheBench)
        TheBench = std::make_unique<tBenchWindow>();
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The window goes before the application object.
    TheBench.reset();
    return 0;
}
