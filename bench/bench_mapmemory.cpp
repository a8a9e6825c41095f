// Start-up time and memory of the program, without and with the map opened once: the time
// from nothing to the first shown window, the peak memory of the process (VmHWM) and its
// memory now (VmRSS), whether Qt WebEngine is loaded, and the memory of the web engine's
// helper processes (children of this process).
//
// Each run is a process of its own (the peak is per process). Needs a display for the map
// (as root, without Chromium's sandbox):
//   QTWEBENGINE_DISABLE_SANDBOX=1 xvfb-run -a -s "-screen 0 1280x1024x24" build-bench/bin/bench_mapmemory
//   ... build-bench/bin/bench_mapmemory --open-map
// KESTROM_BENCH_SHARE names another data folder (one with the map's scripts, such as
// build/share/kestrom). The numbers of several runs go to the README.
//
// --ratio N: the start against its floor in one run. N later starts of the program and N
// minimal windows (--minimal), by turns, each a process of its own that ends at its first
// shown window; prints the medians of the time from the process's spawn to that window
// and of the process's processor time until then, and their ratios. Offscreen, or under
// Xvfb as above (the children use the same display).

#include "bench_window.h"

#include "GeoForm.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <unistd.h>
#include <vector>

namespace {

// A field of /proc/<pid>/status in kB; -1 when there is none.
long StatusKb(const QString &pid, const char *field)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').value(0).toLong();
    return -1;
}

bool WebEngineMapped()
{
    QFile f(QStringLiteral("/proc/self/maps"));
    return f.open(QIODevice::ReadOnly) && f.readAll().contains("libQt6WebEngineCore");
}

// The processes whose parent is pid, and theirs: count and resident memory in kB.
void Descendants(const QString &pid, int &count, long &rssKb)
{
    for (const QString &child : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        child.toInt(&number);
        if (!number)
            continue;
        QFile f(QStringLiteral("/proc/%1/stat").arg(child));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray stat = f.readAll();
        const qsizetype close = stat.lastIndexOf(')');
        const QList<QByteArray> rest = stat.mid(close + 2).split(' ');
        if (rest.value(1) != pid.toLatin1())
            continue;
        ++count;
        rssKb += qMax(0L, StatusKb(child, "VmRSS:"));
        if (qEnvironmentVariableIsSet("KESTROM_BENCH_VERBOSE")) {
            QFile cmd(QStringLiteral("/proc/%1/cmdline").arg(child));
            if (cmd.open(QIODevice::ReadOnly))
                std::printf("  helper %s: %s\n", qPrintable(child), cmd.readAll().replace('\0', ' ').left(120).constData());
        }
        Descendants(child, count, rssKb);
    }
}

// Milliseconds since this process started (to the kernel's clock tick).
double SinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    QFile uptime(QStringLiteral("/proc/uptime"));
    if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray s = stat.readAll();
    const QList<QByteArray> rest = s.mid(s.lastIndexOf(')') + 2).split(' ');
    const double started = rest.value(19).toDouble() / double(sysconf(_SC_CLK_TCK));
    const double now = uptime.readAll().split(' ').value(0).toDouble();
    return (now - started) * 1000;
}

double ClockMs(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// A child of --ratio knows the moment it was spawned (the monotonic clock is the system's).
double SinceSpawn()
{
    return ClockMs(CLOCK_MONOTONIC) - qEnvironmentVariable("KESTROM_BENCH_SPAWNED_MS").toDouble();
}

// The moment a window is first shown is the end of its first paint: the end of the event
// (the expose or the update request) in which a widget of that window was first painted,
// the backing store flushed. Both the program and the minimal window are measured there.
// It cannot be "after show() and one processEvents()": the program draws its spaces out of
// view in a queued call right behind that paint, which may run inside the same
// processEvents and is not part of the start, and one processEvents need not reach the
// paint at all (under X11 the expose may come later). The end is taken where notify()
// returns: an event filter sees the paint only before it is done.
class tFirstPaintApp : public QApplication
{
public:
    using QApplication::QApplication;

    QWidget *Watched = nullptr; // the window whose first paint ends the start
    bool Shown() const { return FShown; }
    double ShownWall = 0, ShownCpu = 0;

    bool notify(QObject *receiver, QEvent *event) override
    {
        ++FDepth;
        if (event->type() == QEvent::Paint && !FShown && Watched) {
            auto *widget = qobject_cast<QWidget *>(receiver);
            if (widget && widget->window() == Watched)
                FPainting = true;
        }
        const bool done = QApplication::notify(receiver, event);
        if (--FDepth == 0 && FPainting && !FShown) {
            FShown = true;
            ShownWall = SinceSpawn();
            ShownCpu = ClockMs(CLOCK_PROCESS_CPUTIME_ID);
        }
        return done;
    }

private:
    int FDepth = 0;
    bool FPainting = false;
    bool FShown = false;
};

// Shows the window and runs the event loop until its first paint has ended.
void ShowToFirstPaint(tFirstPaintApp &app, QWidget &window)
{
    app.Watched = &window;
    window.show();
    QApplication::processEvents();
    // Later passes wait for the window system instead of spinning (the timer ends the wait
    // of a window that is never painted).
    QTimer limit;
    limit.setSingleShot(true);
    limit.start(30000);
    while (!app.Shown() && limit.isActive())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// What a child of --ratio reports at its first shown window.
void PrintShown(const tFirstPaintApp &app)
{
    std::printf("shown %.3f %.3f\n", app.ShownWall, app.ShownCpu);
    std::fflush(stdout);
}

void Wait(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void Report(const char *when)
{
    int helpers = 0;
    long helperKb = 0;
    Descendants(QString::number(QCoreApplication::applicationPid()), helpers, helperKb);
    std::printf("%-28s VmHWM %6ld MB  VmRSS %6ld MB  WebEngine loaded: %-3s  helper processes: %d (%ld MB)\n", when,
                StatusKb(QStringLiteral("self"), "VmHWM:") / 1024, StatusKb(QStringLiteral("self"), "VmRSS:") / 1024,
                WebEngineMapped() ? "yes" : "no", helpers, helperKb / 1024);
}

struct tStartTimes
{
    std::vector<double> Wall, Cpu;
};

// One child to its first shown window; false when it did not report one.
bool RunChild(const QString &home, const QStringList &args, tStartTimes &into)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KESTROM_BENCH_HOME"), home);
    env.insert(QStringLiteral("KESTROM_BENCH_SPAWNED_MS"), QString::number(ClockMs(CLOCK_MONOTONIC), 'f', 3));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(QCoreApplication::applicationFilePath(), args + QStringList{QStringLiteral("--quit-when-shown")});
    if (!p.waitForFinished(120000))
        return false;
    for (const QByteArray &line : p.readAllStandardOutput().split('\n'))
        if (line.startsWith("shown ")) {
            const QList<QByteArray> f = line.split(' ');
            into.Wall.push_back(f.value(1).toDouble());
            into.Cpu.push_back(f.value(2).toDouble());
            return true;
        }
    return false;
}

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

QByteArray LoadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().split(' ').mid(0, 3).join(' ') : QByteArray("?");
}

int RunRatio(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int n = qMax(1, args.value(args.indexOf(QStringLiteral("--ratio")) + 1).toInt());
    QStringList programArgs;
    if (args.contains(QStringLiteral("--share-gl-at-start")))
        programArgs << QStringLiteral("--share-gl-at-start");
    QTemporaryDir home;
    tStartTimes program, minimal, first;
    // The first start makes the user's folders; the measured starts are later ones.
    if (!RunChild(home.path(), programArgs, first)) {
        std::fprintf(stderr, "the program did not show its window\n");
        return 1;
    }
    const QByteArray loadBefore = LoadAverage();
    for (int i = 0; i < n; ++i)
        if (!RunChild(home.path(), programArgs, program) || !RunChild(home.path(), {QStringLiteral("--minimal")}, minimal)) {
            std::fprintf(stderr, "a run did not show its window\n");
            return 1;
        }
    const double wp = Median(program.Wall), wm = Median(minimal.Wall);
    const double cp = Median(program.Cpu), cm = Median(minimal.Cpu);
    std::printf("platform %s, %d runs each by turns, load average %s -> %s\n",
                qPrintable(qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("xcb"))), n,
                loadBefore.constData(), LoadAverage().constData());
    std::printf("spawn to first shown window (median): program %.1f ms, minimal window %.1f ms, ratio %.2fx\n", wp,
                wm, wm > 0 ? wp / wm : 0);
    std::printf("processor time until then (median):   program %.1f ms, minimal window %.1f ms, ratio %.2fx\n", cp,
                cm, cm > 0 ? cp / cm : 0);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--ratio") == 0)
            return RunRatio(argc, argv);

    QElapsedTimer clock;
    clock.start();
    // --share-gl-at-start: the OpenGL share context made with the application object, as the
    // program did before it was made when the map first opens.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--share-gl-at-start") == 0)
            QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    tFirstPaintApp app(argc, argv);
    const bool openMap = app.arguments().contains(QStringLiteral("--open-map"));
    const bool quitWhenShown = app.arguments().contains(QStringLiteral("--quit-when-shown"));
    // --minimal: the floor, a plain main window with a label, in the same kind of process.
    if (app.arguments().contains(QStringLiteral("--minimal"))) {
        const double since = SinceProcessStart() - double(clock.elapsed());
        QMainWindow window;
        window.setCentralWidget(new QLabel(QStringLiteral("Kestrom")));
        ShowToFirstPaint(app, window);
        if (quitWhenShown) {
            PrintShown(app);
            return 0;
        }
        std::printf("first shown window after %.0f ms (minimal window, from the process's start)\n",
                    since + double(clock.elapsed()));
        Wait(1000);
        Report("idle, minimal window");
        return 0;
    }
    // With KESTROM_BENCH_HOME (a home folder a run before has filled) the start measured
    // is the process's own, from its beginning (the loading of its libraries included).
    // Without it a first start makes the folders and a second one is measured from main,
    // with the peak memory counted from before it.
    QTemporaryDir temp;
    const bool own = qEnvironmentVariableIsSet("KESTROM_BENCH_HOME");
    tAppSeams seams = BenchSeams(own ? qEnvironmentVariable("KESTROM_BENCH_HOME") : temp.path());
    if (qEnvironmentVariableIsSet("KESTROM_BENCH_SHARE"))
        seams.ShareDir = qEnvironmentVariable("KESTROM_BENCH_SHARE");
    double since = 0;
    if (own) {
        since = SinceProcessStart() - double(clock.elapsed());
    } else {
        CreateAppWindows(seams);
        DestroyAppWindows();
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5");
        clear.close();
        clock.start();
    }
    TMainWindow *w = CreateAppWindows(seams);
    ShowToFirstPaint(app, *w);
    if (quitWhenShown) {
        PrintShown(app);
        DestroyAppWindows();
        return 0;
    }
    std::printf("first shown window after %.0f ms%s\n", since + double(clock.elapsed()),
                own ? " (from the process's start)" : " (from main, a later start)");
    Wait(1000);
    Report("idle, map never opened");
    if (openMap && GeoForm) {
        bool ready = false;
        QObject::connect(GeoForm, &TGeoForm::PageReady, GeoForm, [&ready] { ready = true; });
        QTimer::singleShot(0, GeoForm, [] { GeoForm->show(); });
        QElapsedTimer shown;
        shown.start();
        while (!ready && shown.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::printf("map page drawn after %lld ms\n", shown.elapsed());
        Wait(1000);
        Report("map open");
        GeoForm->hide();
        Wait(3000);
        Report("map closed");
    }
    DestroyAppWindows();
    return 0;
}
