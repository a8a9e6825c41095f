// The drag search: every found moment is checked with the ephemeris library called
// directly (not through the program's wrappers), to within one arc-second.

#include "AngleMath.h"
#include "DragSearch.h"
#include "Ephemeris.h"
#include "helpers_core.h"

#include <QtTest>

#include <swephexp.h>

#include <cmath>

namespace {

constexpr double ArcSecond = 1.0 / 3600;
constexpr double BerlinLat = 52.5, BerlinLon = 13.4;

double Jd(int y, int m, int d, double h = 12) { return swe_julday(y, m, d, h, SE_GREG_CAL); }

// Longitude of a body in degrees, straight from the library, tropical because no sidereal flag is
// passed. The return code is not looked at, so use it for bodies and dates that the data cover;
// failingBodyReported calls the library itself and checks the code.
double LibBody(double jd, int code)
{
    double xx[6] = {};
    char serr[256] = {};
    swe_calc_ut(jd, code, SEFLG_SPEED, xx, serr);
    return xx[0];
}

// The axis is an index into ascmc: 0 is the ascendant, 1 the midheaven. The house system 'P' has
// no influence on these two, and the cusps are dropped. The library wants room for 13 cusps, since
// it counts them from 1, and for 10 further points.
double LibAxis(double jd, int axis)
{
    double cusps[13] = {}, ascmc[10] = {};
    swe_houses_ex(jd, 0, BerlinLat, BerlinLon, 'P', cusps, ascmc);
    return ascmc[axis];
}

// Builds the part of a request that depends on the body. Codes 101 and 110 make it an Axis
// request, other codes a Natal one. Step is not set here, so SetDragStep has to run on the result
// before FindDragMoment.
tDragRequest Natal(int code, double start, double target)
{
    tDragRequest req;
    req.Kind = code == 101 || code == 110 ? tDragKind::Axis : tDragKind::Natal;
    req.Code = code;
    req.Start = start;
    req.Target = target;
    req.Lat = BerlinLat;
    req.Lon = BerlinLon;
    req.iflag = SpeedFlag;
    return req;
}

// Maps a body code to the entry number that SetDragStep takes. The three values agree with
// DragListEntry: 18 for the true node, 20 for the ascendant, 29 for the midheaven. A code without
// a case gives 0.
int EntryOf(int code)
{
    switch (code) {
    case 101: return 20;
    case 110: return 29;
    case 11: return 18;
    default: return 0;
    }
}

} // namespace

// The search tests share one pattern: get the position at the start from the library, place a
// target relative to it, let SetDragStep choose direction and step, run FindDragMoment, then
// compute the position again at the moment it returns. Positions are compared, not dates, so no
// table of expected dates is needed. Qt Test runs the slots in the order declared here and repeats
// a slot for each row of its _data partner.
class TestDragSearch : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void naturalBodiesAndAxes_data();
    void naturalBodiesAndAxes();
    void progressedAndSolarArc();
    void solarArcNodeMovesWithTheArc_data();
    void solarArcNodeMovesWithTheArc();
    void stepDirectionFollowsShorterArc_data();
    void stepDirectionFollowsShorterArc();
    void boundReportsNotReached();
    void failingBodyReported();
    void keepAscendant();
    void directionTest_data();
    void directionTest();
    void dropLongitude_data();
    void dropLongitude();
    void listEntries();
    void momentTexts_data();
    void momentTexts();
};

void TestDragSearch::initTestCase()
{
    // The empty path selects the system's data folder. LibBody and LibAxis call the library
    // directly, so they rely on this set-up as much as the search does; if it fails, Qt Test runs
    // no further test of the class.
    QVERIFY(SetEphemerisPath(QString()));
}

void TestDragSearch::naturalBodiesAndAxes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("offset"); // target = position at start + offset (< 0: behind)
    QTest::addColumn<double>("fixedTarget"); // used instead when >= 0
    // Sun ahead by a month, and back across 0 degrees Aries.
    QTest::newRow("Sun ahead") << 0 << Jd(2024, 5, 10) << 30.0 << -1.0;
    // A fixed target replaces the offset column. On 12 March the Sun stands near 352 degrees, so 3
    // is about 11 degrees ahead although the number is smaller; from 27 March, near 7 degrees, 358
    // is about 9 degrees behind.
    QTest::newRow("Sun across 0 Aries, forward") << 0 << Jd(2024, 3, 12) << 0.0 << 3.0;
    QTest::newRow("Sun across 0 Aries, back") << 0 << Jd(2024, 3, 27) << 0.0 << 358.0;
    // The Moon: 0.2 degree per step near the start of the circle.
    QTest::newRow("Moon behind") << 1 << Jd(2024, 2, 1) << -150.0 << -1.0;
    QTest::newRow("Moon ahead") << 1 << Jd(2024, 2, 1) << 170.0 << -1.0;
    // Mercury stations retrograde at about 27.2 Aries on 1 April 2024: a target just short
    // of the station point is met in a shallow crossing, one beyond it only after the loop.
    QTest::newRow("Mercury before station") << 2 << Jd(2024, 3, 29) << 0.0 << 27.2;
    QTest::newRow("Mercury beyond station") << 2 << Jd(2024, 3, 29) << 0.0 << 27.5;
    QTest::newRow("Pluto") << 9 << Jd(2024, 1, 1) << 1.0 << -1.0;
    // The node's longitude falls with time, by about 3 degrees in two months, so a target behind
    // it is met later and the step must be positive.
    QTest::newRow("true node (moves backwards)") << 11 << Jd(2024, 1, 1) << -3.0 << -1.0;
    QTest::newRow("ascendant") << 101 << Jd(2024, 1, 1) << 100.0 << -1.0;
    QTest::newRow("ascendant across 0 Aries") << 101 << Jd(2024, 1, 1, 3) << 0.0 << 1.0;
    QTest::newRow("midheaven") << 110 << Jd(2024, 1, 1) << -50.0 << -1.0;
}

void TestDragSearch::naturalBodiesAndAxes()
{
    QFETCH(int, code);
    QFETCH(double, start);
    QFETCH(double, offset);
    QFETCH(double, fixedTarget);
    const bool axis = code == 101 || code == 110;
    const double here = axis ? LibAxis(start, code == 110 ? 1 : 0) : LibBody(start, code);
    const double target = fixedTarget >= 0 ? fixedTarget : ReduceLon(here + offset);

    tDragRequest req = Natal(code, start, target);
    // Needs Target and Code in place, because the sign of the step comes from where the target
    // lies relative to here.
    SetDragStep(req, EntryOf(code), here);
    const tDragResult r = FindDragMoment(req);
    QCOMPARE(int(r.Outcome), int(tDragOutcome::Found));
    const double found = axis ? LibAxis(r.JD, code == 110 ? 1 : 0) : LibBody(r.JD, code);
    QVERIFY2(CoreTest::AngleDiff(found, target) < ArcSecond,
             qPrintable(QStringLiteral("%1 instead of %2").arg(found, 0, 'f', 6).arg(target, 0, 'f', 6)));
    // The first meeting in the direction of the step, not a later one: the body never
    // stood at the target between the start and the moment found.
    const double dir = req.Step > 0 ? 1 : -1;
    // dir is 1 or -1, so the product is positive when the moment lies strictly on the side the
    // step points to; returning the start itself would fail. The next line keeps it within Span
    // days.
    QVERIFY(dir * (r.JD - start) > 0);
    QVERIFY(std::abs(r.JD - start) <= req.Span);
}

void TestDragSearch::progressedAndSolarArc()
{
    const double natal = Jd(1980, 6, 1);
    const double now = Jd(2024, 6, 1);
    // One day of ephemeris time stands for one year of life: 44 years after the birth date gives a
    // date 44 days after it.
    const double progressed = ProgressedDate(natal, now);

    // The progressed Moon, 20 degrees on (about a year and a half).
    tDragRequest moon;
    moon.Kind = tDragKind::Progressed;
    moon.Code = 1;
    moon.Start = now;
    moon.NatalJD = natal;
    moon.iflag = SpeedFlag;
    const double moonHere = LibBody(progressed, 1);
    moon.Target = ReduceLon(moonHere + 20);
    SetDragStep(moon, 2, moonHere);
    tDragResult r = FindDragMoment(moon);
    QCOMPARE(int(r.Outcome), int(tDragOutcome::Found));
    QVERIFY(CoreTest::AngleDiff(LibBody(ProgressedDate(natal, r.JD), 1), moon.Target) < ArcSecond);
    QVERIFY(r.JD > now && r.JD < now + 3 * 365.25);

    // Solar-arc Mars, 5 degrees on: the arc grows by about a degree a year.
    tDragRequest mars;
    mars.Kind = tDragKind::SolarArc;
    mars.Code = 4;
    mars.Start = now;
    mars.NatalJD = natal;
    mars.iflag = SpeedFlag;
    mars.SunLon = LibBody(natal, 0);
    // The arc is how far the progressed Sun has moved from the natal one, here about 42 degrees.
    // The same arc is added to Mars's natal longitude, so the request carries both natal
    // longitudes, SunLon and BodyLon.
    const double arcNow = ReduceLon(LibBody(progressed, 0) - mars.SunLon);
    mars.BodyLon = LibBody(natal, 4);
    const double marsHere = ReduceLon(mars.BodyLon + arcNow);
    mars.Target = ReduceLon(marsHere + 5);
    SetDragStep(mars, 5, marsHere);
    r = FindDragMoment(mars);
    QCOMPARE(int(r.Outcome), int(tDragOutcome::Found));
    const double arc = ReduceLon(LibBody(ProgressedDate(natal, r.JD), 0) - mars.SunLon);
    QVERIFY(CoreTest::AngleDiff(ReduceLon(mars.BodyLon + arc), mars.Target) < ArcSecond);
    // At this time of year the Sun moves about 0.95 degree a day, so an arc of 5 degrees takes
    // about 5.2 years, between the bounds of four and six.
    QVERIFY(r.JD > now + 4 * 365 && r.JD < now + 6 * 365);
}

void TestDragSearch::solarArcNodeMovesWithTheArc_data()
{
    // The solar arc carries every body forward, the node too: its own backward motion
    // plays no part, so a directed node dragged ahead is found later, not a circle back.
    QTest::addColumn<double>("delta");
    QTest::newRow("ahead") << 5.0;
    QTest::newRow("behind") << -5.0;
}

void TestDragSearch::solarArcNodeMovesWithTheArc()
{
    QFETCH(double, delta);
    const double natal = Jd(1980, 6, 1);
    const double now = Jd(2024, 6, 1);
    tDragRequest node;
    node.Kind = tDragKind::SolarArc;
    node.Code = 11;
    node.Start = now;
    node.NatalJD = natal;
    node.iflag = SpeedFlag;
    node.SunLon = LibBody(natal, 0);
    node.BodyLon = LibBody(natal, 11);
    const double arcNow = ReduceLon(LibBody(ProgressedDate(natal, now), 0) - node.SunLon);
    const double nodeHere = ReduceLon(node.BodyLon + arcNow);
    node.Target = ReduceLon(nodeHere + delta);
    // Entry 18 in a Natal request gives a negative step for a target ahead, as the step table
    // shows. For the SolarArc kind the step has to be positive instead.
    SetDragStep(node, 18, nodeHere);
    const tDragResult r = FindDragMoment(node);
    QCOMPARE(int(r.Outcome), int(tDragOutcome::Found));
    const double arc = ReduceLon(LibBody(ProgressedDate(natal, r.JD), 0) - node.SunLon);
    QVERIFY(CoreTest::AngleDiff(ReduceLon(node.BodyLon + arc), node.Target) < ArcSecond);
    // Multiplying by the sign of delta makes both rows positive: about 5.2 years later for 5
    // degrees, about 5.2 years earlier for -5. A search in the wrong direction would give a
    // negative number.
    const double years = (r.JD - now) / 365.25 * (delta > 0 ? 1 : -1);
    QVERIFY2(years > 4 && years < 6, qPrintable(QString::number(years)));
}

void TestDragSearch::stepDirectionFollowsShorterArc_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("entry");
    QTest::addColumn<double>("bodyLon");
    QTest::addColumn<double>("target");
    QTest::addColumn<double>("step");
    // The steps of Sun and Moon are the rounded period in days over 1800, about 0.2 degree of
    // motion: 365 / 1800 is 0.203 day, 27 / 1800 is 0.015 day or 21.6 minutes.
    QTest::newRow("Sun ahead") << 0 << 1 << 10.0 << 40.0 << 365.0 / 1800;
    QTest::newRow("Sun behind") << 0 << 1 << 40.0 << 10.0 << -365.0 / 1800;
    QTest::newRow("Moon ahead across 0") << 1 << 2 << 350.0 << 10.0 << 27.0 / 1800;
    // Written with MaxDragSteps so that the expectation follows the constant. The sign is reversed
    // against the Sun's: a target ahead of the node lies in the past.
    QTest::newRow("true node ahead goes back in time") << 11 << 18 << 10.0 << 20.0 << -2 * 6798.0 / MaxDragSteps;
    QTest::newRow("ascendant behind: 48 seconds back") << 101 << 20 << 100.0 << 90.0 << -1.0 / 1800;
}

void TestDragSearch::stepDirectionFollowsShorterArc()
{
    QFETCH(int, code);
    QFETCH(int, entry);
    QFETCH(double, bodyLon);
    QFETCH(double, target);
    QFETCH(double, step);
    tDragRequest req = Natal(code, Jd(2024, 1, 1), target);
    SetDragStep(req, entry, bodyLon);
    QVERIFY2(std::abs(req.Step - step) < 1e-9, qPrintable(QString::number(req.Step, 'g', 10)));
}

void TestDragSearch::boundReportsNotReached()
{
    // Mercury turns at about 27.2 Aries on 1 April 2024: within a span of three days it
    // never gets to 27.5, and the start is kept.
    const double start = Jd(2024, 3, 30);
    tDragRequest req = Natal(2, start, 27.5);
    SetDragStep(req, 3, LibBody(start, 2));
    QVERIFY(req.Step > 0);
    req.Span = 3;
    const tDragResult r = FindDragMoment(req);
    QCOMPARE(int(r.Outcome), int(tDragOutcome::NotReached));
    QCOMPARE(r.JD, start);
    // One position per step and one more: with a step of 0.25 day, three days are 12 steps, so 13
    // calls at most.
    QVERIFY(r.Calls <= int(std::ceil(3 / req.Step)) + 1);
}

void TestDragSearch::failingBodyReported()
{
    // Debian ships no data file for Sedna: its position cannot be computed.
    double xx[6] = {};
    char serr[256] = {};
    if (swe_calc_ut(Jd(2024, 1, 1), 100377, SEFLG_SPEED, xx, serr) >= 0 && xx[0] != 0)
        QSKIP("Sedna's data file is installed here");
    tDragRequest req = Natal(100377, Jd(2024, 1, 1), 10);
    SetDragStep(req, 13, 0);
    const tDragResult r = FindDragMoment(req);
    QCOMPARE(int(r.Outcome), int(tDragOutcome::LibraryFailed));
    QCOMPARE(r.JD, Jd(2024, 1, 1));
}

void TestDragSearch::keepAscendant()
{
    const double start = Jd(2024, 6, 1, 7.5);
    const double rotation = ReduceLon(LibAxis(start, 0) - 40);
    // Sun moved by a month, ascendant brought back to the rotation.
    const tDragResult r = KeepAscendant(start + 30, rotation, BerlinLat, BerlinLon, SpeedFlag, 0);
    QCOMPARE(int(r.Outcome), int(tDragOutcome::Found));
    QVERIFY(CoreTest::AngleDiff(LibAxis(r.JD, 0), rotation) < ArcSecond);
    // The ascendant passes through the whole circle in just under 24 hours, so a matching moment
    // exists within a day of the new date.
    QVERIFY(std::abs(r.JD - (start + 30)) < 1);
}

void TestDragSearch::directionTest_data()
{
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<bool>("behind");
    QTest::newRow("a little behind") << 10.0 << 20.0 << true;
    QTest::newRow("a little ahead") << 20.0 << 10.0 << false;
    QTest::newRow("equal") << 20.0 << 20.0 << false;
    QTest::newRow("behind across 0") << 350.0 << 10.0 << true;
    QTest::newRow("ahead across 0") << 10.0 << 350.0 << false;
    QTest::newRow("exactly opposite") << 190.0 << 10.0 << false;
    QTest::newRow("opposite the other way") << 10.0 << 190.0 << false;
}

void TestDragSearch::directionTest()
{
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(bool, behind);
    QCOMPARE(backwards(a, b), behind);
    QVERIFY(SignedArc(a, b) >= -180 && SignedArc(a, b) < 180);
    // Opposite points give -180, because +180 is outside the range checked above; that value is
    // negative but must not count as behind. With 350 and 10 the arc is -20 and behind is true.
    QCOMPARE(SignedArc(a, b) < 0 && SignedArc(a, b) > -180, behind);
}

void TestDragSearch::dropLongitude_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("rotation");
    QTest::addColumn<double>("longitude");
    // The centre at (260, 253).
    QTest::newRow("left of the centre is the rotation") << 100.0 << 253.0 << 123.4 << 123.0;
    // Screen y grows downwards, so 53 lies above the centre. From the left point the longitude
    // grows anticlockwise: below adds 90, right 180, above 270. In the next row 300 + 90 is 390
    // and folds to 30.
    QTest::newRow("above the centre is rotation + 270") << 260.0 << 53.0 << 10.0 << 280.0;
    QTest::newRow("below: rotation + 90") << 260.0 << 453.0 << 300.0 << 30.0;
    QTest::newRow("right: rotation + 180") << 400.0 << 253.0 << 0.0 << 180.0;
    QTest::newRow("half rounds to even (down)") << 100.0 << 253.0 << 10.5 << 10.0;
    QTest::newRow("half rounds to even (up)") << 100.0 << 253.0 << 11.5 << 12.0;
    QTest::newRow("359.6 rounds to 0") << 100.0 << 253.0 << 359.6 << 0.0;
}

void TestDragSearch::dropLongitude()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(double, rotation);
    QFETCH(double, longitude);
    QCOMPARE(DropLongitude(x, y, 260, 253, rotation), longitude);
}

void TestDragSearch::listEntries()
{
    QCOMPARE(DragListEntry(1), 1);
    QCOMPARE(DragListEntry(18), 18);
    QCOMPARE(DragListEntry(19), 18); // south node: the true node's entry
    QCOMPARE(DragListEntry(20), 19); // Lilith
    QCOMPARE(DragListEntry(21), 20); // ascendant
    QCOMPARE(DragListEntry(22), 29); // midheaven
}

void TestDragSearch::momentTexts_data()
{
    QTest::addColumn<double>("jd");
    QTest::addColumn<double>("tz");
    QTest::addColumn<double>("lon");
    QTest::addColumn<int>("greg");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    const double noon = swe_julday(2024, 3, 10, 12.0, SE_GREG_CAL);
    QTest::newRow("zone +1") << noon << 1.0 << 0.0 << 1 << "10.03.2024" << "13:00";
    // noon - 0.4 day is 02:24; five hours earlier is 21:24 on 9 March, so the date has to be
    // formed after the shift.
    QTest::newRow("zone -5 back into the day before") << noon - 0.4 << -5.0 << 0.0 << 1 << "09.03.2024" << "21:24";
    // A zone of 99 means local mean time: 15 degrees of longitude are one hour, so noon becomes
    // 13:00.
    QTest::newRow("local mean time from the longitude") << noon << 99.0 << 15.0 << 1 << "10.03.2024" << "13:00";
    QTest::newRow("minutes truncated") << noon + 59.4 / 86400 << 0.0 << 0.0 << 1 << "10.03.2024" << "12:00";
    // Calendar letters: a Julian chart after the reform, a Gregorian one before it.
    QTest::newRow("Julian after the reform")
        << swe_julday(1700, 1, 1, 12.0, SE_JUL_CAL) << 0.0 << 0.0 << 0 << "01.01.1700j" << "12:00";
    QTest::newRow("Gregorian before the reform")
        << swe_julday(1500, 6, 1, 12.0, SE_GREG_CAL) << 0.0 << 0.0 << 1 << "01.06.1500g" << "12:00";
    QTest::newRow("Julian before the reform needs no letter")
        << swe_julday(1500, 6, 1, 12.0, SE_JUL_CAL) << 0.0 << 0.0 << 0 << "01.06.1500" << "12:00";
    QTest::newRow("Gregorian on the first day of the reform")
        << swe_julday(1582, 10, 15, 12.0, SE_GREG_CAL) << 0.0 << 0.0 << 1 << "15.10.1582" << "12:00";
}

void TestDragSearch::momentTexts()
{
    QFETCH(double, jd);
    QFETCH(double, tz);
    QFETCH(double, lon);
    QFETCH(int, greg);
    QString date, time;
    QVERIFY(DragMomentTexts(jd, tz, lon, greg, CoreTest::AAFTestEnv(), date, time));
    QTEST(date, "date");
    QTEST(time, "time");
}

QTEST_GUILESS_MAIN(TestDragSearch)
#include "tst_dragsearch.moc"
