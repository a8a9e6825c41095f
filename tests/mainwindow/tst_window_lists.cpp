// The list search as the user meets it in the real window: the search runs on its worker
// while the progress bar moves, the list lands in the grid and the program is free again;
// Cancel and closing the window during a search; the refusals; the request a chart hands
// to the search; every chart-changing command refused while a search runs; the details of
// a clicked row against the library; stale rows; loading a row into the other wheel.

#include "Frames.h"
#include "helpers_window.h"

#include "BodyCodes.h"
#include "Calculating.h"
#include "DateTexts.h"
#include "DegreeTexts.h"
#include "Ephemeris.h"
#include "LangData.h"
#include "TransitThread.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

template <class T>
T *F(QObject *root, const char *name)
{
    T *c = root->findChild<T *>(QLatin1String(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

QString Date(int y, int m, int d)
{
    return StringFromDate(y, m, d);
}

void SetChart(TInputPanelFrame *p, const QString &date, const QString &time, const QString &zone, int kind,
              const QString &lon = QStringLiteral("13°24 E"), const QString &lat = QStringLiteral("52°30 N"))
{
    F<QLineEdit>(p, "person")->setText(QStringLiteral("Test"));
    F<QLineEdit>(p, "date")->setText(date);
    F<QLineEdit>(p, "time")->setText(time);
    F<QLineEdit>(p, "tz")->setText(zone);
    F<QLineEdit>(p, "lon")->setText(lon);
    F<QLineEdit>(p, "lat")->setText(lat);
    F<QListWidget>(p, "lb_kind")->setCurrentRow(kind);
}

int ItemOf(const int *codes, size_t n, int code)
{
    for (size_t i = 1; i < n; ++i)
        if (codes[i] == code)
            return int(i) - 1;
    qFatal("no selector item for code %d", code);
}

// Chooses the moving body and the target in the selectors, as a user does.
void Choose(TMainWindow *w, int moving, int target)
{
    F<QListWidget>(w, "cTransitPlanet")->setCurrentRow(ItemOf(TransitPlanetCodes.data(), TransitPlanetCodes.size(), moving));
    F<QListWidget>(w, "cBirthplanet")->setCurrentRow(ItemOf(BirthPlanetCodes.data(), BirthPlanetCodes.size(), target));
    F<QListWidget>(w, "cMidpointPlanet")->setCurrentRow(0);
}

QAbstractButton *ListButton(TMainWindow *w, tOneTwoCo space)
{
    if (space == co)
        return F<QAbstractButton>(w, "BFComp_ButtonList");
    return F<QAbstractButton>(space == one ? static_cast<QObject *>(w->BFOne) : w->BFTwo, "ButtonList");
}

void ShowTab(TMainWindow *w, tOneTwoCo space)
{
    const char *tab = space == one ? "WheelOne" : space == two ? "WheelTwo" : "WheelComp";
    F<QTabWidget>(w, "MainPanel")->setCurrentWidget(F<QWidget>(w, tab));
}

bool WaitIdle(TMainWindow *w, int ms = 60000)
{
    QElapsedTimer t;
    t.start();
    while (w->CalcBusy && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return !w->CalcBusy;
}

double Lon(int code, double jd)
{
    txx xx{};
    SweCalcUt(jd, code, SpeedFlag, xx);
    return xx[0];
}

// Where the body stands at pos + edge, searching from `from` (sgn +1 forward, -1 back):
// a six-hour scan, then sixty halvings.
double Crossing(int code, double pos, double from, int sgn, double edge)
{
    auto f = [&](double t) { return std::remainder(Lon(code, t) - pos, 360.0) - edge; };
    double a = from + sgn * 0.03, fa = f(a);
    for (int i = 0; i < 40000; ++i) {
        const double b = a + sgn * 0.25, fb = f(b);
        if ((fa < 0) != (fb < 0)) {
            double lo = a, hi = b;
            for (int k = 0; k < 60; ++k) {
                const double mid = (lo + hi) / 2;
                ((f(mid) < 0) == (fa < 0) ? lo : hi) = mid;
            }
            return (lo + hi) / 2;
        }
        a = b;
        fa = fb;
    }
    return 0;
}

// The list's date of a moment in a zone of `zone` hours.
QString LocalDate(double jd, double zone)
{
    int y = 0, m = 0, d = 0;
    double h = 0;
    SweRevJul(jd + zone / 24.0, GregorianCal, y, m, d, h);
    return Date(y, m, d);
}

QStringList SabianLines()
{
    QStringList lines;
    for (int i = 0; i < 360; ++i)
        lines << QStringLiteral("Sabian %1").arg(i);
    return lines;
}

// A search's result holding the marker row alone, ended with the given verdict.
tTransitResult MarkerOnlyResult(tSearchVerdict verdict)
{
    tTransitResult result;
    result.Lines = QStringList{QStringLiteral("AB")};
    result.Transits = {tTransit{-1, 0, 0}};
    result.Verdict = verdict;
    return result;
}

// Hands a result to the window as a chart One search ending on its thread would.
void HandOverSearchResult(TMainWindow *w, const tTransitResult &result)
{
    tTransitRequest request;
    request.FIsWhat = one;
    auto *th = new TTransitThread(request, nullptr, w);
    w->TTh = th;
    w->TThOnTerminate(th, result);
}

} // namespace

class tst_window_lists : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<tWindowFixture> fx;
    TMainWindow *w = nullptr;

    // A natal chart One (15 June 1990, 12:00, zone 0, Berlin) and a natal chart Two.
    void Natal()
    {
        SetChart(w->IFOne, Date(1990, 6, 15), StringFromTime(12, 0, 0), QStringLiteral("0"), 0);
        SetChart(w->IFTwo, Date(1985, 3, 1), StringFromTime(6, 0, 0), QStringLiteral("+1"), 0);
    }
    // Starts a list of the space with the chosen bodies; returns the worker.
    QThread *Start(tOneTwoCo space, int moving, int target)
    {
        ShowTab(w, space);
        Choose(w, moving, target);
        ListButton(w, space)->click();
        return w->TTh;
    }
    // A list that takes longer than any test waits before cancelling: every body over all
    // of chart One's planets for a century.
    QThread *StartLong(tOneTwoCo space = one) { return Start(space, 2, 150); }
    // Clicks a row of a grid where the user would.
    void ClickRow(QTableWidget *grid, int row)
    {
        grid->scrollToItem(grid->item(row, 1));
        const QRect r = grid->visualItemRect(grid->item(row, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    }
    // The first row whose record is an exact aspect.
    int AspectRow(const ChartSpace &s, int from = 1)
    {
        for (size_t i = size_t(from); i < s.TransitList->size(); ++i)
            if ((*s.TransitList)[i].Dir != 0)
                return int(i);
        return -1;
    }

private slots:
    void init()
    {
        fx = std::make_unique<tWindowFixture>();
        w = fx->Create();
        w->show();
        QCoreApplication::processEvents();
        Natal();
    }
    void cleanup()
    {
        w = nullptr;
        fx.reset();
    }

    void searchRunsOnItsWorker();
    void cancelStopsWithin100ms();
    void closingDuringASearchJoinsTheWorker();
    void destroyingDuringASearch();
    void requestFromTheChart_data();
    void requestFromTheChart();
    void refusalsStartNoWorker_data();
    void refusalsStartNoWorker();
    void busyRefusesChartCommands_data();
    void busyRefusesChartCommands();
    void rowDetailsAgreeWithTheLibrary();
    void rowDetailsInLocalMeanTime_data();
    void rowDetailsInLocalMeanTime();
    void markerRowAndEmptyList();
    void staleRowsAreNeverShown();
    void failedSearchIsReported();
    void emptySearchSaysSo();
    void searchEndedOnItsOwnErrorSaysWhyInTheWindowsLanguage_data();
    void searchEndedOnItsOwnErrorSaysWhyInTheWindowsLanguage();
    void moonListWithABadDateInTheOtherPanel();
    void loadButtonLightsUp();
    void loadIntoTheOtherWheel_data();
    void loadIntoTheOtherWheel();
    void progressedTargetListsEveryAspect_data();
    void progressedTargetListsEveryAspect();
    void weekdaysInTheWindowsLanguage();
};

void tst_window_lists::searchRunsOnItsWorker()
{
    QVERIFY(Calculating);
    QProgressBar *bar = F<QProgressBar>(Calculating, "Bar");
    QList<int> values;
    connect(bar, &QProgressBar::valueChanged, this, [&](int v) { values << v; });

    QThread *th = Start(one, 6, 0); // Saturn over the Sun
    // The click returns at once: the worker runs, the window is busy and shows its progress.
    QVERIFY(th);
    QVERIFY(th != QThread::currentThread());
    QVERIFY(w->CalcBusy);
    QVERIFY(Calculating->isVisible());
    QVERIFY(Calculating->windowFlags() & Qt::Tool);
    QVERIFY(Calculating->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(!Calculating->isModal());
    QCOMPARE(bar->maximum(), 100);
    QCOMPARE(w->One.gText->rowCount(), 0);
    QVERIFY(WaitIdle(w));

    // The bar moved year by year before it was filled at the end.
    QVERIFY2(values.size() > 10, qPrintable(QString::number(values.size())));
    QCOMPARE(values.last(), 100);
    QVERIFY(std::is_sorted(values.begin(), values.end()));
    QVERIFY(!Calculating->isVisible());
    QVERIFY(!w->TTh);

    // Lines and records in pairs, rendered into the grid; the marker row first.
    const ChartSpace &s = w->One;
    QVERIFY(s.Text.size() > 20);
    QCOMPARE(qsizetype(s.TransitList->size()), s.Text.size());
    QCOMPARE(s.gText->rowCount(), int(s.Text.size()));
    QCOMPARE(s.gText->columnCount(), 2);
    QCOMPARE(s.Text.first(), QStringLiteral("AB"));
    QCOMPARE((*s.TransitList)[0].Pos, -1.0);
    const int row = AspectRow(s);
    QVERIFY(row > 0);
    QCOMPARE(s.gText->item(row, 1)->text(), s.Text.at(row).mid(3));
    QCOMPARE(s.gText->item(row, 0)->data(Qt::UserRole).toString(), QStringLiteral("  ") + s.Text.at(row).mid(2, 1));
    QCOMPARE(F<QLabel>(w, "LabelListHeadOne")->text(), GetTrans(QStringLiteral("Head07")));
    QCOMPARE(F<QLabel>(w, "LabelListSubOne")->text(),
             GetPlanetName(6) + u' ' + GetTrans(QStringLiteral("over")) + u' ' + GetPlanetName(0, true));

    // The list opens five rows above the first line of this year (the fixture's 2024).
    QCOMPARE(w->ListSearch.AnchorYear(), QStringLiteral("2024"));
    int first = -1;
    for (int i = 0; i < s.Text.size() && first < 0; ++i)
        if (s.Text.at(i).contains(QStringLiteral("2024")))
            first = i;
    QVERIFY(first > 5);
    QCOMPARE(s.TextPos, first - 5);
    QCOMPARE(s.gText->rowAt(0), first - 5);
    QVERIFY(fx->Messages.Shown.isEmpty());
}

void tst_window_lists::cancelStopsWithin100ms()
{
    StartLong();
    QVERIFY(w->CalcBusy);
    QTest::qWait(150); // well into the search
    QVERIFY(w->CalcBusy);

    QElapsedTimer t;
    t.start();
    F<QAbstractButton>(Calculating, "BarCancel")->click();
    while (w->CalcBusy && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    const qint64 ms = t.elapsed();
    QVERIFY2(ms < 100, qPrintable(QStringLiteral("%1 ms").arg(ms)));
    QVERIFY(!Calculating->isVisible());
    QVERIFY(!w->TTh);

    // The rows found until then are listed, in pairs.
    const ChartSpace &s = w->One;
    QVERIFY(s.Text.size() > 1);
    QCOMPARE(qsizetype(s.TransitList->size()), s.Text.size());
    QCOMPARE(s.gText->rowCount(), int(s.Text.size()));

    // The program is usable: a chart computes, and the next list runs to its end.
    const int before = w->CalcCount;
    F<QAbstractButton>(w->BFOne, "ButtonRadix")->click();
    QCOMPARE(w->CalcCount, before + 1);
    QVERIFY(Start(one, 6, 0));
    QVERIFY(WaitIdle(w));
    QVERIFY(s.Text.size() > 20);
}

void tst_window_lists::closingDuringASearchJoinsTheWorker()
{
    QPointer<QThread> th = StartLong();
    QVERIFY(th);
    QTest::qWait(50);
    QVERIFY(th && th->isRunning());
    w->close();
    // The worker has ended before close returned; nothing of it is pending.
    QVERIFY(!th || th->isFinished());
    QVERIFY(!w->TTh);
    QVERIFY(!w->CalcBusy);
    QVERIFY(!Calculating->isVisible());
    // Its result, still queued, goes nowhere.
    QTest::qWait(50);
    QCOMPARE(w->One.Text.size(), 0);
    QVERIFY(!w->CalcBusy);
}

void tst_window_lists::destroyingDuringASearch()
{
    QPointer<QThread> th = StartLong();
    QVERIFY(th);
    QTest::qWait(30);
    fx.reset(); // the windows are freed while the worker runs
    QVERIFY(!th);
    QTest::qWait(30);
}

void tst_window_lists::requestFromTheChart_data()
{
    QTest::addColumn<int>("moving");
    QTest::addColumn<bool>("event");
    QTest::addColumn<double>("startDays"); // start - the chart's (or panel Two's) moment
    QTest::addColumn<int>("firstYear");
    QTest::addColumn<int>("endYear");
    QTest::addColumn<QString>("anchor");
    QTest::addColumn<double>("zone");
    // Natal chart One (1990, zone 0); panel Two holds 1 March 1985, 06:00 at +1.
    QTest::newRow("Saturn, natal") << 6 << false << 0.0 << 1990 << 2399 << "2024" << 0.0;
    QTest::newRow("Moon, natal: around panel Two") << 1 << false << -365.0 << 1984 << 1987 << "1985" << 1.0;
    QTest::newRow("Saturn, event") << 6 << true << -1460.0 << 1986 << 2090 << "1990" << 0.0;
    QTest::newRow("Mars, event") << 4 << true << -1460.0 << 1986 << 2010 << "1990" << 0.0;
    QTest::newRow("Moon, event") << 1 << true << 0.0 << 1990 << 1992 << "1990" << 0.0;
}

void tst_window_lists::requestFromTheChart()
{
    QFETCH(int, moving);
    QFETCH(bool, event);
    QFETCH(double, startDays);
    QFETCH(int, firstYear);
    QFETCH(int, endYear);
    QFETCH(QString, anchor);
    QFETCH(double, zone);
    if (event) { // both charts events: the list is chart One's own
        F<QListWidget>(w->IFOne, "lb_kind")->setCurrentRow(3);
        F<QListWidget>(w->IFTwo, "lb_kind")->setCurrentRow(3);
    }
    const double oneJD = SweJulDay(1990, 6, 15, 12, GregorianCal);
    const double twoJD = SweJulDay(1985, 3, 1, 5, GregorianCal);
    auto *th = qobject_cast<TTransitThread *>(Start(one, moving, 0));
    QVERIFY(th);
    const tTransitRequest &r = th->Request();
    QCOMPARE(r.FIsWhat, one);
    const double base = (moving == 1 && !event) ? twoJD : oneJD;
    QVERIFY2(std::fabs(r.FTransitDay - (base + startDays)) < 1e-6, qPrintable(QString::number(r.FTransitDay - base)));
    QCOMPARE(r.FiYear, firstYear);
    QCOMPARE(r.FEndYear, endYear);
    QCOMPARE(w->ListSearch.AnchorYear(), anchor);
    QCOMPARE(r.FdTZ, zone);
    QCOMPARE(r.FiTransit, moving);
    QCOMPARE(r.FiBirthplanet, 0);
    QCOMPARE(int(r.FPlanetList.size()), 21);
    QVERIFY(std::fabs(r.Ftjdut - oneJD) < 1e-6);
    QCOMPARE(F<QProgressBar>(Calculating, "Bar")->maximum(), qMin(100, endYear - firstYear));
    F<QAbstractButton>(Calculating, "BarCancel")->click();
    QVERIFY(WaitIdle(w));
}

void tst_window_lists::refusalsStartNoWorker_data()
{
    QTest::addColumn<int>("space");
    QTest::addColumn<int>("moving");
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("key");
    QTest::newRow("composite, all planets") << int(co) << 6 << 150 << "NoComposites";
    QTest::newRow("composite, all houses") << int(co) << 6 << 120 << "NoComposites";
    QTest::newRow("composite, progressed Sun") << int(co) << 200 << 0 << "NoComposites";
    QTest::newRow("composite, solar-arc Moon") << int(co) << 301 << 0 << "NoComposites";
    QTest::newRow("solar arcs over all planets") << int(one) << 301 << 150 << "NoArcs";
    QTest::newRow("solar arcs over all houses") << int(two) << 320 << 120 << "NoArcs";
}

void tst_window_lists::refusalsStartNoWorker()
{
    QFETCH(int, space);
    QFETCH(int, moving);
    QFETCH(int, target);
    QFETCH(QString, key);
    const tOneTwoCo s = tOneTwoCo(space);
    // A list of the space first, with a row's details open.
    QVERIFY(Start(s, 6, 0));
    QVERIFY(WaitIdle(w));
    ChartSpace &cs = w->Space(s);
    QVERIFY(cs.TransitList->size() > 2);
    ClickRow(cs.gText, 2);
    const char *details = s == one ? "ListDetailsOne" : s == two ? "ListDetailsTwo" : "ListDetailsComp";
    QVERIFY(F<QWidget>(w, details)->isVisible());

    QVERIFY(!Start(s, moving, target));
    QVERIFY(!w->CalcBusy);
    QVERIFY(!Calculating->isVisible());
    const char *head = s == one ? "LabelListHeadOne" : s == two ? "LabelListHeadTwo" : "LabelListHeadComp";
    const char *sub = s == one ? "LabelListSubOne" : s == two ? "LabelListSubTwo" : "LabelListSubComp";
    QCOMPARE(F<QLabel>(w, head)->text(), GetTrans(key));
    QVERIFY(F<QLabel>(w, sub)->text().isEmpty());
    // Nothing of the old list is left behind: no lines, no records, no details.
    QCOMPARE(cs.Text.size(), 0);
    QCOMPARE(int(cs.TransitList->size()), 0);
    QCOMPARE(cs.gText->rowCount(), 0);
    QVERIFY(!F<QWidget>(w, details)->isVisible());
}

void tst_window_lists::busyRefusesChartCommands_data()
{
    QTest::addColumn<int>("command");
    const char *names[] = {"radix One", "progression One", "list One", "list Two", "list composite",
                           "now One", "aspect box", "multiple aspects", "load row into wheel",
                           "a second search"};
    for (int i = 0; i < int(std::size(names)); ++i)
        QTest::newRow(names[i]) << i;
}

void tst_window_lists::busyRefusesChartCommands()
{
    QFETCH(int, command);
    // Chart Two has a list with a row shown; then chart One's long search runs.
    QVERIFY(Start(two, 6, 0));
    QVERIFY(WaitIdle(w));
    ClickRow(w->Two.gText, AspectRow(w->Two));
    QVERIFY(F<QWidget>(w, "ListDetailsTwo")->isVisible());
    ShowTab(w, one);
    QThread *th = StartLong();
    QVERIFY(th && w->CalcBusy);

    const QString dateOne = F<QLineEdit>(w->IFOne, "date")->text();
    const double sun = w->One.PlanetList->at(0)->PlanetPos;
    const int calcs = w->CalcCount;
    switch (command) {
    case 0: F<QAbstractButton>(w->BFOne, "ButtonRadix")->click(); break;
    case 1: F<QAbstractButton>(w->BFOne, "ButtonProgr")->click(); break;
    case 2: F<QAbstractButton>(w->BFOne, "ButtonList")->click(); break;
    case 3: F<QAbstractButton>(w->BFTwo, "ButtonList")->click(); break;
    case 4: F<QAbstractButton>(w, "BFComp_ButtonList")->click(); break;
    case 5: F<QAbstractButton>(w->BFOne, "ButtonNow")->click(); break;
    case 6: F<QAbstractButton>(w->CFOne, "cgAspects_2")->click(); break;
    case 7: F<QAbstractButton>(w->CFOne, "cbShowMultipleAspects")->click(); break;
    case 8: F<QAbstractButton>(w->LFTwo, "ButtonLoadInto")->click(); break;
    case 9: w->DoTransitLists(two, w->LastCalcWork); break;
    }
    QCOMPARE(w->CalcCount, calcs);
    QCOMPARE(w->TTh, th);
    QVERIFY(w->CalcBusy);
    QCOMPARE(F<QLineEdit>(w->IFOne, "date")->text(), dateOne);
    QCOMPARE(w->One.PlanetList->at(0)->PlanetPos, sun);
    QCOMPARE(w->One.CalcWhat, 0);
    QVERIFY(w->Two.Text.size() > 2); // chart Two's list is untouched

    F<QAbstractButton>(Calculating, "BarCancel")->click();
    QVERIFY(WaitIdle(w));
}

void tst_window_lists::rowDetailsAgreeWithTheLibrary()
{
    w->Languages.SabianList = SabianLines();
    w->Languages.SabiansEnabled = true;
    QVERIFY(Start(one, 4, 0)); // Mars over the Sun
    QVERIFY(WaitIdle(w));
    const ChartSpace &s = w->One;
    QWidget *details = F<QWidget>(w, "ListDetailsOne");
    QLabel *info = F<QLabel>(w->LFOne, "CurrInfo");
    QLabel *sabian = F<QLabel>(w->LFOne, "CurrSabian");

    // Exact aspects of a direct and of a retrograde Mars.
    int checked[2] = {0, 0};
    for (size_t i = 1; i < s.TransitList->size() && (checked[0] < 2 || checked[1] < 1); ++i) {
        const tTransit rec = (*s.TransitList)[i];
        if (rec.Dir == 0 || checked[rec.Dir > 0 ? 0 : 1] >= 2)
            continue;
        ++checked[rec.Dir > 0 ? 0 : 1];
        ClickRow(s.gText, int(i));
        QVERIFY(details->isVisible());
        QCOMPARE(w->LFOne->CurrRow, int(i));
        QCOMPARE(sabian->text(), QStringLiteral("Sabian %1").arg(int(rec.Pos)));
        // Entry and exit of the one-degree orb, and the five-degree edge, as the library
        // gives them (the list is in zone 0).
        const double lower = Crossing(4, rec.Pos, rec.When, -rec.Dir, -1.0);
        const double upper = Crossing(4, rec.Pos, rec.When, rec.Dir, 1.0);
        const double entry = rec.Dir > 0 ? lower : upper, exit = rec.Dir > 0 ? upper : lower;
        const double since = Crossing(4, rec.Pos, rec.When, -1, rec.Dir > 0 ? -5.0 : 5.0);
        const QString expected = GetTrans(QStringLiteral("MsgOrb1")) + u' ' + LocalDate(entry, 0) + u' '
                                 + GetTrans(QStringLiteral("to")) + u' ' + LocalDate(exit, 0) + QStringLiteral("\n   ")
                                 + GetTrans(QStringLiteral("MsgOrb5")) + u' ' + LocalDate(since, 0);
        QCOMPARE(info->text(), expected);
    }
    QCOMPARE(checked[0], 2);
    QCOMPARE(checked[1], 1);

    // A station row names where Mars stood (or stands) at the station's degree.
    int stations = 0;
    for (size_t i = 1; i < s.TransitList->size(); ++i)
        if (s.Text.at(qsizetype(i)).endsWith(QStringLiteral(" S"))) {
            ClickRow(s.gText, int(i));
            const QString direct = GetTrans(QStringLiteral("MsgSD")), retro = GetTrans(QStringLiteral("MsgSR"));
            const bool turnsDirect = s.Text.at(qsizetype(i)).endsWith(QStringLiteral("   S"));
            QVERIFY2(info->text().startsWith((turnsDirect ? direct : retro) + u' '), qPrintable(info->text()));
            const tTransit rec = (*s.TransitList)[i];
            const double same = Crossing(4, rec.Pos, rec.When, turnsDirect ? -1 : 1, 0.0);
            QCOMPARE(info->text(), (turnsDirect ? direct : retro) + u' ' + LocalDate(same, 0));
            if (++stations == 2)
                break;
        }
    QCOMPARE(stations, 2);

    // The hide button closes the panel.
    F<QAbstractButton>(w->LFOne, "ButtonHide")->click();
    QVERIFY(!details->isVisible());
}

void tst_window_lists::rowDetailsInLocalMeanTime_data()
{
    // The details of a list in local mean time give their dates in the local mean time of
    // the panel whose zone the list is in: its birth place, not a relocation, and for a
    // Moon list the other chart's.
    QTest::addColumn<bool>("relocateOne");
    QTest::addColumn<int>("moving");
    QTest::addColumn<double>("zoneHours");
    QTest::addColumn<double>("wrongHours"); // the offset of the longitude that must not be used
    QTest::newRow("relocated chart") << true << 4 << 13.4 / 15 << (139 + 42 / 60.0) / 15;
    QTest::newRow("Moon list in the other chart's zone") << false << 1 << -74.0 / 15 << 13.4 / 15;
}

void tst_window_lists::rowDetailsInLocalMeanTime()
{
    QFETCH(bool, relocateOne);
    QFETCH(int, moving);
    QFETCH(double, zoneHours);
    QFETCH(double, wrongHours);
    SetChart(w->IFOne, Date(1990, 6, 15), StringFromTime(12, 0, 0), QStringLiteral("L"), 0);
    SetChart(w->IFTwo, Date(1985, 3, 1), StringFromTime(6, 0, 0), QStringLiteral("L"), 0, QStringLiteral("74°00 W"),
             QStringLiteral("40°43 N"));
    if (relocateOne) {
        F<QLineEdit>(w->SFOne, "lon_reloc")->setText(QStringLiteral("139°42 E"));
        F<QLineEdit>(w->SFOne, "lat_reloc")->setText(QStringLiteral("35°41 N"));
        F<QAbstractButton>(w->SFOne, "button_relocon")->setChecked(true);
        w->button_reloconClick(F<QAbstractButton>(w->SFOne, "button_relocon"));
    }
    QVERIFY(Start(one, moving, 0));
    QVERIFY(WaitIdle(w));
    const ChartSpace &s = w->One;
    QLabel *info = F<QLabel>(w->LFOne, "CurrInfo");

    // Rows until one whose dates the two offsets write differently.
    bool telling = false;
    for (int row = AspectRow(s); row > 0 && !telling; row = AspectRow(s, row + 1)) {
        const tTransit rec = (*s.TransitList)[size_t(row)];
        ClickRow(s.gText, row);
        const double lower = Crossing(moving, rec.Pos, rec.When, -rec.Dir, -1.0);
        const double upper = Crossing(moving, rec.Pos, rec.When, rec.Dir, 1.0);
        const double entry = rec.Dir > 0 ? lower : upper, exit = rec.Dir > 0 ? upper : lower;
        const double since = Crossing(moving, rec.Pos, rec.When, -1, rec.Dir > 0 ? -5.0 : 5.0);
        auto texts = [&](double hours) {
            return GetTrans(QStringLiteral("MsgOrb1")) + u' ' + LocalDate(entry, hours) + u' ' + GetTrans(QStringLiteral("to"))
                   + u' ' + LocalDate(exit, hours) + QStringLiteral("\n   ") + GetTrans(QStringLiteral("MsgOrb5")) + u' '
                   + LocalDate(since, hours);
        };
        QCOMPARE(info->text(), texts(zoneHours));
        telling = texts(zoneHours) != texts(wrongHours);
        // The row itself is written in the same local time (hours apart from the wrong one).
        int y = 0, m = 0, d = 0;
        double h = 0;
        SweRevJul(rec.When + zoneHours / 24.0, GregorianCal, y, m, d, h);
        const int hh = int(h), mm = std::min(59, int(std::lround((h - hh) * 60)));
        const QString line = s.Text.at(row);
        QVERIFY2(line.contains(StringFromDate(y, m, d, {.Weekday = true, .Padded = true})), qPrintable(line));
        QVERIFY2(line.contains(QStringLiteral("%1:%2 ").arg(hh, 2).arg(mm, 2, 10, QLatin1Char('0'))), qPrintable(line));
    }
    QVERIFY(telling);
}

void tst_window_lists::markerRowAndEmptyList()
{
    QVERIFY(Start(one, 4, 0));
    QVERIFY(WaitIdle(w));
    QWidget *details = F<QWidget>(w, "ListDetailsOne");
    // The marker row opens an empty panel.
    ClickRow(w->One.gText, 0);
    QVERIFY(details->isVisible());
    QVERIFY(F<QLabel>(w->LFOne, "CurrInfo")->text().isEmpty());
    QVERIFY(F<QLabel>(w->LFOne, "CurrSabian")->text().isEmpty());
    // Loading the marker row does nothing: it has no moment.
    const int calcs = w->CalcCount;
    F<QAbstractButton>(w->LFOne, "ButtonLoadInto")->click();
    QCOMPARE(w->CalcCount, calcs);
    F<QAbstractButton>(w->LFOne, "ButtonHide")->click();

    // A list of the marker row alone: a click does nothing.
    w->One.Text = QStringList{QStringLiteral("AB")};
    *w->One.TransitList = {tTransit{-1, 0, 0}};
    w->RenderTransitLists(one);
    QCOMPARE(w->One.gText->rowCount(), 1);
    ClickRow(w->One.gText, 0);
    QVERIFY(!details->isVisible());
}

void tst_window_lists::staleRowsAreNeverShown()
{
    QVERIFY(Start(one, 4, 0));
    QVERIFY(WaitIdle(w));
    const int row = AspectRow(w->One, 5);
    ClickRow(w->One.gText, row);
    QWidget *details = F<QWidget>(w, "ListDetailsOne");
    QVERIFY(details->isVisible());
    QVERIFY(!F<QLabel>(w->LFOne, "CurrInfo")->text().isEmpty());

    // A new search closes the details of the old list at once and forgets the row.
    QVERIFY(Start(one, 6, 0));
    QVERIFY(!details->isVisible());
    QCOMPARE(w->LFOne->CurrRow, -1);
    QVERIFY(F<QLabel>(w->LFOne, "CurrInfo")->text().isEmpty());
    QVERIFY(WaitIdle(w));
    QVERIFY(!details->isVisible());

    // The old row cannot be loaded into the other wheel either.
    const QString dateTwo = F<QLineEdit>(w->IFTwo, "date")->text();
    const int calcs = w->CalcCount;
    w->button_loadintoClick(F<QAbstractButton>(w->LFOne, "ButtonLoadInto"));
    QCOMPARE(w->CalcCount, calcs);
    QCOMPARE(F<QLineEdit>(w->IFTwo, "date")->text(), dateTwo);
}

void tst_window_lists::failedSearchIsReported()
{
    // Debian ships no data for Quaoar: its search fails at once, says so after the list
    // is shown, and leaves the program free.
    txx xx{};
    if (SweCalcUt(2451545.0, 60000, SpeedFlag, xx) >= 0)
        QSKIP("the ephemeris folder holds Quaoar's data");
    QVERIFY(Start(one, 60000, 0));
    QVERIFY(WaitIdle(w));
    QCOMPARE(w->One.Text, QStringList{QStringLiteral("AB")});
    QCOMPARE(int(w->One.TransitList->size()), 1);
    QCOMPARE(fx->Messages.Shown.size(), 1);
    QCOMPARE(fx->Messages.Shown.first().first, tMsgKind::Error);
    QVERIFY(!Calculating->isVisible());
}

void tst_window_lists::emptySearchSaysSo()
{
    // A search that reached its end with the marker row alone ends quietly and says so
    // under the list heading.
    tTransitResult result = MarkerOnlyResult(tSearchVerdict::NothingFound);
    HandOverSearchResult(w, result);
    QCOMPARE(w->TTh, nullptr);
    QCOMPARE(w->One.Text, QStringList{QStringLiteral("AB")});
    QCOMPARE(F<QLabel>(w, "LabelListSubOne")->text(), GetTrans(QStringLiteral("SearchNothingFound")));
    QVERIFY(fx->Messages.Shown.isEmpty());
}

// The text of a key as the shipped language file writes it.
static QString ShippedText(const QString &file, const QString &key)
{
    QFile f(QStringLiteral(KESTROM_SOURCE_DIR "/data/") + file);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    for (const QString &line : QString::fromUtf8(f.readAll()).split(u'\n'))
        if (line.startsWith(key + u'='))
            return line.mid(key.size() + 1).trimmed();
    return QString();
}

void tst_window_lists::searchEndedOnItsOwnErrorSaysWhyInTheWindowsLanguage_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("arg");
    const struct { const char *suffix, *file, *name; } languages[] = {{"_en", "res.lng", "English"},
                                                                        {"_de", "res_de.lng", "German"}};
    for (const auto &l : languages) {
        const QString suffix = QString::fromLatin1(l.suffix), file = QString::fromLatin1(l.file);
        QTest::addRow("%s, out of memory", l.name) << suffix << file << QStringLiteral("SearchOutOfMemory") << QString();
        QTest::addRow("%s, exception", l.name) << suffix << file << QStringLiteral("SearchException")
                                               << QStringLiteral("disk full");
        QTest::addRow("%s, anything else", l.name) << suffix << file << QStringLiteral("SearchUnknownError")
                                                   << QString();
    }
}

void tst_window_lists::searchEndedOnItsOwnErrorSaysWhyInTheWindowsLanguage()
{
    // Heading and reason both in the window's language, the exception's own words kept.
    QFETCH(QString, suffix);
    QFETCH(QString, file);
    QFETCH(QString, key);
    QFETCH(QString, arg);
    F<QComboBox>(w, "cbLanguages")->setCurrentIndex(w->Languages.LanList.indexOf(suffix));
    QCOMPARE(w->Languages.LanSuffix, suffix == u"_en" ? QString() : suffix);
    fx->Messages.Shown.clear();

    // The result as the search hands it over (its filling is checked with the search).
    tTransitResult result = MarkerOnlyResult(tSearchVerdict::Failed);
    result.MessageKey = QStringLiteral("SearchEnded");
    result.Detail = QStringLiteral("English words for the log");
    result.DetailKey = key;
    result.DetailArg = arg;
    HandOverSearchResult(w, result);

    const QString heading = ShippedText(file, QStringLiteral("SearchEnded"));
    QString reason = ShippedText(file, key);
    QVERIFY(!heading.isEmpty() && !reason.isEmpty());
    if (!arg.isEmpty())
        reason.replace(QStringLiteral("%1"), arg);
    QCOMPARE(fx->Messages.Shown.size(), 1);
    QCOMPARE(fx->Messages.Shown.first().first, tMsgKind::Error);
    QCOMPARE(fx->Messages.Shown.first().second, heading + QStringLiteral("\n\n") + reason);
    QVERIFY(!w->CalcBusy);
}

void tst_window_lists::moonListWithABadDateInTheOtherPanel()
{
    // The Moon list of a natal chart reads the other panel's date (and so does the Davison
    // chart): an unreadable one is reported and nothing is computed or searched with it.
    F<QLineEdit>(w->IFTwo, "date")->setText(QStringLiteral("not a date"));
    QVERIFY(!Start(one, 1, 0));
    QCOMPARE(fx->Messages.Shown.size(), 1);
    QVERIFY(fx->Messages.Shown.first().second.contains(GetTrans(QStringLiteral("Err06"))));
    QVERIFY(!w->CalcBusy);
}

void tst_window_lists::loadButtonLightsUp()
{
    QAbstractButton *load = F<QAbstractButton>(w->LFTwo, "ButtonLoadInto");
    QCOMPARE(load->property("ImageIndex").toInt(), 18);
    QEvent enter(QEvent::Enter), leave(QEvent::Leave);
    QCoreApplication::sendEvent(load, &enter);
    QCOMPARE(load->property("ImageIndex").toInt(), 19);
    QCoreApplication::sendEvent(load, &leave);
    QCOMPARE(load->property("ImageIndex").toInt(), 18);
    QCOMPARE(F<QAbstractButton>(w->LFTwo, "ButtonHide")->property("ImageIndex").toInt(), 9);
}

void tst_window_lists::loadIntoTheOtherWheel_data()
{
    QTest::addColumn<int>("space");
    QTest::addColumn<QString>("zoneOne");
    QTest::addColumn<QString>("zoneTwo");
    QTest::addColumn<int>("moving");
    QTest::addColumn<double>("zoneHours"); // of the new chart
    QTest::addColumn<QString>("dateOne");  // date of an event chart One (and Two); empty: the natal charts
    QTest::addColumn<bool>("relocatedInto"); // the wheel loaded into shows a relocation
    QTest::newRow("row of One into Two, zone 0") << int(one) << "0" << "+1" << 6 << 0.0 << QString() << false;
    QTest::newRow("row of One into Two, zone +5:30") << int(one) << "+5:30" << "+1" << 6 << 5.5 << QString() << false;
    QTest::newRow("row of One into Two, local mean time") << int(one) << "L" << "+1" << 6 << 13.4 / 15 << QString() << false;
    QTest::newRow("row of Two into One") << int(two) << "0" << "-3" << 4 << -3.0 << QString() << false;
    // The composite's rows take chart Two's place and zone.
    QTest::newRow("row of the composite into One") << int(co) << "0" << "+5" << 6 << 5.0 << QString() << false;
    // A Gregorian chart before the calendar reform (an event, so that the list runs a few
    // years only): its rows keep their calendar.
    QTest::newRow("Gregorian rows before 1582") << int(one) << "0" << "+1" << 4 << 0.0
                                                << StringFromDate(1580, 3, 1, {.Gregorian = true}) << false;
    // The new chart stands at the list chart's place, not at a relocation of the chart it
    // replaces.
    QTest::newRow("row of One into a relocated Two") << int(one) << "0" << "+1" << 6 << 0.0 << QString() << true;
}

void tst_window_lists::loadIntoTheOtherWheel()
{
    QFETCH(int, space);
    QFETCH(QString, zoneOne);
    QFETCH(QString, zoneTwo);
    QFETCH(int, moving);
    QFETCH(double, zoneHours);
    QFETCH(QString, dateOne);
    QFETCH(bool, relocatedInto);
    if (!dateOne.isEmpty()) {
        F<QLineEdit>(w->IFOne, "date")->setText(dateOne);
        F<QListWidget>(w->IFOne, "lb_kind")->setCurrentRow(3);
        F<QListWidget>(w->IFTwo, "lb_kind")->setCurrentRow(3);
    }
    F<QLineEdit>(w->IFOne, "tz")->setText(zoneOne);
    F<QLineEdit>(w->IFTwo, "tz")->setText(zoneTwo);
    const tOneTwoCo s = tOneTwoCo(space);
    TSecondPanelFrame *intoSecond = s == one ? w->SFTwo : w->SFOne;
    if (relocatedInto) {
        F<QLineEdit>(intoSecond, "lon_reloc")->setText(QStringLiteral("139°42 E"));
        F<QLineEdit>(intoSecond, "lat_reloc")->setText(QStringLiteral("35°41 N"));
        F<QAbstractButton>(intoSecond, "button_relocon")->setChecked(true);
        w->button_reloconClick(F<QAbstractButton>(intoSecond, "button_relocon"));
    }
    QVERIFY(Start(s, moving, 0));
    QVERIFY(WaitIdle(w));
    ChartSpace &cs = w->Space(s);
    const int row = AspectRow(cs, 3);
    QVERIFY(row > 0);
    const tTransit rec = (*cs.TransitList)[size_t(row)];
    ClickRow(cs.gText, row);
    TListDetailPanelFrame *lf = s == one ? w->LFOne : s == two ? w->LFTwo : w->LFComp;
    F<QAbstractButton>(lf, "ButtonLoadInto")->click();

    const bool intoTwo = s == one;
    TInputPanelFrame *from = intoTwo ? w->IFOne : w->IFTwo;
    TInputPanelFrame *into = intoTwo ? w->IFTwo : w->IFOne;
    QCOMPARE(F<QTabWidget>(w, "MainPanel")->currentWidget(), F<QWidget>(w, intoTwo ? "WheelTwo" : "WheelOne"));

    // Date and time of the event in the new chart's zone, to the second.
    const double local = std::round((rec.When + zoneHours / 24.0) * 86400.0) / 86400.0 + 0.1 / 86400.0;
    int y = 0, m = 0, d = 0;
    double h = 0;
    SweRevJul(local, GregorianCal, y, m, d, h);
    const int secs = int((h - int(h)) * 3600);
    // A Gregorian date before 15 October 1582 carries its mark.
    const bool beforeReform = y < 1582 || (y == 1582 && (m < 10 || (m == 10 && d < 15)));
    const QString date = StringFromDate(y, m, d, {.Gregorian = beforeReform});
    QCOMPARE(F<QLineEdit>(into, "date")->text(), date);
    QCOMPARE(F<QLineEdit>(into, "time")->text(), StringFromTime(int(h), secs / 60, secs % 60));
    QCOMPARE(F<QLineEdit>(into, "person")->text(), QStringLiteral("Tr ") + date);
    QCOMPARE(F<QListWidget>(into, "lb_kind")->currentRow(), 3);
    for (const char *field : {"tz", "lon", "lat", "place", "country", "tzname"})
        QCOMPARE(F<QLineEdit>(into, field)->text(), F<QLineEdit>(from, field)->text());
    QCOMPARE(w->Space(intoTwo ? two : one).CalcWhat, 0);
    QVERIFY(!F<QWidget>(w, s == one ? "ListDetailsOne" : s == two ? "ListDetailsTwo" : "ListDetailsComp")->isVisible());

    // The new chart is computed for the event's moment.
    const ChartSpace &target = w->Space(intoTwo ? two : one);
    QVERIFY2(std::fabs(target.ChartData.cdJD - rec.When) < 1.0 / 86400,
             qPrintable(QString::number((target.ChartData.cdJD - rec.When) * 86400)));
    // ... at the place copied from the list's chart (13°24 E, 52°30 N), relocation off.
    QVERIFY(!F<QAbstractButton>(intoSecond, "button_relocon")->isChecked());
    QVERIFY2(std::fabs(target.ChartData.cdLon - 13.4) < 1e-6 && std::fabs(target.ChartData.cdLat - 52.5) < 1e-6,
             qPrintable(QStringLiteral("%1 %2").arg(target.ChartData.cdLon).arg(target.ChartData.cdLat)));
    QVERIFY(target.Unsaved);
}

void tst_window_lists::weekdaysInTheWindowsLanguage()
{
    // A German window on a system whose locale is English (US): the list names its weekdays
    // in German, each the weekday of its row's date.
    w = nullptr;
    fx = std::make_unique<tWindowFixture>();
    fx->LocaleName = QStringLiteral("en_US");
    w = fx->Create();
    w->show();
    F<QComboBox>(w, "cbLanguages")->setCurrentIndex(w->Languages.LanList.indexOf(QStringLiteral("_de")));
    Natal();
    QVERIFY(Start(one, 6, 0)); // Saturn over the Sun
    QVERIFY(WaitIdle(w));
    const QStringList german = {"Mo.", "Di.", "Mi.", "Do.", "Fr.", "Sa.", "So."};
    const QStringList english = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    const ChartSpace &s = w->One;
    int dated = 0;
    for (qsizetype row = 1; row < s.Text.size(); ++row) {
        const QStringList words = s.Text.at(row).mid(2).split(u' ', Qt::SkipEmptyParts);
        for (const QString &word : words)
            QVERIFY2(!english.contains(word), qPrintable(s.Text.at(row)));
        for (qsizetype i = 0; i + 1 < words.size(); ++i) {
            if (!german.contains(words.at(i)))
                continue;
            int y = 0, m = 0, d = 0;
            bool g = false, j = false;
            if (!DateFromString(words.at(i + 1), y, m, d, g, j))
                continue;
            QCOMPARE(german.indexOf(words.at(i)) + 1, QDate(y, m, d).dayOfWeek());
            ++dated;
        }
    }
    QVERIFY2(dated > 10, qPrintable(s.Text.mid(0, 5).join(u'\n')));
}

QTEST_MAIN(tst_window_lists)
#include "tst_window_lists.moc"

void tst_window_lists::progressedTargetListsEveryAspect_data()
{
    QTest::addColumn<int>("moving");
    QTest::addColumn<double>("countDays"); // counted from the list's start
    QTest::newRow("Moon over the progressed Sun, 18 months") << 1 << 548.0;
    QTest::newRow("progressed Moon over the progressed Sun, 80 years") << 201 << 80 * 365.25;
}

// A list against a progressed target, started by the list command from the chart the
// window computed: every aspect the library gives between the moving body and the
// progressed Sun within the span is an exact row, and there are no others.
void tst_window_lists::progressedTargetListsEveryAspect()
{
    QFETCH(int, moving);
    QFETCH(double, countDays);
    auto *th = qobject_cast<TTransitThread *>(Start(one, moving, 200));
    QVERIFY(th);
    const double from = th->Request().FTransitDay + 2, to = from + countDays;
    QVERIFY(WaitIdle(w, 120000));

    const double birth = SweJulDay(1990, 6, 15, 12, GregorianCal);
    auto diff = [&](double jd) {
        const double progr = ProgressedDate(birth, jd);
        const double m = moving == 1 ? Lon(1, jd) : Lon(1, progr);
        return std::remainder(m - Lon(0, progr), 360.0);
    };
    // Roots of the difference at every aspect point the list shows (the Moon's lists leave
    // out trines, sextiles and quincunxes), by sign changes and halving.
    const QList<double> points = moving == 1 ? QList<double>{0, 45, 90, 135, 180, 225, 270, 315}
                                             : QList<double>{0, 45, 60, 90, 120, 135, 150, 180, 210, 225, 240,
                                                             270, 300, 315};
    const double step = moving == 1 ? 0.1 : 5.0;
    QList<double> roots;
    double a = from, da = diff(a);
    while (a < to) {
        const double b = a + step, db = diff(b);
        for (double p : points) {
            const double fa = std::remainder(da - p, 360.0), fb = std::remainder(db - p, 360.0);
            if ((fa < 0) != (fb < 0) && std::fabs(fa - fb) < 90) {
                double lo = a, hi = b;
                for (int k = 0; k < 50; ++k) {
                    const double mid = (lo + hi) / 2;
                    ((std::remainder(diff(mid) - p, 360.0) < 0) == (fa < 0) ? lo : hi) = mid;
                }
                roots << (lo + hi) / 2;
            }
        }
        a = b;
        da = db;
    }
    QVERIFY(roots.size() > 20);

    QList<double> rows;
    for (const tTransit &t : *w->One.TransitList)
        if (t.Dir != 0 && t.When >= from && t.When <= to)
            rows << t.When;
    const double tolerance = moving == 1 ? 0.01 : 1.0;
    for (double root : roots) {
        const bool listed = std::any_of(rows.begin(), rows.end(),
                                        [&](double when) { return std::fabs(when - root) < tolerance; });
        QVERIFY2(listed, qPrintable(QStringLiteral("aspect at JD %1 not listed").arg(root, 0, 'f', 4)));
    }
    QCOMPARE(rows.size(), roots.size());
}
