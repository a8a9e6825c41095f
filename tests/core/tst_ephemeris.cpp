// The ephemeris wrappers against the library's own command-line program (swetest),
// run at test time with the same data folder, plus the progression arithmetic, the
// eclipse tests and the per-thread set-up.

#include "Ephemeris.h"
#include "SweLock.h"
#include "helpers_core.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <swephexp.h>

#include <cmath>
#include <thread>

using CoreTest::AngleDiff;
using CoreTest::RunSwetest;
using CoreTest::SwetestPath;

namespace {

// The system's data folder, fixed at build time. Two tests take sepl_18.se1 from here to put a
// whole or a shortened copy into a folder of their own.
const QString SystemDir = QStringLiteral(KESTROM_SWE_EPHEDIR);
constexpr double ArcSec = 1.0 / 3600.0;
// swetest prints 0.0001"; two roundings and the library's own arithmetic stay well below.
constexpr double Tol = 0.001 * ArcSec;

// "-23° 1'56.7492" -> degrees.
double ParseDms(const QString &text)
{
    // Static, so the pattern is compiled once. Group 1 holds the sign apart from the degrees,
    // because spaces may follow it and because -0 degrees would lose it as a number; the fraction
    // of the seconds is optional.
    static const QRegularExpression re(
        QStringLiteral("^\\s*(-?)\\s*(\\d+)\\x{00B0}\\s*(\\d+)'\\s*(\\d+(?:\\.\\d+)?)\\s*$"));
    const QRegularExpressionMatch m = re.match(text);
    // A text in another form gives NaN, and since comparisons with NaN are false, the caller's
    // QVERIFY fails instead of passing with a wrong number.
    if (!m.hasMatch())
        return qQNaN();
    const double v = m.captured(2).toDouble() + m.captured(3).toDouble() / 60.0
                     + m.captured(4).toDouble() / 3600.0;
    // The sign applies to the whole sum: -23° 1'56.7492 is -(23 + 0.016667 + 0.015764), about
    // -23.03243.
    return m.captured(1).isEmpty() ? v : -v;
}

QStringList FindRow(const QList<QStringList> &rows, const QString &name)
{
    for (const QStringList &r : rows)
        if (!r.isEmpty() && r.first() == name)
            return r;
    // An empty list means that no row has this name in its first column. Callers check the size
    // before they read further columns.
    return {};
}

// Moments across the range of the system data (1800-2399), at odd times of day.
QList<double> Moments()
{
    return {2451545.0,                  // 2000-01-01 12:00
            2378496.5 + 3.5 / 24,       // 1800-02-01 03:30
            2396758.5 + 17.25 / 24,     // 1850-01-01 17:15
            2415079.5 + 0.1234,         // 1900-03-01
            2460218.5 + 21.9 / 24,      // 2023-10-01
            2525000.5 + 0.77,           // 2201
            2597000.5 + 0.31};          // 2398
}

// Used where a test must show that data files are read: Chiron has a file of its own, so a wrong
// folder makes the call fail, while the Sun and the planets could fall back on the library's
// built-in theory.
constexpr int Chiron = 15;

} // namespace

// Reference values come from swetest, which runs as a separate process and so shares no state with
// the library inside the test, or from the library's own functions called directly. The direct
// calls go around the wrappers and take SweLocker themselves, in a block that ends before the next
// wrapper call. The library keeps its data path and open files per thread; the tests at the end
// check that a tEphemerisThread object gives a new thread the path of the main one and releases
// its files.
class TestEphemeris : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void positionsMatchSwetest_data();
    void positionsMatchSwetest();
    void obliquityAndNutation();
    void obliquityFailure();
    void housesMatchSwetest_data();
    void housesMatchSwetest();
    void housePositionMatchesSwetest_data();
    void housePositionMatchesSwetest();
    void siderealHousePositionUsesTropicalInput();
    void siderealTime();
    void calendar_data();
    void calendar();
    void calendarBadDay();
    void planetName();
    void failingBodies_data();
    void failingBodies();

    void progressedDates_data();
    void progressedDates();
    void interpolateAxis_data();
    void interpolateAxis();
    void progressedAxisFromHouses_data();
    void progressedAxisFromHouses();
    void progressedAxisAcrossAries();
    void progressedAxisBadInput();
    void inferiorCycle_data();
    void inferiorCycle();

    void solarEclipse_data();
    void solarEclipse();
    void noSolarEclipseLeavesPlace();
    void lunarEclipse_data();
    void lunarEclipse();
    void nearLunarEclipse_data();
    void nearLunarEclipse();
    void eclipseFailures_data();
    void eclipseFailures();

    void pathGuard_data();
    void pathGuard();
    void environmentPathIgnored();
    void ownFolderComesFirstOnEveryThread();
    void damagedOwnFileFallsBack_data();
    void damagedOwnFileFallsBack();
    void workerThreadsAgree();
    void workerThreadsLeaveNoOpenFiles();
};

void TestEphemeris::initTestCase()
{
    QVERIFY2(!SwetestPath().isEmpty(), "swetest is needed for the reference values");
    QVERIFY(SetEphemerisPath(QString()));
}

void TestEphemeris::cleanup()
{
    // Runs after each data row too, not just after each test function. Several tests point the
    // library at temporary folders that are deleted when they return; without this reset the next
    // row would look there.
    SetEphemerisPath(QString());
}

// ---- Positions ---------------------------------------------------------------------

void TestEphemeris::positionsMatchSwetest_data()
{
    QTest::addColumn<double>("jd");
    QTest::addColumn<bool>("sidereal");
    for (double jd : Moments()) {
        QTest::addRow("tropical %.4f", jd) << jd << false;
        QTest::addRow("sidereal %.4f", jd) << jd << true;
    }
}

void TestEphemeris::positionsMatchSwetest()
{
    QFETCH(double, jd);
    QFETCH(bool, sidereal);
    // Sun..Pluto, nodes, the three Liliths, Chiron, Pholus, Ceres. swetest's sidereal
    // mode 0 is the library's default, which the program never changes.
    QStringList extra{QStringLiteral("-p0123456789mtABcDEF"), QStringLiteral("-fpLBSD"),
                      QStringLiteral("-head")};
    if (sidereal)
        extra << QStringLiteral("-sid0");
    const QList<QStringList> rows = RunSwetest(jd, extra);
    // One row per letter of the -p option, 18 in all; a missing data file or a changed option
    // shows up here before values are compared.
    QCOMPARE(rows.size(), 18);
    const int iflag = SpeedFlag | (sidereal ? SiderealFlag : 0);
    for (const QStringList &r : rows) {
        // The columns follow -fpLBSD: body number, longitude, latitude, speed in longitude,
        // declination.
        QCOMPARE(r.size(), 5);
        const int code = r[0].toInt();
        txx xx, xxEq;
        QCOMPARE(swe_calc_both(code, iflag, xx, jd, xxEq), 0);
        const double want[4] = {ParseDms(r[1]), ParseDms(r[2]), ParseDms(r[3]), ParseDms(r[4])};
        // The declination comes from the equatorial array, the other three from the ecliptic one;
        // index 2, the distance, is not compared.
        const double got[4] = {xx[0], xx[1], xx[3], xxEq[1]};
        const char *what[4] = {"longitude", "latitude", "speed", "declination"};
        for (int i = 0; i < 4; ++i) {
            // Checked before the comparison, so that an unreadable field shows the swetest row
            // rather than a difference of NaN.
            QVERIFY2(!std::isnan(want[i]), qPrintable(r.join(u',')));
            // Longitudes are compared on the circle, since 359.99999 and 0.00001 are neighbours;
            // the other values do not wrap.
            const double d = i == 0 ? AngleDiff(got[i], want[i]) : std::fabs(got[i] - want[i]);
            QVERIFY2(d < Tol, qPrintable(QStringLiteral("body %1 %2: %3 against %4 (%5\")")
                                             .arg(code).arg(what[i])
                                             .arg(got[i], 0, 'f', 9).arg(want[i], 0, 'f', 9)
                                             .arg(d * 3600)));
        }
        // The single call gives the same as the ecliptic half of the double call.
        txx single;
        QVERIFY(SweCalcUt(jd, code, iflag, single) >= 0);
        QCOMPARE(single, xx);
    }
}

void TestEphemeris::obliquityAndNutation()
{
    for (double jd : Moments()) {
        const QList<QStringList> rows
            = RunSwetest(jd, {QStringLiteral("-pon"), QStringLiteral("-fPLB"), QStringLiteral("-head")});
        const QStringList obl = FindRow(rows, QStringLiteral("Ecl. Obl."));
        const QStringList nut = FindRow(rows, QStringLiteral("Nutation"));
        QCOMPARE(obl.size(), 3);
        QCOMPARE(nut.size(), 3);
        txx xx;
        QVERIFY(SweEclNut(jd, xx));
        // Order of the library's answer: true obliquity, mean obliquity, nutation in longitude,
        // nutation in obliquity. swetest prints them in two rows of two.
        QVERIFY(std::fabs(xx[0] - ParseDms(obl[1])) < Tol);
        QVERIFY(std::fabs(xx[1] - ParseDms(obl[2])) < Tol);
        QVERIFY(std::fabs(xx[2] - ParseDms(nut[1])) < Tol);
        QVERIFY(std::fabs(xx[3] - ParseDms(nut[2])) < Tol);
        QCOMPARE(SweTrueObliquity(jd), xx[0]);
    }
}

// Where the library has no finite obliquity the answer is no number, never 0 (which
// would put every declination out of bounds and every house position off).
void TestEphemeris::obliquityFailure()
{
    double xx[6] = {};
    char serr[AS_MAXCH] = {};
    {
        // The direct call is made under the lock, and the block releases it before
        // SweTrueObliquity runs below.
        SweLocker lock;
        swe_calc_ut(1e300, SE_ECL_NUT, 0, xx, serr);
    }
    QVERIFY(!std::isfinite(xx[0])); // the library's own answer far outside any calendar
    for (double jd : {1e300, qQNaN(), qInf()})
        QVERIFY2(std::isnan(SweTrueObliquity(jd)), qPrintable(QString::number(jd)));
}

// ---- Houses ------------------------------------------------------------------------

void TestEphemeris::housesMatchSwetest_data()
{
    QTest::addColumn<double>("jd");
    QTest::addColumn<double>("lon");
    QTest::addColumn<double>("lat");
    QTest::addColumn<bool>("sidereal");
    struct Place { const char *name; double lon, lat; };
    const Place places[] = {{"Zurich", 8.55, 47.3667},
                            {"Buenos Aires", -58.45, -34.6},
                            {"Tromso (polar)", 18.95, 69.65},
                            {"Antarctic (polar)", -30.0, -75.0}};
    const double jds[] = {2451545.0, 2415079.5 + 0.1234, 2525000.5 + 0.77};
    for (const Place &p : places)
        for (double jd : jds)
            for (bool sid : {false, true})
                QTest::addRow("%s %.4f %s", p.name, jd, sid ? "sidereal" : "tropical")
                    << jd << p.lon << p.lat << sid;
}

void TestEphemeris::housesMatchSwetest()
{
    QFETCH(double, jd);
    QFETCH(double, lon);
    QFETCH(double, lat);
    QFETCH(bool, sidereal);
    const int iflag = SpeedFlag | (sidereal ? SiderealFlag : 0);
    for (int h = 0; h < HouseSystemCount; ++h) {
        const char letter = HouseSystemChars[h];
        // swetest takes longitude before latitude, SweHousesEx takes latitude first; mixing them
        // up would compare two different places.
        QStringList extra{QStringLiteral("-p0"), QStringLiteral("-fPL"), QStringLiteral("-head"),
                          QStringLiteral("-house%1,%2,%3").arg(lon).arg(lat).arg(QChar::fromLatin1(letter))};
        if (sidereal)
            extra << QStringLiteral("-sid0");
        const QList<QStringList> rows = RunSwetest(jd, extra);
        thouses cusps;
        tascmc ascmc;
        const int ret = SweHousesEx(jd, iflag, lat, lon, letter, cusps, ascmc);
        // Near the poles Placidus and Koch cannot be drawn: the library says so and
        // hands back Porphyry cusps, which are kept as they are.
        const bool polar = std::fabs(lat) > 66.6;
        // The conditional binds last: -1 is expected if the place is polar and the letter is P or
        // K, otherwise 0. The cusps are compared in both cases, so the fallback cusps must match
        // swetest's as well.
        QCOMPARE(ret, polar && (letter == 'P' || letter == 'K') ? -1 : 0);
        // Cusps count from 1 to 12; element 0 belongs to no house and stays 0.
        QCOMPARE(cusps[0], 0.0);
        for (int i = 1; i <= 12; ++i) {
            // The number is padded to two places, so the row names are "house  1" and "house 12".
            const QStringList r = FindRow(rows, QStringLiteral("house %1").arg(i, 2));
            QVERIFY2(r.size() >= 2, qPrintable(QStringLiteral("house %1 of %2").arg(i).arg(letter)));
            QVERIFY2(AngleDiff(cusps[i], ParseDms(r[1])) < Tol,
                     qPrintable(QStringLiteral("%1 cusp %2: %3 against %4")
                                    .arg(letter).arg(i).arg(cusps[i], 0, 'f', 9).arg(r[1])));
        }
        const QStringList asc = FindRow(rows, QStringLiteral("Ascendant"));
        const QStringList mc = FindRow(rows, QStringLiteral("MC"));
        const QStringList armc = FindRow(rows, QStringLiteral("ARMC"));
        QVERIFY(asc.size() >= 2 && mc.size() >= 2 && armc.size() >= 2);
        QVERIFY(AngleDiff(ascmc[0], ParseDms(asc[1])) < Tol);
        QVERIFY(AngleDiff(ascmc[1], ParseDms(mc[1])) < Tol);
        QVERIFY(AngleDiff(ascmc[2], ParseDms(armc[1])) < Tol);
    }
}

void TestEphemeris::housePositionMatchesSwetest_data()
{
    QTest::addColumn<double>("jd");
    QTest::addColumn<double>("lon");
    QTest::addColumn<double>("lat");
    QTest::newRow("Zurich 2000") << 2451545.0 << 8.55 << 47.3667;
    QTest::newRow("Sydney 1900") << 2415079.5 + 0.1234 << 151.2 << -33.87;
    QTest::newRow("Quito 2201") << 2525000.5 + 0.77 << -78.5 << -0.22;
}

void TestEphemeris::housePositionMatchesSwetest()
{
    QFETCH(double, jd);
    QFETCH(double, lon);
    QFETCH(double, lat);
    // The true obliquity of the moment; SweHousePos needs it together with the latitude and the
    // ARMC, ascmc[2], of the same moment.
    const double eps = SweTrueObliquity(jd);
    for (int h = 0; h < HouseSystemCount; ++h) {
        const char letter = HouseSystemChars[h];
        // 'g' is the house position in degrees, (position - 1) * 30, with 7 decimals.
        const QList<QStringList> rows
            = RunSwetest(jd, {QStringLiteral("-p0123456789D"), QStringLiteral("-fpg"), QStringLiteral("-head"),
                              QStringLiteral("-house%1,%2,%3").arg(lon).arg(lat).arg(QChar::fromLatin1(letter))});
        thouses cusps;
        tascmc ascmc;
        SweHousesEx(jd, SpeedFlag, lat, lon, letter, cusps, ascmc);
        // The bodies come first, then the cusps and angles in the same format.
        QVERIFY(rows.size() > 11);
        // Eleven letters follow -p, so the first eleven rows are bodies. The toInt check catches a
        // cusp row that slips in, whose name is no number.
        for (const QStringList &r : rows.mid(0, 11)) {
            QCOMPARE(r.size(), 2);
            bool isBody = false;
            const int code = r[0].toInt(&isBody);
            QVERIFY(isBody);
            txx xx;
            QVERIFY(SweCalcUt(jd, code, SpeedFlag, xx) >= 0);
            const double pos = SweHousePos(ascmc[2], lat, eps, letter, xx[0], xx[1], SpeedFlag, jd);
            // A house position runs from 1 up to but not including 13: 4.5 is the middle of the
            // fourth house and becomes (4.5 - 1) * 30 = 105 degrees.
            QVERIFY(pos >= 1.0 && pos < 13.0);
            const double want = r[1].toDouble();
            // Seven printed decimals can be off by half a unit of the last one, hence 0.5e-7 on
            // top of the usual thousandth of an arc-second.
            QVERIFY2(AngleDiff((pos - 1) * 30, want) < 0.001 * ArcSec + 0.5e-7,
                     qPrintable(QStringLiteral("%1 body %2: %3 against %4")
                                    .arg(letter).arg(code).arg((pos - 1) * 30, 0, 'f', 9).arg(want, 0, 'f', 7)));
        }
    }
}

void TestEphemeris::siderealHousePositionUsesTropicalInput()
{
    // A sidereal longitude gives the house position of the same body: the ayanamsa is
    // added back before the library (which needs tropical input) is asked.
    const double jd = 2451545.0, lat = 47.3667, lon = 8.55;
    const double eps = SweTrueObliquity(jd);
    thouses cusps;
    tascmc ascmc;
    SweHousesEx(jd, SpeedFlag, lat, lon, 'P', cusps, ascmc);
    for (int code : {0, 1, 4, 9}) {
        txx trop, sid;
        QVERIFY(SweCalcUt(jd, code, SpeedFlag, trop) >= 0);
        QVERIFY(SweCalcUt(jd, code, SpeedFlag | SiderealFlag, sid) >= 0);
        QVERIFY(AngleDiff(trop[0] - sid[0], SweAyanamsa(jd)) < 1e-9);
        for (char letter : {'P', 'K', 'R', 'C', 'O', 'E'}) {
            const double want = SweHousePos(ascmc[2], lat, eps, letter, trop[0], trop[1], SpeedFlag, jd);
            const double got = SweHousePos(ascmc[2], lat, eps, letter, sid[0], sid[1],
                                           SpeedFlag | SiderealFlag, jd);
            // Position 1 and position 13 are the same point, so a tiny rounding error can show as
            // a difference of 12, as with 1.0000000001 and 12.9999999999.
            QVERIFY2(std::fabs(got - want) < 1e-9 || std::fabs(std::fabs(got - want) - 12) < 1e-9,
                     qPrintable(QStringLiteral("%1 body %2: %3 against %4").arg(letter).arg(code).arg(got).arg(want)));
            // Without the correction the position would be off by the ayanamsa (~25 deg).
            const double raw = SweHousePos(ascmc[2], lat, eps, letter, sid[0], sid[1], SpeedFlag, jd);
            // The same longitude without the sidereal flag must miss by more than 0.3 house;
            // otherwise the equality above would say nothing about the flag.
            QVERIFY(std::fabs(raw - want) > 0.3);
        }
    }
}

void TestEphemeris::siderealTime()
{
    for (double jd : Moments()) {
        const double lon = 8.55;
        const QList<QStringList> rows
            = RunSwetest(jd, {QStringLiteral("-p0"), QStringLiteral("-fPL"), QStringLiteral("-head"),
                              QStringLiteral("-house%1,47.3667,P").arg(lon)});
        const QStringList armc = FindRow(rows, QStringLiteral("ARMC"));
        QVERIFY(armc.size() >= 2);
        const double gst = SweSidTime(jd);
        QVERIFY(gst >= 0 && gst < 24);
        // Sidereal hours times 15 are degrees, and the eastern longitude turns Greenwich time into
        // local time. The sum is not folded: 23.9 h gives 358.5 + 8.55 = 367.05, so the comparison
        // has to work on the circle.
        QVERIFY2(AngleDiff(gst * 15 + lon, ParseDms(armc[1])) < Tol,
                 qPrintable(QStringLiteral("%1: %2 against %3").arg(jd).arg(gst * 15 + lon, 0, 'f', 9).arg(armc[1])));
    }
}

void TestEphemeris::calendar_data()
{
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("m");
    QTest::addColumn<int>("d");
    QTest::addColumn<double>("hour");
    QTest::addColumn<int>("greg");
    QTest::addColumn<double>("jd");
    QTest::newRow("J2000") << 2000 << 1 << 1 << 12.0 << GregorianCal << 2451545.0;
    // The day after 4 October 1582 was 15 October: the dates jump by eleven, the day numbers of
    // these two rows by one.
    QTest::newRow("last Julian day") << 1582 << 10 << 4 << 0.0 << JulianCal << 2299159.5;
    QTest::newRow("first Gregorian day") << 1582 << 10 << 15 << 0.0 << GregorianCal << 2299160.5;
    QTest::newRow("platform epoch") << 1899 << 12 << 30 << 18.0 << GregorianCal << 2415019.25;
    QTest::newRow("year 0 Julian") << 0 << 3 << 1 << 6.0 << JulianCal << 1721117.75;
}

void TestEphemeris::calendar()
{
    QFETCH(int, y);
    QFETCH(int, m);
    QFETCH(int, d);
    QFETCH(double, hour);
    QFETCH(int, greg);
    QFETCH(double, jd);
    QCOMPARE(SweJulDay(y, m, d, hour, greg), jd);
    int yy = 0, mm = 0, dd = 0;
    double hh = -1;
    // hh starts at -1, so a call that succeeds without filling it in fails below. The hour comes
    // back from a day number of limited precision and is therefore compared within 1e-6 hour.
    QVERIFY(SweRevJul(jd, greg, yy, mm, dd, hh));
    QCOMPARE(yy, y);
    QCOMPARE(mm, m);
    QCOMPARE(dd, d);
    QVERIFY(std::fabs(hh - hour) < 1e-6);
}

void TestEphemeris::calendarBadDay()
{
    // Besides NaN and the infinities, finite values far outside a calendar must be refused. The
    // outputs start at 5, so the zeros show that the call cleared them.
    for (double jd : {qQNaN(), qInf(), -qInf(), 1e15, -1e11}) {
        int y = 5, m = 5, d = 5;
        double h = 5;
        QVERIFY(!SweRevJul(jd, GregorianCal, y, m, d, h));
        QCOMPARE(y, 0);
        QCOMPARE(m, 0);
        QCOMPARE(d, 0);
        QCOMPARE(h, 0.0);
    }
}

void TestEphemeris::planetName()
{
    QCOMPARE(SwePlanetName(0), QStringLiteral("Sun"));
    QCOMPARE(SwePlanetName(9), QStringLiteral("Pluto"));
    QCOMPARE(SwePlanetName(Chiron), QStringLiteral("Chiron"));
    QVERIFY(!SwePlanetName(12).isEmpty());
}

void TestEphemeris::failingBodies_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<double>("jd");
    // Debian ships no data for these four; the call must fail, never crash.
    QTest::newRow("Nessus") << 17066 << 2451545.0;
    // The library numbers asteroids as 10000 plus their catalogue number, so 18405 is asteroid
    // 8405 and 100377 is 90377.
    QTest::newRow("Asbolus") << 18405 << 2451545.0;
    QTest::newRow("Quaoar") << 60000 << 2451545.0;
    QTest::newRow("Sedna") << 100377 << 2451545.0;
    QTest::newRow("no such body") << 999 << 2451545.0;
    QTest::newRow("negative body") << -7 << 2451545.0;
    QTest::newRow("Chiron before the data") << Chiron << 2000000.5;
    QTest::newRow("moment not a number") << 0 << qQNaN();
    QTest::newRow("moment infinite") << 1 << qInf();
}

void TestEphemeris::failingBodies()
{
    QFETCH(int, code);
    QFETCH(double, jd);
    txx xx, xxEq;
    // The 7s make sure that the zeros checked below are written by the failing call and were not
    // there before.
    xx.fill(7);
    xxEq.fill(7);
    tSweError err{};
    QCOMPARE(swe_calc_both(code, SpeedFlag, xx, jd, xxEq, &err), -1);
    QCOMPARE(xx, txx{});
    QCOMPARE(xxEq, txx{});
    QVERIFY(err[0] != 0);
    QVERIFY(SweCalcUt(jd, code, SpeedFlag | SiderealFlag, xx) < 0);
    QCOMPARE(xx, txx{});
}

// ---- Progressions ------------------------------------------------------------------

void TestEphemeris::progressedDates_data()
{
    QTest::addColumn<double>("base");
    QTest::newRow("J2000") << 2451545.0;
    QTest::newRow("1850 evening") << 2396758.5 + 0.8;
    QTest::newRow("platform epoch") << 2415018.5;
}

void TestEphemeris::progressedDates()
{
    QFETCH(double, base);
    // One progression year of life moves the progressed date by one day; ReProgressDate on the
    // next line is the inverse.
    QVERIFY(std::fabs(ProgressedDate(base, base + ProgressionYear) - (base + 1)) < 1e-9);
    QVERIFY(std::fabs(ReProgressDate(base, base + 1) - (base + ProgressionYear)) < 1e-9);
    QCOMPARE(ProgressedDate(base, base), base);
    // Before birth the progressed date lies before it too.
    QVERIFY(std::fabs(ProgressedDate(base, base - 2.5 * ProgressionYear) - (base - 2.5)) < 1e-9);
    for (double target : {base - 12345.6, base + 0.25, base + 30000.125}) {
        const double p = ProgressedDate(base, target);
        // Looser than the 1e-9 above: doubles near 2.45 million are about 4.7e-10 apart, and going
        // back multiplies such an error by some 365, to about 1.7e-7 day.
        QVERIFY(std::fabs(ReProgressDate(base, p) - target) < 1e-6);
    }
}

void TestEphemeris::interpolateAxis_data()
{
    QTest::addColumn<double>("a1");
    QTest::addColumn<double>("a2");
    QTest::addColumn<double>("f");
    QTest::addColumn<double>("want");
    QTest::newRow("plain") << 10.0 << 20.0 << 0.3 << 13.0;
    QTest::newRow("start of year") << 10.0 << 20.0 << 0.0 << 10.0;
    // A smaller second value means that the axis passed 0 Aries. 0.5 counts as 360.5, so 359.5 +
    // 0.75 * 1 is 360.25 and folds to 0.25.
    QTest::newRow("through Aries") << 359.5 << 0.5 << 0.75 << 0.25;
    // 360 itself must read 0, since the range checked in the test excludes 360.
    QTest::newRow("exactly Aries reads 0") << 359.5 << 0.5 << 0.5 << 0.0;
    QTest::newRow("before Aries") << 359.5 << 0.5 << 0.25 << 359.75;
    QTest::newRow("end of year past Aries") << 359.5 << 0.5 << 1.0 << 0.5;
    QTest::newRow("standing") << 123.0 << 123.0 << 0.6 << 123.0;
}

void TestEphemeris::interpolateAxis()
{
    QFETCH(double, a1);
    QFETCH(double, a2);
    QFETCH(double, f);
    QFETCH(double, want);
    const double got = InterpolateAxis(a1, a2, f);
    QVERIFY(got >= 0 && got < 360);
    QVERIFY2(std::fabs(got - want) < 1e-12, qPrintable(QString::number(got, 'f', 15)));
}

void TestEphemeris::progressedAxisFromHouses_data()
{
    QTest::addColumn<double>("years");   // target after birth in progression years
    QTest::addColumn<double>("kYear");   // the whole year before
    QTest::addColumn<double>("f");
    QTest::newRow("at birth") << 0.0 << 0.0 << 0.0;
    // kYear is the floor, not the truncated number: -2.5 lies between -3 and -2, half-way up from
    // -3.
    QTest::newRow("2.5 years before birth") << -2.5 << -3.0 << 0.5;
    QTest::newRow("33.25 years after") << 33.25 << 33.0 << 0.25;
    QTest::newRow("exact birthday 40") << 40.0 << 40.0 << 0.0;
}

void TestEphemeris::progressedAxisFromHouses()
{
    QFETCH(double, years);
    QFETCH(double, kYear);
    QFETCH(double, f);
    const double birth = 2444000.5 + 0.37, lat = 48.2, lon = 16.37;
    for (int h = 0; h < HouseSystemCount; ++h) {
        for (int axis : {0, 1}) {
            for (int iflag : {SpeedFlag, SpeedFlag | SiderealFlag}) {
                thouses cusps;
                tascmc first, second;
                // The two charts stand a day apart, which is a year of life. The expected value is
                // worked out from them here, with the same wrap at 0 Aries that the
                // InterpolateAxis rows ask for, and then compared with ProgressedAxis, which gets
                // the index h and not the letter.
                SweHousesEx(birth + kYear, iflag, lat, lon, HouseSystemChars[h], cusps, first);
                SweHousesEx(birth + kYear + 1, iflag, lat, lon, HouseSystemChars[h], cusps, second);
                double a1 = first[axis], a2 = second[axis];
                // Over one day an axis gains about a degree, so a smaller second value comes from
                // passing 0 Aries and is lifted by a full circle before the interpolation.
                if (a2 < a1)
                    a2 += 360;
                const double want = std::fmod(a1 + (a2 - a1) * f, 360.0);
                txx xx;
                xx.fill(5);
                QVERIFY(ProgressedAxis(xx, iflag, h, birth, birth + years * ProgressionYear, lat, lon, axis));
                QVERIFY2(AngleDiff(xx[0], want) < 1e-7,
                         qPrintable(QStringLiteral("system %1 axis %2: %3 against %4")
                                        .arg(HouseSystemChars[h]).arg(axis).arg(xx[0], 0, 'f', 9).arg(want, 0, 'f', 9)));
                QVERIFY(xx[0] >= 0 && xx[0] < 360);
                // Just the longitude is filled in for an axis; the other five elements must be
                // cleared, and the fill with 5 above shows that the call does it.
                for (int i = 1; i < 6; ++i)
                    QCOMPARE(xx[i], 0.0);
                if (years == 0.0)
                    QCOMPARE(xx[0], first[axis]);
            }
        }
    }
}

void TestEphemeris::progressedAxisAcrossAries()
{
    // A birth place whose midheaven stands just before 0 Aries: a year later (one day
    // of the progression) it has passed it, and the halfway value lies just after it.
    const double birth = 2451545.0;
    const double lat = 40.0;
    // The ARMC is sidereal time * 15 plus the longitude, so this longitude puts it at 359.6.
    // Sidereal time at this moment is about 18.7 h or 280.5 degrees, giving about 79.1 degrees
    // east. The midheaven depends on ARMC and obliquity but not on the latitude, so lat can be
    // chosen freely.
    double lon = std::fmod(359.6 - SweSidTime(birth) * 15, 360.0);
    if (lon > 180)
        lon -= 360;
    if (lon < -180)
        lon += 360;
    thouses cusps;
    tascmc first, second;
    SweHousesEx(birth, SpeedFlag, lat, lon, 'P', cusps, first);
    SweHousesEx(birth + 1, SpeedFlag, lat, lon, 'P', cusps, second);
    QVERIFY(first[1] > 359 && second[1] < 1); // the case this test is about
    txx xx;
    QVERIFY(ProgressedAxis(xx, SpeedFlag, 0, birth, birth + 0.5 * ProgressionYear, lat, lon, 1));
    // With midheavens near 359.56 and 0.64 this gives 359.56 + 1.08 * 0.5 - 360, about 0.10.
    // Averaging the raw numbers would end near 180, on the other side of the circle.
    const double want = first[1] + (second[1] + 360 - first[1]) * 0.5 - 360;
    QVERIFY(want > 0);
    QVERIFY(std::fabs(xx[0] - want) < 1e-7);
}

void TestEphemeris::progressedAxisBadInput()
{
    const double birth = 2444000.5;
    txx xx;
    // The dates are valid, so the axis number alone causes the refusal, and the result must be
    // cleared even then.
    for (int axis : {-1, 2, 9, 10}) {
        xx.fill(3);
        QVERIFY(!ProgressedAxis(xx, SpeedFlag, 0, birth, birth + 100, 48, 16, axis));
        QCOMPARE(xx, txx{});
    }
    xx.fill(3);
    QVERIFY(!ProgressedAxis(xx, SpeedFlag, 0, birth, qQNaN(), 48, 16, 0));
    QCOMPARE(xx, txx{});
    QVERIFY(!ProgressedAxis(xx, SpeedFlag, 0, qInf(), birth, 48, 16, 0));
    // A house-system index out of range reads as Placidus.
    txx placidus;
    // The result for index 0 is the yardstick: the three bad indexes in the loop below have to
    // give the same numbers.
    QVERIFY(ProgressedAxis(placidus, SpeedFlag, 0, birth, birth + 4000, 48, 16, 0));
    for (int bad : {-1, 6, 100}) {
        QVERIFY(ProgressedAxis(xx, SpeedFlag, bad, birth, birth + 4000, 48, 16, 0));
        QCOMPARE(xx, placidus);
    }
    QCOMPARE(HouseSystemLetter(5), 'E');
    QCOMPARE(HouseSystemLetter(6), 'P');
}

void TestEphemeris::inferiorCycle_data()
{
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<bool>("mundane");
    QTest::addColumn<bool>("want");
    QTest::newRow("Sun Mercury mundane") << 0 << 2 << true << true;
    QTest::newRow("Sun Venus mundane") << 0 << 3 << true << true;
    QTest::newRow("Sun Mercury not mundane") << 0 << 2 << false << false;
    QTest::newRow("Sun Mars mundane") << 0 << 4 << true << false;
    QTest::newRow("Sun Moon mundane") << 0 << 1 << true << false;
    // The order counts: the Sun has to be the first argument, so the same pair reversed gives
    // false.
    QTest::newRow("Mercury Sun mundane") << 2 << 0 << true << false;
    QTest::newRow("Moon Venus mundane") << 1 << 3 << true << false;
}

void TestEphemeris::inferiorCycle()
{
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(bool, mundane);
    QFETCH(bool, want);
    QCOMPARE(InferiorCycle(a, b, mundane), want);
}

// ---- Eclipses ----------------------------------------------------------------------

void TestEphemeris::solarEclipse_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("want");
    QTest::addColumn<double>("lon");
    QTest::addColumn<double>("lat");
    // Places of greatest eclipse as published (to a few tenths of a degree).
    QTest::newRow("total 2017-08-21") << 2457966.5 << int(SE_ECL_TOTAL) << EclipseTotalSolar << -87.67 << 36.97;
    QTest::newRow("annular 2023-10-14") << 2460218.5 << int(SE_ECL_ANNULAR) << EclipseAnnularSolar << -83.1 << 11.4;
    QTest::newRow("partial 2022-10-25") << 2459853.5 << int(SE_ECL_PARTIAL) << EclipsePartialSolar << 77.2 << 61.7;
}

void TestEphemeris::solarEclipse()
{
    QFETCH(double, start);
    QFETCH(int, type);
    QFETCH(int, want);
    QFETCH(double, lon);
    QFETCH(double, lat);
    double tret[10] = {};
    char serr[AS_MAXCH] = {};
    {
        SweLocker lock;
        // Finds the next eclipse of this type after start, anywhere on Earth; tret[0] is the
        // moment of greatest eclipse. The lock ends with the block, before IsSolarEclipse is
        // called.
        QVERIFY(swe_sol_eclipse_when_glob(start, SEFLG_SWIEPH, type, tret, 0, serr) > 0);
    }
    // Makes sure that it is the eclipse of the row and not a later one of the same type.
    QVERIFY(tret[0] - start < 30);
    // The place on Earth has nothing to do with the zodiac, so the sidereal flag must not change
    // it. 999 is no valid coordinate, so an output left unset fails.
    for (int iflag : {SpeedFlag, SpeedFlag | SiderealFlag}) {
        double elon = 999, elat = 999;
        QCOMPARE(IsSolarEclipse(iflag, tret[0], elon, elat), want);
        QVERIFY2(std::fabs(elon - lon) < 0.3 && std::fabs(elat - lat) < 0.3,
                 qPrintable(QStringLiteral("%1 %2").arg(elon).arg(elat)));
    }
    // An hour off the maximum it is still the same eclipse.
    double elon = 999, elat = 999;
    QCOMPARE(IsSolarEclipse(SpeedFlag, tret[0] + 1.0 / 24, elon, elat), want);
}

void TestEphemeris::noSolarEclipseLeavesPlace()
{
    const double moments[] = {2459884.5, 2451545.0, 2457986.267729 /* a day early */, qQNaN()};
    for (double jd : moments) {
        // Unlike the position calls, which clear their output on failure, this one must leave the
        // caller's place as it was when there is no eclipse to report. EclipseUnavailable tells
        // the NaN moment apart from a plain no.
        double lon = 12.5, lat = -3.25;
        QCOMPARE(IsSolarEclipse(SpeedFlag, jd, lon, lat), std::isnan(jd) ? EclipseUnavailable : EclipseNone);
        QCOMPARE(lon, 12.5);
        QCOMPARE(lat, -3.25);
    }
}

void TestEphemeris::lunarEclipse_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("geolon");
    QTest::addColumn<double>("geolat");
    QTest::addColumn<int>("want");
    QTest::newRow("total 2022-11-08 Honolulu") << 2459884.5 << int(SE_ECL_TOTAL) << -157.86 << 21.31 << EclipseTotalLunar;
    QTest::newRow("penumbral 2023-05-05 Delhi") << 2460065.5 << int(SE_ECL_PENUMBRAL) << 77.2 << 28.6 << EclipsePenumbralLunar;
    QTest::newRow("partial 2023-10-28 Berlin") << 2460235.5 << int(SE_ECL_PARTIAL) << 13.4 << 52.5 << EclipsePartialLunar;
    // The library reports no eclipse where the Moon is below the horizon.
    QTest::newRow("total 2022-11-08 Berlin, Moon set") << 2459884.5 << int(SE_ECL_TOTAL) << 13.4 << 52.5 << EclipseNone;
}

void TestEphemeris::lunarEclipse()
{
    QFETCH(double, start);
    QFETCH(int, type);
    QFETCH(double, geolon);
    QFETCH(double, geolat);
    QFETCH(int, want);
    double tret[10] = {};
    char serr[AS_MAXCH] = {};
    {
        SweLocker lock;
        // This search is for the whole Earth; the place comes into play in IsLunarEclipse, which
        // is why the Berlin row of November 2022 finds the eclipse here and still expects none.
        QVERIFY(swe_lun_eclipse_when(start, SEFLG_SWIEPH, type, tret, 0, serr) > 0);
    }
    QVERIFY(tret[0] - start < 30);
    QCOMPARE(IsLunarEclipse(SpeedFlag, tret[0], geolon, geolat), want);
    QCOMPARE(IsLunarEclipse(SpeedFlag | SiderealFlag, tret[0], geolon, geolat), want);
    // Two days away there is no eclipse anywhere.
    QCOMPARE(IsLunarEclipse(SpeedFlag, tret[0] + 2, geolon, geolat), EclipseNone);
    QCOMPARE(IsLunarEclipse(SpeedFlag, qQNaN(), geolon, geolat), EclipseUnavailable);
}

void TestEphemeris::nearLunarEclipse_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("geolon");
    QTest::addColumn<double>("geolat");
    QTest::addColumn<double>("offset"); // tjd - time of greatest eclipse
    QTest::addColumn<int>("want");
    const double honolulu[2] = {-157.86, 21.31};
    const double berlin[2] = {13.4, 52.5};
    const double start = 2459884.5;
    const int tot = SE_ECL_TOTAL;
    QTest::newRow("at maximum") << start << tot << honolulu[0] << honolulu[1] << 0.0 << EclipseTotalLunar;
    // The window reaches about a day to both sides of the greatest eclipse: 0.9 before and 0.99
    // after still find it, 1.5 does not.
    QTest::newRow("0.9 days before") << start << tot << honolulu[0] << honolulu[1] << -0.9 << EclipseTotalLunar;
    QTest::newRow("0.99 days after") << start << tot << honolulu[0] << honolulu[1] << 0.99 << EclipseTotalLunar;
    QTest::newRow("1.5 days before") << start << tot << honolulu[0] << honolulu[1] << -1.5 << EclipseNone;
    QTest::newRow("1.5 days after") << start << tot << honolulu[0] << honolulu[1] << 1.5 << EclipseNone;
    QTest::newRow("not visible in Berlin") << start << tot << berlin[0] << berlin[1] << 0.0 << EclipseNone;
    QTest::newRow("partial 2023-10-28 Berlin") << 2460235.5 << int(SE_ECL_PARTIAL) << berlin[0] << berlin[1] << 0.5 << EclipsePartialLunar;
}

void TestEphemeris::nearLunarEclipse()
{
    QFETCH(double, start);
    QFETCH(int, type);
    QFETCH(double, geolon);
    QFETCH(double, geolat);
    QFETCH(double, offset);
    QFETCH(int, want);
    double tret[10] = {};
    char serr[AS_MAXCH] = {};
    {
        SweLocker lock;
        QVERIFY(swe_lun_eclipse_when(start, SEFLG_SWIEPH, type, tret, 0, serr) > 0);
    }
    QCOMPARE(IsNearLunarEclipse(SpeedFlag, tret[0] + offset, geolon, geolat), want);
}

// A failing eclipse call is not "no eclipse": each test says it cannot answer, with the
// library's reason. The library's own calls at the same moment decide what must fail.
void TestEphemeris::eclipseFailures_data()
{
    QTest::addColumn<int>("test"); // 0 solar, 1 lunar, 2 lunar within a day
    QTest::addColumn<double>("jd");
    const double after = 4277795.0; // 7000 AD: past every ephemeris Debian ships
    QTest::newRow("solar, past the data") << 0 << after;
    QTest::newRow("lunar, past the data") << 1 << after;
    QTest::newRow("lunar nearby, past the data") << 2 << after;
    // The Moon and the Sun still compute on 8 April 3003, but the library's search for the
    // next lunar eclipse runs past the end of the data.
    QTest::newRow("lunar nearby, search runs past the data") << 2 << 2817980.0;
    QTest::newRow("solar, moment not a number") << 0 << qQNaN();
    QTest::newRow("lunar, moment not a number") << 1 << qQNaN();
    QTest::newRow("lunar nearby, moment not a number") << 2 << qQNaN();
}

void TestEphemeris::eclipseFailures()
{
    QFETCH(int, test);
    QFETCH(double, jd);
    const double place[2] = {13.4, 52.5};
    // Asks the library itself first, with the direct call that belongs to the row, and skips the
    // row if there is an answer. The NaN rows miss this step and go straight to the wrapper.
    if (std::isfinite(jd)) {
        double geopos[10] = {place[0], place[1], 0}, attr[20] = {}, tret[10] = {};
        char serr[AS_MAXCH] = {};
        SweLocker lock;
        const int ret = test == 0   ? swe_sol_eclipse_where(jd, SEFLG_SPEED, geopos, attr, serr)
                        : test == 1 ? swe_lun_eclipse_how(jd, SEFLG_SPEED, geopos, attr, serr)
                                    : swe_lun_eclipse_when_loc(jd - 1, SEFLG_SPEED, geopos, tret, attr, 0, serr);
        if (ret >= 0)
            QSKIP("The ephemeris data here reach further: the library answers.");
    }
    tSweError err{};
    double lon = 12.5, lat = -3.25;
    const int got = test == 0   ? IsSolarEclipse(SpeedFlag, jd, lon, lat, &err)
                    : test == 1 ? IsLunarEclipse(SpeedFlag, jd, place[0], place[1], &err)
                                : IsNearLunarEclipse(SpeedFlag, jd, place[0], place[1], &err);
    // The three tests share one code for no answer, with a text in err; the place handed to the
    // solar test stays untouched, as in noSolarEclipseLeavesPlace.
    QCOMPARE(got, EclipseUnavailable);
    QVERIFY(err[0] != 0);
    QCOMPARE(lon, 12.5);
    QCOMPARE(lat, -3.25);
}

// ---- Data path and threads ---------------------------------------------------------

void TestEphemeris::pathGuard_data()
{
    QTest::addColumn<int>("dirBytes");
    QTest::addColumn<bool>("ok");
    // The list is dir + ':' + the system folder.
    const int room = MaxEphemerisPathBytes - 1 - int(QFile::encodeName(SystemDir).size());
    QTest::newRow("short") << 20 << true;
    QTest::newRow("at the limit") << room << true;
    QTest::newRow("one byte over") << room + 1 << false;
    QTest::newRow("300 bytes") << 300 << false;
}

void TestEphemeris::pathGuard()
{
    QFETCH(int, dirBytes);
    QFETCH(bool, ok);
    QString dir = QStringLiteral("/tmp/");
    // Pads with x up to the wanted length; ASCII takes one byte per character, so characters and
    // bytes agree. The folder need not exist.
    dir += QString(dirBytes - dir.size(), u'x');
    QCOMPARE(QFile::encodeName(dir).size(), dirBytes);
    QString error = QStringLiteral("stale");
    QCOMPARE(SetEphemerisPath(dir, &error), ok);
    if (ok) {
        QVERIFY(error.isEmpty());
        QCOMPARE(EphemerisPath(), dir + u':' + SystemDir);
        QVERIFY(EphemerisPath().toUtf8().size() <= MaxEphemerisPathBytes);
    } else {
        QVERIFY(error.contains(QString::number(MaxEphemerisPathBytes)));
        // Refused: only the system folder, never the library's own default list.
        QCOMPARE(EphemerisPath(), SystemDir);
    }
    // Either way the data are found: Chiron has no fallback without its file.
    txx xx, xxEq;
    QCOMPARE(swe_calc_both(Chiron, SpeedFlag, xx, 2451545.0, xxEq), 0);
}

void TestEphemeris::environmentPathIgnored()
{
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    // The library prefers this variable to the path given to swe_set_ephe_path, as the failing
    // direct call below demonstrates.
    QVERIFY(qputenv("SE_EPHE_PATH", QFile::encodeName(empty.path())));
    {
        // Without the guard the library would look only in the empty folder.
        SweLocker lock;
        swe_set_ephe_path(KESTROM_SWE_EPHEDIR);
        double x[6];
        char serr[AS_MAXCH];
        QVERIFY(swe_calc_ut(2451545.0, Chiron, SEFLG_SPEED, x, serr) < 0);
    }
    QString error;
    // Has to remove the variable from the process and set the path anew, since the direct call
    // above left the library looking in the empty folder.
    QVERIFY(SetEphemerisPath(QString(), &error));
    QVERIFY(!qEnvironmentVariableIsSet("SE_EPHE_PATH"));
    txx xx, xxEq;
    QCOMPARE(swe_calc_both(Chiron, SpeedFlag, xx, 2451545.0, xxEq), 0);

    // A folder name the library would split into several folders is refused.
    QVERIFY(!SetEphemerisPath(QStringLiteral("/tmp/a:b"), &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(EphemerisPath(), SystemDir);
    QVERIFY(!SetEphemerisPath(QStringLiteral("/tmp/a;ephe"), &error));
    QCOMPARE(EphemerisPath(), SystemDir);
}

namespace {
// The folder of the planet file the calling thread's library state has opened.
QString PlanetFileInUse()
{
    txx xx;
    // Computes Mars first, so that the library has opened its planet file; without that there
    // would be no file name to ask for. The wrapper call is finished before the lock is taken.
    if (SweCalcUt(2451545.0, 4, SpeedFlag, xx) < 0)
        return {};
    SweLocker lock;
    double start = 0, end = 0;
    int denum = 0;
    // Index 0 is the planet file. The pointer belongs to the library, so the name is turned into a
    // QString while the lock is still held.
    const char *name = swe_get_current_file_data(0, &start, &end, &denum);
    return name ? QFileInfo(QFile::decodeName(name)).absolutePath() : QString();
}
} // namespace

void TestEphemeris::ownFolderComesFirstOnEveryThread()
{
    // The user's folder holds its own copy of the planet file: the library must take
    // that one, on the thread that set the path and on a worker set up afterwards.
    QTemporaryDir own;
    QVERIFY(own.isValid());
    QVERIFY(QFile::copy(SystemDir + QStringLiteral("/sepl_18.se1"), own.filePath(QStringLiteral("sepl_18.se1"))));
    QVERIFY(SetEphemerisPath(own.path()));
    const QString ownDir = QFileInfo(own.path()).absoluteFilePath();
    QCOMPARE(PlanetFileInUse(), ownDir);

    QString onWorker;
    std::thread t([&] {
        // Gives this thread's library state the path set on the main thread; it has to exist
        // before the first calculation and lives until the lambda ends.
        tEphemerisThread setup;
        onWorker = PlanetFileInUse();
    });
    // join comes before onWorker is read, so the two threads do not touch it at the same time.
    t.join();
    QCOMPARE(onWorker, ownDir);

    // Back to the system folder: the copy is no longer read.
    QVERIFY(SetEphemerisPath(QString()));
    QCOMPARE(PlanetFileInUse(), QFileInfo(SystemDir).absoluteFilePath());
}

void TestEphemeris::damagedOwnFileFallsBack_data()
{
    QTest::addColumn<int>("bytes"); // of the system's planet file kept in the user's copy
    QTest::newRow("empty") << 0;
    QTest::newRow("cut short") << 1000;
}

// An empty or truncated planet file in the user's folder: every body is still computed
// (from the system's files), on the thread that set the path and on a worker, and the
// library's text naming the file is handed out once.
void TestEphemeris::damagedOwnFileFallsBack()
{
    QFETCH(int, bytes);
    const double jd = 2451545.0;
    // Computed from the system files before the path changes; these are the values that the
    // damaged folder must still produce.
    QList<txx> expected;
    for (int code : {0, 1, 4, 9}) {
        txx xx{};
        QVERIFY(SweCalcUt(jd, code, SpeedFlag, xx) >= 0);
        expected << xx;
    }
    QVERIFY(TakeEphemerisDamage().isEmpty());

    QTemporaryDir own;
    QVERIFY(own.isValid());
    QFile good(SystemDir + QStringLiteral("/sepl_18.se1"));
    QVERIFY(good.open(QIODevice::ReadOnly));
    QFile bad(own.filePath(QStringLiteral("sepl_18.se1")));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    // read(0) yields nothing and leaves an empty file. The close that follows writes the bytes out
    // before the library opens the file.
    bad.write(good.read(bytes));
    bad.close();
    QVERIFY(SetEphemerisPath(own.path() + u'/'));

    auto computeAll = [&](QList<txx> &out) {
        for (int code : {0, 1, 4, 9}) {
            txx xx{}, eq{};
            tSweError err{};
            // A failure is just logged here, since the lambda also runs on the worker. The failing
            // call leaves zeros in xx, so the comparison with expected fails afterwards.
            if (SweCalcUt(jd, code, SpeedFlag, xx, &err) < 0 || swe_calc_both(code, SpeedFlag, xx, jd, eq) < 0)
                qWarning("body %d: %s", code, err.data());
            out << xx;
        }
    };
    QList<txx> here, worker;
    computeAll(here);
    QCOMPARE(here, expected);
    // Taking the text also clears it, so the second call below returns nothing.
    const QString told = TakeEphemerisDamage();
    QVERIFY2(told.contains(QStringLiteral("sepl_18.se1")) && told.contains(QStringLiteral("damaged")), qPrintable(told));
    QVERIFY(TakeEphemerisDamage().isEmpty()); // once
    std::thread t([&] {
        tEphemerisThread setup;
        computeAll(worker);
    });
    t.join();
    QCOMPARE(worker, expected);
}

namespace {
struct tResult
{
    txx xx, xxEq;
    int ret;
    // Exact, without a tolerance: the same code on the same files has to give the same doubles on
    // each thread. ret is included so that a differing outcome cannot hide behind equal numbers.
    bool operator==(const tResult &o) const { return xx == o.xx && xxEq == o.xxEq && ret == o.ret; }
};

QList<tResult> ComputeMany()
{
    QList<tResult> out;
    // 17 bodies at 120 moments give 2040 results. The moments run from 2400000.5 to about 2518659,
    // inside the system data; odd rounds use the sidereal zodiac, so the flag changes between
    // calls.
    const int bodies[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 16, 17, 17066};
    for (int i = 0; i < 120; ++i) {
        const double jd = 2400000.5 + i * 997.13;
        for (int code : bodies) {
            tResult r;
            r.ret = swe_calc_both(code, SpeedFlag | (i % 2 ? SiderealFlag : 0), r.xx, jd, r.xxEq);
            out.append(r);
        }
    }
    return out;
}
} // namespace

void TestEphemeris::workerThreadsAgree()
{
    const QList<tResult> reference = ComputeMany();
    QList<tResult> a, b;
    std::thread ta([&] {
        tEphemerisThread setup;
        a = ComputeMany();
    });
    std::thread tb([&] {
        tEphemerisThread setup;
        b = ComputeMany();
    });
    ta.join();
    tb.join();
    QCOMPARE(a.size(), reference.size());
    QVERIFY(a == reference);
    QVERIFY(b == reference);
    // The body without data failed on every thread, the others succeeded.
    int failed = 0;
    for (const tResult &r : reference)
        failed += r.ret < 0;
    // 17066 fails at each of the 120 moments. A higher number would mean that a body with data
    // failed too, which the comparisons above cannot notice if it happened on all three threads.
    QCOMPARE(failed, 120);
}

void TestEphemeris::workerThreadsLeaveNoOpenFiles()
{
    // Each thread's library state opens its own data files; the set-up object closes
    // them when the thread ends.
    const auto openFiles = [] {
        // Counts the entries of /proc/self/fd, one per open descriptor of the process. The
        // descriptor used for the listing itself can appear in both counts alike and then cancels
        // out. System takes in links to things that are not regular files.
        return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size();
    };
    txx xx, xxEq;
    // Opens the main thread's files before the first count, so that a difference can come from the
    // workers alone.
    QCOMPARE(swe_calc_both(Chiron, SpeedFlag, xx, 2451545.0, xxEq), 0);
    const auto before = openFiles();
    // Ten threads one after the other, each joined before the next: one file left open by each
    // would raise the count by ten.
    for (int i = 0; i < 10; ++i) {
        std::thread t([] {
            tEphemerisThread setup;
            txx a, b;
            for (int code : {0, 1, 2, Chiron, 17})
                swe_calc_both(code, SpeedFlag, a, 2451545.0 + code, b);
        });
        t.join();
    }
    QCOMPARE(openFiles(), before);
}

QTEST_GUILESS_MAIN(TestEphemeris)
#include "tst_ephemeris.moc"
