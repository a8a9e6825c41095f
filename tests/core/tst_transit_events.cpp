// The events the transit search finds, checked against the library itself: the moments of
// aspects, stations, ingresses and bounds changes against roots found here by bisection on
// SweCalcUt, both ways (every listed event is right, and every event of the searched span
// is listed), and the eclipse notes against the library's own eclipse searches.

#include "tst_transit_fixture.h"

#include "AngleMath.h"
#include "Ephemeris.h"
#include "SweLock.h"
#include "TransitSearch.h"

#include <QtTest>

#include <swephexp.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>

using namespace transit_fixture;

namespace {

constexpr double Minute = 1.0 / 1440;
constexpr double Second = 1.0 / 86400;
// A slow body's speed near its turn changes by about 1e-9 degree a day in a second, the
// size of the rounding in the library's speeds: its stations are sharp to a few seconds.
constexpr double StationTol = 5 * Second;

double Jd(int year, int month = 1, int day = 1) { return SweJulDay(year, month, day, 0, GregorianCal); }

txx Calc(int code, double jd, int flags = SpeedFlag)
{
    txx xx{};
    SweCalcUt(jd, code, flags, xx);
    return xx;
}

double Diff(double a, double b) { return SignedArc(a, b); }

// The root of f between a and b (f(a) and f(b) of opposite signs), to 1e-9 days.
double Bisect(const std::function<double(double)> &f, double a, double b)
{
    double fa = f(a);
    for (int i = 0; i < 200 && b - a > 1e-9; ++i) {
        const double m = (a + b) / 2;
        const double fm = f(m);
        if ((fm < 0) == (fa < 0)) {
            a = m;
            fa = fm;
        } else {
            b = m;
        }
    }
    return (a + b) / 2;
}

// A root of f near t: the bracket grows from a minute until the sign changes (NaN when it
// does not within ten days).
double RootNear(const std::function<double(double)> &f, double t)
{
    for (double h = Minute; h < 10; h *= 2) {
        const double a = t - h, b = t + h;
        if ((f(a) < 0) != (f(b) < 0))
            return Bisect(f, a, b);
    }
    return qQNaN();
}

// Every root of f in [from, to], scanning with step h; only sign changes where |f| is
// small on both sides count (a jump across +-180 is no root).
std::vector<double> Roots(const std::function<double(double)> &f, double from, double to, double h,
                          double jump = 90)
{
    std::vector<double> out;
    double t0 = from, f0 = f(from);
    for (double t1 = from + h; t1 <= to; t1 += h) {
        const double f1 = f(t1);
        if ((f0 < 0) != (f1 < 0) && std::fabs(f0) < jump && std::fabs(f1) < jump)
            out.push_back(Bisect(f, t0, t1));
        t0 = t1;
        f0 = f1;
    }
    return out;
}

// The moments where the longitude lon(t) passes each of the points, scanning [from, to]
// with step h (the longitudes of the grid are computed once for all points).
std::vector<double> Crossings(const std::function<double(double)> &lon, const QList<double> &points,
                              double from, double to, double h)
{
    std::vector<double> ts, ls;
    for (double t = from; t <= to; t += h) {
        ts.push_back(t);
        ls.push_back(lon(t));
    }
    std::vector<double> out;
    for (double p : points)
        for (size_t k = 1; k < ts.size(); ++k) {
            const double d0 = Diff(ls[k - 1], p), d1 = Diff(ls[k], p);
            if ((d0 < 0) != (d1 < 0) && std::fabs(d0) < 90 && std::fabs(d1) < 90)
                out.push_back(Bisect([&](double t) { return Diff(lon(t), p); }, ts[k - 1], ts[k]));
        }
    return out;
}

double AspectAngle(QChar glyph)
{
    switch (glyph.unicode()) {
    case 'q': return 0;
    case 'w': return 180;
    case 'e': return 120;
    case 'r': return 90;
    case 't': return 60;
    case 'o': return 150;
    case 'y': return 45;
    case 'u': return 135;
    default: return -1;
    }
}

double NatalLon(const tChart &chart, int code)
{
    if (code >= 101 && code <= 112)
        return chart.Cusps[size_t(code - 100)];
    for (const tPlanet &p : chart.List)
        if (p.PlanetNo == code)
            return p.PlanetPos;
    return qQNaN();
}

// The fixture's chart, with cusp `code` moved to `lon` (when lon >= 0).
tChart ChartWith(int code, double lon)
{
    tChart chart = MakeChart();
    if (lon >= 0 && code >= 101 && code <= 112)
        chart.Cusps[size_t(code - 100)] = lon;
    return chart;
}

bool IsStationLine(const QString &line)
{
    return line.startsWith(u"CG") && (line.endsWith(u"   S") || line.endsWith(u" R S"));
}

// The moment of the listed row nearest to t among rows accepted by `take`; its index in idx.
double Nearest(const tTransitResult &r, double t, const std::function<bool(int)> &take, int *idx = nullptr)
{
    double best = 1e9;
    for (int i = 1; i < r.Lines.size(); ++i)
        if (take(i) && std::fabs(r.Transits[size_t(i)].When - t) < std::fabs(best - t)) {
            best = r.Transits[size_t(i)].When;
            if (idx)
                *idx = i;
        }
    return best;
}

QString Row(const tTransitResult &r, int i)
{
    return QStringLiteral("%1 (When %2, Pos %3)")
        .arg(r.Lines[i])
        .arg(r.Transits[size_t(i)].When, 0, 'f', 6)
        .arg(r.Transits[size_t(i)].Pos, 0, 'f', 6);
}

// The span the scan covered: from the lead before the start to the last line written.
struct tSpan
{
    double From, To;
};
tSpan Span(const tTransitRequest &req, const tTransitResult &r)
{
    const double lead = req.FiTransit == 1 ? 40 : 180;
    return {req.FTransitDay - lead + 2, r.Transits.back().When - 2};
}

// Listed rows accepted by `take` whose moment lies in the span.
int CountIn(const tTransitResult &r, const tSpan &span, const std::function<bool(int)> &take)
{
    int n = 0;
    for (int i = 1; i < r.Lines.size(); ++i)
        if (take(i) && r.Transits[size_t(i)].When >= span.From && r.Transits[size_t(i)].When <= span.To)
            ++n;
    return n;
}

// Every pass of lon(t) over one of the points in the span (scanned with `step`) is an exact
// aspect line within a second of the library's root, and there are no other exact lines in
// the span. Returns what is wrong, "" when nothing.
QString EveryPassListed(const tTransitResult &r, const std::function<double(double)> &lon,
                        const QList<double> &points, const tSpan &span, double step)
{
    int passes = 0;
    for (double root : Crossings(lon, points, span.From, span.To, step)) {
        int idx = -1;
        const double when = Nearest(r, root, [&](int i) { return r.Lines[i].startsWith(u"GB"); }, &idx);
        if (std::fabs(when - root) >= Second)
            return QStringLiteral("aspect at %1 not listed").arg(root, 0, 'f', 6);
        if (r.Transits[size_t(idx)].Dir == 0)
            return Row(r, idx) + QStringLiteral(" is no exact line");
        ++passes;
    }
    const int listed = CountIn(r, span, [&](int i) {
        return r.Lines[i].startsWith(u"GB") && r.Transits[size_t(i)].Dir != 0;
    });
    if (listed != passes)
        return QStringLiteral("%1 exact lines for %2 passes").arg(listed).arg(passes);
    return QString();
}

// Where a moving body or progressed target stands at jd, and how fast it goes (degrees a
// day of real time), from the library alone: a progressed body at the progressed date, a
// progressed axis between the angles of the whole progressed years since the request's
// base moment, a solar arc as the natal point carried on by the Sun's progressed arc.
struct tPointAt
{
    double Lon, Speed;
};
tPointAt PointAt(int code, double jd, const tTransitRequest &req)
{
    if (code == 220 || code == 221) {
        const double n = (jd - req.FNatalDay) / ProgressionYear, k = std::floor(n);
        auto angle = [&](double year) {
            thouses cusps{};
            tascmc ascmc{};
            SweHousesEx(req.FNatalDay + year, req.FiFlag, req.Fglat, req.Fglon, HouseSystemLetter(req.FiHouseSys),
                        cusps, ascmc);
            return ascmc[size_t(code - 220)];
        };
        const double a1 = angle(k), a2 = angle(k + 1);
        const double arc = a2 < a1 ? a2 + 360 - a1 : a2 - a1;
        return {ReduceLon(a1 + arc * (n - k)), arc / ProgressionYear};
    }
    const double progr = ProgressedDate(req.Ftjdut, jd);
    if (code >= 300) {
        const txx sun = Calc(0, progr);
        const double base = code == 321   ? req.Fhcusps[10]
                            : code == 320 ? req.Fhcusps[1]
                                          : req.FPlanetList[size_t(code - 300)].PlanetPos;
        return {ReduceLon(base + sun[0] - req.FPlanetList[0].PlanetPos), sun[3] / ProgressionYear};
    }
    if (code >= 200) {
        const txx xx = Calc(ProgressedBodyOrder[size_t(code - 200)], progr);
        return {xx[0], xx[3] / ProgressionYear};
    }
    const txx xx = Calc(code, jd);
    return {xx[0], xx[3]};
}

// An exact aspect line ("near" and "end" lines stand apart).
bool IsExactLine(const tTransitResult &r, int i)
{
    return r.Lines[i].startsWith(u"GB") && !r.Lines[i].endsWith(u" near") && !r.Lines[i].endsWith(u" end");
}

tTransitResult Search(const tTransitRequest &req)
{
    std::atomic<bool> stop{false};
    return RunTransitSearch(req, stop);
}

} // namespace

class TestTransitEvents : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void everyListStartsWithItsMarkerRow();
    void noEventPastTheEndMoment_data();
    void noEventPastTheEndMoment();
    void aspectMomentsMatchTheLibrary_data();
    void aspectMomentsMatchTheLibrary();
    void stationsAndIngressesMatchTheLibrary_data();
    void stationsAndIngressesMatchTheLibrary();
    void boundsChangesMatchTheDeclination_data();
    void boundsChangesMatchTheDeclination();
    void lunationsMatchTheLibrary();
    void eclipseNotesMatchTheLibrarysEclipseSearch();
    void allHousesRunThroughTheCusps_data();
    void allHousesRunThroughTheCusps();
    void allPlanetsMeetTheNatalBodiesInOrder();
    void allPlanetsMeetTwoBodiesAtOnePlaceTwice();
    void passesBesideAStation_data();
    void passesBesideAStation();
    void progressedAndDirectedMomentsMatchTheLibrary_data();
    void progressedAndDirectedMomentsMatchTheLibrary();
    void progressedTargets_data();
    void progressedTargets();
    void progressedAxesNearThePolarCircle_data();
    void progressedAxesNearThePolarCircle();
    void mundaneCycles_data();
    void mundaneCycles();
    void shortOutputListsConjunctionsStationsAndIngresses();
    void compositeTargetComesFromTheCompositeList();
    void midpointTarget();
    void localTimeAndCalendarOfTheDateTexts();

private:
    void CheckProgressedTargetList(const tTransitRequest &req, double step);
};

void TestTransitEvents::initTestCase()
{
    QVERIFY(SetEphemerisPath(QString()));
}

void TestTransitEvents::everyListStartsWithItsMarkerRow()
{
    const tTransitResult r = Search(MakeRequest(6, 0, Jd(2000), 2000, 2003));
    QCOMPARE(r.Verdict, tSearchVerdict::Finished);
    QVERIFY(r.Lines.size() > 5);
    QCOMPARE(qsizetype(r.Transits.size()), r.Lines.size());
    QCOMPARE(r.Lines.first(), QStringLiteral("AB"));
    QCOMPARE(r.Transits.front().Pos, -1.0);
    QCOMPARE(r.Transits.front().When, 0.0);
    QCOMPARE(r.Transits.front().Dir, 0);
    for (int i = 1; i < r.Lines.size(); ++i) {
        const QString p = r.Lines[i].left(2);
        QVERIFY2(p == u"CB" || p == u"CG" || p == u"GB" || p == u"GG", qPrintable(Row(r, i)));
        QVERIFY2(r.Transits[size_t(i)].Pos >= 0 && r.Transits[size_t(i)].Pos < 360, qPrintable(Row(r, i)));
    }
    // The search ends with the first event after the end year.
    QVERIFY(r.Lines.last().contains(u".2004"));
    for (int i = 1; i < r.Lines.size() - 1; ++i)
        QVERIFY2(!r.Lines[i].contains(u".2004"), qPrintable(Row(r, i)));
}

void TestTransitEvents::noEventPastTheEndMoment_data()
{
    QTest::addColumn<int>("moving");
    QTest::addColumn<int>("target");
    // Slow bodies in progressed time: the first event after the end year lies years on.
    QTest::newRow("progressed Sun over the natal Sun") << 200 << 0;
    QTest::newRow("solar-arc ascendant over the natal Moon") << 320 << 1;
    QTest::newRow("progressed Sun over all houses") << 200 << int(TargetAllHouses);
    QTest::newRow("progressed ascendant over the natal Sun") << 220 << 0;
}

// A search ends at the first moment of the second year after its end year: an event after
// that is not listed, however long the steps in progressed time are.
void TestTransitEvents::noEventPastTheEndMoment()
{
    QFETCH(int, moving);
    QFETCH(int, target);
    const tTransitResult r = Search(MakeRequest(moving, target, BirthJD + 365, 1991, 2030));
    QVERIFY(r.Verdict == tSearchVerdict::Finished || r.Verdict == tSearchVerdict::NothingFound);
    for (int i = 1; i < r.Lines.size(); ++i)
        QVERIFY2(r.Transits[size_t(i)].When < Jd(2032), qPrintable(Row(r, i)));
}

void TestTransitEvents::aspectMomentsMatchTheLibrary_data()
{
    QTest::addColumn<int>("moving");
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("endYear");
    QTest::addColumn<double>("natal"); // the longitude of a cusp as target; -1: the chart's own
    QTest::newRow("Saturn over the Sun") << 6 << 0 << 1990 << 2010 << -1.0;
    QTest::newRow("Pluto over the Sun") << 9 << 0 << 1990 << 2020 << -1.0;
    QTest::newRow("Jupiter over the midheaven") << 5 << 110 << 2000 << 2012 << -1.0;
    QTest::newRow("Chiron over the ascendant") << 15 << 101 << 2000 << 2015 << -1.0;
    QTest::newRow("Mars over Venus") << 4 << 3 << 2000 << 2004 << -1.0;
    QTest::newRow("Sun over the Moon") << 0 << 1 << 2000 << 2002 << -1.0;
    QTest::newRow("Mercury over Jupiter") << 2 << 5 << 2000 << 2002 << -1.0;
    QTest::newRow("Moon over Mercury") << 1 << 2 << 2000 << 2000 << -1.0;
    QTest::newRow("Uranus over the Sun, 100 years") << 7 << 0 << 1990 << 2089 << -1.0;
    QTest::newRow("Neptune over Mars") << 8 << 4 << 2000 << 2030 << -1.0;
    QTest::newRow("Venus over Saturn") << 3 << 6 << 2000 << 2009 << -1.0;
    QTest::newRow("mean node over the Sun") << 10 << 0 << 1990 << 2010 << -1.0;
    QTest::newRow("mean apogee over Jupiter") << 12 << 5 << 2000 << 2010 << -1.0;
    QTest::newRow("Pholus over the Moon") << 16 << 1 << 1990 << 2030 << -1.0;
    QTest::newRow("Ceres over Mercury") << 17 << 2 << 2000 << 2010 << -1.0;
    // Aspect points on either side of 0 Aries.
    QTest::newRow("Venus over an ascendant at 359.995") << 3 << 101 << 2000 << 2008 << 359.995;
    QTest::newRow("Sun over an ascendant at 0.003") << 0 << 101 << 2000 << 2002 << 0.003;
    QTest::newRow("Moon over a midheaven at 359.9999") << 1 << 110 << 2000 << 2002 << 359.9999;
    QTest::newRow("Mercury over an ascendant at 0.0002") << 2 << 101 << 2000 << 2004 << 0.0002;
    QTest::newRow("Jupiter over a midheaven at 359.99") << 5 << 110 << 1990 << 2030 << 359.99;
}

// Every exact aspect line lies at the library's own root of the aspect within a minute,
// and every aspect the moving body makes in the searched span is listed.
void TestTransitEvents::aspectMomentsMatchTheLibrary()
{
    QFETCH(int, moving);
    QFETCH(int, target);
    QFETCH(int, year);
    QFETCH(int, endYear);
    QFETCH(double, natal);
    const tChart chart = ChartWith(target, natal);
    const tTransitRequest req = MakeRequest(moving, target, Jd(year), year, endYear, chart);
    const tTransitResult r = Search(req);
    QCOMPARE(r.Verdict, tSearchVerdict::Finished);
    natal = NatalLon(chart, target);

    int exact = 0;
    for (int i = 1; i < r.Lines.size(); ++i) {
        const tTransit &t = r.Transits[size_t(i)];
        if (!r.Lines[i].startsWith(u"GB") || t.Dir == 0)
            continue;
        const double angle = AspectAngle(r.Lines[i].at(2));
        QVERIFY2(angle >= 0, qPrintable(Row(r, i)));
        const double point = std::fabs(Diff(t.Pos, natal + angle)) < std::fabs(Diff(t.Pos, natal - angle))
                                 ? natal + angle
                                 : natal - angle;
        QVERIFY2(std::fabs(Diff(t.Pos, point)) < 0.00002, qPrintable(Row(r, i)));
        const double root = RootNear([&](double jd) { return Diff(Calc(moving, jd)[0], point); }, t.When);
        QVERIFY2(std::fabs(root - t.When) < Second,
                 qPrintable(Row(r, i) + QStringLiteral(" root %1").arg(root, 0, 'f', 6)));
        // Dir is the direction of motion at the moment.
        QCOMPARE(t.Dir, Calc(moving, t.When)[3] > 0 ? 1 : -1);
        ++exact;
    }
    QVERIFY(exact >= 3);

    // The other way round: every crossing of an aspect point is an exact line. The Moon
    // makes no trines, sextiles or quincunxes.
    const tSpan span = Span(req, r);
    QList<double> angles = {0, 45, 90, 135, 180, 225, 270, 315};
    if (moving != 1)
        angles += {60, 120, 150, 210, 240, 300};
    QList<double> points;
    for (double a : angles)
        points.append(natal + a);
    const QString wrong = EveryPassListed(r, [&](double jd) { return Calc(moving, jd)[0]; }, points, span,
                                          req.FTransitSpeed / 4);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    // The stations and ingresses met while an aspect is followed are listed too.
    auto speed = [&](double jd) { return Calc(moving, jd)[3]; };
    if (moving != 0 && moving != 1) {
        const std::vector<double> stations = Roots(speed, span.From, span.To, req.FTransitSpeed / 4, 1e9);
        for (double root : stations) {
            const double when = Nearest(r, root, [&](int i) { return IsStationLine(r.Lines[i]); });
            QVERIFY2(std::fabs(when - root) < StationTol,
                     qPrintable(QStringLiteral("station at %1 not listed").arg(root, 0, 'f', 6)));
        }
        QCOMPARE(CountIn(r, span, [&](int i) { return IsStationLine(r.Lines[i]); }), int(stations.size()));
    }
    if (moving >= 5) { // the Sun to Mars list no ingresses over a natal body
        const std::vector<double> ingresses
            = Crossings([&](double jd) { return Calc(moving, jd)[0]; },
                        {0, 30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 330}, span.From, span.To,
                        req.FTransitSpeed / 4);
        for (double root : ingresses) {
            const double when = Nearest(r, root, [&](int i) { return r.Lines[i].at(2) == u'-'; });
            QVERIFY2(std::fabs(when - root) < Second,
                     qPrintable(QStringLiteral("ingress at %1 not listed").arg(root, 0, 'f', 6)));
        }
        QCOMPARE(CountIn(r, span, [&](int i) { return r.Lines[i].at(2) == u'-'; }), int(ingresses.size()));
    } else {
        for (const QString &line : r.Lines)
            QVERIFY2(line.size() < 3 || line.at(2) != u'-', qPrintable(line));
    }
    if (moving == 1) {
        for (const QString &line : r.Lines)
            QVERIFY2(!line.startsWith(u"GBe") && !line.startsWith(u"GBt") && !line.startsWith(u"GBo"),
                     qPrintable(line));
    }
}

void TestTransitEvents::stationsAndIngressesMatchTheLibrary_data()
{
    QTest::addColumn<int>("moving");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("endYear");
    QTest::newRow("Mercury") << 2 << 2000 << 2002;
    QTest::newRow("Venus") << 3 << 2000 << 2003;
    QTest::newRow("Mars") << 4 << 2000 << 2004;
    QTest::newRow("Saturn") << 6 << 1995 << 2005;
    QTest::newRow("Neptune") << 8 << 2000 << 2015;
    QTest::newRow("Chiron") << 15 << 2000 << 2010;
    QTest::newRow("mean node") << 10 << 2000 << 2010;
    QTest::newRow("Sun") << 0 << 2000 << 2001;
    QTest::newRow("Moon") << 1 << 2000 << 2000;
    QTest::newRow("Jupiter") << 5 << 2000 << 2012;
    QTest::newRow("Uranus, 100 years") << 7 << 1990 << 2089;
    QTest::newRow("Pluto") << 9 << 2000 << 2015;
    QTest::newRow("mean apogee") << 12 << 2000 << 2010;
    QTest::newRow("Pholus") << 16 << 2000 << 2015;
    QTest::newRow("Ceres") << 17 << 2000 << 2006;
}

// Ephemeris only: every station at the zero of the daily speed, every ingress at the sign
// boundary, each within a minute, and none of them missing.
void TestTransitEvents::stationsAndIngressesMatchTheLibrary()
{
    QFETCH(int, moving);
    QFETCH(int, year);
    QFETCH(int, endYear);
    const tTransitRequest req = MakeRequest(moving, TargetEphemerisOnly, Jd(year), year, endYear);
    const tTransitResult r = Search(req);
    QCOMPARE(r.Verdict, tSearchVerdict::Finished);
    auto speed = [&](double jd) { return Calc(moving, jd)[3]; };
    int stations = 0, ingresses = 0;
    for (int i = 1; i < r.Lines.size(); ++i) {
        const QString &line = r.Lines[i];
        const tTransit &t = r.Transits[size_t(i)];
        QVERIFY2(line.startsWith(u"CG"), qPrintable(Row(r, i))); // ephemeris only: events only
        QCOMPARE(t.Dir, 0);
        if (IsStationLine(line)) {
            const double root = RootNear(speed, t.When);
            QVERIFY2(std::fabs(root - t.When) < StationTol, qPrintable(Row(r, i)));
            // The mark tells the new direction.
            QCOMPARE(line.endsWith(u" R S"), speed(t.When + 1) < 0);
            ++stations;
        } else if (line.at(2) == u'-') {
            const double boundary = std::round(t.Pos / 30) * 30;
            QVERIFY2(std::fabs(Diff(t.Pos, boundary)) < 1e-3, qPrintable(Row(r, i)));
            const double root
                = RootNear([&](double jd) { return Diff(Calc(moving, jd)[0], boundary); }, t.When);
            QVERIFY2(std::fabs(root - t.When) < Second, qPrintable(Row(r, i)));
            // The position is that of the new sign.
            const int sign = int(t.Pos / 30);
            QCOMPARE(sign, int(ReduceLon(Calc(moving, t.When + Minute)[0]) / 30));
            ++ingresses;
        }
    }
    const tSpan span = Span(req, r);
    const double step = req.FTransitSpeed / 4;
    const std::vector<double> stationRoots
        = moving == 10 ? std::vector<double>{} : Roots(speed, span.From, span.To, step, 1e9);
    for (double root : stationRoots) {
        const double when = Nearest(r, root, [&](int i) { return IsStationLine(r.Lines[i]); });
        QVERIFY2(std::fabs(when - root) < StationTol, qPrintable(QStringLiteral("station at %1").arg(root, 0, 'f', 6)));
    }
    QCOMPARE(CountIn(r, span, [&](int i) { return IsStationLine(r.Lines[i]); }), int(stationRoots.size()));
    int boundaries = 0;
    for (double root : Crossings([&](double jd) { return Calc(moving, jd)[0]; },
                                 {0, 30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 330}, span.From, span.To, step)) {
        const double when = Nearest(r, root, [&](int i) { return r.Lines[i].at(2) == u'-'; });
        QVERIFY2(std::fabs(when - root) < Second, qPrintable(QStringLiteral("ingress at %1").arg(root, 0, 'f', 6)));
        ++boundaries;
    }
    QCOMPARE(CountIn(r, span, [&](int i) { return r.Lines[i].at(2) == u'-'; }), boundaries);
    QVERIFY(ingresses > 0);
    QVERIFY(moving == 0 || moving == 1 || moving == 10 || moving == 12 || stations > 0);
}

void TestTransitEvents::boundsChangesMatchTheDeclination_data()
{
    QTest::addColumn<int>("moving");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("endYear");
    QTest::addColumn<int>("least"); // bounds lines and quoted lines at least
    // The Moon near its major standstill leaves the band of the obliquity twice a month.
    QTest::newRow("Moon at its major standstill") << 1 << 2006 << 2006 << 20;
    // In 2001 it begins to reach past the limit, for hours at a time: slow crossings that an
    // obliquity off by 0.03" moves by two seconds.
    QTest::newRow("Moon grazing the limit") << 1 << 2001 << 2002 << 20;
    // Mercury leaves it for days to weeks, some of them around a station.
    QTest::newRow("Mercury") << 2 << 2003 << 2013 << 20;
    QTest::newRow("Venus") << 3 << 2000 << 2010 << 8;
    QTest::newRow("Mars") << 4 << 2000 << 2012 << 8;
}

// Every change of the out-of-bounds state is listed at the root of |declination| - limit,
// in and out by turns; the lines of such a stretch mark the sign of a position out of
// bounds.
void TestTransitEvents::boundsChangesMatchTheDeclination()
{
    QFETCH(int, moving);
    QFETCH(int, year);
    QFETCH(int, endYear);
    QFETCH(int, least);
    const tTransitRequest req = MakeRequest(moving, TargetEphemerisOnly, Jd(year), year, endYear);
    std::atomic<bool> stop{false};
    tEphemerisTrace trace;
    const tTransitResult r = RunTransitSearch(req, stop, {}, {}, &trace);
    QCOMPARE(r.Verdict, tSearchVerdict::Finished);
    // The declinations follow from the ecliptic calls and the obliquity: the library is never
    // asked for equatorial values, and for the obliquity only at knots years apart.
    QCOMPARE(std::count_if(trace.begin(), trace.end(), [](const tEphemerisCall &c) { return c.iflag & EquatorialFlag; }),
             0);
    QVERIFY(std::count_if(trace.begin(), trace.end(), [](const tEphemerisCall &c) { return c.code == EclNutBody; })
            <= (endYear - year) / 10 + 6);
    auto limit = [](double jd) {
        int y, m, d;
        double h;
        SweRevJul(jd, GregorianCal, y, m, d, h);
        return 1.00007 * SweTrueObliquity(SweJulDay(y - 1, 12, 1, 0, GregorianCal));
    };
    auto excess = [&](double jd) {
        return std::fabs(Calc(moving, jd, SpeedFlag | EquatorialFlag)[1]) - limit(jd);
    };
    int bounds = 0, lastOut = -1;
    for (int i = 1; i < r.Lines.size(); ++i) {
        const QString &line = r.Lines[i];
        if (!line.contains(u'~'))
            continue;
        const tTransit &t = r.Transits[size_t(i)];
        const double root = RootNear(excess, t.When);
        QVERIFY2(std::fabs(root - t.When) < Second, qPrintable(Row(r, i)));
        QCOMPARE(line.endsWith(u" +"), excess(t.When + Minute) > 0);
        QVERIFY2(line.contains(u"°"), qPrintable(line));
        const int out = line.endsWith(u" +") ? 1 : 0;
        QVERIFY2(out != lastOut, qPrintable(Row(r, i)));
        lastOut = out;
        ++bounds;
    }
    const tSpan span = Span(req, r);
    const std::vector<double> roots = Roots(excess, span.From, span.To, 0.05, 1e9);
    for (double root : roots) {
        const double when = Nearest(r, root, [&](int i) { return r.Lines[i].contains(u'~'); });
        QVERIFY2(std::fabs(when - root) < Second, qPrintable(QStringLiteral("bounds at %1").arg(root, 0, 'f', 6)));
    }
    QCOMPARE(CountIn(r, span, [&](int i) { return r.Lines[i].contains(u'~'); }), int(roots.size()));
    QVERIFY(bounds >= least);

    // An ingress within half a sampling step of a bounds change carries its mark as well.
    int marked = 0;
    for (int i = 1; i < r.Lines.size(); ++i) {
        if (r.Lines[i].at(2) != u'-')
            continue;
        int beside = -1;
        Nearest(r, r.Transits[size_t(i)].When, [&](int k) { return r.Lines[k].contains(u'~'); }, &beside);
        const bool near = beside > 0
                          && std::fabs(r.Transits[size_t(beside)].When - r.Transits[size_t(i)].When)
                                 <= req.FTransitSpeed / 2;
        const QString mark = near ? r.Lines[beside].right(2) : QString();
        QVERIFY2(near ? r.Lines[i].endsWith(mark) : !r.Lines[i].endsWith(u" +") && !r.Lines[i].endsWith(u" -"),
                 qPrintable(Row(r, i)));
        marked += near;
    }
    if (moving == 2)
        QVERIFY(marked >= 1);

    // The other lines quote the sign when the body stands out of bounds at their moment.
    int quoted = 0;
    for (int i = 1; i < r.Lines.size(); ++i) {
        const QString &line = r.Lines[i];
        const double e = excess(r.Transits[size_t(i)].When);
        if (line.contains(u'~') || std::fabs(e) < 1e-4)
            continue;
        QVERIFY2(line.contains(u'\'') == (e > 0), qPrintable(Row(r, i)));
        quoted += e > 0;
    }
    QVERIFY(quoted >= least);

    // Short output lists no bounds changes.
    tTransitRequest shortReq = req;
    shortReq.FShortOutput = true;
    for (const QString &line : Search(shortReq).Lines)
        QVERIFY2(!line.contains(u'~'), qPrintable(line));
}

// Mundane Moon over Sun: new and full moons and the quarters at the library's roots of
// the elongation.
void TestTransitEvents::lunationsMatchTheLibrary()
{
    tTransitRequest req = MakeRequest(1, 0, Jd(2000), 2000, 2000);
    req.FIsMundane = true;
    const tTransitResult r = Search(req);
    QCOMPARE(r.Verdict, tSearchVerdict::Finished);
    auto elongation = [](double jd) { return Diff(Calc(1, jd)[0], Calc(0, jd)[0]); };
    int lunations = 0;
    for (int i = 1; i < r.Lines.size(); ++i) {
        const QString &line = r.Lines[i];
        const tTransit &t = r.Transits[size_t(i)];
        if (line.startsWith(u"CG"))
            continue;
        QCOMPARE(t.Dir, 0); // no orb texts in mundane mode
        const double angle = AspectAngle(line.at(2));
        QVERIFY2(angle >= 0, qPrintable(line));
        // Quarters and octiles are the lunation phases; new and full moons are aspects.
        QCOMPARE(line.left(2), QLatin1String(angle == 0 || angle == 180 ? "GB" : "GG"));
        const double e = elongation(t.When);
        const double a = std::fabs(Diff(e, angle)) < std::fabs(Diff(e, -angle)) ? angle : -angle;
        const double root = RootNear([&](double jd) { return Diff(elongation(jd), a); }, t.When);
        QVERIFY2(std::fabs(root - t.When) < Second, qPrintable(Row(r, i)));
        ++lunations;
    }
    // Eight phases a month, each listed once.
    const tSpan span = Span(req, r);
    const int roots = int(Crossings(elongation, {0, 45, 90, 135, 180, 225, 270, 315}, span.From, span.To, 0.1).size());
    QCOMPARE(CountIn(r, span, [&](int i) { return !r.Lines[i].startsWith(u"CG"); }), roots);
    QVERIFY(lunations > 100);
}

void TestTransitEvents::eclipseNotesMatchTheLibrarysEclipseSearch()
{
    tTransitRequest req = MakeRequest(1, 0, Jd(2000), 2000, 2004);
    req.FIsMundane = true;
    const tTransitResult r = Search(req);
    QCOMPARE(r.Verdict, tSearchVerdict::Finished);
    const tSpan span = Span(req, r);

    struct tEclipse
    {
        double When;
        QStringList Notes;
    };
    std::vector<tEclipse> solar, lunar, lunarHere;
    {
        SweLocker lock;
        double tret[10], attr[20], geopos[10] = {Lon, Lat, 0};
        char serr[256];
        for (double t = span.From;;) {
            const int kind = swe_sol_eclipse_when_glob(t, SEFLG_SWIEPH, 0, tret, 0, serr);
            QVERIFY(kind > 0);
            if (tret[0] > span.To)
                break;
            QStringList notes;
            if (kind & SE_ECL_ANNULAR_TOTAL)
                notes = {QStringLiteral("TSE"), QStringLiteral("ASE")};
            else if (kind & SE_ECL_TOTAL)
                notes = {QStringLiteral("TSE")};
            else if (kind & SE_ECL_ANNULAR)
                notes = {QStringLiteral("ASE")};
            else
                notes = {QStringLiteral("PSE")};
            solar.push_back({tret[0], notes});
            t = tret[0] + 20;
        }
        auto lunarNote = [](int kind) {
            return (kind & SE_ECL_TOTAL)     ? QStringLiteral("TLE")
                   : (kind & SE_ECL_PARTIAL) ? QStringLiteral("PLE")
                                             : QStringLiteral("NLE");
        };
        for (double t = span.From;;) {
            const int kind = swe_lun_eclipse_when(t, SEFLG_SWIEPH, 0, tret, 0, serr);
            QVERIFY(kind > 0);
            if (tret[0] > span.To)
                break;
            lunar.push_back({tret[0], {lunarNote(kind)}});
            t = tret[0] + 20;
        }
        // The note names the eclipse as it is seen at the chart's place (a total eclipse
        // that sets during totality is a partial one there).
        for (double t = span.From;;) {
            const int kind = swe_lun_eclipse_when_loc(t, SEFLG_SWIEPH, geopos, tret, attr, 0, serr);
            QVERIFY(kind > 0);
            if (tret[0] > span.To)
                break;
            lunarHere.push_back({tret[0], {lunarNote(kind)}});
            t = tret[0] + 20;
        }
    }
    QVERIFY(solar.size() >= 8 && lunar.size() >= 8);

    auto noteOf = [](const QString &line) {
        const QString last = line.section(u' ', -1);
        return QStringList{QStringLiteral("TSE"), QStringLiteral("ASE"), QStringLiteral("PSE"),
                           QStringLiteral("TLE"), QStringLiteral("PLE"), QStringLiteral("NLE")}
                       .contains(last)
                   ? last
                   : QString();
    };
    int solarNotes = 0, lunarNotes = 0;
    for (int i = 1; i < r.Lines.size(); ++i) {
        const QString note = noteOf(r.Lines[i]);
        const double when = r.Transits[size_t(i)].When;
        // Only the eclipse codes write a note: no phase text at other new and full moons.
        if (!r.Lines[i].startsWith(u"GBq") && !r.Lines[i].startsWith(u"GBw")) {
            QVERIFY2(note.isEmpty(), qPrintable(Row(r, i)));
            continue;
        }
        if (note.isEmpty())
            continue;
        const bool isSolar = r.Lines[i].startsWith(u"GBq");
        if (!isSolar) // a lunar eclipse of the library's global search, too
            QVERIFY2(std::any_of(lunar.begin(), lunar.end(),
                                 [&](const tEclipse &e) { return std::fabs(e.When - when) < 1; }),
                     qPrintable(Row(r, i)));
        const std::vector<tEclipse> &list = isSolar ? solar : lunarHere;
        const auto hit = std::find_if(list.begin(), list.end(),
                                      [&](const tEclipse &e) { return std::fabs(e.When - when) < 1; });
        QVERIFY2(hit != list.end(), qPrintable(Row(r, i)));
        QVERIFY2(hit->Notes.contains(note), qPrintable(Row(r, i) + u' ' + hit->Notes.join(u'/')));
        ++(isSolar ? solarNotes : lunarNotes);
    }
    // Every solar eclipse of the span, and every lunar eclipse seen at the chart's place.
    QCOMPARE(solarNotes, int(solar.size()));
    QCOMPARE(lunarNotes, int(lunarHere.size()));
}

void TestTransitEvents::allHousesRunThroughTheCusps_data()
{
    QTest::addColumn<int>("moving");
    QTest::addColumn<int>("endYear");
    QTest::newRow("Jupiter") << 5 << 2005;
    QTest::newRow("mean node, backwards") << 10 << 2010;
}

void TestTransitEvents::allHousesRunThroughTheCusps()
{
    QFETCH(int, moving);
    QFETCH(int, endYear);
    const tChart chart = MakeChart();
    // As the window starts it: at the chart's own moment, whose house position of the
    // moving body gives the first cusp.
    const tTransitResult r = Search(MakeRequest(moving, TargetAllHouses, BirthJD, 1990, endYear, chart));
    QCOMPARE(r.Verdict, tSearchVerdict::Finished);
    int previous = 0, contacts = 0;
    for (int i = 1; i < r.Lines.size(); ++i) {
        const QString &line = r.Lines[i];
        if (line.startsWith(u"CG"))
            continue;
        QVERIFY2(line.startsWith(u"CB"), qPrintable(line));
        // The cusp number, then the date without a time.
        const QString number = line.mid(2).section(u' ', 0, 0);
        bool ok = false;
        int cusp = number.left(number.size() - 3).toInt(&ok); // "12Mon" -> 12
        QVERIFY2(ok && cusp >= 1 && cusp <= 12, qPrintable(line));
        QVERIFY2(!line.contains(u':'), qPrintable(line));
        if (previous) {
            const int expected = moving == 10 ? (previous == 1 ? 12 : previous - 1) : (previous == 12 ? 1 : previous + 1);
            QCOMPARE(cusp, expected);
        }
        previous = cusp;
        const tTransit &t = r.Transits[size_t(i)];
        QVERIFY2(std::fabs(Diff(t.Pos, chart.Cusps[size_t(cusp)])) < 0.00002, qPrintable(Row(r, i)));
        const double root
            = RootNear([&](double jd) { return Diff(Calc(moving, jd)[0], chart.Cusps[size_t(cusp)]); }, t.When);
        QVERIFY2(std::fabs(root - t.When) < Second, qPrintable(Row(r, i)));
        ++contacts;
    }
    QVERIFY(contacts >= 10);
}

void TestTransitEvents::allPlanetsMeetTheNatalBodiesInOrder()
{
    const tChart chart = MakeChart();
    tTransitRequest req = MakeRequest(5, TargetAllPlanets, Jd(2000), 2000, 2012, chart);
    req.FH12Transit = false; // by longitude
    const tTransitResult r = Search(req);
    QCOMPARE(r.Verdict, tSearchVerdict::Finished);
    // The valid natal bodies by longitude: the order in which Jupiter meets them.
    std::vector<tPlanet> order;
    for (const tPlanet &p : chart.List)
        if (p.Valid)
            order.push_back(p);
    std::stable_sort(order.begin(), order.end(), [](const tPlanet &a, const tPlanet &b) { return a.PlanetPos < b.PlanetPos; });
    int contacts = 0, last = -1;
    bool lastNear = false;
    for (int i = 1; i < r.Lines.size(); ++i) {
        const QString &line = r.Lines[i];
        if (line.startsWith(u"CG"))
            continue;
        QVERIFY2(line.startsWith(u"CB "), qPrintable(line)); // a blank glyph part
        const tTransit &t = r.Transits[size_t(i)];
        // Which body: the name at the end; Quaoar, Sedna, Nessus and Asbolus have no data.
        const QString name = line.section(u' ', -1);
        const auto it = std::find_if(order.begin(), order.end(), [&](const tPlanet &p) {
            return req.Texts.PlanetName(p.PlanetNo) == name;
        });
        QVERIFY2(it != order.end(), qPrintable(line));
        const int index = int(it - order.begin());
        // A near contact (the body turned short of it) keeps the target.
        if (last >= 0)
            QCOMPARE(index, lastNear ? last : (last + 1) % int(order.size()));
        last = index;
        lastNear = t.Dir == 0;
        if (lastNear) {
            QVERIFY2(line.contains(u" near "), qPrintable(Row(r, i)));
            QVERIFY2(std::fabs(Diff(t.Pos, it->PlanetPos)) < 1.05, qPrintable(Row(r, i)));
            continue;
        }
        QVERIFY2(std::fabs(Diff(t.Pos, it->PlanetPos)) < 0.00002, qPrintable(Row(r, i)));
        const double root = RootNear([&](double jd) { return Diff(Calc(5, jd)[0], it->PlanetPos); }, t.When);
        QVERIFY2(std::fabs(root - t.When) < Second, qPrintable(Row(r, i)));
        ++contacts;
    }
    QVERIFY(contacts >= int(order.size()));
}

void TestTransitEvents::allPlanetsMeetTwoBodiesAtOnePlaceTwice()
{
    tChart chart = MakeChart();
    chart.List[5].PlanetPos = chart.List[2].PlanetPos; // Ceres on Mercury
    chart.List[5].H12 = chart.List[2].H12;
    const tTransitRequest req = MakeRequest(6, TargetAllPlanets, Jd(2000), 2000, 2010, chart);
    QVERIFY(req.FH12Transit); // slow body: measured by the degree within the sign
    const tTransitResult r = Search(req);
    QCOMPARE(r.Verdict, tSearchVerdict::Finished);
    const QString mercury = req.Texts.PlanetName(2), ceres = req.Texts.PlanetName(17);
    int pairs = 0;
    for (int i = 2; i < r.Lines.size(); ++i) {
        const QString a = r.Lines[i - 1].section(u' ', -1), b = r.Lines[i].section(u' ', -1);
        if ((a == mercury && b == ceres) || (a == ceres && b == mercury)) {
            QVERIFY(std::fabs(r.Transits[size_t(i)].When - r.Transits[size_t(i - 1)].When) < Minute);
            ++pairs;
        }
    }
    QVERIFY(pairs >= 2);
    for (int i = 1; i < r.Lines.size(); ++i) {
        const double h12 = std::fmod(chart.List[2].PlanetPos, 30.0);
        if (r.Lines[i].endsWith(mercury))
            QVERIFY2(std::fabs(std::fmod(r.Transits[size_t(i)].Pos, 30.0) - h12) < 0.00002, qPrintable(Row(r, i)));
    }
}

void TestTransitEvents::passesBesideAStation_data()
{
    QTest::addColumn<int>("moving");
    QTest::addColumn<double>("near");   // a day near the station
    QTest::addColumn<double>("angle");  // the aspect
    QTest::addColumn<double>("offset"); // degrees inside the turning point (negative: outside)
    QTest::addColumn<int>("passes");    // exact passes beside the station
    QTest::newRow("Saturn sesquiquadrate, 0.0001 inside") << 6 << Jd(2023, 6, 17) << 135.0 << 0.0001 << 2;
    QTest::newRow("Saturn sesquiquadrate, 0.0001 outside") << 6 << Jd(2023, 6, 17) << 135.0 << -0.0001 << 0;
    QTest::newRow("Mercury conjunction, 0.003 inside") << 2 << Jd(2023, 4, 21) << 0.0 << 0.003 << 2;
    QTest::newRow("Mercury conjunction, 0.003 outside") << 2 << Jd(2023, 4, 21) << 0.0 << -0.003 << 0;
    QTest::newRow("Venus semisquare, 0.001 inside") << 3 << Jd(2023, 7, 22) << 45.0 << 0.001 << 2;
    QTest::newRow("Mars square, 0.002 inside") << 4 << Jd(2022, 10, 30) << 90.0 << 0.002 << 2;
    QTest::newRow("Jupiter opposition, 0.0001 inside") << 5 << Jd(2023, 9, 4) << 180.0 << 0.0001 << 2;
    QTest::newRow("Uranus quincunx, 0.0002 inside") << 7 << Jd(2023, 8, 29) << 150.0 << 0.0002 << 2;
    QTest::newRow("Neptune sextile, direct station, 0.0005 inside") << 8 << Jd(2023, 12, 6) << 60.0 << 0.0005 << 2;
    // The target lies across 0° Aries from the point: the difference runs near -315.
    QTest::newRow("Neptune semisquare across 0 Aries, 0.0005 inside") << 8 << Jd(2023, 12, 6) << 45.0 << 0.0005 << 2;
    QTest::newRow("Pluto trine, 0.0001 inside") << 9 << Jd(2023, 5, 1) << 120.0 << 0.0001 << 2;
    QTest::newRow("Pluto trine, 0.0001 outside") << 9 << Jd(2023, 5, 1) << 120.0 << -0.0001 << 0;
}

// A point just inside a station's turning point is passed twice, hours apart, once either
// side of the station: both passes are listed, each within a second of the library's root
// on its side of the station. A point just outside is not passed there at all.
void TestTransitEvents::passesBesideAStation()
{
    QFETCH(int, moving);
    QFETCH(double, near);
    QFETCH(double, angle);
    QFETCH(double, offset);
    QFETCH(int, passes);
    auto speed = [&](double jd) { return Calc(moving, jd)[3]; };
    const std::vector<double> stations = Roots(speed, near - 5, near + 5, 0.25, 1e9);
    QCOMPARE(int(stations.size()), 1);
    const double station = stations.front();
    const double turn = Calc(moving, station)[0];
    const double before = speed(station - 1) > 0 ? 1 : -1; // +1: the turning point is a maximum
    const double point = ReduceLon(turn - before * offset);

    tChart chart = MakeChart();
    chart.Cusps[1] = ReduceLon(point + angle); // the target: cusp 1
    int y = 0, m = 0, d = 0;
    double h = 0;
    SweRevJul(station, GregorianCal, y, m, d, h);
    const tTransitRequest req = MakeRequest(moving, 101, station - 120, y, y, chart);
    const tTransitResult r = Search(req);
    QCOMPARE(r.Verdict, tSearchVerdict::Finished);

    // The library's passes on either side of the station, where the motion is one way.
    const double window = 8;
    auto off = [&](double jd) { return Diff(Calc(moving, jd)[0], point); };
    std::vector<double> roots;
    for (const auto &[a, b] : {std::pair{station - window, station}, std::pair{station, station + window}})
        if ((off(a) < 0) != (off(b) < 0))
            roots.push_back(Bisect(off, a, b));
    QCOMPARE(int(roots.size()), passes);

    std::vector<int> listed;
    for (int i = 1; i < r.Lines.size(); ++i) {
        const tTransit &t = r.Transits[size_t(i)];
        if (r.Lines[i].startsWith(u"GB") && t.Dir != 0 && std::fabs(t.When - station) < window)
            listed.push_back(i);
    }
    std::sort(listed.begin(), listed.end(),
              [&](int a, int b) { return r.Transits[size_t(a)].When < r.Transits[size_t(b)].When; });
    QString all;
    for (int i : listed)
        all += Row(r, i) + u'\n';
    QVERIFY2(int(listed.size()) == passes, qPrintable(all));
    for (size_t k = 0; k < listed.size(); ++k) {
        const int i = listed[k];
        const tTransit &t = r.Transits[size_t(i)];
        QVERIFY2(std::fabs(t.When - roots[k]) < 1.0 / 86400,
                 qPrintable(Row(r, i) + QStringLiteral(" root %1").arg(roots[k], 0, 'f', 7)));
        QCOMPARE(AspectAngle(r.Lines[i].at(2)), angle);
        QCOMPARE(t.Dir, speed(t.When) > 0 ? 1 : -1);
    }
    // A point the body stops short of is a "near" line at the turn.
    int nearLines = 0;
    for (int i = 1; i < r.Lines.size(); ++i)
        if (r.Lines[i].endsWith(u" near") && std::fabs(r.Transits[size_t(i)].When - station) < window) {
            QVERIFY2(std::fabs(r.Transits[size_t(i)].When - station) < Minute, qPrintable(Row(r, i)));
            QCOMPARE(AspectAngle(r.Lines[i].at(2)), angle);
            QCOMPARE(r.Transits[size_t(i)].Dir, 0);
            ++nearLines;
        }
    QCOMPARE(nearLines, passes == 0 ? 1 : 0);
    // The station itself is listed once, between the passes.
    int stationLines = 0;
    for (int i = 1; i < r.Lines.size(); ++i)
        if (IsStationLine(r.Lines[i]) && std::fabs(r.Transits[size_t(i)].When - station) < window) {
            QVERIFY2(std::fabs(r.Transits[size_t(i)].When - station) < StationTol, qPrintable(Row(r, i)));
            ++stationLines;
        }
    QCOMPARE(stationLines, 1);
}

void TestTransitEvents::progressedAndDirectedMomentsMatchTheLibrary_data()
{
    QTest::addColumn<int>("moving");
    QTest::addColumn<int>("target");
    QTest::newRow("progressed Moon over natal Sun") << 201 << 0;
    QTest::newRow("progressed Sun over natal Moon") << 200 << 1;
    QTest::newRow("progressed Mars over natal ascendant") << 204 << 101;
    QTest::newRow("solar-arc Moon over natal Sun") << 301 << 0;
    QTest::newRow("solar-arc midheaven over natal Saturn") << 321 << 6;
    // Progressed Mercury turns within the span.
    QTest::newRow("progressed Mercury over natal Venus") << 202 << 3;
    QTest::newRow("progressed Venus over natal midheaven") << 203 << 110;
    QTest::newRow("solar-arc ascendant over natal Moon") << 320 << 1;
}

// Progressed bodies move with the progressed moment, solar arcs with the Sun's progressed
// arc; their exact aspects lie at the roots of those functions of the real moment.
void TestTransitEvents::progressedAndDirectedMomentsMatchTheLibrary()
{
    QFETCH(int, moving);
    QFETCH(int, target);
    const tChart chart = MakeChart();
    const tTransitRequest req = MakeRequest(moving, target, BirthJD + 365, 1991, 2080, chart);
    const tTransitResult r = Search(req);
    QCOMPARE(r.Verdict, tSearchVerdict::Finished);
    const double natal = NatalLon(chart, target);
    auto lonAt = [&](double jd) {
        const double progr = ProgressedDate(BirthJD, jd);
        if (moving < 300)
            return Calc(ProgressedBodyOrder[size_t(moving - 200)], progr)[0];
        const double arc = ReduceLon(Calc(0, progr)[0] - chart.List[0].PlanetPos);
        const double base = moving == 321   ? chart.Cusps[10]
                            : moving == 320 ? chart.Cusps[1]
                                            : chart.List[size_t(moving - 300)].PlanetPos;
        return ReduceLon(base + arc);
    };
    int exact = 0;
    for (int i = 1; i < r.Lines.size(); ++i) {
        const tTransit &t = r.Transits[size_t(i)];
        QVERIFY2(!r.Lines[i].contains(u'~') || moving < 300, qPrintable(Row(r, i))); // arcs: no bounds
        if (!r.Lines[i].startsWith(u"GB") || t.Dir == 0)
            continue;
        const double angle = AspectAngle(r.Lines[i].at(2));
        const double point = std::fabs(Diff(t.Pos, natal + angle)) < std::fabs(Diff(t.Pos, natal - angle))
                                 ? natal + angle
                                 : natal - angle;
        const double root = RootNear([&](double jd) { return Diff(lonAt(jd), point); }, t.When);
        QVERIFY2(std::fabs(Diff(lonAt(t.When), point)) < 0.00002, qPrintable(Row(r, i)));
        QVERIFY2(std::fabs(root - t.When) < Second, qPrintable(Row(r, i)));
        ++exact;
    }
    QVERIFY(exact >= 2);
    // Every aspect of the span is an exact line (the Moon's trines among them: only the
    // transiting Moon leaves them out).
    const tSpan span = Span(req, r);
    QList<double> points;
    for (double a : {0, 45, 60, 90, 120, 135, 150, 180, 210, 225, 240, 270, 300, 315})
        points.append(natal + a);
    const QString wrong = EveryPassListed(r, lonAt, points, span, 5);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

void TestTransitEvents::progressedTargets_data()
{
    QTest::addColumn<int>("moving");
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("endYear");
    QTest::newRow("Saturn over the progressed Sun") << 6 << 200 << 2015;
    QTest::newRow("Jupiter over the progressed Mars") << 5 << 204 << 2003;
    QTest::newRow("progressed Moon over the progressed Sun") << 201 << 200 << 2060;
    QTest::newRow("Saturn over the progressed ascendant") << 6 << 220 << 2010;
    QTest::newRow("Pluto over the progressed Moon") << 9 << 201 << 2025;
    QTest::newRow("Saturn over the progressed Moon") << 6 << 201 << 2010;
    // A century: the angle turns where the transiting body is as fast as the progressed
    // Moon, with passes either side of the turn and turns short of a point.
    QTest::newRow("Saturn over the progressed Moon, 100 years") << 6 << 201 << 2089;
    QTest::newRow("Pluto over the progressed Moon, 100 years") << 9 << 201 << 2089;
    QTest::newRow("Pluto over the progressed Sun, 100 years") << 9 << 200 << 2089;
    QTest::newRow("Mercury over the progressed Moon") << 2 << 201 << 2000;
    QTest::newRow("Sun over the progressed Moon") << 0 << 201 << 2030;
    QTest::newRow("Moon over the progressed Sun") << 1 << 200 << 1992;
    QTest::newRow("progressed Mercury over the progressed Sun") << 202 << 200 << 2089;
    // The progressed axes move in straight pieces, one a year: turns of the angle can lie
    // where the axis changes its pace.
    QTest::newRow("Saturn over the progressed midheaven, 100 years") << 6 << 221 << 2089;
    QTest::newRow("Moon over the progressed ascendant") << 1 << 220 << 1992;
    QTest::newRow("Mercury over the progressed midheaven") << 2 << 221 << 2000;
    QTest::newRow("progressed Moon over the progressed ascendant, 100 years") << 201 << 220 << 2089;
    QTest::newRow("progressed ascendant over the progressed Moon, 100 years") << 220 << 201 << 2089;
    QTest::newRow("progressed midheaven over the progressed Mercury, 100 years") << 221 << 202 << 2089;
    QTest::newRow("solar-arc ascendant over the progressed midheaven, 100 years") << 320 << 221 << 2089;
    // A body the search knows no pace of: the request's step, the sharpest bend of any body.
    QTest::newRow("Pallas over the progressed Moon") << 18 << 201 << 1997;
}

// A progressed target moves with the progressed moment: each exact line has the moving body
// at the aspect to where the target stands at that moment.
void TestTransitEvents::progressedTargets()
{
    QFETCH(int, moving);
    QFETCH(int, target);
    QFETCH(int, endYear);
    const tTransitRequest req = MakeRequest(moving, target, BirthJD + 365, 1991, endYear);
    // The independent scan steps by half the search's sampling step, in real time.
    const double step = (moving >= 200 ? ProgressionYear : 1) * req.FTransitSpeed / 2;
    CheckProgressedTargetList(req, step);
}

// Near the polar circle a progressed ascendant sweeps through tens of degrees in some
// years, and beyond it through almost a whole turn (the angle is taken to go forward).
void TestTransitEvents::progressedAxesNearThePolarCircle_data()
{
    QTest::addColumn<int>("moving");
    QTest::addColumn<int>("target");
    QTest::addColumn<double>("lat");
    QTest::addColumn<int>("endYear");
    QTest::addColumn<double>("step");
    QTest::newRow("Saturn over the progressed ascendant at 66 degrees") << 6 << 220 << 66.0 << 2030 << 5.0;
    QTest::newRow("progressed ascendant over the natal Sun at 68 degrees") << 220 << 0 << 68.0 << 2089 << 2.0;
    QTest::newRow("progressed ascendant over the progressed Moon at 66 degrees") << 220 << 201 << 66.0 << 2089 << 5.0;
}

void TestTransitEvents::progressedAxesNearThePolarCircle()
{
    QFETCH(int, moving);
    QFETCH(int, target);
    QFETCH(double, lat);
    QFETCH(int, endYear);
    QFETCH(double, step);
    // Six hours after noon: the years after the start see the ascendant's fast sweeps.
    tTransitRequest req = MakeRequest(moving, target, BirthJD + 365.25, 1991, endYear);
    req.Fglat = lat;
    CheckProgressedTargetList(req, step);
}

// Every exact line of a list whose moving body or target moves with the progressed moment
// stands at a root of the angle between them, every root of the span scanned with `step`
// is listed, and every "near" line stands at a turn of the angle short of the aspect.
void TestTransitEvents::CheckProgressedTargetList(const tTransitRequest &req, double step)
{
    const int moving = req.FiTransit, target = req.FiBirthplanet;
    const tTransitResult r = Search(req);
    QCOMPARE(r.Verdict, tSearchVerdict::Finished);
    const bool fixedTarget = target < 200 || target > 221;
    const double natal = fixedTarget ? NatalLon(MakeChart(), target) : 0;
    auto movingAt = [&](double jd) { return PointAt(moving, jd, req).Lon; };
    auto targetAt = [&](double jd) { return fixedTarget ? natal : PointAt(target, jd, req).Lon; };
    int exact = 0;
    for (int i = 1; i < r.Lines.size(); ++i) {
        if (!IsExactLine(r, i))
            continue;
        const tTransit &t = r.Transits[size_t(i)];
        // The axes have no speed of their own in the lists: their lines carry no direction.
        QVERIFY2((t.Dir != 0) != IsProgressedAxis(moving), qPrintable(Row(r, i)));
        const double angle = AspectAngle(r.Lines[i].at(2));
        const double d = std::fabs(Diff(movingAt(t.When), targetAt(t.When)));
        QVERIFY2(std::fabs(d - std::min(angle, 360 - angle)) < 0.00002, qPrintable(Row(r, i)));
        ++exact;
    }
    QVERIFY(exact >= 2);
    // Every aspect of the span is an exact line, also where the target outruns the
    // moving body.
    const tSpan span = Span(req, r);
    // The Moon's lists leave out trines, sextiles and quincunxes.
    const QList<double> points = moving == 1 ? QList<double>{0, 45, 90, 135, 180, 225, 270, 315}
                                             : QList<double>{0, 45, 60, 90, 120, 135, 150, 180, 210, 225, 240, 270, 300, 315};
    int crossings = 0;
    for (double root : Crossings([&](double jd) { return Diff(movingAt(jd), targetAt(jd)); }, points, span.From,
                                 span.To, step)) {
        int idx = -1;
        const double when = Nearest(r, root, [&](int i) { return IsExactLine(r, i); }, &idx);
        QVERIFY2(std::fabs(when - root) < Second,
                 qPrintable(QStringLiteral("aspect at %1 not listed").arg(root, 0, 'f', 6)));
        ++crossings;
    }
    QCOMPARE(crossings, CountIn(r, span, [&](int i) { return IsExactLine(r, i); }));

    // A "near" line stands where the angle turns short of the aspect within the orb, and
    // an "end" line of the aspect follows where the angle leaves the orb again. An axis
    // changes its pace at the first moment of each progressed year: the angle may turn
    // right there.
    auto rate = [&](double jd) {
        return PointAt(moving, jd, req).Speed - (fixedTarget ? 0 : PointAt(target, jd, req).Speed);
    };
    auto offset = [&](int i) {
        const double angle = AspectAngle(r.Lines[i].at(2));
        const double when = r.Transits[size_t(i)].When;
        return std::fabs(std::fabs(Diff(movingAt(when), targetAt(when))) - std::min(angle, 360 - angle));
    };
    for (int i = 1; i < r.Lines.size(); ++i) {
        if (!r.Lines[i].endsWith(u" near"))
            continue;
        const double when = r.Transits[size_t(i)].When;
        QVERIFY2(std::fabs(RootNear(rate, when) - when) < StationTol, qPrintable(Row(r, i)));
        QVERIFY2(offset(i) > 0.00002 && offset(i) <= 1, qPrintable(Row(r, i)));
        int end = i + 1;
        while (end < r.Lines.size() && !(r.Lines[end].endsWith(u" end") && r.Lines[end].at(2) == r.Lines[i].at(2)))
            ++end;
        if (end == r.Lines.size())
            continue; // the list ended within the orb
        QVERIFY2(std::fabs(offset(end) - 1) < 1e-5, qPrintable(Row(r, end)));
    }
}

void TestTransitEvents::mundaneCycles_data()
{
    QTest::addColumn<int>("moving");
    QTest::addColumn<int>("target");
    QTest::newRow("Jupiter and Saturn") << 5 << 6;
    QTest::newRow("Mars and Jupiter") << 4 << 5;
    QTest::newRow("Sun and Mercury") << 2 << 0;
    QTest::newRow("Sun and Venus") << 3 << 0;
    QTest::newRow("Saturn and Uranus") << 6 << 7;
}

// Mundane mode: the aspects of two transiting bodies at the library's roots of their
// difference; the Sun's cycles with Mercury and Venus list only conjunctions, with the
// inner body's stations and ingresses.
void TestTransitEvents::mundaneCycles()
{
    QFETCH(int, moving);
    QFETCH(int, target);
    tTransitRequest req = MakeRequest(moving, target, Jd(1995), 1995, moving >= 5 ? 2030 : 2000);
    req.FIsMundane = true;
    const tTransitResult r = Search(req);
    QCOMPARE(r.Verdict, tSearchVerdict::Finished);
    const bool inferior = target == 0;
    auto diff = [&](double jd) { return Diff(Calc(moving, jd)[0], Calc(target, jd)[0]); };
    int exact = 0, stations = 0, ingresses = 0;
    for (int i = 1; i < r.Lines.size(); ++i) {
        const QString &line = r.Lines[i];
        const tTransit &t = r.Transits[size_t(i)];
        QCOMPARE(t.Dir, 0);
        if (line.startsWith(u"CG")) {
            QVERIFY2(inferior || line.contains(u'~'), qPrintable(Row(r, i)));
            if (IsStationLine(line)) {
                const double root = RootNear([&](double jd) { return Calc(moving, jd)[3]; }, t.When);
                QVERIFY2(std::fabs(root - t.When) < StationTol, qPrintable(Row(r, i)));
                ++stations;
            } else if (line.at(2) == u'-') {
                ++ingresses;
            }
            continue;
        }
        QVERIFY2(!inferior || line.at(2) == u'q', qPrintable(Row(r, i)));
        if (line.endsWith(u" near")) // the two turned apart short of the aspect
            continue;
        const double angle = AspectAngle(line.at(2));
        const double a = std::fabs(Diff(diff(t.When), angle)) < std::fabs(Diff(diff(t.When), -angle)) ? angle : -angle;
        const double root = RootNear([&](double jd) { return Diff(diff(jd), a); }, t.When);
        QVERIFY2(std::fabs(root - t.When) < Second, qPrintable(Row(r, i)));
        ++exact;
    }
    QVERIFY(exact >= 3);
    if (inferior) {
        QVERIFY(stations >= (moving == 2 ? 10 : 4)); // Mercury turns three times a year, Venus every 19 months
        QVERIFY(ingresses >= 30);
    }
    // Each aspect once.
    const tSpan span = Span(req, r);
    const QList<double> points = inferior ? QList<double>{0}
                                          : QList<double>{0, 45, 60, 90, 120, 135, 150, 180, 210, 225, 240, 270, 300, 315};
    const int roots = int(Crossings(diff, points, span.From, span.To, req.FTransitSpeed / 4).size());
    QCOMPARE(CountIn(r, span, [&](int i) { return r.Lines[i].startsWith(u"GB") && !r.Lines[i].endsWith(u" near"); }),
             roots);
}

void TestTransitEvents::shortOutputListsConjunctionsStationsAndIngresses()
{
    tTransitRequest req = MakeRequest(6, 0, Jd(1990), 1990, 2020);
    req.FShortOutput = true;
    const tTransitResult r = Search(req);
    QCOMPARE(r.Verdict, tSearchVerdict::Finished);
    int conjunctions = 0, stations = 0, ingresses = 0;
    for (int i = 1; i < r.Lines.size(); ++i) {
        const QString &line = r.Lines[i];
        QVERIFY2(!line.contains(u'~'), qPrintable(line));
        if (line.startsWith(u"GB")) {
            QVERIFY2(line.at(2) == u'q', qPrintable(line));
            ++conjunctions;
        } else if (IsStationLine(line)) {
            ++stations;
        } else {
            QVERIFY2(line.at(2) == u'-', qPrintable(line));
            ++ingresses;
        }
    }
    QVERIFY(conjunctions >= 1 && stations >= 20 && ingresses >= 10);
}

void TestTransitEvents::compositeTargetComesFromTheCompositeList()
{
    const tChart chart = MakeChart();
    tTransitRequest req = MakeRequest(6, 0, Jd(2000), 2000, 2010, chart);
    req.FIsWhat = co;
    req.FPlanetListComp.resize(31);
    req.FcBirthIndex = 0;
    req.FPlanetListComp[0].PlanetPos = 100.0; // the composite Sun
    req.FPlanetListComp[0].Valid = true;
    const tTransitResult r = Search(req);
    QCOMPARE(r.Verdict, tSearchVerdict::Finished);
    int exact = 0;
    for (int i = 1; i < r.Lines.size(); ++i)
        if (r.Lines[i].startsWith(u"GB") && r.Transits[size_t(i)].Dir != 0) {
            const double angle = AspectAngle(r.Lines[i].at(2));
            const double d = std::fabs(Diff(r.Transits[size_t(i)].Pos, 100.0));
            QVERIFY2(std::fabs(d - std::min(angle, 360 - angle)) < 0.00002, qPrintable(Row(r, i)));
            ++exact;
        }
    QVERIFY(exact >= 3);
}

void TestTransitEvents::midpointTarget()
{
    const tChart chart = MakeChart();
    tTransitRequest req = MakeRequest(6, 0, Jd(1990), 1990, 2020, chart);
    req.FiMidpoint = 1; // Sun/Moon
    const tTransitResult r = Search(req);
    QCOMPARE(r.Verdict, tSearchVerdict::Finished);
    const double mid = Midpoint(NatalLon(chart, 1), NatalLon(chart, 0));
    int exact = 0;
    for (int i = 1; i < r.Lines.size(); ++i) {
        const QString &line = r.Lines[i];
        if (!line.startsWith(u"GB"))
            continue;
        // No trines and no sextiles to a midpoint.
        QVERIFY2(line.at(2) != u'e' && line.at(2) != u't', qPrintable(line));
        const double angle = AspectAngle(line.at(2));
        const double d = std::fabs(Diff(r.Transits[size_t(i)].Pos, mid));
        if (r.Transits[size_t(i)].Dir != 0) {
            QVERIFY2(std::fabs(d - std::min(angle, 360 - angle)) < 0.00002, qPrintable(Row(r, i)));
            ++exact;
        }
    }
    QVERIFY(exact >= 5);
}

// The date texts are local times of the chart's zone (local mean time: by its longitude),
// in its calendar.
void TestTransitEvents::localTimeAndCalendarOfTheDateTexts()
{
    tTransitRequest req = MakeRequest(6, TargetEphemerisOnly, Jd(2000), 2000, 2001);
    const tTransitResult utc = Search(req);
    req.FdTZ = 5.5;
    const tTransitResult zone = Search(req);
    req.FdTZ = 99; // local mean time at 13.4 E, the birth place, while the chart stands elsewhere
    req.FLMTLon = Lon;
    req.Fglon = 139.7;
    const tTransitResult lmt = Search(req);
    req.FdTZ = 0;
    req.Fgregflag = JulianCal;
    const tTransitResult julian = Search(req);
    QCOMPARE(utc.Lines.size(), zone.Lines.size());
    for (int i = 1; i < utc.Lines.size(); ++i) {
        const double when = utc.Transits[size_t(i)].When;
        auto text = [&](double local, int greg) {
            int y, m, d;
            double h;
            SweRevJul(local, greg, y, m, d, h);
            return StringFromDate(y, m, d, {.Weekday = true, .Padded = true}, req.DateEnv);
        };
        QVERIFY2(utc.Lines[i].contains(text(when, GregorianCal)), qPrintable(utc.Lines[i]));
        QVERIFY2(zone.Lines[i].contains(text(when + 5.5 / 24, GregorianCal)), qPrintable(zone.Lines[i]));
        QVERIFY2(lmt.Lines[i].contains(text(when + Lon / 360, GregorianCal)), qPrintable(lmt.Lines[i]));
        QVERIFY2(julian.Lines[i].contains(text(when, JulianCal)), qPrintable(julian.Lines[i]));
        // hh:mm of the local time.
        int y, m, d;
        double h;
        SweRevJul(when + 5.5 / 24, GregorianCal, y, m, d, h);
        const int hh = int(h), mm = std::min(59, int(std::lround((h - hh) * 60)));
        QVERIFY2(zone.Lines[i].contains(QStringLiteral("%1:%2 ").arg(hh, 2).arg(mm, 2, 10, QLatin1Char('0'))),
                 qPrintable(zone.Lines[i]));
    }
}

QTEST_GUILESS_MAIN(TestTransitEvents)
#include "tst_transit_events.moc"
