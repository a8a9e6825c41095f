#pragma once
// What the window benchmarks share: the seams of a window on a temporary home folder, a
// shown window built with them, and the program's main that runs the benchmarks inside a
// QApplication on the offscreen platform.

#include "Frames.h"
#include "MainWindow.h"

#include <QAbstractButton>

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>

inline tAppSeams BenchSeams(const QString &home)
{
    tAppSeams s;
    s.ShareDir = QStringLiteral(KESTROM_SHARE_DIR);
    s.HomeDir = home;
    s.ScreenHeight = 800;
    s.RunUpdateCheck = false;
    return s;
}

// The program's windows, built and shown on a home folder of their own.
struct tBenchWindow
{
    QTemporaryDir Home;
    TMainWindow *W = nullptr;

    tBenchWindow()
    {
        W = CreateAppWindows(BenchSeams(Home.path()));
        W->show();
        QApplication::processEvents();
    }
    ~tBenchWindow() { DestroyAppWindows(); }
    tBenchWindow(const tBenchWindow &) = delete;
    tBenchWindow &operator=(const tBenchWindow &) = delete;
};

// Ticks the four aspect families of chart One, so that aspect lines are part of the cost.
inline void TickAllAspects(TMainWindow *w)
{
    for (const char *name : {"cgAspects_0", "cgAspects_1", "cgAspects_2", "cgAspects_3"})
        if (auto *box = w->CFOne->findChild<QAbstractButton *>(QLatin1String(name)))
            box->setChecked(true);
}

// Runs the registered benchmarks; atEnd runs before the application object goes (windows
// must be freed before it).
inline int RunWindowBenchmarks(int argc, char **argv, const std::function<void()> &atEnd = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (atEnd)
        atEnd();
    return 0;
}
