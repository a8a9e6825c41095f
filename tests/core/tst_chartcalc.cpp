// The chart calculation without drawing: panel texts to moments, bodies and houses
// against the ephemeris library (and its command-line program swetest), progressions and
// directions, the checks of the selectors, the midpoint, the Sabian text, eclipses, and
// inputs that must not break it.

#include "AngleMath.h"
#include "BodyCodes.h"
#include "ChartCalc.h"
#include "Clock.h"
#include "DateTexts.h"
#include "DegreeTexts.h"
#include "Ephemeris.h"
#include "FormatSettings.h"
#include "LangData.h"
#include "SweLock.h"
#include "helpers_core.h"

#include <QFile>
#include <QStandardPaths>
#include <QtTest>

#include <swephexp.h>

#include <cmath>

using CoreTest::AngleDiff;
using CoreTest::RunSwetest;

namespace {

// The directory is a macro set by the build. DataFileMissing looks here to decide whether a minor
// body may be expected to fail on this machine.
const QString SystemDir = QStringLiteral(KESTROM_SWE_EPHEDIR);

// Julian day of a calendar date (day with fraction), computed without the library.
double MeeusJD(int y, int m, double d, bool gregorian)
{
    // January and February are counted as months 13 and 14 of the year before, so that the leap
    // day comes at the end of the counted year. For 1 January 2000 this gives y = 1999 and m = 13.
    if (m <= 2) {
        y -= 1;
        m += 12;
    }
    // Stays 0 for a Julian date. For a Gregorian one it takes back the century leap days that the
    // Gregorian calendar leaves out: with y = 1999, a = 19 and b = 2 - 19 + 4 = -13, the 13 days
    // between the two calendars.
    double b = 0;
    if (gregorian) {
        const double a = std::floor(y / 100.0);
        b = 2 - a + std::floor(a / 4.0);
    }
    // For noon on 1 January 2000: floor(365.25 * 6715) = 2452653, floor(30.6001 * 14) = 428, d =
    // 1.5, b = -13, less 1524.5 gives 2451545.0. Adding 4716 keeps the year term positive for the
    // BC dates used here, and 30.6001 instead of 30.6 keeps a product that should be whole from
    // falling just below its integer.
    return std::floor(365.25 * (y + 4716)) + std::floor(30.6001 * (m + 1)) + d + b - 1524.5;
}

// The five texts are passed by position with longitude before latitude, while the library calls in
// the tests take latitude first. The relocation fields keep the defaults of tPanelTexts, and tests
// that need them set them afterwards.
tPanelTexts Panel(const QString &date, const QString &time, const QString &zone,
                  const QString &lon, const QString &lat, const QString &person = QStringLiteral("Test"),
                  int kind = 0)
{
    tPanelTexts p;
    p.Person = person;
    p.Date = date;
    p.Time = time;
    p.Zone = zone;
    p.Lon = lon;
    p.Lat = lat;
    p.Kind = kind;
    return p;
}

// 1 January 2000, 13:00 at zone +1 in Berlin: 2451545.0 exactly.
tPanelTexts Berlin2000()
{
    // 13°24 E and 52°30 N read as 13.4 and 52.5 degrees, the numbers that the tests pass straight
    // to the house functions. A change of the place here must be carried into those literals.
    return Panel(QStringLiteral("01.01.2000"), QStringLiteral("13:00:00"), QStringLiteral("+1"),
                 QStringLiteral("13°24 E"), QStringLiteral("52°30 N"), QStringLiteral("Natal"));
}

// A request for one chart may leave panel Two blank. The list of the other chart (ListTwo) is not
// set here, so a composite or a progression needs it filled in by the caller.
tCalcRequest Request(tOneTwoCo space, const tPanelTexts &one, const tPanelTexts &two = {})
{
    tCalcRequest r;
    r.Space = space;
    r.One = one;
    r.Two = two;
    // With this set StartLists comes back false whatever the selectors say. Tests that check the
    // start of the lists have to clear it first.
    r.NoLists = true;
    return r;
}

// The index is the place in the list, not a planet number: 0 to 18 are the bodies and 18 + n is
// house cusp n, so 19 is the first cusp and 28 the tenth. Nothing is checked here: a refused
// calculation has no list, and r.List must be set before this is called.
const tPlanet &At(const tCalcResult &r, int i) { return *(*r.List)[size_t(i)]; }

// Looks for the plain file in the system directory and does not ask the library. bodiesWithoutData
// uses it to demand failure of a minor body just where its file is absent.
bool DataFileMissing(const char *name)
{
    return !QFile::exists(SystemDir + u'/' + QLatin1String(name));
}

} // namespace

// Qt Test runs the private slots in the order of declaration, calls a slot's _data function first
// to fill its rows, and runs initTestCase before and cleanupTestCase after them. The tests share
// the process-wide language, axis names, format settings and clock set there, so a test that
// changes one of these would have to put it back.
class TestChartCalc : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void dateTimeFromInbox_data();
    void dateTimeFromInbox();
    void dateTimeBadTexts();

    void listLayout();
    void bodiesMatchSwetest_data();
    void bodiesMatchSwetest();
    void bodiesMatchLibrary_data();
    void bodiesMatchLibrary();
    void housesMatchSwetest_data();
    void housesMatchSwetest();
    void relocationMovesHousesNotMoment();
    void polarLatitude();
    void bodiesWithoutData_data();
    void bodiesWithoutData();
    void unknownTime();
    void nightFlag();
    void siderealNightFlagFollowsTropicalHouses();

    void progressions_data();
    void progressions();
    void transitProgressions();
    void directions();
    void directionsTakeTheNatalPanel();
    void directionWithoutSolarArc();
    void progressedHousesBeforeBirth_data();
    void progressedHousesBeforeBirth();
    void progressionWithoutNatalChart();
    void compositeWithoutTimeIsNight_data();
    void compositeWithoutTimeIsNight();
    void progressionOfNatalWithoutTime_data();
    void progressionOfNatalWithoutTime();
    void progressionLabelReturnsToTransit();
    void natalCalendarIsItsOwn();
    void modeExclusion();
    void compositeTakesChartOneUnprogressed_data();
    void compositeTakesChartOneUnprogressed();

    void selectorChecks_data();
    void selectorChecks();
    void endYearAndSteps_data();
    void endYearAndSteps();
    void midpoint();
    void placeholderPerson();
    void sabians();
    void sabianLinesGuarded();
    void eclipses_data();
    void eclipses();
    void chartData();
    void garbageInput_data();
    void garbageInput();

private:
    // SetAppLanguage is given the address of this member. It has to stay alive, and is unhooked in
    // cleanupTestCase before the test object goes.
    tLangData FLang;
    // Holds 360 different lines, where line i reads "Symbol i". A wrong degree in the Sabian text
    // therefore shows up as a different string.
    QStringList FSabians;
};

void TestChartCalc::initTestCase()
{
    // The order of the steps matters: the language is loaded and set before the axis names,
    // because those are fetched through GetTrans.
    QVERIFY(SetEphemerisPath(QString()));
    QString error;
    QVERIFY2(FLang.LoadLangFile(QStringLiteral(KESTROM_SOURCE_DIR "/data/res.lng"), &error), qPrintable(error));
    SetAppLanguage(&FLang);
    SetAxisNames(GetTrans(QStringLiteral("ICString")), GetTrans(QStringLiteral("MCString")));
    SetCurrentFS(tFormatSettings{});
    // The day is fixed because an unreadable date falls back to today: dateTimeBadTexts expects
    // the year 2024 from here.
    SetClock(std::make_shared<tFixedClock>(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9))));
    for (int i = 0; i < 360; ++i)
        FSabians << QStringLiteral("Symbol %1").arg(i);
}

void TestChartCalc::cleanupTestCase()
{
    // These settings outlive the test object, so they are reset while FLang still exists.
    SetClock(nullptr);
    SetAppLanguage(nullptr);
}

// ---- Date, time and zone --------------------------------------------------------------

void TestChartCalc::dateTimeFromInbox_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("zone");
    QTest::addColumn<double>("lon");
    QTest::addColumn<double>("jd");
    QTest::addColumn<int>("gregflag");
    QTest::addColumn<bool>("unknown");
    QTest::addColumn<double>("dTZ");

    // Noon UT on 1 January 2000, 2451545.0. Many rows below are written as an offset in days from
    // it, so that the effect of the zone or calendar can be read directly.
    const double j2000 = MeeusJD(2000, 1, 1.5, true);
    QTest::newRow("noon UT") << "01.01.2000" << "12:00:00" << "0" << 0.0 << j2000 << 1 << false << 0.0;
    QTest::newRow("empty time is noon, unknown") << "01.01.2000" << "" << "0" << 0.0 << j2000 << 1 << true << 0.0;
    QTest::newRow("zone +1") << "01.01.2000" << "13:00" << "+1" << 0.0 << j2000 << 1 << false << 1.0;
    // With "L" the moment is shifted by the longitude instead of a zone: 360 degrees make a day,
    // so 15 E is 15/360 = 1/24 day, and local noon is 11:00 UT. dTZ is then 99.0, which is not an
    // offset in hours and must not be used as one.
    QTest::newRow("local mean time 15 E") << "01.01.2000" << "12:00" << "L" << 15.0
                                          << j2000 - 1.0 / 24 << 1 << false << 99.0;
    // West of Greenwich the shift goes the other way: 74/360 day is 4 h 56 min, so local noon is
    // 16:56 UT.
    QTest::newRow("local mean time 74 W") << "01.01.2000" << "12:00" << "L" << -74.0
                                          << j2000 + 74.0 / 360 << 1 << false << 99.0;
    // The minutes take the sign of the hours: -5:30 is -5.5 and not -4.5, so noon there is 17:30
    // UT. East zones are positive and are subtracted, as the next row shows.
    QTest::newRow("zone -5:30") << "01.01.2000" << "12:00" << "-5:30" << 0.0 << j2000 + 5.5 / 24 << 1
                                << false << -5.5;
    QTest::newRow("zone +5:45") << "01.01.2000" << "12:00" << "+5:45" << 0.0 << j2000 - 5.75 / 24 << 1
                                << false << 5.75;
    QTest::newRow("seconds") << "01.01.2000" << "12:00:36" << "0" << 0.0 << j2000 + 36.0 / 86400 << 1
                             << false << 0.0;
    QTest::newRow("Julian mark") << "04.10.1582j" << "12:00" << "0" << 0.0
                                 << MeeusJD(1582, 10, 4.5, false) << 0 << false << 0.0;
    // Without a mark a date before 15 October 1582 is read as Julian. This gives the same moment
    // as the marked row before it, and the following day is the first Gregorian one.
    QTest::newRow("before the reform without mark") << "04.10.1582" << "12:00" << "0" << 0.0
                                                    << MeeusJD(1582, 10, 4.5, false) << 0 << false << 0.0;
    // The mark overrides the date rule. The Gregorian reading of the same text lies 10 days
    // earlier than the Julian one, since b in MeeusJD is 2 - 15 + 3 = -10.
    QTest::newRow("before the reform, Gregorian mark") << "04.10.1582g" << "12:00" << "0" << 0.0
                                                       << MeeusJD(1582, 10, 4.5, true) << 1 << false << 0.0;
    QTest::newRow("first Gregorian day") << "15.10.1582" << "12:00" << "0" << 0.0
                                         << MeeusJD(1582, 10, 15.5, true) << 1 << false << 0.0;
    // The override works after the reform too: 1 January 2000 read as Julian is 13 days later than
    // the Gregorian day of that name.
    QTest::newRow("Julian mark after the reform") << "01.01.2000j" << "12:00" << "0" << 0.0
                                                  << MeeusJD(2000, 1, 1.5, false) << 0 << false << 0.0;
    // Years are counted astronomically, so 1 BC is year 0 and 44 BC is -43. StringFromDate writes
    // the text, which keeps the way a BC year is spelled out of this table.
    QTest::newRow("1 BC") << StringFromDate(0, 3, 1) << "12:00" << "0" << 0.0
                          << MeeusJD(0, 3, 1.5, false) << 0 << false << 0.0;
    // 06:00 at zone +2 is 04:00 UT, written here as a quarter of a day less 2/24.
    QTest::newRow("44 BC") << StringFromDate(-43, 3, 15) << "06:00" << "+2"
                           << 0.0 << MeeusJD(-43, 3, 15.25, false) - 2.0 / 24 << 0 << false << 2.0;
}

void TestChartCalc::dateTimeFromInbox()
{
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(QString, zone);
    QFETCH(double, lon);
    QFETCH(double, jd);
    QFETCH(int, gregflag);
    QFETCH(bool, unknown);
    QFETCH(double, dTZ);

    const tInboxMoment m = DateTimeFromInbox(date, time, zone, lon);
    QVERIFY(m.DateOk);
    QVERIFY(m.TimeOk);
    QVERIFY(m.ZoneOk);
    // The difference is tested directly because QCOMPARE on doubles is relative, about 1 part in
    // 10^12. At a Julian day near 2.45 million that would let 2.5e-6 day, about 0.2 seconds, pass.
    // 1e-8 day is under a millisecond.
    QVERIFY2(std::fabs(m.JD - jd) < 1e-8, qPrintable(QStringLiteral("%1 vs %2").arg(m.JD, 0, 'f', 8).arg(jd, 0, 'f', 8)));
    QCOMPARE(m.gregflag, gregflag);
    QCOMPARE(m.Unknown, unknown);
    QCOMPARE(m.dTZ, dTZ);
    if (unknown)
        QCOMPARE(m.ihour, 12);

    // The calendar belongs to each text: a Julian conversion before does not change the
    // next Gregorian one.
    DateTimeFromInbox(QStringLiteral("01.01.1500j"), QStringLiteral("12:00"), QStringLiteral("0"), 0);
    QCOMPARE(DateTimeFromInbox(date, time, zone, lon).JD, m.JD);
}

void TestChartCalc::dateTimeBadTexts()
{
    // Each of the three texts fails on its own flag. The moment still has to be a finite number,
    // even with a longitude that is not a number, so that code which goes on with it does not
    // spread NaN.
    const tInboxMoment m = DateTimeFromInbox(QStringLiteral("32.13.abc"), QStringLiteral("99:99"),
                                             QStringLiteral("xyz"), qQNaN());
    QVERIFY(!m.DateOk);
    QVERIFY(!m.TimeOk);
    QVERIFY(!m.ZoneOk);
    QVERIFY(std::isfinite(m.JD));
    QCOMPARE(m.iyear, 2024); // today, from the fixed clock
    QCOMPARE(m.gregflag, 1);

    // Local mean time with an unreadable longitude counts the longitude as 0.
    const tInboxMoment l = DateTimeFromInbox(QStringLiteral("01.01.2000"), QStringLiteral("12:00"),
                                             QStringLiteral("L"), qQNaN());
    // Here NaN could get into the moment, since "L" uses the longitude for the shift. Counted as 0
    // it leaves noon UT unchanged.
    QCOMPARE(l.JD, MeeusJD(2000, 1, 1.5, true));
}

// ---- Bodies and houses ----------------------------------------------------------------

void TestChartCalc::listLayout()
{
    // The other tests index the list by the layout checked here: 19 bodies followed by 12 cusps,
    // 31 entries. A new body in the list would move the cusps and with them each 18 + n in this
    // class.
    const tCalcResult r = CalcChart(Request(one, Berlin2000()));
    QVERIFY(r.List);
    QCOMPARE(int(r.List->size()), 31);
    // List place i belongs to entry i + 1 of BirthPlanetCodes, as entry 0 of that table stands for
    // no body in the list.
    for (int i = 0; i < 19; ++i) {
        QCOMPARE(At(r, i).PlanetNo, BirthPlanetCodes[size_t(i + 1)]);
        QCOMPARE(At(r, i).OrderNo, i);
        QCOMPARE(At(r, i).MCPos, 0.0);
    }
    // Cusps are numbered from 1 in hcusps and carry the codes 101 to 112. Their speeds and Moon
    // phase hold -1 as a mark for "does not apply", which must not be read as a slow retrograde
    // motion: Retrograde stays false.
    for (int n = 1; n <= 12; ++n) {
        const tPlanet &c = At(r, 18 + n);
        QCOMPARE(c.PlanetNo, 100 + n);
        QCOMPARE(c.OrderNo, 100 + n);
        QCOMPARE(c.PlanetPos, r.hcusps[size_t(n)]);
        QCOMPARE(c.Speed, -1.0);
        QCOMPARE(c.RelSpeed, -1.0);
        QCOMPARE(c.MoonPhase, -1);
        QVERIFY(c.Valid);
        QVERIFY(!c.Progressed && !c.Directed && !c.Retrograde && !c.OutOfBounds);
        QCOMPARE(c.H12, mod30(c.PlanetPos));
    }
    // The midheaven travels with the entry of cusp 10 in a field of its own, because the two
    // differ in some house systems, for example with equal houses counted from the ascendant.
    QCOMPARE(At(r, 28).MCPos, r.ascmc[1]);
    QCOMPARE(r.ListOwner, one);
    // With a known time the wheel is turned by the first cusp. unknownTime checks the other case,
    // where the offset is 0.
    QCOMPARE(r.WheelOffset, r.hcusps[1]);
    // Positions lie in the half-open range from 0 to below 360, so a value of exactly 360 is an
    // error here. H12 is the position within the sign, for example 280.5 gives 10.5.
    for (const auto &p : *r.List) {
        QVERIFY(p->PlanetPos >= 0 && p->PlanetPos < 360);
        QCOMPARE(p->H12, mod30(p->PlanetPos));
        if (p->PlanetNo != 1)
            QCOMPARE(p->MoonPhase, -1);
    }
    // 0 to 23 are the ordinary phases, and the numbers from 24 on are eclipses, as the eclipses
    // test shows.
    QVERIFY(At(r, 1).MoonPhase >= 0 && At(r, 1).MoonPhase <= 29);
}

void TestChartCalc::bodiesMatchSwetest_data()
{
    QTest::addColumn<bool>("sidereal");
    QTest::newRow("tropical") << false;
    QTest::newRow("sidereal") << true;
}

void TestChartCalc::bodiesMatchSwetest()
{
    QFETCH(bool, sidereal);
    // The command-line program is optional: without it the test is skipped, and bodiesMatchLibrary
    // still compares the same fields with the library itself.
    if (QStandardPaths::findExecutable(QStringLiteral("swetest")).isEmpty())
        QSKIP("swetest is not installed");
    tCalcRequest req = Request(one, Berlin2000());
    req.Sidereal = sidereal;
    const tCalcResult r = CalcChart(req);

    // Sun..Pluto, Ceres, Chiron, Pholus, true node, mean Lilith.
    const QString letters = QStringLiteral("0123456789FDEtA");
    // Runs parallel to the letters: the k-th letter asks swetest for the body with the k-th code,
    // for example F for 17 and t for 11. Both must be extended together, since row k of the output
    // is matched to codes[k] by place alone.
    const QList<int> codes{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 17, 15, 16, 11, 12};
    // The format letters set the columns read below: name, longitude, latitude, speed in longitude
    // and declination are row[0] to row[4].
    QStringList extra{QStringLiteral("-p") + letters, QStringLiteral("-fPlbsd"), QStringLiteral("-head")};
    // Mode 0 is the library's Fagan/Bradley zodiac, so this also fixes which zodiac the Sidereal
    // switch stands for.
    if (sidereal)
        extra << QStringLiteral("-sid0");
    const QList<QStringList> rows = RunSwetest(2451545.0, extra);
    // A missing or additional line of output would shift the rows against the codes, so the count
    // is checked before any row is used.
    QCOMPARE(rows.size(), codes.size());
    for (int k = 0; k < codes.size(); ++k) {
        // The body is looked up by its code because the order of the list is not the order of the
        // letters. The pointer belongs to r.List and is good for as long as r lives.
        const tPlanet *p = nullptr;
        for (const auto &e : *r.List)
            if (e->PlanetNo == codes[k])
                p = e.get();
        QVERIFY(p);
        const QStringList &row = rows[k];
        QVERIFY(p->Valid);
        // AngleDiff is used for the longitude because it can wrap at 360, while latitude, speed
        // and declination are plain differences. 2e-7 degree is less than a thousandth of an arc
        // second.
        QVERIFY2(AngleDiff(p->PlanetPos, row[1].toDouble()) < 2e-7, qPrintable(row.join(u',')));
        QVERIFY2(std::fabs(p->PlanetLat - row[2].toDouble()) < 2e-7, qPrintable(row.join(u',')));
        QVERIFY2(std::fabs(p->Speed - row[3].toDouble()) < 2e-7, qPrintable(row.join(u',')));
        QVERIFY2(std::fabs(p->PlanetDecl - row[4].toDouble()) < 2e-7, qPrintable(row.join(u',')));
    }
}

void TestChartCalc::bodiesMatchLibrary_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<bool>("sidereal");
    QTest::addColumn<int>("hsys");

    // The rows pair each of the six house systems with a different epoch, two of them sidereal and
    // one with the Julian mark, so calendar, zodiac and house system are tried in combination.
    QTest::newRow("1950 Placidus") << "17.06.1950" << "04:31" << false << 0;
    QTest::newRow("2024 Koch sidereal") << "29.02.2024" << "23:59:59" << true << 1;
    QTest::newRow("1800 Regiomontanus") << "01.01.1800" << "00:00" << false << 2;
    QTest::newRow("2399 Campanus") << "31.12.2399" << "23:00" << false << 3;
    QTest::newRow("1500 Julian Porphyry") << "01.03.1500j" << "12:00" << false << 4;
    QTest::newRow("500 BC equal sidereal") << StringFromDate(-499, 7, 1)
                                           << "06:00" << true << 5;
}

void TestChartCalc::bodiesMatchLibrary()
{
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(bool, sidereal);
    QFETCH(int, hsys);

    tPanelTexts p = Berlin2000();
    p.Date = date;
    p.Time = time;
    p.Zone = QStringLiteral("0");
    tCalcRequest req = Request(one, p);
    req.Sidereal = sidereal;
    req.HouseSys = hsys;
    const tCalcResult r = CalcChart(req);

    // The same flags go to the bodies and to the houses below. If the sidereal flag were given to
    // just one of them, bodies and cusps would be measured from different zero points.
    const int iflag = SpeedFlag | (sidereal ? SiderealFlag : 0);
    // With zone 0 the longitude has no part in the moment, so 0 can be passed here although the
    // chart is for Berlin.
    const double jd = DateTimeFromInbox(date, time, QStringLiteral("0"), 0).JD;
    QCOMPARE(r.Work.JD, jd);
    const double eps = SweTrueObliquity(jd);
    QCOMPARE(r.Work.Eps, eps);
    // The library is asked for the same body at the same moment and the chart has to repeat its
    // answer, including a failure: a negative return must mean Valid is false, and then there are
    // no numbers to compare.
    for (int i = 0; i < 19; ++i) {
        const tPlanet &b = At(r, i);
        txx xx{}, eq{};
        const int ret = swe_calc_both(b.PlanetNo, iflag, xx, jd, eq);
        QCOMPARE(b.Valid, ret >= 0);
        if (!b.Valid)
            continue;
        QCOMPARE(b.PlanetPos, xx[0]);
        QCOMPARE(b.PlanetLat, xx[1]);
        QCOMPARE(b.Speed, xx[3]);
        QCOMPARE(b.PlanetDecl, eq[1]);
        QCOMPARE(b.Retrograde, xx[3] < 0);
        // A body is out of bounds when its declination passes the obliquity by a small margin.
        // With 23.44 degrees the factor adds 0.0016 degree, about 6 arc seconds, so the Sun at a
        // solstice, which stands right at the limit, is not counted.
        QCOMPARE(b.OutOfBounds, std::fabs(eq[1]) > 1.00007 * eps);
        QCOMPARE(b.RelSpeed, GetAvgSpeed(b.PlanetNo, xx[3]));
        QVERIFY(!b.Progressed && !b.Directed);
    }
    thouses cusps;
    tascmc ascmc;
    // The library wrapper takes latitude before longitude, the reverse of Panel. Swapping the two
    // would still give a set of cusps, for another place.
    SweHousesEx(jd, iflag, 52.5, 13.4, HouseSystemLetter(hsys), cusps, ascmc);
    for (int n = 1; n <= 12; ++n)
        QVERIFY(AngleDiff(r.hcusps[size_t(n)], cusps[size_t(n)]) < 1e-12);
    QCOMPARE(r.ascmc[1], ascmc[1]);
    // Sidereal time is in hours, so times 15 gives degrees, and the east longitude is added. The
    // sum can pass 360, which is why it goes through AngleDiff. The value is the same for a
    // tropical and a sidereal chart.
    QVERIFY(AngleDiff(r.Work.ARMC, 13.4 + SweSidTime(jd) * 15) < 1e-9);
}

void TestChartCalc::housesMatchSwetest_data()
{
    QTest::addColumn<int>("hsys");
    // The rows come from the table of the program itself, so a house system added to
    // HouseSystemChars and its count is compared with swetest without a change here. The row
    // number is what goes into HouseSys.
    for (int i = 0; i < HouseSystemCount; ++i)
        QTest::newRow(QByteArray(1, HouseSystemChars[i])) << i;
}

void TestChartCalc::housesMatchSwetest()
{
    QFETCH(int, hsys);
    if (QStandardPaths::findExecutable(QStringLiteral("swetest")).isEmpty())
        QSKIP("swetest is not installed");
    tCalcRequest req = Request(one, Berlin2000());
    req.HouseSys = hsys;
    const tCalcResult r = CalcChart(req);
    // swetest takes the longitude first in its house option, then the latitude and the letter of
    // the system.
    const QList<QStringList> rows = RunSwetest(
        2451545.0, {QStringLiteral("-p0"), QStringLiteral("-fPl"), QStringLiteral("-head"),
                    QStringLiteral("-house13.4,52.5,%1").arg(QChar::fromLatin1(HouseSystemChars[hsys]))});
    int found = 0;
    for (const QStringList &row : rows) {
        // The output mixes body, cusp and axis lines, so each is recognised by its name. The
        // number of a cusp follows the five letters of "house", with spaces that trimmed()
        // removes. Lines with other names are passed over.
        if (row[0].startsWith(QLatin1String("house"))) {
            const int n = row[0].mid(5).trimmed().toInt();
            QVERIFY2(AngleDiff(r.hcusps[size_t(n)], row[1].toDouble()) < 2e-7, qPrintable(row.join(u',')));
            QVERIFY(AngleDiff(At(r, 18 + n).PlanetPos, row[1].toDouble()) < 2e-7);
            ++found;
        } else if (row[0] == QLatin1String("MC")) {
            QVERIFY(AngleDiff(At(r, 28).MCPos, row[1].toDouble()) < 2e-7);
            ++found;
        } else if (row[0] == QLatin1String("ARMC")) {
            QVERIFY(AngleDiff(r.Work.ARMC, row[1].toDouble()) < 2e-7);
            ++found;
        }
    }
    // Twelve cusps, the midheaven and ARMC make 14. Without this count the test would pass on
    // output whose names no longer match, because then nothing would have been compared.
    QCOMPARE(found, 14);
}

void TestChartCalc::relocationMovesHousesNotMoment()
{
    // Local mean time is chosen because it is the one zone setting where a longitude enters the
    // moment, and so the one where the new place could wrongly shift the birth.
    tPanelTexts p = Berlin2000();
    p.Zone = QStringLiteral("L");
    const tCalcResult home = CalcChart(Request(one, p));
    p.RelocOn = true;
    p.RelocLon = QStringLiteral("74°00 W");
    p.RelocLat = QStringLiteral("40°43 N");
    const tCalcResult moved = CalcChart(Request(one, p));
    // Local mean time is converted with the birth longitude.
    QCOMPARE(moved.Work.JD, home.Work.JD);
    // 13:00 at 13.4 E is 53.6 minutes earlier in universal time, 12:06:24. Had the relocated 74 W
    // been used, the moment would come out at 17:56 UT.
    QCOMPARE(moved.Work.JD, MeeusJD(2000, 1, 1 + 13.0 / 24, true) - 13.4 / 360);
    QCOMPARE(moved.Work.Lon, -74.0);
    QVERIFY(std::fabs(moved.Work.Lat - (40 + 43 / 60.0)) < 1e-12);
    QCOMPARE(moved.ChartData.cdLon, -74.0);
    thouses cusps;
    tascmc ascmc;
    SweHousesEx(moved.Work.JD, SpeedFlag, moved.Work.Lat, -74.0, 'P', cusps, ascmc);
    QCOMPARE(moved.hcusps[1], cusps[1]);
    // The first cusp has to move by a clear amount. A relocation that is ignored would otherwise
    // still satisfy a check that is made against one chart alone. The Sun, which depends on the
    // moment alone, stays where it was.
    QVERIFY(AngleDiff(moved.hcusps[1], home.hcusps[1]) > 10);
    QCOMPARE(At(moved, 0).PlanetPos, At(home, 0).PlanetPos);
}

void TestChartCalc::polarLatitude()
{
    tPanelTexts p = Berlin2000();
    p.Lat = QStringLiteral("80°00 N");
    // 0 and 1 are Placidus and Koch. Both need degrees of the ecliptic that rise and set, which
    // fails for part of the circle at 80 degrees north.
    for (int hsys : {0, 1}) {
        tCalcRequest req = Request(one, p);
        req.HouseSys = hsys;
        const tCalcResult r = CalcChart(req);
        thouses cusps;
        tascmc ascmc;
        // The library cannot draw Placidus or Koch houses here and gives Porphyry cusps.
        QCOMPARE(SweHousesEx(r.Work.JD, SpeedFlag, 80, 13.4, HouseSystemLetter(hsys), cusps, ascmc), -1);
        // The comparison is made with Porphyry cusps requested by their own letter, which shows
        // that the replacement is a whole Porphyry chart and not a mixture of two systems. ascmc
        // is reused here, as its first content is no longer needed.
        thouses porphyry;
        SweHousesEx(r.Work.JD, SpeedFlag, 80, 13.4, 'O', porphyry, ascmc);
        QCOMPARE(int(r.List->size()), 31);
        QVERIFY(r.HousesPorphyry); // the window says so
        for (int n = 1; n <= 12; ++n) {
            QVERIFY(AngleDiff(r.hcusps[size_t(n)], porphyry[size_t(n)]) < 1e-9);
            QVERIFY(At(r, 18 + n).PlanetPos >= 0 && At(r, 18 + n).PlanetPos < 360);
        }
    }
    // Systems the library draws there, and Placidus where it can, are what was chosen.
    for (int hsys : {2, 3, 4, 5}) {
        tCalcRequest req = Request(one, p);
        req.HouseSys = hsys;
        QVERIFY(!CalcChart(req).HousesPorphyry);
    }
    QVERIFY(!CalcChart(Request(one, Berlin2000())).HousesPorphyry);
    // A progressed chart of a polar birth place interpolates Porphyry cusps too.
    tPanelTexts natal = p, event = Berlin2000();
    event.Date = QStringLiteral("01.07.2030");
    event.Kind = KindEvent;
    // The natal chart is calculated first, as chart Two, and n keeps its list alive: ListTwo is a
    // plain pointer that does not own what it points to.
    tCalcResult n = CalcChart(Request(two, event, natal));
    tCalcRequest req = Request(one, event, natal);
    req.CalcWhatOne = cwProgressed;
    req.ListTwo = n.List.get();
    QVERIFY(CalcChart(req).HousesPorphyry);
}

void TestChartCalc::bodiesWithoutData_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QList<int>>("invalid");
    // The system data cover 1800-2399: outside, the main planets come from the built-in
    // theory, the minor bodies fail.
    QTest::newRow("1500") << "01.01.1500" << QList<int>{15, 16, 17};
    QTest::newRow("2500") << "01.01.2500" << QList<int>{15, 16, 17};
    QTest::newRow("3000 BC") << StringFromDate(-2999, 1, 1) << QList<int>{15, 16, 17};
    QTest::newRow("2000") << "01.01.2000" << QList<int>{};
}

void TestChartCalc::bodiesWithoutData()
{
    QFETCH(QString, date);
    // Bodies with code 12 or below must be valid in these years, the listed ones must not be. The
    // remaining codes are checked further down, where it depends on the files installed.
    QFETCH(QList<int>, invalid);
    tPanelTexts p = Berlin2000();
    p.Date = date;
    const tCalcResult r = CalcChart(Request(one, p));
    QCOMPARE(int(r.List->size()), 31);
    for (int i = 0; i < 19; ++i) {
        const tPlanet &b = At(r, i);
        const int code = b.PlanetNo;
        if (invalid.contains(code))
            QVERIFY2(!b.Valid, qPrintable(QString::number(code)));
        else if (code <= 12)
            QVERIFY2(b.Valid, qPrintable(QString::number(code)));
        // A failed body never poses as a real one at 0 degrees Aries.
        if (!b.Valid) {
            // Speed 0 and no retrograde mark are what a failed entry shows. Since its position can
            // be a valid angle, callers have to look at Valid and not at the number.
            QCOMPARE(b.Speed, 0.0);
            QVERIFY(!b.Retrograde);
        }
    }
    // Debian ships no files for these four; whoever adds them gets valid bodies.
    const std::pair<int, const char *> missing[] = {
        {17066, "se07066s.se1"}, {18405, "se08405s.se1"}, {60000, "se50000s.se1"}, {100377, "se90377s.se1"}};
    // The code is the asteroid number plus 10000, the library's offset for minor planets: 60000
    // reads the file of number 50000 and 17066 that of 7066. Where a file is present nothing is
    // demanded of its body, so the test passes on either kind of machine.
    for (const auto &[code, file] : missing) {
        if (!DataFileMissing(file))
            continue;
        for (int i = 0; i < 19; ++i)
            if (At(r, i).PlanetNo == code)
                QVERIFY2(!At(r, i).Valid, file);
    }
}

void TestChartCalc::unknownTime()
{
    // Clearing the text is what makes a time unknown. The moment is then noon in the zone of the
    // panel: 12:00 at +1 is 11:00 UT, an hour before the noon UT computed below.
    tPanelTexts p = Berlin2000();
    p.Time.clear();
    tCalcRequest req = Request(one, p);
    req.BirthItem = 41; // Sabian symbols
    req.SabianList = &FSabians;
    const tCalcResult r = CalcChart(req);
    QVERIFY(r.OneUnknown);
    QVERIFY(r.Work.TimeUnknown);
    QVERIFY(r.ChartData.cdTimeUnknown);
    QCOMPARE(r.Work.JD, MeeusJD(2000, 1, 1.5, true) - 1.0 / 24); // noon local time
    // Without an ascendant there is nothing to turn the wheel to, so it starts at 0 Aries even
    // though hcusps holds the cusps for noon.
    QCOMPARE(r.WheelOffset, 0.0);
    QVERIFY(r.Work.Night); // no house positions, counted as night
    // Sabian text: 19 bodies and the south node, no axes.
    QVERIFY(r.SabiansDone);
    // An entry takes three lines: name, symbol and an empty line. The names of the ascendant (101)
    // and midheaven (110) must be absent, since their degrees would be made up from the assumed
    // noon.
    QCOMPARE(r.TextSabians.size(), 20 * 3);
    QVERIFY(!r.TextSabians.contains(GetPlanetName(101)));
    QVERIFY(!r.TextSabians.contains(GetPlanetName(110)));
    // The houses are still computed (for noon).
    QVERIFY(r.hcusps[1] != 0);
}

void TestChartCalc::nightFlag()
{
    // Berlin, 21 June 2000: the Sun is up at noon, down at midnight.
    tPanelTexts p = Berlin2000();
    p.Date = QStringLiteral("21.06.2000");
    p.Zone = QStringLiteral("0");
    p.Time = QStringLiteral("11:00");
    QVERIFY(!CalcChart(Request(one, p)).Work.Night);
    p.Time = QStringLiteral("23:00");
    QVERIFY(CalcChart(Request(one, p)).Work.Night);

    // Around sunset: house 7 is a day chart, house 6 a night chart.
    for (int minute = 17 * 60; minute < 21 * 60; minute += 5) {
        // The minutes are padded to two digits, so that 17 hours 5 minutes reads "17:05". From
        // 17:00 to 20:55 this makes 48 charts, and sunset falls between two of them.
        p.Time = QStringLiteral("%1:%2").arg(minute / 60).arg(minute % 60, 2, 10, QLatin1Char('0'));
        const tCalcResult r = CalcChart(Request(one, p));
        // The house of the Sun is calculated from the chart's own ARMC, latitude and obliquity,
        // with latitude 0 for the Sun. The result is a number with a fraction: 6.98 is still house
        // 6, below the horizon and night, and 7.01 is house 7 and day.
        const double house = SweHousePos(r.Work.ARMC, r.Work.Lat, r.Work.Eps, 'P', At(r, 0).PlanetPos, 0,
                                         SpeedFlag, r.Work.JD);
        QCOMPARE(r.Work.Night, int(house) < 7);
    }
}

void TestChartCalc::siderealNightFlagFollowsTropicalHouses()
{
    // The house of the Sun does not depend on the zodiac: over a whole day, in steps of 10
    // minutes, the sidereal chart is a night chart exactly when the tropical one is.
    tPanelTexts p = Berlin2000();
    p.Date = QStringLiteral("21.03.2010");
    p.Zone = QStringLiteral("0");
    // The loop starts at midnight with last set to night, so the first chart adds no change.
    // Starting from day would count three changes instead of two.
    int changes = 0;
    bool last = true;
    for (int minute = 0; minute < 24 * 60; minute += 10) {
        p.Time = QStringLiteral("%1:%2").arg(minute / 60).arg(minute % 60, 2, 10, QLatin1Char('0'));
        tCalcRequest req = Request(one, p);
        const bool tropical = CalcChart(req).Work.Night;
        req.Sidereal = true;
        const tCalcResult sid = CalcChart(req);
        QVERIFY2(sid.Work.Night == tropical, qPrintable(p.Time));
        // The sidereal longitude plus the ayanamsa gives back the tropical one. A new request is
        // made for the tropical chart because req has been switched to sidereal by now.
        QVERIFY(AngleDiff(At(sid, 0).PlanetPos + SweAyanamsa(sid.Work.JD), CalcChart(Request(one, p)).List->at(0)->PlanetPos) < 1e-6);
        changes += tropical != last;
        last = tropical;
    }
    QCOMPARE(changes, 2); // sunrise and sunset
}

// ---- Progressions and directions -------------------------------------------------------

namespace {

// Chart Two (natal) computed first, chart One an event at the target date.
struct tNatalPair
{
    // The panel texts can be changed after the list was calculated, and some tests do so on
    // purpose to let the two disagree. The list then still describes the earlier birth.
    tPanelTexts Natal, Event;
    // Owns the natal list that the requests merely point to, so a tNatalPair has to outlive the
    // requests made from it. Because of this member the struct can be moved but not copied.
    std::unique_ptr<tPlanetList> NatalList;
};

// Fills the pair in the order the program needs: texts first, then the natal chart as chart Two,
// whose list is taken out of the result.
tNatalPair MakePair(const QString &eventDate, const QString &eventTime = QStringLiteral("10:00"))
{
    tNatalPair pair;
    pair.Natal = Berlin2000();
    // The event is placed in another part of the world than the birth, so a progression that used
    // the event's place instead of the natal one would be noticed.
    pair.Event = Panel(eventDate, eventTime, QStringLiteral("0"), QStringLiteral("74°00 W"),
                       QStringLiteral("40°43 N"), QStringLiteral("Event"), KindEvent);
    tCalcResult natal = CalcChart(Request(two, pair.Event, pair.Natal));
    pair.NatalList = std::move(natal.List);
    return pair;
}

// Copies the texts as they are at the moment of the call. A change made to the pair afterwards
// does not reach a request that exists already, so tests change the pair first or make a new
// request.
tCalcRequest ModeRequest(const tNatalPair &pair, int mode)
{
    tCalcRequest req = Request(one, pair.Event, pair.Natal);
    req.CalcWhatOne = mode;
    req.ListTwo = pair.NatalList.get();
    req.NoLists = false;
    return req;
}

} // namespace

void TestChartCalc::progressions_data()
{
    QTest::addColumn<QString>("eventDate");
    QTest::newRow("30 years") << "01.07.2030";
    QTest::newRow("half a year") << "01.07.2000";
    QTest::newRow("before birth") << "01.07.1980";
}

void TestChartCalc::progressions()
{
    QFETCH(QString, eventDate);
    const tNatalPair pair = MakePair(eventDate);
    const tCalcResult r = CalcChart(ModeRequest(pair, cwProgressed));

    const double natalJD = 2451545.0;
    // The event panel of MakePair has zone 0 and 10:00 as its time, and both are repeated here by
    // hand.
    const double target = DateTimeFromInbox(eventDate, QStringLiteral("10:00"), QStringLiteral("0"), 0).JD;
    QCOMPARE(r.CalcWhatOne, int(cwProgressed));
    QCOMPARE(r.Work.NatalJD, natalJD);
    QCOMPARE(r.Work.TargetJD, target);
    QCOMPARE(r.Work.Years, (target - natalJD) / ProgressionYear);
    // A day after birth stands for a year of life. For 1 July 2030 the target lies 11138.9 days
    // after birth, about 30.5 years, so the positions are taken about 30.5 days after birth. For
    // the event before birth the quotient is negative and the moment falls before the birth.
    QCOMPARE(r.Work.JD, natalJD + (target - natalJD) / ProgressionYear);
    // Two moments are kept apart: cdJD is the one written in the panel, Work.JD the progressed one
    // from which the bodies are calculated.
    QCOMPARE(r.ChartData.cdJD, target); // the panel's own moment
    QCOMPARE(r.Work.Mode, cwProgressed);
    QCOMPARE(r.Work.Lon, 13.4); // the natal place
    QCOMPARE(r.Work.Lat, 52.5);
    QCOMPARE(r.PersonOne, QStringLiteral("Pr ") + eventDate);
    QVERIFY(r.PersonOneChanged);
    QVERIFY(!r.StartLists); // no transit list for a progressed chart
    QVERIFY(r.Work.Night);  // no house positions in progressions

    for (int i = 0; i < 19; ++i) {
        const tPlanet &b = At(r, i);
        txx xx{};
        // A body that the library cannot give has no position to compare, and its flags are not
        // examined either.
        if (SweCalcUt(r.Work.JD, b.PlanetNo, SpeedFlag, xx) < 0)
            continue;
        QCOMPARE(b.PlanetPos, xx[0]);
        QVERIFY(b.Progressed);
        QVERIFY(!b.Directed);
    }
    for (int n = 1; n <= 12; ++n)
        QVERIFY(At(r, 18 + n).Progressed);

    // Progressed ascendant and midheaven: the same interpolation as the search's.
    txx asc{}, mc{};
    // The last argument chooses the axis, 0 for the ascendant and 1 for the midheaven. The
    // function gets the birth and the target and works out the progressed moment from them.
    QVERIFY(ProgressedAxis(asc, SpeedFlag, 0, natalJD, target, 52.5, 13.4, 0));
    QVERIFY(ProgressedAxis(mc, SpeedFlag, 0, natalJD, target, 52.5, 13.4, 1));
    QVERIFY(AngleDiff(r.hcusps[1], asc[0]) < 1e-9);
    QVERIFY(AngleDiff(At(r, 28).MCPos, mc[0]) < 1e-9);

    // The solar arc is the progressed Sun minus the natal Sun.
    QVERIFY(AngleDiff(r.Work.SolarArc, At(r, 0).PlanetPos - (*pair.NatalList)[0]->PlanetPos) < 1e-9);
    // The arc is kept from 0 to below 360, also for the event before birth: the Sun moved back by
    // 19 degrees is stored as 341.
    QVERIFY(r.Work.SolarArc >= 0 && r.Work.SolarArc < 360);
}

void TestChartCalc::transitProgressions()
{
    const tNatalPair pair = MakePair(QStringLiteral("15.05.2031"));
    const tCalcResult r = CalcChart(ModeRequest(pair, cwTransitProgressed));
    QCOMPARE(r.Work.Mode, cwTransitProgressed);
    QCOMPARE(r.PersonOne, QStringLiteral("Tr/Pr 15.05.2031"));
    for (int i = 0; i < 19; ++i) {
        const tPlanet &b = At(r, i);
        // Bodies with codes up to 4 are taken at the progressed moment, the others at the event
        // itself. The Progressed mark follows the same division, so it tells from which of the two
        // moments a position comes.
        const bool fast = b.PlanetNo <= 4; // Sun, Moon, Mercury, Venus, Mars
        QCOMPARE(b.Progressed, fast);
        txx xx{};
        if (SweCalcUt(fast ? r.Work.JD : r.Work.TargetJD, b.PlanetNo, SpeedFlag, xx) < 0)
            continue;
        QCOMPARE(b.PlanetPos, xx[0]);
    }
    QVERIFY(At(r, 19).Progressed); // the axes are progressed too
    QVERIFY(At(r, 28).Progressed);
}

void TestChartCalc::directions()
{
    const tNatalPair pair = MakePair(QStringLiteral("01.01.2040"));
    const tCalcResult r = CalcChart(ModeRequest(pair, cwDirected));
    const tPlanetList &natal = *pair.NatalList;
    QCOMPARE(r.Work.Mode, cwDirected);
    QCOMPARE(r.PersonOne, QStringLiteral("Dir 01.01.2040"));

    txx sun{};
    // The directed chart keeps the progressed moment in Work.JD although its bodies are not
    // calculated there: it is needed for the progressed Sun alone, from which the arc is taken.
    SweCalcUt(r.Work.JD, 0, SpeedFlag, sun);
    // ReduceLon brings the difference into the circle. The natal Sun near 280 degrees passes 360
    // after about 80 days, and the plain difference would then be negative.
    const double arc = ReduceLon(sun[0] - natal[0]->PlanetPos);
    QVERIFY(std::fabs(arc - 40) < 2); // about a degree a year
    QCOMPARE(r.Work.SolarArc, arc);

    for (int i = 0; i < 19; ++i) {
        const tPlanet &b = At(r, i);
        QCOMPARE(b.PlanetNo, natal[size_t(i)]->PlanetNo);
        QVERIFY(b.Directed);
        QVERIFY(!b.Progressed);
        // A directed body is a natal position with the arc added, not a motion of its own. Speed,
        // latitude and declination are therefore 0, and RelSpeed carries the same -1 as a house
        // cusp.
        QCOMPARE(b.Speed, 0.0);
        QCOMPARE(b.RelSpeed, -1.0);
        QCOMPARE(b.PlanetLat, 0.0);
        QCOMPARE(b.PlanetDecl, 0.0);
        // A body the natal chart could not compute is no direction either.
        QCOMPARE(b.Valid, natal[size_t(i)]->Valid);
        if (b.Valid)
            QCOMPARE(b.PlanetPos, ReduceLon(natal[size_t(i)]->PlanetPos + arc));
    }
    for (int n = 1; n <= 12; ++n) {
        QCOMPARE(r.hcusps[size_t(n)], ReduceLon(natal[size_t(18 + n)]->PlanetPos + arc));
        QVERIFY(At(r, 18 + n).Directed);
    }
    // The midheaven is moved from the natal MCPos and not from cusp 10, as the two need not agree
    // in other house systems.
    QCOMPARE(At(r, 28).MCPos, ReduceLon(natal[28]->MCPos + arc));

    // Natal positions that the arc carries exactly onto 360 degrees come out as 0.
    auto edge = std::make_unique<tPlanetList>();
    // The entries are copied one by one, because the list holds owning pointers and the natal list
    // of the pair must stay unchanged.
    for (const auto &p : natal)
        edge->push_back(std::make_unique<tPlanet>(*p));
    (*edge)[3]->PlanetPos = 360.0 - arc;
    // The copied Work brings along the mode and the arc, so the list it points to is all that has
    // to be exchanged before a single body is calculated again.
    tCalcWork w = r.Work;
    w.NatalList = edge.get();
    // This list hides the chart selector of the same name until the end of the function.
    // ComputeBody appends its result to it.
    tPlanetList one;
    ComputeBody((*edge)[3]->PlanetNo, 3, w, one);
    QCOMPARE(one.size(), size_t(1));
    const tPlanet &b = *one[0];
    // Both outcomes next to the edge are wrong: 360 itself lies outside the range, and a value
    // like 359.9999999999 would be shown at the end of Pisces. The text of the sign is checked as
    // well, for it is what the user sees.
    QVERIFY2(b.PlanetPos >= 0 && b.PlanetPos < 1e-9, qPrintable(QString::number(b.PlanetPos, 'g', 17)));
    QVERIFY(b.H12 >= 0 && b.H12 < 30);
    QVERIFY(ZodiacName(b.PlanetPos).contains(QLatin1String(" ar ")));
}

// A birth on the last day of the ephemeris data: its progressed date a year later lies past
// the data. The direction has no solar arc and is refused with the library's reason (it
// used to move every body by minus the natal Sun); the progression of the same charts is
// made, with the bodies the library cannot give marked invalid and no Moon phase.
void TestChartCalc::directionWithoutSolarArc()
{
    tNatalPair pair;
    pair.Natal = Panel(QStringLiteral("28.04.3003"), QStringLiteral("00:00"), QStringLiteral("0"),
                       QStringLiteral("13°24 E"), QStringLiteral("52°30 N"), QStringLiteral("Natal"));
    pair.Event = Panel(QStringLiteral("28.04.3400"), QStringLiteral("10:00"), QStringLiteral("0"),
                       QStringLiteral("74°00 W"), QStringLiteral("40°43 N"), QStringLiteral("Event"), KindEvent);
    pair.NatalList = CalcChart(Request(two, pair.Event, pair.Natal)).List;
    QVERIFY(pair.NatalList);
    const double natalJD = PanelMoment(pair.Natal).JD;
    // The event lies 397 years after the birth, so the progressed moment is about 397 days later
    // and well past the end of the data.
    const double progressed = ProgressedDate(natalJD, PanelMoment(pair.Event).JD);
    {
        // The library is called directly here, so the lock is held for the calls and released at
        // the closing brace, before the charts are calculated. The test needs data that reach the
        // birth but not the progressed moment, and it is skipped where either condition fails.
        double xx[6] = {};
        char serr[AS_MAXCH] = {};
        SweLocker lock;
        if (swe_calc_ut(natalJD, SE_SUN, SEFLG_SPEED, xx, serr) < 0
            || swe_calc_ut(progressed, SE_SUN, SEFLG_SPEED, xx, serr) >= 0)
            QSKIP("The ephemeris data here do not end on 28 April 3003.");
    }
    QVERIFY((*pair.NatalList)[0]->Valid);

    const tCalcResult r = CalcChart(ModeRequest(pair, cwDirected));
    // The refusal is reported as a key for the translated message, with the library's own text
    // beside it as detail, and no list is returned. The last check makes sure the key has a text
    // in the language file.
    QCOMPARE(r.FailureKey, QStringLiteral("ErrSolarArc"));
    QVERIFY2(r.FailureDetail.startsWith(QLatin1String("Sun: ")), qPrintable(r.FailureDetail));
    QVERIFY(!r.List);
    QVERIFY(GetTrans(r.FailureKey) != QLatin1String("N/A"));

    // A natal list whose Sun is missing gives no arc either.
    const tNatalPair usual = MakePair(QStringLiteral("01.01.2040"));
    auto noSun = std::make_unique<tPlanetList>();
    for (const auto &p : *usual.NatalList)
        noSun->push_back(std::make_unique<tPlanet>(*p));
    (*noSun)[0]->Valid = false;
    tCalcWork w;
    // This value serves as a mark. After the refusal it must still be there, and the mode must not
    // be directed: PrepareProgressions may not leave its work half changed when it fails.
    w.JD = 2466154.5;
    const tProgressionOutcome po = PrepareProgressions(cwDirected, noSun.get(), Berlin2000(), pair.Event, w);
    QCOMPARE(po.FailureKey, QStringLiteral("ErrSolarArc"));
    QVERIFY(w.Mode != cwDirected);
    QCOMPARE(w.JD, 2466154.5);

    // A plain progression does not need the arc, so the same charts go through. The arc is then
    // NaN and not 0, which would look like a real arc of no length. Code that reads SolarArc must
    // expect this.
    const tCalcResult p = CalcChart(ModeRequest(pair, cwProgressed));
    QVERIFY(p.FailureKey.isEmpty());
    QVERIFY(p.List);
    QVERIFY(std::isnan(p.Work.SolarArc));
    QVERIFY(!At(p, 0).Valid);
    QVERIFY(!At(p, 1).Valid);
    QCOMPARE(At(p, 1).MoonPhase, -1); // not a phase of two bodies standing at 0
}

// The natal panel was changed and not calculated again: the directed chart is the natal
// chart of the panel as it now reads, moved by the arc of that birth, never the list of
// the earlier birth. Expected from the library: bodies and houses at the new birth, the
// arc from the progressed Sun of the new birth.
void TestChartCalc::directionsTakeTheNatalPanel()
{
    tNatalPair pair = MakePair(QStringLiteral("13.01.2024"), QStringLiteral("12:00"));
    // The texts are changed after MakePair, so NatalList still belongs to the birth in 2000, and
    // the request made next carries a list and a panel that contradict each other.
    pair.Natal.Date = QStringLiteral("02.01.1971");
    pair.Natal.Time = QStringLiteral("04:30");
    pair.Natal.Zone = QStringLiteral("0");
    const tCalcResult r = CalcChart(ModeRequest(pair, cwDirected));
    QCOMPARE(r.Work.Mode, cwDirected);

    const double natalJD = swe_julday(1971, 1, 2, 4.5, SE_GREG_CAL);
    const double target = swe_julday(2024, 1, 13, 12.0, SE_GREG_CAL);
    QCOMPARE(r.Work.NatalJD, natalJD);
    double xx[6] = {};
    char serr[256] = {};
    // The expected values come from the library functions directly and not from the wrappers of
    // the program. The year length is written out for the same reason: an error in the shared
    // constant would show.
    swe_calc_ut(natalJD + (target - natalJD) / 365.2422454, SE_SUN, SEFLG_SPEED, xx, serr);
    const double progressedSun = xx[0];
    swe_calc_ut(natalJD, SE_SUN, SEFLG_SPEED, xx, serr);
    // The difference of two longitudes lies between -360 and 360. Adding 360 before fmod keeps it
    // from being negative, as fmod gives a result with the sign of its first argument.
    const double arc = std::fmod(progressedSun - xx[0] + 360.0, 360.0);
    QVERIFY(AngleDiff(r.Work.SolarArc, arc) < 1e-9);

    for (int code : {0, 1, 4, 9}) { // Sun, Moon, Mars, Pluto
        swe_calc_ut(natalJD, code, SEFLG_SPEED, xx, serr);
        const tPlanet *b = nullptr;
        for (int i = 0; i < 19; ++i)
            if (At(r, i).PlanetNo == code)
                b = &At(r, i);
        QVERIFY(b);
        // One arc second is allowed. xx[0] + arc may pass 360, for which AngleDiff is needed.
        QVERIFY2(AngleDiff(b->PlanetPos, xx[0] + arc) < 1.0 / 3600,
                 qPrintable(QStringLiteral("%1: %2 against %3").arg(code).arg(b->PlanetPos).arg(xx[0] + arc)));
    }
    double cusps[13] = {}, ascmc[10] = {};
    // ascmc[0] is the ascendant and ascmc[1] the midheaven in the library's order, while cusps are
    // counted from 1, hence 13 places.
    swe_houses_ex(natalJD, 0, 52.5, 13.4, 'P', cusps, ascmc);
    QVERIFY(AngleDiff(r.hcusps[1], ascmc[0] + arc) < 1.0 / 3600);
    QVERIFY(AngleDiff(r.hcusps[7], cusps[7] + arc) < 1.0 / 3600);
    QVERIFY(AngleDiff(At(r, 28).MCPos, ascmc[1] + arc) < 1.0 / 3600);
}

void TestChartCalc::progressedHousesBeforeBirth_data()
{
    QTest::addColumn<double>("days");
    // Whole and broken years on both sides of the birth are covered, and the birth itself. Before
    // birth the years are negative, where rounding towards zero and rounding down give different
    // results.
    QTest::newRow("half a year before") << -0.5 * ProgressionYear;
    QTest::newRow("a day before") << -1.0;
    QTest::newRow("3.25 years before") << -3.25 * ProgressionYear;
    QTest::newRow("at birth") << 0.0;
    QTest::newRow("a year after") << ProgressionYear;
}

void TestChartCalc::progressedHousesBeforeBirth()
{
    QFETCH(double, days);
    const tNatalPair pair = MakePair(QStringLiteral("01.01.2000"));
    tCalcRequest req = ModeRequest(pair, cwProgressed);
    // Event at birth + days, written in universal time.
    int y, m, d;
    double h;
    QVERIFY(SweRevJul(2451545.0 + days, GregorianCal, y, m, d, h));
    // The panel takes whole seconds, so the hour is rounded. Half a second is 5.8e-6 day, which is
    // why the target is allowed to miss by 1e-5.
    const int secs = int(std::lround(h * 3600));
    req.One.Date = StringFromDate(y, m, d);
    req.One.Time = QStringLiteral("%1:%2:%3").arg(secs / 3600).arg(secs / 60 % 60, 2, 10, QLatin1Char('0'))
                       .arg(secs % 60, 2, 10, QLatin1Char('0'));
    const tCalcResult r = CalcChart(req);
    const double target = r.Work.TargetJD;
    QVERIFY(std::fabs(target - (2451545.0 + days)) < 1e-5);
    txx asc{}, mc{};
    // The axes are calculated from the target that the chart really used, not from birth + days,
    // so the rounding to seconds does not enter the comparison.
    ProgressedAxis(asc, SpeedFlag, 0, 2451545.0, target, 52.5, 13.4, 0);
    ProgressedAxis(mc, SpeedFlag, 0, 2451545.0, target, 52.5, 13.4, 1);
    QVERIFY2(AngleDiff(r.hcusps[1], asc[0]) < 1e-9, qPrintable(QStringLiteral("%1 %2").arg(r.hcusps[1]).arg(asc[0])));
    QVERIFY(AngleDiff(At(r, 28).MCPos, mc[0]) < 1e-9);
    // Shortly before birth the progressed houses lie just before the natal ones (a day of
    // progression turns them about one degree), never half a circle away.
    if (days > -2) {
        // This holds for a year after the birth as well, as that too is one day of progression.
        // The row of 3.25 years before birth is left out.
        const tPlanetList &natal = *pair.NatalList;
        for (int n = 1; n <= 12; ++n)
            QVERIFY(AngleDiff(r.hcusps[size_t(n)], natal[size_t(18 + n)]->PlanetPos) < 2);
    }
    for (int n = 1; n <= 12; ++n)
        QVERIFY(r.hcusps[size_t(n)] >= 0 && r.hcusps[size_t(n)] < 360);
}

void TestChartCalc::compositeWithoutTimeIsNight_data()
{
    // Birthdays in mid-October: the composite Sun stands in Libra, on the half of the
    // circle that the wheel, turned to 0 Aries without a time, puts above the horizon.
    QTest::addColumn<QString>("timeOne");
    QTest::addColumn<QString>("timeTwo");
    QTest::newRow("both without time") << QString() << QString();
    QTest::newRow("chart Two without time") << QStringLiteral("06:00") << QString();
}

void TestChartCalc::compositeWithoutTimeIsNight()
{
    QFETCH(QString, timeOne);
    QFETCH(QString, timeTwo);
    // Both people have the same place, so the missing time is what separates the rows.
    const tPanelTexts a = Panel(QStringLiteral("15.10.2000"), timeOne, QStringLiteral("0"),
                                QStringLiteral("13°24 E"), QStringLiteral("52°30 N"));
    const tPanelTexts b = Panel(QStringLiteral("20.10.1995"), timeTwo, QStringLiteral("0"),
                                QStringLiteral("13°24 E"), QStringLiteral("52°30 N"));
    // The composite needs the finished list of chart Two, so that chart is calculated first. Its
    // list and its unknown time are handed over by the caller, as a request does not remember an
    // earlier result.
    tCalcResult chartTwo = CalcChart(Request(two, a, b));
    tCalcRequest req = Request(co, a, b);
    req.ListTwo = chartTwo.List.get();
    req.TwoUnknown = chartTwo.TwoUnknown;
    const tCalcResult r = CalcChart(req);
    QVERIFY(r.CompositeBuilt);
    QVERIFY(r.CompUnknown);
    // The Sun stands near 202 degrees on 15 October and near 207 on 20 October, so the midpoint is
    // near 204. This confirms that the case is the intended one before the night flag is tested.
    const double sun = (*r.CompList)[0]->PlanetPos;
    QVERIFY2(sun > 180 && sun < 210, qPrintable(QString::number(sun)));
    // Without a time there is no horizon: the dignities take the night rulers, as for
    // charts One and Two without a time.
    QVERIFY(r.CompNight);
}

void TestChartCalc::progressionOfNatalWithoutTime_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("Pr") << int(cwProgressed);
    QTest::newRow("Tr/Pr") << int(cwTransitProgressed);
    QTest::newRow("Dir") << int(cwDirected);
}

void TestChartCalc::progressionOfNatalWithoutTime()
{
    // The natal chart has no birth time: its houses and axes were never known, so a
    // progression or direction of them would be made up from noon.
    QFETCH(int, mode);
    // The pair is made with a birth time and the time is cleared afterwards, so the list is
    // complete and nothing but the panel and TwoUnknown tell that the time is missing.
    tNatalPair pair = MakePair(QStringLiteral("01.07.2030"));
    pair.Natal.Time.clear();
    tCalcRequest req = ModeRequest(pair, mode);
    req.TwoUnknown = true;
    tCalcResult r = CalcChart(req);
    // The two flags differ: the panel's own time is known, yet the chart counts as one without a
    // time, because its houses come from the natal chart.
    QVERIFY(!r.Work.Panel.Unknown); // the event's own time is known
    QVERIFY(r.Work.TimeUnknown);
    QVERIFY(r.OneUnknown);
    QVERIFY(r.ChartData.cdTimeUnknown);
    QCOMPARE(r.WheelOffset, 0.0);
    // The Sabian text leaves the axes out as for any chart without a time.
    req.BirthItem = 41;
    req.SabianList = &FSabians;
    r = CalcChart(req);
    QCOMPARE(r.TextSabians.size(), 20 * 3);

    // With the natal time the progressed houses turn the wheel.
    pair.Natal.Time = QStringLiteral("13:00");
    // A new request is needed for the changed text. It also drops TwoUnknown and the Sabian
    // selection set above.
    req = ModeRequest(pair, mode);
    r = CalcChart(req);
    QVERIFY(!r.Work.TimeUnknown && !r.OneUnknown);
    QCOMPARE(r.WheelOffset, r.hcusps[1]);
}

void TestChartCalc::progressionWithoutNatalChart()
{
    tPanelTexts event = Berlin2000();
    event.Kind = KindEvent;
    // 1 to 3 are the three modes other than radix. ListTwo is not set, so none of them has a natal
    // chart to start from, and each falls back to 0, with the notice raised and the lists started
    // as for a transit.
    for (int mode : {1, 2, 3}) {
        tCalcRequest req = Request(one, event, Berlin2000());
        req.CalcWhatOne = mode;
        req.NoLists = false;
        const tCalcResult r = CalcChart(req);
        QVERIFY(r.ShowErr13);
        QCOMPARE(r.CalcWhatOne, 0);
        QCOMPARE(r.Work.Mode, cwRadix);
        QCOMPARE(r.Work.JD, 2451545.0); // computed as a radix chart
        QCOMPARE(r.PersonOne, event.Person);
        QVERIFY(r.StartLists);
    }
    // A list that lacks the layout of a calculated chart is no natal chart either.
    tPlanetList shortList;
    // A pointer that is not null is not enough: with a single entry, reading a cusp at 18 + n
    // would go past the end of the list.
    shortList.push_back(std::make_unique<tPlanet>());
    tCalcRequest req = Request(one, event, Berlin2000());
    req.CalcWhatOne = cwDirected;
    req.ListTwo = &shortList;
    const tCalcResult r = CalcChart(req);
    QVERIFY(r.ShowErr13);
    QCOMPARE(r.CalcWhatOne, 0);
}

void TestChartCalc::progressionLabelReturnsToTransit()
{
    const tNatalPair pair = MakePair(QStringLiteral("01.07.2030"));
    // When an event is calculated as radix, a name that the program made for a mode is replaced by
    // "Tr" and the date now in the panel. The old date in the label is not kept.
    for (const QString &label : {QStringLiteral("Pr "), QStringLiteral("Tr/Pr "), QStringLiteral("Dir ")}) {
        tCalcRequest req = ModeRequest(pair, cwRadix);
        req.One.Person = label + QStringLiteral("01.01.1999");
        const tCalcResult r = CalcChart(req);
        QCOMPARE(r.PersonOne, QStringLiteral("Tr 01.07.2030"));
    }
    tCalcRequest req = ModeRequest(pair, cwRadix);
    // Begins with "Pr" but has no space after it, so it is a name given by the user and stays.
    req.One.Person = QStringLiteral("Print shop");
    QCOMPARE(CalcChart(req).PersonOne, QStringLiteral("Print shop"));
}

void TestChartCalc::natalCalendarIsItsOwn()
{
    // A Julian event date must not turn the Gregorian natal date Julian.
    tNatalPair pair = MakePair(QStringLiteral("01.01.2000"));
    pair.Natal.Date = QStringLiteral("01.01.2000");
    tCalcRequest req = ModeRequest(pair, cwProgressed);
    // Just the event has the mark. The two panels are converted one after the other, so a calendar
    // kept from one to the next would move the birth by 13 days.
    req.One.Date = QStringLiteral("01.01.2000j");
    req.One.Time = QStringLiteral("12:00");
    const tCalcResult r = CalcChart(req);
    QCOMPARE(r.Work.Panel.gregflag, 0);
    QCOMPARE(r.ChartData.cdGregFlag, 0);
    QCOMPARE(r.Work.NatalJD, 2451545.0);
    QCOMPARE(r.Work.TargetJD, MeeusJD(2000, 1, 1.5, false));

    // And the other way round.
    pair.Natal.Date = QStringLiteral("01.01.2000j");
    req = ModeRequest(pair, cwProgressed);
    req.One.Date = QStringLiteral("01.01.2030");
    const tCalcResult s = CalcChart(req);
    QCOMPARE(s.Work.NatalJD, MeeusJD(2000, 1, 1.5, false));
    QCOMPARE(s.ChartData.cdGregFlag, 1);
}

void TestChartCalc::compositeTakesChartOneUnprogressed_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("natal"); // chart Two has a body list
    QTest::newRow("Pr") << int(cwProgressed) << true;
    QTest::newRow("Tr/Pr") << int(cwTransitProgressed) << true;
    QTest::newRow("Dir") << int(cwDirected) << true;
    QTest::newRow("Pr, no chart Two yet") << int(cwProgressed) << false;
}

// A command on the composite tab while chart One is progressed or directed: the composite
// is built from chart One's radix moment, no "Err13", the list starts, and chart One keeps
// its mode and name.
void TestChartCalc::compositeTakesChartOneUnprogressed()
{
    QFETCH(int, mode);
    QFETCH(bool, natal);
    const tNatalPair pair = MakePair(QStringLiteral("01.07.2030"));
    tCalcRequest req = ModeRequest(pair, mode);
    req.Space = co;
    req.One.Person = QStringLiteral("Pr 01.07.2030");
    // Without a list of chart Two no composite can be built, but that must not stop chart One or
    // raise the notice of a missing natal chart.
    if (!natal)
        req.ListTwo = nullptr;
    const tCalcResult r = CalcChart(req);
    QVERIFY(!r.ShowErr13);
    // The result reports the mode of the panel while Work.Mode is radix: the first is what the
    // window goes on showing, the second how the bodies were calculated for the composite.
    QCOMPARE(r.CalcWhatOne, mode);
    QCOMPARE(r.PersonOne, req.One.Person);
    QCOMPARE(r.Work.Mode, cwRadix);
    QVERIFY(r.StartLists);
    const double target = DateTimeFromInbox(QStringLiteral("01.07.2030"), QStringLiteral("10:00"),
                                            QStringLiteral("0"), 0).JD;
    QCOMPARE(r.Work.JD, target);
    txx sun{};
    QVERIFY(SweCalcUt(target, 0, SpeedFlag, sun) >= 0);
    QCOMPARE(At(r, 0).PlanetPos, sun[0]);
    QVERIFY(!At(r, 0).Progressed && !At(r, 0).Directed);
    QCOMPARE(r.CompositeBuilt, natal);
    if (natal) { // the composite Sun is the midpoint of the radix Sun and chart Two's
        // The name hides the chart selector of the same name within this block.
        double two = (*pair.NatalList)[0]->PlanetPos;
        QVERIFY(AngleDiff((*r.CompList)[0]->PlanetPos, Midpoint(sun[0], two)) < 1e-9);
    }
}

void TestChartCalc::modeExclusion()
{
    const tNatalPair pair = MakePair(QStringLiteral("01.07.2030"));
    tCalcRequest req = ModeRequest(pair, cwProgressed);
    req.CalcWhatTwo = cwDirected;
    const tCalcResult r = CalcChart(req);
    // The two charts cannot both be in a mode, since each would need the other as its natal chart.
    // The chart being calculated keeps its mode and the other is set back to radix.
    QCOMPARE(r.CalcWhatOne, 1);
    QCOMPARE(r.CalcWhatTwo, 0);

    // Chart Two in a mode, chart One calculated as radix: chart Two keeps its mode.
    req.CalcWhatOne = 0;
    req.CalcWhatTwo = cwTransitProgressed;
    QCOMPARE(CalcChart(req).CalcWhatTwo, int(cwTransitProgressed));
}

// ---- Selectors, lists, midpoint --------------------------------------------------------

void TestChartCalc::selectorChecks_data()
{
    QTest::addColumn<bool>("mundane");
    QTest::addColumn<bool>("noLists");
    QTest::addColumn<int>("birth");
    QTest::addColumn<int>("transit");
    QTest::addColumn<int>("midpoint");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("newBirth");
    QTest::addColumn<int>("newTransit");
    QTest::addColumn<int>("newMidpoint");

    // Items: birth 0 Sun, 1 Moon, 7 Saturn, 17 true node, 19 progressed Sun, 20 progressed
    // Moon, 24 ascendant, 25 cusp 2, 33 midheaven; transit 0 Sun, 1 Moon, 7 Saturn, 19
    // progressed Sun, 20 progressed Moon, 34 progressed ascendant; midpoint 1 Sun, 2 Moon.
    const QStringList none;
    QTest::newRow("plain") << false << false << 0 << 1 << 2 << none << 0 << 1 << 2;
    QTest::newRow("mundane equal") << true << false << 1 << 1 << 1 << QStringList{"Err01"} << 1 << 1 << 1;
    // Without lists the comparison of equal items raises no error, and the midpoint is dropped.
    // With an error, as in the row before, the selectors stay as the user left them.
    QTest::newRow("mundane equal without lists") << true << true << 1 << 1 << 2 << none << 1 << 1 << 0;
    QTest::newRow("mundane node") << true << false << 17 << 1 << 2 << QStringList{"Err02"} << 17 << 1 << 2;
    QTest::newRow("mundane slower first") << true << false << 7 << 1 << 2 << none << 7 << 1 << 0;
    // A mundane search wants the slower body in the birth selector. Moon and Saturn are exchanged,
    // which ends in the same state as the row before it, where Saturn came first.
    QTest::newRow("mundane faster first swaps") << true << false << 1 << 7 << 2 << none << 7 << 1 << 0;
    QTest::newRow("progressed pair swaps") << false << false << 20 << 19 << 2 << none << 19 << 20 << 0;
    QTest::newRow("progressed pair kept") << false << false << 19 << 20 << 2 << none << 19 << 20 << 0;
    QTest::newRow("progressed equal") << false << false << 19 << 19 << 0 << QStringList{"Err03"} << 19 << 19 << 0;
    QTest::newRow("progressed to progressed axis") << false << false << 19 << 34 << 0 << QStringList{"Err031"} << 19
                                                   << 34 << 0;
    QTest::newRow("cusp 2 drops the midpoint") << false << false << 25 << 1 << 2 << none << 25 << 1 << 0;
    QTest::newRow("ascendant keeps it") << false << false << 24 << 1 << 2 << none << 24 << 1 << 2;
    QTest::newRow("midheaven keeps it") << false << false << 33 << 1 << 2 << none << 33 << 1 << 2;
    // The midpoint selector counts one higher than the birth selector, as its 0 means none.
    // Midpoint 1 is thus the Sun, the same body as birth 0, and a midpoint of a body with itself
    // is dropped.
    QTest::newRow("midpoint equal to birth") << false << false << 0 << 1 << 1 << none << 0 << 1 << 0;
    // Numbers outside the birth and transit selectors are passed through unchanged and raise no
    // error, while such a midpoint becomes 0.
    QTest::newRow("out of range") << false << false << 99 << -7 << 55 << none << 99 << -7 << 0;
}

void TestChartCalc::selectorChecks()
{
    QFETCH(bool, mundane);
    QFETCH(bool, noLists);
    QFETCH(int, birth);
    QFETCH(int, transit);
    QFETCH(int, midpoint);
    QFETCH(QStringList, keys);
    QFETCH(int, newBirth);
    QFETCH(int, newTransit);
    QFETCH(int, newMidpoint);

    tCalcRequest req = Request(one, Berlin2000());
    req.Mundane = mundane;
    req.NoLists = noLists;
    req.BirthItem = birth;
    req.TransitItem = transit;
    req.MidpointItem = midpoint;
    const tCalcResult r = CalcChart(req);
    QCOMPARE(r.AbortKeys, keys);
    QCOMPARE(r.BirthItem, newBirth);
    QCOMPARE(r.TransitItem, newTransit);
    QCOMPARE(r.MidpointItem, newMidpoint);
    // The flag tells the window to write the selectors back, so it must be set exactly when one of
    // the three differs from what was asked.
    QCOMPARE(r.SelectorsChanged, newBirth != birth || newTransit != transit || newMidpoint != midpoint);
    QCOMPARE(r.Work.Abort, !keys.isEmpty());
    QCOMPARE(r.StartLists, !noLists && keys.isEmpty());
    // The chart is computed in any case.
    QCOMPARE(int(r.List->size()), 31);
    if (newMidpoint == 0)
        QCOMPARE(r.MidpointUpdate, tMidpointUpdate::ClearString);
}

void TestChartCalc::endYearAndSteps_data()
{
    QTest::addColumn<bool>("event");
    QTest::addColumn<bool>("shortOutput");
    QTest::addColumn<int>("birth");
    QTest::addColumn<int>("transit");
    QTest::addColumn<int>("endYear");
    QTest::addColumn<bool>("slow");
    QTest::addColumn<double>("span");

    // Transit items: 0 Sun, 1 Moon, 4 Mars, 5 Ceres, 6 Jupiter, 7 Saturn, 11 Quaoar,
    // 15 Nessus, 19 progressed Sun, 30 progressed Quaoar, 35 progressed midheaven.
    QTest::newRow("event Moon") << true << false << 0 << 1 << 2002 << false << 27.0;
    QTest::newRow("event Sun") << true << false << 1 << 0 << 2005 << false << 365.0;
    QTest::newRow("event Mars") << true << false << 0 << 4 << 2020 << false << 340.0;
    QTest::newRow("event Ceres") << true << false << 0 << 5 << 2020 << false << 630.0;
    QTest::newRow("event Jupiter") << true << false << 0 << 6 << 2020 << true << 900.0;
    QTest::newRow("event Saturn") << true << false << 0 << 7 << 2100 << true << 900.0;
    QTest::newRow("natal Moon") << false << false << 0 << 1 << 2002 << false << 27.0;
    // Short output removes the early end for the Moon: the same search as in the row above then
    // runs to 2399.
    QTest::newRow("natal Moon short") << false << true << 0 << 1 << 2399 << false << 27.0;
    QTest::newRow("natal Saturn") << false << false << 0 << 7 << 2399 << true << 900.0;
    // Quaoar and Nessus end at 2095, for an event as for a natal chart and also when progressed,
    // whereas other slow bodies in this table go further.
    QTest::newRow("Quaoar") << true << false << 0 << 11 << 2095 << true << 1260.0;
    QTest::newRow("Nessus") << false << false << 0 << 15 << 2095 << true << 1260.0;
    QTest::newRow("progressed Sun") << false << false << 0 << 19 << 2399 << true << 365.0;
    QTest::newRow("progressed Quaoar") << false << false << 0 << 30 << 2095 << true << 1260.0;
    QTest::newRow("progressed midheaven") << false << false << 0 << 35 << 2399 << true << 360.0;
    // A span of -1 marks this row for the other branch below, as its steps do not follow from a
    // span alone.
    QTest::newRow("progressed birth body") << false << false << 20 << 0 << 2399 << false << -1.0;
}

void TestChartCalc::endYearAndSteps()
{
    QFETCH(bool, event);
    QFETCH(bool, shortOutput);
    QFETCH(int, birth);
    QFETCH(int, transit);
    QFETCH(int, endYear);
    QFETCH(bool, slow);
    QFETCH(double, span);

    tPanelTexts p = Berlin2000();
    p.Kind = event ? KindEvent : 0;
    tCalcRequest req = Request(one, p);
    req.ShortOutput = shortOutput;
    req.BirthItem = birth;
    req.TransitItem = transit;
    const tCalcResult r = CalcChart(req);
    QCOMPARE(r.Work.Event, event);
    QCOMPARE(r.Work.EndYear, endYear);
    QCOMPARE(r.Work.SlowTransit, slow);
    if (span < 0) { // a progressed birth body: the Sun's steps, both times 0.3
        // The factor 0.3 makes the steps finer: 365/360 * 0.3 is about 0.304 day instead of 1.014.
        QCOMPARE(r.Work.SampleStep, 365.0 / 360 * 0.3);
        QCOMPARE(r.Work.FineStep, 365.0 / 40000 * 0.3);
    } else {
        QCOMPARE(r.Work.SampleStep, span / 360);
        QCOMPARE(r.Work.FineStep, span / 40000);
    }
    // The transit table too has an entry in front of the first item, so item 0 is found at 1. The
    // index is taken from the result, since the checks may have exchanged the selectors.
    QCOMPARE(r.ChartData.cdTransitPlanet, TransitPlanetCodes[size_t(r.TransitItem + 1)]);
}

void TestChartCalc::midpoint()
{
    tCalcRequest req = Request(one, Berlin2000());
    // The Sun is 0 in the birth selector but would be 1 in the midpoint selector. The two numbers
    // must not be compared without this shift.
    req.BirthItem = 0;     // Sun
    req.MidpointItem = 20; // ascendant
    tCalcResult r = CalcChart(req);
    QCOMPARE(r.MidpointUpdate, tMidpointUpdate::Set);
    QCOMPARE(r.Midpoints.mpString, QStringLiteral("Sun/Ascendant"));
    // The ascendant is taken from the first cusp and the midheaven from the tenth, so the expected
    // values follow the cusps of the chart.
    QCOMPARE(r.Midpoints.mpPos, Midpoint(At(r, 0).PlanetPos, r.hcusps[1]));
    QCOMPARE(r.Midpoints.mpZod, ZodiacName(r.Midpoints.mpPos));

    req.MidpointItem = 21; // midheaven
    r = CalcChart(req);
    QCOMPARE(r.Midpoints.mpPos, Midpoint(At(r, 0).PlanetPos, r.hcusps[10]));
    QCOMPARE(r.Midpoints.mpString, GetTrans(QStringLiteral("Sun")) + u'/' + GetPlanetName(110));

    // The roles are now reversed, with an axis in the birth selector and a body in the other,
    // since the two selectors number the axes differently.
    req.BirthItem = 33;   // midheaven in the birth selector
    req.MidpointItem = 2; // Moon
    r = CalcChart(req);
    QCOMPARE(r.Midpoints.mpPos, Midpoint(r.hcusps[10], At(r, 1).PlanetPos));

    // Without the composite step the midpoint is left alone.
    req.NoComposite = true;
    // Keep and ClearString are different orders to the window: the first leaves the text that is
    // there, the second empties it. Choosing no midpoint clears the text even when the composite
    // step is left out.
    QCOMPARE(CalcChart(req).MidpointUpdate, tMidpointUpdate::Keep);
    req.MidpointItem = 0;
    QCOMPARE(CalcChart(req).MidpointUpdate, tMidpointUpdate::ClearString);

    // A body the ephemeris could not compute (its entry stands at 0) has no midpoint
    // with anything: Sun/Quaoar, Quaoar/Sun (the birth selector's Quaoar) and Sun/Nessus.
    req.NoComposite = false;
    req.BirthItem = 0;
    r = CalcChart(req);
    tPlanetList &list = *r.List;
    // The list of the finished result is altered by hand, so the failure does not depend on which
    // ephemeris files are installed.
    for (int i : {11, 15})
        list[size_t(i)]->Valid = false;
    // By the shift of one, midpoint 12 means list entry 11 and midpoint 16 entry 15. The failed
    // body stands second, first and second again.
    struct { int birth, mid; } pairs[] = {{0, 12}, {11, 1}, {0, 16}};
    for (const auto &pair : pairs) {
        tMidpoints mp;
        // A text is put in beforehand to show that a refusal leaves the midpoint as it was, not
        // partly filled.
        mp.mpString = QStringLiteral("before");
        QVERIFY(!CalcMidpoint(one, list, pair.birth, pair.mid, mp));
        QCOMPARE(mp.mpString, QStringLiteral("before"));
    }
    tMidpoints mp;
    QVERIFY(CalcMidpoint(one, list, 0, 2, mp)); // Sun/Moon, both computed
}

void TestChartCalc::placeholderPerson()
{
    tPanelTexts a = Berlin2000(), b = Berlin2000();
    // A name that ends in "|" is a placeholder and is replaced by a numbered name, whether
    // anything stands before the bar or not. Both names are checked although just chart One is
    // calculated.
    a.Person = QStringLiteral("x|");
    b.Person = QStringLiteral("|");
    tCalcResult r = CalcChart(Request(one, a, b));
    QCOMPARE(r.PersonOne, QStringLiteral("Person 1"));
    QCOMPARE(r.PersonTwo, QStringLiteral("Person 2"));
    QVERIFY(r.PersonOneChanged && r.PersonTwoChanged);

    a.Person = QStringLiteral("Anna");
    r = CalcChart(Request(two, a, b));
    QCOMPARE(r.PersonOne, QStringLiteral("Anna"));
    QVERIFY(!r.PersonOneChanged);
}

void TestChartCalc::sabians()
{
    tCalcRequest req = Request(one, Berlin2000());
    req.BirthItem = 41; // Sabian symbols
    req.SabianList = &FSabians;
    // The lists are allowed here, so StartLists being false comes from the Sabian selection
    // itself: the text takes the place of the search.
    req.NoLists = false;
    const tCalcResult r = CalcChart(req);
    QVERIFY(r.SabiansDone);
    QVERIFY(!r.StartLists);
    const QStringList &t = r.TextSabians;
    // 19 bodies, the south node and two axes make 22 entries of three lines.
    QCOMPARE(t.size(), 22 * 3);
    // Bodies in list order, the south node after the north node, the axes last.
    QCOMPARE(t[0], QStringLiteral("Sun"));
    QCOMPARE(t[1], FSabians[int(At(r, 0).PlanetPos)]);
    QCOMPARE(t[2], QString());
    QCOMPARE(t[17 * 3], GetPlanetName(161));
    QCOMPARE(t[17 * 3 + 1], FSabians[int(At(r, 17).PlanetPos)]);
    QCOMPARE(t[18 * 3], GetPlanetName(160));
    // The south node has no entry in the list. It is the north node plus 180 degrees, and the
    // remainder keeps the index below 360: 200 + 180 becomes 20.
    QCOMPARE(t[18 * 3 + 1], FSabians[(int(At(r, 17).PlanetPos) + 180) % 360]);
    // From here on the text is one entry ahead of the list, because the south node was put in:
    // body 18 is found at entry 19.
    QCOMPARE(t[19 * 3], GetPlanetName(At(r, 18).PlanetNo));
    QCOMPARE(t[20 * 3], GetPlanetName(101));
    QCOMPARE(t[20 * 3 + 1], FSabians[int(r.hcusps[1])]);
    QCOMPARE(t[21 * 3], GetPlanetName(110));
    QCOMPARE(t[21 * 3 + 1], FSabians[int(r.hcusps[10])]);

    // A body the ephemeris could not compute has no degree, so no symbol.
    tPlanetList &list = *r.List;
    list[11]->Valid = false; // Quaoar
    list[11]->PlanetPos = 0;
    const QStringList f = DoSabians(list, false, FSabians);
    QCOMPARE(f[11 * 3], GetPlanetName(60000));
    QCOMPARE(f[11 * 3 + 1], QStringLiteral("./."));
    QCOMPARE(f[10 * 3 + 1], FSabians[int(At(r, 10).PlanetPos)]);
}

void TestChartCalc::sabianLinesGuarded()
{
    // Positions at the very ends of the circle and a language file that is too short.
    tPlanetList list;
    const double positions[] = {359.9999999, 360.0, -0.0000001, 0.0};
    for (int i = 0; i < 19; ++i) {
        auto p = std::make_unique<tPlanet>();
        p->PlanetNo = BirthPlanetCodes[size_t(i + 1)];
        p->PlanetPos = positions[i % 4];
        p->Valid = true;
        list.push_back(std::move(p));
    }
    const QStringList t = DoSabians(list, true, FSabians);
    // The symbol of body i is at 3 * i + 1, so 1, 4, 7 and 10 are the first four bodies.
    QCOMPARE(t[1], FSabians[359]);
    QCOMPARE(t[4], FSabians[0]);
    QCOMPARE(t[7], FSabians[359]);
    QCOMPARE(t[10], FSabians[0]);

    // With 100 lines the symbol for degree 359 is missing and comes back as an empty text, while
    // degree 0 still has its own. No lines at all and an empty body list are tried after that.
    const QStringList shortList = FSabians.mid(0, 100);
    const QStringList s = DoSabians(list, true, shortList);
    QCOMPARE(s[1], QString()); // line 359 does not exist
    QCOMPARE(s[4], FSabians[0]);
    QVERIFY(DoSabians(list, false, {}).size() > 0);
    QCOMPARE(DoSabians(tPlanetList{}, false, FSabians).size(), 0);
}

void TestChartCalc::eclipses_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("lon");
    QTest::addColumn<QString>("lat");
    QTest::addColumn<int>("phase");

    // Total solar eclipse of 8 April 2024 (greatest 18:17 UT), total lunar eclipse of
    // 8 November 2022 (greatest 10:59 UT, seen from Honolulu).
    QTest::newRow("total solar") << "08.04.2024" << "18:17" << "13°24 E" << "52°30 N" << 24;
    QTest::newRow("annular solar") << "14.10.2023" << "18:00" << "13°24 E" << "52°30 N" << 25;
    QTest::newRow("total lunar") << "08.11.2022" << "10:59" << "157°51 W" << "21°18 N" << 27;
    // -2 marks a row without an eclipse. At these two dates Sun and Moon are in line or opposite
    // in longitude, so the angle between them alone is not enough to report an eclipse.
    QTest::newRow("new moon without eclipse") << "21.05.2023" << "15:53" << "13°24 E" << "52°30 N" << -2;
    QTest::newRow("full moon without eclipse") << "05.06.2023" << "03:42" << "13°24 E" << "52°30 N" << -2;
}

void TestChartCalc::eclipses()
{
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(QString, lon);
    QFETCH(QString, lat);
    QFETCH(int, phase);
    const tCalcResult r = CalcChart(Request(one, Panel(date, time, QStringLiteral("0"), lon, lat)));
    const tPlanet &moon = At(r, 1);
    if (phase >= 0) {
        QCOMPARE(moon.MoonPhase, phase);
    } else {
        // Without an eclipse the phase follows from the two longitudes and stays within the
        // ordinary numbers up to 23.
        QCOMPARE(moon.MoonPhase, GetPlanetPhase(At(r, 0).PlanetPos, moon.PlanetPos));
        QVERIFY(moon.MoonPhase <= 23);
    }
    // A lunar eclipse, 27 in the table, changes the phase too, but it has no place of its own on
    // the Earth, so EclipseFound is false and the texts are empty.
    const bool solar = phase >= 24 && phase <= 26;
    QCOMPARE(r.Work.EclipseFound, solar);
    if (solar) {
        double elon = 0, elat = 0;
        // The function returns the phase and writes the place to its last two arguments, which are
        // then formatted in the same way as the texts in the result.
        QCOMPARE(IsSolarEclipse(SpeedFlag, r.Work.JD, elon, elat), phase);
        QCOMPARE(r.Work.EclipseLon, elon);
        QCOMPARE(r.EclipseLonText, StringFromLatLon(true, DegSign, false, elon));
        QCOMPARE(r.EclipseLatText, StringFromLatLon(false, DegSign, false, elat));
    } else {
        QVERIFY(r.EclipseLonText.isEmpty());
    }
}

void TestChartCalc::chartData()
{
    tPanelTexts p = Berlin2000();
    p.Zone = QStringLiteral("-5:30");
    // Chart Two is requested, with the other zone in its panel, so data taken from chart One by
    // mistake would differ in the moment and in cdTZ.
    tCalcRequest req = Request(two, Berlin2000(), p);
    req.BirthItem = 20; // progressed Moon
    req.TransitItem = 0;
    const tCalcResult r = CalcChart(req);
    QCOMPARE(r.ListOwner, two);
    // 13:00 at zone -5:30 is 18:30 UT, 6.5 hours after the noon of 2451545.0.
    QCOMPARE(r.ChartData.cdJD, 2451545.0 + 6.5 / 24);
    QCOMPARE(r.ChartData.cdTZ, -5.5);
    QCOMPARE(r.ChartData.cdLat, 52.5);
    QCOMPARE(r.ChartData.cdLon, 13.4);
    QCOMPARE(r.ChartData.cdSidTime, SweSidTime(r.ChartData.cdJD));
    QCOMPARE(r.ChartData.cdEps, SweTrueObliquity(r.ChartData.cdJD));
    QCOMPARE(r.ChartData.cdTransitPlanet, 0);
    QCOMPARE(r.ChartData.cdGregFlag, 1);
    // Set by the progressed Moon in the birth selector. The chart itself is not in a progressed
    // mode.
    QVERIFY(r.ChartData.cdProgressed);
    QVERIFY(!r.ChartData.cdTimeUnknown);
    QCOMPARE(r.Work.Panel.iyear, 2000);
}

void TestChartCalc::garbageInput_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("zone");
    QTest::addColumn<QString>("lon");
    QTest::addColumn<QString>("lat");
    QTest::addColumn<QString>("refused"); // the first field that cannot be read, "" none
    // Each field is unreadable, and the date is the one reported, so the check names the first in
    // its order. The rows after it have a good date and move the first error on to the zone, the
    // longitude and the latitude.
    QTest::newRow("all garbage") << "a.b.c" << "25:61" << "+++" << "999°99 Q" << "-5°30 N" << "date";
    QTest::newRow("empty") << "" << "" << "" << "" << "" << "date";
    // The empty place texts in this row and in the last two are accepted: an empty longitude or
    // latitude is not an error, unlike an empty date.
    QTest::newRow("huge zone") << "01.01.2000" << "12:00" << "99999999999" << "" << "" << "tz";
    QTest::newRow("longitude letter of no language") << "01.01.2000" << "12:00" << "0" << "9°59 O" << "" << "lon";
    QTest::newRow("latitude without letter") << "01.01.2000" << "12:00" << "0" << "" << "53°33" << "lat";
    // The very ends of both ranges, 180 degrees and the pole, are still allowed values.
    QTest::newRow("pole") << "01.01.2000" << "12:00" << "0" << "180°00 W" << "90°00 S" << "";
    // The zones push the moment over the edge of the year: 23:59:59 at -12 is already 1 January
    // 10000 in universal time, and midnight at +14 in the next row falls in the last day of year
    // 0.
    QTest::newRow("year 9999") << "31.12.9999" << "23:59:59" << "-12" << "" << "" << "";
    QTest::newRow("year 1") << "01.01.0001" << "00:00" << "+14" << "" << "" << "";
}

// Texts that cannot be read stop the calculation (never a chart computed with 0 or today
// in their place); whatever can be read gives a whole list of valid positions.
void TestChartCalc::garbageInput()
{
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(QString, zone);
    QFETCH(QString, lon);
    QFETCH(QString, lat);
    QFETCH(QString, refused);
    const tPanelTexts p = Panel(date, time, zone, lon, lat);
    // The three numbers stand for chart One, chart Two and the composite. The same panel is used
    // for both charts, so whichever is calculated meets the bad text.
    for (int space = 0; space < 3; ++space) {
        tCalcRequest req = Request(tOneTwoCo(space), p, p);
        // The selectors are out of range on purpose, below and above, together with the texts.
        // Each of them is used to look something up in a table, so none may be used as an index
        // unchecked.
        req.HouseSys = 99;
        req.BirthItem = -3;
        req.TransitItem = 500;
        req.MidpointItem = -20;
        req.SabianList = &FSabians;
        const tCalcResult r = CalcChart(req);
        QCOMPARE(r.Refused, !refused.isEmpty());
        if (r.Refused) {
            QCOMPARE(r.RefusedField, refused);
            QVERIFY(!r.List);
            // A refused calculation has no list, so the checks below would follow a null pointer.
            continue;
        }
        QCOMPARE(int(r.List->size()), 31);
        for (const auto &e : *r.List)
            QVERIFY(e->PlanetPos >= 0 && e->PlanetPos < 360);
    }
}

QTEST_GUILESS_MAIN(TestChartCalc)
#include "tst_chartcalc.moc"
