// The map window: its first showing in a process (the web engine starts) and a later one,
// each until the page has drawn its map, at the chart's place (zoom 12, the finest
// outline) and over the world (zoom 2, the coarsest), with the memory of the whole
// program (its own process and the web engine's, proportional set size) before the map
// was first opened and while it is shown.
// Run under a display:
//   xvfb-run -a env QT_QPA_PLATFORM=xcb QTWEBENGINE_DISABLE_SANDBOX=1 build-bench/bin/bench_map

#include "GeoForm.h"
#include "bench_window.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>
#include <QMap>
#include <QTimer>

#include <unistd.h>

namespace {

// Runs the event loop for ms milliseconds, or until done() holds.
void Wait(int ms, const std::function<bool()> &done = {})
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms && !(done && done())) {
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

// Proportional set size in kB of this process and every process it started.
double ProgramPssKb()
{
    QMap<int, int> parent;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool ok = false;
        const int pid = entry.toInt(&ok);
        if (!ok)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // The fields after the name (which may hold blanks) in parentheses: state, ppid.
        const QList<QByteArray> rest = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (rest.size() > 1)
            parent.insert(pid, rest[1].toInt());
    }
    const int self = int(getpid());
    double kb = 0;
    for (auto it = parent.cbegin(); it != parent.cend(); ++it) {
        int p = it.key();
        while (p > 1 && p != self)
            p = parent.value(p, 0);
        if (p != self)
            continue;
        QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(it.key()));
        if (!rollup.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : rollup.readAll().split('\n'))
            if (line.startsWith("Pss:"))
                kb += line.mid(4).trimmed().split(' ').value(0).toDouble();
    }
    return kb;
}

struct tMapBench
{
    tBenchWindow Window;
    double PssBeforeKb = ProgramPssKb();
};
tMapBench *Bench = nullptr;

// Milliseconds from showing the map at the place to its drawn page.
double ShowMs(const QString &lon, const QString &lat, bool world)
{
    bool ready = false;
    const QMetaObject::Connection c = QObject::connect(GeoForm, &TGeoForm::PageReady, [&] { ready = true; });
    // A place written before showing is shown over the world (zoom 2); an empty one is
    // the chart's place at zoom 12.
    if (world)
        GeoForm->SetPlaceTexts(lon, lat);
    QElapsedTimer clock;
    clock.start();
    GeoForm->show();
    Wait(60000, [&] { return ready; });
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    QObject::disconnect(c);
    return ms;
}

void Show(benchmark::State &state, bool world)
{
    if (!Bench)
        Bench = new tMapBench;
    for (auto _ : state) {
        const double ms = ShowMs(QStringLiteral("13°24 E"), QStringLiteral("52°31 N"), world);
        state.SetIterationTime(ms / 1000.0);
        Wait(500);
        state.counters["program_MB"] = ProgramPssKb() / 1024.0;
        state.counters["before_map_MB"] = Bench->PssBeforeKb / 1024.0;
        GeoForm->hide();
        Wait(500);
    }
}

void BM_MapFirstShowCity(benchmark::State &state) { Show(state, false); }
void BM_MapShowCity(benchmark::State &state) { Show(state, false); }
void BM_MapShowWorld(benchmark::State &state) { Show(state, true); }

} // namespace

BENCHMARK(BM_MapFirstShowCity)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapShowCity)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapShowWorld)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    // As the program does: the web engine is loaded as a plugin later, and its shared OpenGL
    // context is made then.
    return RunWindowBenchmarks(argc, argv, [] {
        delete Bench;
        Bench = nullptr;
    });
}
