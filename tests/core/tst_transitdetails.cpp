// The detail searches of a transit list row, against crossings found here with the
// library alone (a coarser scan and a long bisection): orb entry and exit for direct and
// retrograde bodies, the five-degree edge, the 0 Aries boundary, the mean node, stations,
// a station before the orb's edge, bodies the library cannot compute, and the rows that
// have no details.

#include "BodyCodes.h"
#include "DateTexts.h"
#include "Ephemeris.h"
#include "TransitDetails.h"

#include <QElapsedTimer>
#include <QtTest>

#include <cmath>

namespace {

constexpr double Minute = 1.0 / 1440.0;

double Lon(int code, double jd)
{
    txx xx{};
    SweCalcUt(jd, code, SpeedFlag, xx);
    return xx[0];
}

double Speed(int code, double jd)
{
    txx xx{};
    SweCalcUt(jd, code, SpeedFlag, xx);
    return xx[3];
}

// The first moment from `from` on (sgn +1 forward, -1 back) at which the body stands at
// pos + edge: a six-hour scan for the change of sign, then sixty halvings.
double Crossing(int code, double pos, double from, int sgn, double edge)
{
    auto f = [&](double t) { return std::remainder(Lon(code, t) - pos, 360.0) - edge; };
    const double step = 0.25;
    double a = from + sgn * step / 8, fa = f(a);
    for (int i = 0; i < 40000; ++i) {
        const double b = a + sgn * step, fb = f(b);
        if ((fa < 0) != (fb < 0)) {
            double lo = a, hi = b;
            for (int k = 0; k < 60; ++k) {
                const double mid = (lo + hi) / 2;
                if ((f(mid) < 0) == (fa < 0))
                    lo = mid;
                else
                    hi = mid;
            }
            return (lo + hi) / 2;
        }
        a = b;
        fa = fb;
    }
    return 0;
}

// The moment between a and b at which the body's speed changes sign.
double StationBetween(int code, double a, double b)
{
    const bool sa = Speed(code, a) < 0;
    for (int k = 0; k < 60; ++k) {
        const double mid = (a + b) / 2;
        ((Speed(code, mid) < 0) == sa ? a : b) = mid;
    }
    return b; // just after the turn, as the search reports it
}

tListContext Context(int code)
{
    tListContext c;
    c.Valid = true;
    c.Moving = code;
    c.iflag = SpeedFlag;
    c.dTZ = 0;
    return c;
}

tTransit Row(int code, double jd, int dir)
{
    return tTransit{Lon(code, jd), jd, dir};
}

const double J2000 = 2451545.0;              // 1 January 2000, 12:00 UT
const double MarsRetro2003 = 2452879.5;      // 28 August 2003, Mars retrograde

} // namespace

class TestTransitDetails : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(SetEphemerisPath(QString())); }

    void orbEdgesMatchTheLibrary_data();
    void orbEdgesMatchTheLibrary();
    void zeroAriesIsCrossed_data();
    void zeroAriesIsCrossed();
    void meanNodeLooksAheadOfItsMotion();
    void stationsFindTheSameLongitude_data();
    void stationsFindTheSameLongitude();
    void stationBeforeTheEdgeIsNotAnEdge();
    void rowsWithoutDetails_data();
    void rowsWithoutDetails();
    void unknownBodyEndsAtOnce();
    void walksAreBounded();
    void dateTexts_data();
    void dateTexts();
};

void TestTransitDetails::orbEdgesMatchTheLibrary_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<double>("when");
    QTest::addColumn<int>("dir");
    QTest::newRow("Mars direct") << 4 << J2000 << 1;
    QTest::newRow("Mars retrograde") << 4 << MarsRetro2003 << -1;
    QTest::newRow("Moon") << 1 << J2000 << 1;
    QTest::newRow("Saturn direct") << 6 << J2000 + 200 << 1;
}

void TestTransitDetails::orbEdgesMatchTheLibrary()
{
    QFETCH(int, code);
    QFETCH(double, when);
    QFETCH(int, dir);
    QCOMPARE(Speed(code, when) > 0 ? 1 : -1, dir);
    const tTransit row = Row(code, when, dir);
    const tRowDetails d = TransitRowDetails(Context(code), row);
    QCOMPARE(d.Kind, tRowDetails::Aspect);

    // Entry is where the body came within one degree before the row, exit where it
    // leaves after it; a retrograde body comes from above and leaves below.
    const double entry = Crossing(code, row.Pos, when, -1, dir > 0 ? -1.0 : 1.0);
    const double exit = Crossing(code, row.Pos, when, 1, dir > 0 ? 1.0 : -1.0);
    const double since = Crossing(code, row.Pos, when, -1, dir > 0 ? -5.0 : 5.0);
    QVERIFY2(std::fabs(d.Entry - entry) < Minute, qPrintable(QString::number((d.Entry - entry) * 1440)));
    QVERIFY2(std::fabs(d.Exit - exit) < Minute, qPrintable(QString::number((d.Exit - exit) * 1440)));
    QVERIFY2(std::fabs(d.Since - since) < Minute, qPrintable(QString::number((d.Since - since) * 1440)));
    QVERIFY(d.Entry < when && when < d.Exit);
    QVERIFY(d.Since < d.Entry);
}

void TestTransitDetails::zeroAriesIsCrossed_data()
{
    QTest::addColumn<double>("pos");
    QTest::newRow("just after 0 Aries") << 0.3;
    QTest::newRow("just before 0 Aries") << 359.7;
    QTest::newRow("within five degrees") << 3.0;
}

void TestTransitDetails::zeroAriesIsCrossed()
{
    // The Sun at pos in March 2001: the orb reaches across the 360/0 boundary.
    QFETCH(double, pos);
    const double when = Crossing(0, pos, 2451970.0, 1, 0.0);
    QVERIFY(std::fabs(when - 2451990) < 10);
    const tRowDetails d = TransitRowDetails(Context(0), tTransit{pos, when, 1});
    QCOMPARE(d.Kind, tRowDetails::Aspect);
    // About a day per degree, on both sides and across the boundary.
    QVERIFY(std::fabs(d.Entry - Crossing(0, pos, when, -1, -1.0)) < Minute);
    QVERIFY(std::fabs(d.Exit - Crossing(0, pos, when, 1, 1.0)) < Minute);
    QVERIFY(std::fabs(d.Since - Crossing(0, pos, when, -1, -5.0)) < Minute);
    QVERIFY(std::fabs(when - d.Entry - 1.0) < 0.1);
    QVERIFY(std::fabs(d.Exit - when - 1.0) < 0.1);
    QVERIFY(std::fabs(when - d.Since - 5.0) < 0.3);
}

void TestTransitDetails::meanNodeLooksAheadOfItsMotion()
{
    // The mean node always moves backwards: it came from five degrees above, some 95 days
    // ago, not from five degrees below almost a whole cycle ago.
    const tTransit row = Row(10, J2000, -1);
    const tRowDetails d = TransitRowDetails(Context(10), row);
    QCOMPARE(d.Kind, tRowDetails::Aspect);
    QVERIFY(std::fabs(d.Since - Crossing(10, row.Pos, J2000, -1, 5.0)) < Minute);
    QVERIFY(J2000 - d.Since > 80 && J2000 - d.Since < 110);
    QVERIFY(std::fabs(d.Entry - Crossing(10, row.Pos, J2000, -1, 1.0)) < Minute);
    QVERIFY(std::fabs(d.Exit - Crossing(10, row.Pos, J2000, 1, -1.0)) < Minute);
}

void TestTransitDetails::stationsFindTheSameLongitude_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<bool>("turnsDirect");
    // Mars 2003: retrograde from 30 July, direct again from 29 September.
    QTest::newRow("turns retrograde") << 2452840.5 << 2452860.5 << false;
    QTest::newRow("turns direct") << 2452900.5 << 2452920.5 << true;
}

void TestTransitDetails::stationsFindTheSameLongitude()
{
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(bool, turnsDirect);
    const double station = StationBetween(4, from, to);
    QVERIFY(station > from + 0.5 && station < to - 0.5);
    const tTransit row = Row(4, station, 0);
    const tRowDetails d = TransitRowDetails(Context(4), row);
    QCOMPARE(d.Kind, tRowDetails::Station);
    QCOMPARE(d.TurnsDirect, turnsDirect);
    // Turning direct: the day it first stood here, before the loop; turning retrograde:
    // the day it comes back here after the loop. Either lies months away.
    const double ref = Crossing(4, row.Pos, station, turnsDirect ? -1 : 1, 0.0);
    QVERIFY2(std::fabs(d.SamePos - ref) < Minute, qPrintable(QString::number((d.SamePos - ref) * 1440)));
    QVERIFY(std::fabs(d.SamePos - station) > 30);
    QVERIFY(turnsDirect ? d.SamePos < station : d.SamePos > station);
}

void TestTransitDetails::stationBeforeTheEdgeIsNotAnEdge()
{
    // Two days after Mars turned direct it has moved far less than a degree: going back,
    // the body turns before it leaves the orb, so the entry is not a date.
    const double station = StationBetween(4, 2452900.5, 2452920.5);
    const tTransit row = Row(4, station + 2, 1);
    const tRowDetails d = TransitRowDetails(Context(4), row);
    QCOMPARE(d.Kind, tRowDetails::Aspect);
    QCOMPARE(d.Entry, 0.0);
    QVERIFY(std::fabs(d.Exit - Crossing(4, row.Pos, row.When, 1, 1.0)) < Minute);
    const tDetailTexts t = TransitDetailTexts(Context(4), row);
    QVERIFY(t.Info.contains(QStringLiteral("N/A"))); // the "last transit" text (no language here)
}

void TestTransitDetails::rowsWithoutDetails_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("targetProgressed");
    QTest::addColumn<double>("pos");
    QTest::addColumn<int>("dir");
    QTest::newRow("marker row") << 4 << false << -1.0 << 0;
    QTest::newRow("ingress (no station)") << 4 << false << 0.0 << 0;
    QTest::newRow("progressed Sun") << 200 << false << 0.0 << 1;
    QTest::newRow("progressed axis") << 221 << false << 0.0 << 1;
    QTest::newRow("solar arc") << 301 << false << 0.0 << 1;
    QTest::newRow("directed axis") << 320 << false << 0.0 << 1;
    QTest::newRow("progressed target") << 4 << true << 0.0 << 1;
}

void TestTransitDetails::rowsWithoutDetails()
{
    QFETCH(int, code);
    QFETCH(bool, targetProgressed);
    QFETCH(double, pos);
    QFETCH(int, dir);
    tListContext c = Context(code);
    c.TargetProgressed = targetProgressed;
    const tTransit row{pos < 0 ? pos : Lon(4, J2000), J2000, dir};
    QCOMPARE(TransitRowDetails(c, row).Kind, tRowDetails::None);
    const tDetailTexts t = TransitDetailTexts(c, row);
    QVERIFY(t.Info.isEmpty());
    QVERIFY(t.Since.isEmpty());
    // A list that no search made has no details either.
    QCOMPARE(TransitRowDetails(tListContext{}, Row(4, J2000, 1)).Kind, tRowDetails::None);
}

void TestTransitDetails::unknownBodyEndsAtOnce()
{
    // Debian ships no data for Quaoar: every walk fails on its first step.
    txx xx{};
    if (SweCalcUt(J2000, 60000, SpeedFlag, xx) >= 0)
        QSKIP("the ephemeris folder holds Quaoar's data");
    QElapsedTimer t;
    t.start();
    const tRowDetails d = TransitRowDetails(Context(60000), tTransit{100.0, J2000, 1});
    QVERIFY(t.elapsed() < 1000);
    QCOMPARE(d.Entry, 0.0);
    QCOMPARE(d.Exit, 0.0);
    QCOMPARE(d.Since, 0.0);
    const tEdgeWalk w = WalkToEdge(60000, SpeedFlag, 100, J2000, 1, 1, 1, false, 0, 10);
    QVERIFY(w.Failed);
    QVERIFY(!w.Found);
}

void TestTransitDetails::walksAreBounded()
{
    // An edge the body cannot reach within the limit ends the walk unfound.
    const double pos = Lon(9, J2000);
    QElapsedTimer t;
    t.start();
    const tEdgeWalk w = WalkToEdge(9, SpeedFlag, pos, J2000, 1.0, 90, 1, false, 0, 500);
    QVERIFY(!w.Found && !w.Failed && !w.Station);
    QVERIFY(t.elapsed() < 2000);
    // Bad input ends at once.
    QVERIFY(!WalkToEdge(4, SpeedFlag, qQNaN(), J2000, 1, 1, 1, false, 0, 10).Found);
    QVERIFY(!WalkToEdge(4, SpeedFlag, 10, J2000, 0, 1, 1, false, 0, 10).Found);
    QCOMPARE(TransitRowDetails(Context(4), tTransit{qQNaN(), J2000, 1}).Kind, tRowDetails::None);
    QCOMPARE(TransitRowDetails(Context(4), tTransit{10, qInf(), 1}).Kind, tRowDetails::None);
}

void TestTransitDetails::dateTexts_data()
{
    QTest::addColumn<double>("moment");
    QTest::addColumn<double>("zone");
    QTest::addColumn<double>("lon");
    QTest::addColumn<int>("greg");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("m");
    QTest::addColumn<int>("d");
    // 1 January 2000, 23:30 UT.
    const double late = SweJulDay(2000, 1, 1, 23.5, GregorianCal);
    QTest::newRow("UT") << late << 0.0 << 0.0 << 1 << 2000 << 1 << 1;
    QTest::newRow("zone +1 is the next day") << late << 1.0 << 0.0 << 1 << 2000 << 1 << 2;
    QTest::newRow("zone -5") << late << -5.0 << 0.0 << 1 << 2000 << 1 << 1;
    QTest::newRow("local mean time 15 E") << late << 99.0 << 15.0 << 1 << 2000 << 1 << 2;
    QTest::newRow("local mean time 15 W") << late << 99.0 << -15.0 << 1 << 2000 << 1 << 1;
    QTest::newRow("Julian calendar") << late << 0.0 << 0.0 << 0 << 1999 << 12 << 19;
}

void TestTransitDetails::dateTexts()
{
    QFETCH(double, moment);
    QFETCH(double, zone);
    QFETCH(double, lon);
    QFETCH(int, greg);
    QFETCH(int, y);
    QFETCH(int, m);
    QFETCH(int, d);
    tListContext c = Context(4);
    c.dTZ = zone;
    c.Lon = lon;
    c.gregflag = greg;
    QCOMPARE(DetailDateText(moment, c, QStringLiteral("none")),
             StringFromDate(y, m, d));
    QCOMPARE(DetailDateText(0, c, QStringLiteral("none")), QStringLiteral("none"));
    QCOMPARE(DetailDateText(1, c, QStringLiteral("none")), QStringLiteral("none"));
    QCOMPARE(DetailDateText(qQNaN(), c, QStringLiteral("none")), QStringLiteral("none"));
}

QTEST_GUILESS_MAIN(TestTransitDetails)
#include "tst_transitdetails.moc"
