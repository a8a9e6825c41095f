// The composite chart and the Davison data: midpoints on the shorter arc, cusps that
// keep their order, the place and moment halfway, the lock, and the composite step of
// the chart calculation.

#include "AngleMath.h"
#include "BodyCodes.h"
#include "ChartCalc.h"
#include "Clock.h"
#include "Composite.h"
#include "DateTexts.h"
#include "DegreeTexts.h"
#include "Ephemeris.h"
#include "FormatSettings.h"
#include "LangData.h"
#include "helpers_core.h"

#include <QtTest>

#include <swephexp.h>

#include <cmath>

using CoreTest::AngleDiff;

namespace {

// A list with the layout of a calculated chart: bodies 0-18, cusps 101-112 at 19-30.
// Positions start at base and step by 30 for the cusps, by 17 for the bodies.
std::unique_ptr<tPlanetList> MakeList(double base)
{
    // The positions in this list matter to the tests: the ascendant is at 19, cusp n at 18 + n,
    // and cusp 10, which also carries MCPos, at 28. MCPos is set one degree past cusp 10 (base +
    // 271 against base + 270), so a mix-up of the two shows.
    auto list = std::make_unique<tPlanetList>();
    for (int i = 0; i < 19; ++i) {
        auto p = std::make_unique<tPlanet>();
        // Entry 0 of the code table is skipped, so body i takes code i + 1.
        p->PlanetNo = BirthPlanetCodes[size_t(i + 1)];
        p->OrderNo = i;
        p->PlanetPos = ReduceLon(base + 17 * i);
        // Latitude, declination, speeds and the Moon's phase get values a composite must not take
        // over. entryFields expects 0 for the first two and -1 for the others.
        p->PlanetLat = 1.5;
        p->PlanetDecl = -3;
        p->Speed = 0.5;
        p->RelSpeed = 1;
        p->Valid = true;
        p->MoonPhase = i == 1 ? 7 : -1;
        list->push_back(std::move(p));
    }
    for (int n = 1; n <= 12; ++n) {
        auto p = std::make_unique<tPlanet>();
        p->PlanetNo = 100 + n;
        p->OrderNo = 100 + n;
        p->PlanetPos = ReduceLon(base + 30 * (n - 1));
        p->Speed = p->RelSpeed = -1;
        p->Valid = true;
        list->push_back(std::move(p));
    }
    (*list)[28]->MCPos = ReduceLon(base + 271);
    return list;
}

// With the default zone "0" the time in the panel is already universal time, so a test can write
// the expected Julian day directly: 12:00 on 1 January 2000 is 2451545.0.
tPanelTexts Panel(const QString &date, const QString &time, const QString &lon, const QString &lat,
                  const QString &person, const QString &zone = QStringLiteral("0"))
{
    tPanelTexts p;
    p.Person = person;
    p.Date = date;
    p.Time = time;
    p.Zone = zone;
    p.Lon = lon;
    p.Lat = lat;
    return p;
}

// 13:00 in zone +1 is 12:00 universal time, so Anna's moment is exactly Julian day 2451545.0. The
// tests of the composite step rely on that number.
tPanelTexts Anna()
{
    return Panel(QStringLiteral("01.01.2000"), QStringLiteral("13:00"), QStringLiteral("13°24 E"),
                 QStringLiteral("52°30 N"), QStringLiteral("Anna"), QStringLiteral("+1"));
}

// West of Greenwich with a negative zone: 04:20 at -4 is 08:20 universal time. Together with Anna
// this gives two places and two calendar years that differ clearly.
tPanelTexts Ben()
{
    return Panel(QStringLiteral("15.08.1987"), QStringLiteral("04:20"), QStringLiteral("74°00 W"),
                 QStringLiteral("40°43 N"), QStringLiteral("Ben"), QStringLiteral("-4"));
}

} // namespace

// The first tests feed hand-made lists to BuildComposite and compare with plain numbers; once
// these hold the shorter-arc rule, the later ones use Midpoint as their reference. The tests of
// the composite step run CalcChart on real charts, one chart per call, and hand the list of the
// other chart over in the request. Language, format settings and clock are global to the program,
// so they are set once before the first test.
class TestComposite : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void midpointsOnShorterArc_data();
    void midpointsOnShorterArc();
    void entryFields();
    void cuspContinuity_data();
    void cuspContinuity();
    void midheavenBesideCusp10_data();
    void midheavenBesideCusp10();
    void missingLists();
    void cuspsAndNight();

    void davisonLongitude_data();
    void davisonLongitude();
    void davisonData();
    void davisonBeforeReform();
    void davisonCalendarPerPanel();
    void davisonMomentToTheSecond();
    void davisonTextsReadBack_data();
    void davisonTextsReadBack();
    void davisonUnknownTime();

    void compositeAfterChartTwo();
    void compositeSpaceRecomputesChartOne();
    void compositeOfProgressedChartOne();
    void withoutChartTwo();
    void locked();
    void noComposite();
    void compositeMidpointAndSabians();

private:
    // SetAppLanguage is given the address of this member, so the global pointer has to be taken
    // back before the test object goes away.
    tLangData FLang;
    // One text for each whole degree of the circle, numbered 0 to 359, so a text found in a result
    // tells which degree was looked up.
    QStringList FSabians;
};

void TestComposite::initTestCase()
{
    QVERIFY(SetEphemerisPath(QString()));
    QString error;
    QVERIFY2(FLang.LoadLangFile(QStringLiteral(KESTROM_SOURCE_DIR "/data/res.lng"), &error), qPrintable(error));
    SetAppLanguage(&FLang);
    // The expected dates, such as 02.01.2000, are written in the default format, so the settings
    // are put to their defaults here.
    SetCurrentFS(tFormatSettings{});
    // A fixed clock keeps anything taken from the current time the same in each run.
    SetClock(std::make_shared<tFixedClock>(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9))));
    for (int i = 0; i < 360; ++i)
        FSabians << QStringLiteral("Symbol %1").arg(i);
}

void TestComposite::cleanupTestCase()
{
    SetClock(nullptr);
    SetAppLanguage(nullptr);
}

// ---- The composite list --------------------------------------------------------------

void TestComposite::midpointsOnShorterArc_data()
{
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("m");
    // The two are 30 degrees apart across 0 Aries, which gives 5; the plain mean would be 185, the
    // point opposite. The next row swaps them, as the order must not matter.
    QTest::newRow("350 and 20") << 350.0 << 20.0 << 5.0;
    QTest::newRow("20 and 350") << 20.0 << 350.0 << 5.0;
    QTest::newRow("10 and 100") << 10.0 << 100.0 << 55.0;
    QTest::newRow("170 and 190") << 170.0 << 190.0 << 180.0;
    // The plain mean is 180 and the point opposite it is 0. It must be written as 0 and not as
    // 360, which AngleDiff cannot tell apart, so the test checks the range as well.
    QTest::newRow("355 and 5") << 355.0 << 5.0 << 0.0;
}

void TestComposite::midpointsOnShorterArc()
{
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(double, m);
    // Two equal lists have their midpoints at the positions themselves, so the one entry changed
    // in both is the only one that moves.
    auto one = MakeList(0), two = MakeList(0);
    (*one)[0]->PlanetPos = a;
    (*two)[0]->PlanetPos = b;
    thouses cusps{};
    const auto comp = BuildComposite(one.get(), two.get(), cusps);
    QVERIFY(comp);
    QVERIFY(AngleDiff((*comp)[0]->PlanetPos, m) < 1e-12);
    QVERIFY((*comp)[0]->PlanetPos >= 0 && (*comp)[0]->PlanetPos < 360);
    QCOMPARE((*comp)[0]->H12, mod30((*comp)[0]->PlanetPos));
}

void TestComposite::entryFields()
{
    // The first cusps at 10 and 40 give the composite ascendant 25, checked at the end. Since both
    // lists step by the same 30 degrees, the composite cusps do so too and none has to be turned.
    auto one = MakeList(10), two = MakeList(40);
    (*two)[5]->Valid = false;
    (*one)[0]->Progressed = (*one)[1]->Directed = (*one)[2]->Retrograde = (*one)[3]->OutOfBounds = true;
    thouses cusps{};
    const auto comp = BuildComposite(one.get(), two.get(), cusps);
    QCOMPARE(int(comp->size()), 31);
    for (int i = 0; i < 31; ++i) {
        const tPlanet &c = *(*comp)[size_t(i)];
        QCOMPARE(c.PlanetNo, (*one)[size_t(i)]->PlanetNo);
        QCOMPARE(c.OrderNo, i);
        // An entry is valid only when it is valid in both lists; here entry 5 is invalid in the
        // second list alone.
        QCOMPARE(c.Valid, i != 5);
        QCOMPARE(c.PlanetLat, 0.0);
        QCOMPARE(c.PlanetDecl, 0.0);
        QCOMPARE(c.Speed, -1.0);
        QCOMPARE(c.RelSpeed, -1.0);
        QCOMPARE(c.MoonPhase, -1);
        QVERIFY(!c.Progressed && !c.Directed && !c.Retrograde && !c.OutOfBounds);
        // The midheaven travels with the entry of cusp 10. Its midpoint is taken from the two
        // MCPos values and not from the cusp positions, which may differ from it.
        QCOMPARE(c.MCPos, i == 28 ? Midpoint((*one)[28]->MCPos, (*two)[28]->MCPos) : 0.0);
        QCOMPARE(c.H12, mod30(c.PlanetPos));
    }
    // The array filled by the call must agree with the list. It counts cusps from 1, the list has
    // them from position 19, hence 18 + n.
    for (int n = 1; n <= 12; ++n)
        QCOMPARE(cusps[size_t(n)], (*comp)[size_t(18 + n)]->PlanetPos);
    QCOMPARE(cusps[1], 25.0);
}

void TestComposite::cuspContinuity_data()
{
    // Two angles have two midpoints, half a circle apart, and a cusp takes the one within 90
    // degrees of the composite cusp before it. In the last row cusp 2 is at 10: the midpoint 150
    // is 140 away, its opposite 330 only 40.
    QTest::addColumn<double>("prevOne");
    QTest::addColumn<double>("prevTwo");
    QTest::addColumn<double>("oneCusp");
    QTest::addColumn<double>("twoCusp");
    QTest::addColumn<double>("expected");

    // Composite cusp 2 from (prevOne, prevTwo), cusp 3 from (oneCusp, twoCusp).
    // Cusp 2 at 100; the plain midpoint of cusp 3 lies 200 past it: moved back by 180.
    QTest::newRow("200 past") << 80.0 << 120.0 << 280.0 << 320.0 << 120.0;
    // Cusp 2 at 100, cusp 3 at 130: kept.
    QTest::newRow("30 past") << 80.0 << 120.0 << 110.0 << 150.0 << 130.0;
    // Cusp 2 at 350, plain midpoint 200: moved forward by 180 and wrapped to 20, not 380.
    QTest::newRow("wraps above 360") << 340.0 << 0.0 << 150.0 << 250.0 << 20.0;
    // Cusp 2 at 10, plain midpoint 150: moved back to 330, not -30.
    QTest::newRow("wraps below 0") << 0.0 << 20.0 << 100.0 << 200.0 << 330.0;
}

void TestComposite::cuspContinuity()
{
    QFETCH(double, prevOne);
    QFETCH(double, prevTwo);
    QFETCH(double, oneCusp);
    QFETCH(double, twoCusp);
    QFETCH(double, expected);
    auto one = MakeList(0), two = MakeList(0);
    // The ascendant a little before cusp 2, so that cusp 2 stays where it is.
    (*one)[19]->PlanetPos = (*two)[19]->PlanetPos = ReduceLon(Midpoint(prevOne, prevTwo) - 30);
    (*one)[20]->PlanetPos = prevOne;
    (*two)[20]->PlanetPos = prevTwo;
    (*one)[21]->PlanetPos = oneCusp;
    (*two)[21]->PlanetPos = twoCusp;
    thouses cusps{};
    const auto comp = BuildComposite(one.get(), two.get(), cusps);
    QVERIFY(AngleDiff((*comp)[21]->PlanetPos, expected) < 1e-12);
    // Turning by 180 can leave the circle at either end, and AngleDiff would not notice, so the
    // range is checked on its own. The cusp array and H12 must follow the turned position, not the
    // plain midpoint.
    QVERIFY((*comp)[21]->PlanetPos >= 0 && (*comp)[21]->PlanetPos < 360);
    QCOMPARE(cusps[3], (*comp)[21]->PlanetPos);
    const double h12 = (*comp)[21]->H12;
    QVERIFY(h12 >= 0 && h12 < 30);
}

// Houses of real places from the library: where the composite cusp 10 is moved to stay
// beside cusp 9, the midheaven drawn at MCPos must stay with it, not mark the imum coeli.
void TestComposite::midheavenBesideCusp10_data()
{
    QTest::addColumn<char>("hsys");
    QTest::addColumn<double>("armcOne");
    QTest::addColumn<double>("latOne");
    QTest::addColumn<double>("armcTwo");
    QTest::addColumn<double>("latTwo");

    // Sidereal angles nearly opposite each other, here 171 degrees apart, can put the midpoints of
    // neighbouring cusps on different sides of the circle, so that one has to be turned. In the
    // third row they are 44 degrees apart and nothing moves.
    QTest::newRow("Placidus, cusp 10 moved") << 'P' << 336.0 << -1.0 << 165.0 << 50.0;
    QTest::newRow("Placidus, southern places") << 'P' << 5.0 << -32.0 << 169.0 << -21.0;
    QTest::newRow("Placidus, nothing moved") << 'P' << 336.0 << 52.0 << 20.0 << 40.0;
    QTest::newRow("equal houses, cusp 10 moved") << 'E' << 336.0 << 54.0 << 191.0 << 23.0;
    QTest::newRow("equal houses, south") << 'E' << 180.0 << -46.0 << 21.0 << -11.0;
}

void TestComposite::midheavenBesideCusp10()
{
    QFETCH(char, hsys);
    QFETCH(double, armcOne);
    QFETCH(double, latOne);
    QFETCH(double, armcTwo);
    QFETCH(double, latTwo);
    auto withHouses = [hsys](double armc, double lat) {
        // The library writes cusps 1 to 12 to the indexes 1 to 12, which takes 13 values, and
        // needs room for 10 further points; index 1 of these is the midheaven.
        double cusps[13] = {}, ascmc[10] = {};
        swe_houses_armc(armc, lat, 23.44, hsys, cusps, ascmc);
        auto list = MakeList(0);
        // Just the cusps and the midheaven are replaced. The bodies keep their made-up positions,
        // which have no part in this test.
        for (int n = 1; n <= 12; ++n)
            (*list)[size_t(18 + n)]->PlanetPos = cusps[n];
        (*list)[28]->MCPos = ascmc[1];
        return list;
    };
    const auto one = withHouses(armcOne, latOne), two = withHouses(armcTwo, latTwo);
    thouses cusps{};
    const auto comp = BuildComposite(one.get(), two.get(), cusps);
    const double mc = (*comp)[28]->MCPos;
    QVERIFY(mc >= 0 && mc < 360);
    // One of the two midpoints of the midheavens ...
    const double near = Midpoint((*one)[28]->MCPos, (*two)[28]->MCPos);
    QVERIFY2(AngleDiff(mc, near) < 1e-9 || AngleDiff(mc, ReduceLon(near + 180)) < 1e-9, qPrintable(QString::number(mc)));
    // ... the one on the side of the composite cusp 10 (the same point with Placidus).
    QVERIFY2(AngleDiff(mc, cusps[10]) < 90, qPrintable(QStringLiteral("MC %1, cusp 10 %2").arg(mc).arg(cusps[10])));
    // Equal houses are counted in steps of 30 degrees from the ascendant, so their cusp 10 may lie
    // well away from the midheaven, and for them the bound of 90 degrees is all that can be asked.
    if (hsys == 'P')
        QVERIFY(AngleDiff(mc, cusps[10]) < 1e-9);
}

void TestComposite::missingLists()
{
    auto one = MakeList(0);
    tPlanetList empty;
    thouses cusps{};
    // A mark to show that a call which builds nothing leaves the caller's cusps as they were.
    cusps[1] = 77;
    QVERIFY(!BuildComposite(one.get(), nullptr, cusps));
    QVERIFY(!BuildComposite(nullptr, one.get(), cusps));
    QVERIFY(!BuildComposite(one.get(), &empty, cusps));
    QCOMPARE(cusps[1], 77.0);

    // Lists of different length and holes: only what both have.
    auto shorter = MakeList(0);
    // Positions 0 to 19 remain, the bodies and the ascendant. With the hole at 3 there are 19
    // pairs left, and the ascendant moves from position 19 to 18 in the result.
    shorter->resize(20);
    (*shorter)[3].reset();
    const auto comp = BuildComposite(one.get(), shorter.get(), cusps);
    QCOMPARE(int(comp->size()), 19);
    QCOMPARE(CompositeCusps(*comp)[1], 0.0);
}

void TestComposite::cuspsAndNight()
{
    auto one = MakeList(0), two = MakeList(0);
    thouses cusps{};
    const auto comp = BuildComposite(one.get(), two.get(), cusps);
    // The cusps read back from the finished list must equal those the build wrote, because a
    // locked composite has nothing but its list to take them from.
    QCOMPARE(CompositeCusps(*comp), cusps);
    // Sun at 0; the Sun is below the horizon when it lies less than 180 degrees past the
    // ascendant.
    QVERIFY(CompositeNight(*comp, 350));
    QVERIFY(!CompositeNight(*comp, 10));
    // The bound itself counts as day: with the ascendant at 180 the Sun is exactly 180 past it. At
    // 181 it is 179 past and below the horizon.
    QVERIFY(!CompositeNight(*comp, 180));
    QVERIFY(CompositeNight(*comp, 181));
    // Without a Sun in the list the answer is night.
    QVERIFY(CompositeNight(tPlanetList{}, 0));
}

// ---- Davison -------------------------------------------------------------------------

void TestComposite::davisonLongitude_data()
{
    QTest::addColumn<double>("lon1");
    QTest::addColumn<double>("lon2");
    QTest::addColumn<double>("m");
    // The mean of 170 and -170 is 0, on the wrong side of the earth; the shorter way crosses the
    // date line at 180. Both orders must give +180, not -180.
    QTest::newRow("170 E, 170 W") << 170.0 << -170.0 << 180.0;
    QTest::newRow("170 W, 170 E") << -170.0 << 170.0 << 180.0;
    // 220 degrees apart by plain subtraction, so the mean 10 is turned by half a circle to -170.
    QTest::newRow("120 E, 100 W") << 120.0 << -100.0 << -170.0;
    QTest::newRow("100 W, 150 E") << -100.0 << 150.0 << 205.0 - 360.0;
    QTest::newRow("10 E, 20 E") << 10.0 << 20.0 << 15.0;
    // 87 degrees apart, so the plain mean of -74 and 13 stays.
    QTest::newRow("74 W, 13 E") << -74.0 << 13.0 << -30.5;
}

void TestComposite::davisonLongitude()
{
    QFETCH(double, lon1);
    QFETCH(double, lon2);
    QFETCH(double, m);
    QCOMPARE(DavisonLongitude(lon1, lon2), m);
}

void TestComposite::davisonData()
{
    tPanelTexts a = Panel(QStringLiteral("01.01.2000"), QStringLiteral("10:00"), QStringLiteral("170°00 E"),
                          QStringLiteral("50°00 N"), QStringLiteral("Anna"));
    tPanelTexts b = Panel(QStringLiteral("03.01.2000"), QStringLiteral("14:00"), QStringLiteral("170°00 W"),
                          QStringLiteral("10°00 S"), QStringLiteral("Ben"));
    a.RelocOn = b.RelocOn = true; // relocations do not count
    a.RelocLon = b.RelocLon = QStringLiteral("0°00 E");
    // The moments are 52 hours apart, so the middle is 26 hours after the first: 2 January, 12:00.
    // The latitudes 50 and -10 average to 20 north.
    const tDavison d = DavisonData(a, b, false);
    QCOMPARE(d.Person1, QStringLiteral("Anna"));
    QCOMPARE(d.Person2, QStringLiteral("Ben"));
    QCOMPARE(d.Date, QStringLiteral("02.01.2000"));
    QCOMPARE(d.Time, QStringLiteral("12:00"));
    QCOMPARE(d.TZ, QStringLiteral("0"));
    QCOMPARE(d.LonValue, 180.0);
    QCOMPARE(d.Lon, StringFromLatLon(true, DegSign, false, 180));
    QCOMPARE(d.LatValue, 20.0);
    QCOMPARE(d.Lat, QStringLiteral("20°00 N"));
    QCOMPARE(d.JD, 2451546.0);

    // Local mean time is converted with each panel's own longitude.
    a.Zone = b.Zone = QStringLiteral("L");
    const tDavison l = DavisonData(a, b, false);
    QVERIFY(std::fabs(l.JD - (2451546.0 - (170.0 - 170.0) / 720)) < 1e-9);
    b.Lon = QStringLiteral("10°00 W");
    const tDavison l2 = DavisonData(a, b, false);
    // A degree of longitude is 1/360 of a day and the mean halves the sum of both panels, hence
    // 720. Here (170 - 10) / 720 of a day is 5 hours 20 minutes, so the middle falls at 06:40
    // instead of 12:00.
    QVERIFY(std::fabs(l2.JD - (2451546.0 - (170.0 - 10.0) / 720)) < 1e-9);
}

void TestComposite::davisonBeforeReform()
{
    // The middle of two Julian dates of 1500 and 1502, written as a Gregorian date: it
    // must carry "g", or the date check and the calculation read it as Julian.
    const tPanelTexts a = Panel(QStringLiteral("01.01.1500j"), QStringLiteral("12:00"), QStringLiteral("0°00 E"),
                                QStringLiteral("0°00 N"), QStringLiteral("A"));
    const tPanelTexts b = Panel(QStringLiteral("01.01.1502j"), QStringLiteral("12:00"), QStringLiteral("0°00 E"),
                                QStringLiteral("0°00 N"), QStringLiteral("B"));
    // 1500 is a leap year in the Julian calendar, so the dates are 366 + 365 = 731 days apart. In
    // January 1501 the Gregorian date runs 10 days ahead, which turns 1 January into the 11th.
    const tDavison d = DavisonData(a, b, false);
    QVERIFY2(d.Date.endsWith(u'g'), qPrintable(d.Date));
    // 365.5 days after 1 January 1500 12:00 (Julian) is 1 January 1501 0:00 (Julian).
    QCOMPARE(d.Date, QStringLiteral("11.01.1501g"));
    QCOMPARE(d.Time, QStringLiteral("00:00"));
    const tInboxMoment back = DateTimeFromInbox(d.Date, d.Time, d.TZ, 0);
    // The mark has to survive the way back: read as a Julian date, the same text would give a
    // moment 10 days off.
    QCOMPARE(back.gregflag, 1);
    QVERIFY(std::fabs(back.JD - d.JD) < 1.0 / 1440);

    // After the reform no mark.
    const tPanelTexts c = Panel(QStringLiteral("01.01.1600"), QStringLiteral("12:00"), QStringLiteral("0°00 E"),
                                QStringLiteral("0°00 N"), QStringLiteral("C"));
    // A panel paired with itself has its own moment as the middle, so just the writing of the date
    // is tested.
    const tDavison e = DavisonData(c, c, false);
    QCOMPARE(e.Date, QStringLiteral("01.01.1600"));

    // Before the common era.
    tPanelTexts bc = a;
    bc.Date = StringFromDate(-100, 6, 1);
    const tDavison f = DavisonData(bc, bc, false);
    QVERIFY(f.Date.endsWith(u'g'));
    QVERIFY(std::fabs(DateTimeFromInbox(f.Date, f.Time, f.TZ, 0).JD - f.JD) < 1.0 / 1440);
}

void TestComposite::davisonCalendarPerPanel()
{
    // Panel One Julian, panel Two Gregorian: each converted with its own calendar.
    const tPanelTexts a = Panel(QStringLiteral("01.01.2000j"), QStringLiteral("12:00"), QStringLiteral("0°00 E"),
                                QStringLiteral("0°00 N"), QStringLiteral("A"));
    const tPanelTexts b = Panel(QStringLiteral("01.01.2000"), QStringLiteral("12:00"), QStringLiteral("0°00 E"),
                                QStringLiteral("0°00 N"), QStringLiteral("B"));
    const double jdA = 2451545.0 + 13; // 1 January 2000 Julian is 14 January Gregorian
    // The right mean is 2451551.5. One calendar used for both panels would give 2451545 or
    // 2451558, and the swapped call shows that neither panel decides for the other.
    QCOMPARE(DavisonData(a, b, false).JD, (jdA + 2451545.0) / 2);
    QCOMPARE(DavisonData(b, a, false).JD, (jdA + 2451545.0) / 2);
    QCOMPARE(DavisonData(b, b, false).JD, 2451545.0);
}

void TestComposite::davisonMomentToTheSecond()
{
    // Means of exact minutes: neither a minute early nor the half minute cut off.
    for (int m1 = 0; m1 < 24 * 60; m1 += 37) {
        // An odd sum of minutes has its mean on a half minute. Near 2.4 million a Julian day
        // resolves about 40 microseconds, so the mean of whole minutes may come out a trace too
        // low and must be rounded to the second, not cut off.
        for (int m2 : {0, 1, 59, 61, 719, 1439}) {
            const auto text = [](int m) {
                return QStringLiteral("%1:%2").arg(m / 60, 2, 10, QLatin1Char('0')).arg(m % 60, 2, 10, QLatin1Char('0'));
            };
            const tPanelTexts a = Panel(QStringLiteral("10.05.1990"), text(m1), QStringLiteral("0°00 E"),
                                        QStringLiteral("0°00 N"), QStringLiteral("A"));
            const tPanelTexts b = Panel(QStringLiteral("10.05.1990"), text(m2), QStringLiteral("0°00 E"),
                                        QStringLiteral("0°00 N"), QStringLiteral("B"));
            const tDavison d = DavisonData(a, b, false);
            // Half the sum of the minutes times 60 seconds: 00:37 and 00:00 give 37 * 30 = 1110
            // seconds, which is 00:18:30.
            const int meanSeconds = (m1 + m2) * 30;
            QCOMPARE(d.Time, StringFromTime(meanSeconds / 3600, meanSeconds / 60 % 60, meanSeconds % 60));
            QCOMPARE(d.Date, QStringLiteral("10.05.1990"));
        }
    }
}

void TestComposite::davisonTextsReadBack_data()
{
    QTest::addColumn<QString>("date1");
    QTest::addColumn<QString>("time1");
    QTest::addColumn<QString>("lon1");
    QTest::addColumn<QString>("lat1");
    QTest::addColumn<QString>("date2");
    QTest::addColumn<QString>("time2");
    QTest::addColumn<QString>("lon2");
    QTest::addColumn<QString>("lat2");
    // The seconds add up to an odd number, so the middle lies on a half second, and the longitudes
    // average to 7°52'30, which whole minutes of arc could not hold.
    QTest::newRow("odd seconds, half minutes of arc")
        << "10.05.1990" << "10:00:17" << "13°24 E" << "52°31 N"
        << "03.11.1961" << "23:59:58" << "2°21 E" << "48°51 S";
    // Two seconds apart, with the middle exactly at midnight. The longitudes meet beyond the date
    // line at 177°17'06.5 E, half an arc-second off any text in whole seconds.
    QTest::newRow("across the date line, west and south")
        << "01.01.2000" << "00:00:01" << "170°07'13 E" << "33°52 S"
        << "31.12.1999" << "23:59:59" << "175°33 W" << "36°51'07 S";
    // The middle is half a second past midnight, where rounding must not leave the date a day off.
    // The place is 0°00'30 west and south, where the degrees are zero and the letter alone carries
    // the sign.
    QTest::newRow("across midnight of the last day of a year")
        << "31.12.2023" << "23:59:59" << "0°00 E" << "0°00 N"
        << "01.01.2024" << "00:00:02" << "0°01 W" << "0°01 S";
}

void TestComposite::davisonTextsReadBack()
{
    // What the Davison command writes into a chart panel must give back the midpoint it
    // stands for: the moment to half a second, the place to half an arc-second.
    QFETCH(QString, date1);
    QFETCH(QString, time1);
    QFETCH(QString, lon1);
    QFETCH(QString, lat1);
    QFETCH(QString, date2);
    QFETCH(QString, time2);
    QFETCH(QString, lon2);
    QFETCH(QString, lat2);
    const tDavison d = DavisonData(Panel(date1, time1, lon1, lat1, QStringLiteral("A")),
                                   Panel(date2, time2, lon2, lat2, QStringLiteral("B")), false);
    // The longitude passed here may be 0 because the Davison zone is "0"; it would count with
    // local mean time.
    const tInboxMoment back = DateTimeFromInbox(d.Date, d.Time, d.TZ, 0);
    // Half a second is the most that rounding to whole seconds can lose; the small addition covers
    // the limited resolution of a Julian day.
    QVERIFY2(std::fabs(back.JD - d.JD) * 86400 <= 0.5 + 1e-4, qPrintable(d.Date + u' ' + d.Time));
    double lon = 0, lat = 0;
    GetLatLon(d.Lon, d.Lat, lon, lat);
    QVERIFY2(std::fabs(lon - d.LonValue) * 3600 <= 0.5 + 1e-6, qPrintable(d.Lon));
    QVERIFY2(std::fabs(lat - d.LatValue) * 3600 <= 0.5 + 1e-6, qPrintable(d.Lat));
}

void TestComposite::davisonUnknownTime()
{
    // An unknown time leaves the time text empty, but the day halfway is still given.
    const tDavison d = DavisonData(Anna(), Ben(), true);
    QVERIFY(d.Time.isEmpty());
    QVERIFY(!d.Date.isEmpty());
}

// ---- The composite step of the calculation ---------------------------------------------

namespace {

// No earlier list is set here, so a request used as it stands calculates one chart and has no
// partner for a composite. The tests add a list as a plain pointer; the result that owns it must
// stay alive until CalcChart returns.
tCalcRequest Request(tOneTwoCo space)
{
    tCalcRequest r;
    r.Space = space;
    r.One = Anna();
    r.Two = Ben();
    r.NoLists = true;
    return r;
}

} // namespace

void TestComposite::compositeAfterChartTwo()
{
    tCalcResult first = CalcChart(Request(one));
    QVERIFY(!first.CompositeRan); // chart Two has no list yet
    tCalcRequest req = Request(two);
    req.ListOne = first.List.get();
    const tCalcResult r = CalcChart(req);
    QVERIFY(r.CompositeRan);
    QVERIFY(r.CompositeBuilt);
    QCOMPARE(int(r.CompList->size()), 31);
    // Positions 0 to 19 are the bodies and the ascendant. The ascendant has no cusp before it to
    // stay beside, so it keeps the plain midpoint as the bodies do.
    for (int i = 0; i < 31; ++i)
        QVERIFY(AngleDiff((*r.CompList)[size_t(i)]->PlanetPos,
                          Midpoint((*first.List)[size_t(i)]->PlanetPos, (*r.List)[size_t(i)]->PlanetPos)) < 1e-9
                || i > 19); // cusps may be turned by half a circle
    QCOMPARE(r.CompCusps, CompositeCusps(*r.CompList));
    QCOMPARE(r.CompWheelOffset, r.CompCusps[1]);
    QCOMPARE(r.CompNight, CompositeNight(*r.CompList, r.CompCusps[1]));
    QVERIFY(r.DavisonBuilt);
    QCOMPARE(r.Davison.Person1, QStringLiteral("Anna"));
    QCOMPARE(r.Davison.Person2, QStringLiteral("Ben"));
    // Ben's longitude is passed as -74, negative for west. Anna's moment is written as a number,
    // so the expected mean does not rest on reading her texts.
    const double jd1 = 2451545.0, jd2 = DateTimeFromInbox(Ben().Date, Ben().Time, Ben().Zone, -74).JD;
    QCOMPARE(r.Davison.JD, (jd1 + jd2) / 2);
    QVERIFY(!r.CompUnknown);
    // Cusps keep their order around the circle.
    for (int n = 2; n <= 12; ++n) {
        // ReduceLon turns a small step backwards into one just below 360, so values above 270
        // count as close as well. A cusp on the wrong side would show a step between 90 and 270.
        const double step = ReduceLon(r.CompCusps[size_t(n)] - r.CompCusps[size_t(n - 1)]);
        QVERIFY2(step < 90 || step > 270, qPrintable(QString::number(n)));
    }
}

void TestComposite::compositeSpaceRecomputesChartOne()
{
    tCalcResult chartTwo = CalcChart(Request(two));
    tCalcRequest req = Request(co);
    req.ListTwo = chartTwo.List.get();
    const tCalcResult r = CalcChart(req);
    QCOMPARE(r.Space, co);
    // The composite space has no list of its own kind in List: what comes back there is chart One,
    // calculated anew, while the composite is in CompList.
    QCOMPARE(r.ListOwner, one);
    QCOMPARE(r.List->size(), size_t(31));
    QCOMPARE(r.ChartData.cdJD, 2451545.0); // chart One's moment
    QVERIFY(!r.Work.Event);
    QVERIFY(r.CompositeBuilt);
    QCOMPARE((*r.CompList)[0]->PlanetPos, Midpoint((*r.List)[0]->PlanetPos, (*chartTwo.List)[0]->PlanetPos));
}

void TestComposite::compositeOfProgressedChartOne()
{
    // Chart One progressed from chart Two: the composite space takes chart One as its panel
    // reads (a composite joins two radix charts), keeps chart One's mode and name, and
    // starts its list.
    tCalcResult chartTwo = CalcChart(Request(two));
    tCalcRequest req = Request(one);
    req.One.Kind = KindEvent;
    req.CalcWhatOne = cwProgressed;
    req.ListTwo = chartTwo.List.get();
    const tCalcResult shown = CalcChart(req);
    req.Space = co;
    // The name that came out of the first calculation goes into the second, so a further change to
    // it would show in PersonOne or PersonOneChanged.
    req.One.Person = shown.PersonOne;
    const tCalcResult r = CalcChart(req);
    QCOMPARE(r.CalcWhatOne, int(cwProgressed));
    QCOMPARE(r.PersonOne, shown.PersonOne);
    QVERIFY(!r.PersonOneChanged);
    QVERIFY(!r.ShowErr13);
    // The reference is the same panel calculated as a plain radix in chart One's own space. Equal
    // positions in all 31 entries prove that the progression was left out, although CalcWhatOne
    // still reports it.
    tCalcRequest radix = req;
    radix.Space = one;
    radix.CalcWhatOne = cwRadix;
    radix.One.Person = QStringLiteral("Event");
    const tCalcResult plain = CalcChart(radix);
    for (int i = 0; i < 31; ++i) {
        QCOMPARE((*r.List)[size_t(i)]->PlanetPos, (*plain.List)[size_t(i)]->PlanetPos);
        QCOMPARE((*r.List)[size_t(i)]->Progressed, false);
    }
}

void TestComposite::withoutChartTwo()
{
    tCalcRequest req = Request(co);
    req.MidpointItem = 2;
    const tCalcResult r = CalcChart(req);
    QVERIFY(!r.CompositeRan);
    QVERIFY(!r.CompositeBuilt);
    QVERIFY(!r.CompList);
    QVERIFY(!r.DavisonBuilt);
    // With no composite list there is nothing to take a midpoint from, so the one shown for the
    // composite is left alone.
    QCOMPARE(r.CompMidpointUpdate, tMidpointUpdate::Keep);
}

void TestComposite::locked()
{
    tCalcResult chartTwo = CalcChart(Request(two));
    tCalcRequest req = Request(one);
    req.ListTwo = chartTwo.List.get();
    tCalcResult first = CalcChart(req);
    QVERIFY(first.CompositeBuilt);

    // Chart One moves while the composite is locked: nothing of the composite changes.
    req.One.Date = QStringLiteral("01.07.2010");
    // With the time gone chart One becomes a chart of unknown time, which would normally pass on
    // to the composite; the lock has to hold that back too.
    req.One.Time.clear();
    req.CompositeLocked = true;
    req.CompUnknown = false;
    // The caller keeps the locked list and lends it to the calculation. CompList therefore stays
    // empty, while cusps and wheel offset are still filled, read from this list.
    req.ListComp = first.CompList.get();
    req.MidpointItem = 2;
    const tCalcResult r = CalcChart(req);
    QVERIFY(r.OneUnknown);
    QVERIFY(!r.CompUnknown); // kept while locked
    QVERIFY(r.CompositeRan);
    QVERIFY(!r.CompositeBuilt);
    QVERIFY(!r.CompList);
    QVERIFY(!r.DavisonBuilt);
    QCOMPARE(r.CompMidpointUpdate, tMidpointUpdate::Keep);
    QCOMPARE(r.CompCusps, first.CompCusps);
    QCOMPARE(r.CompWheelOffset, first.CompCusps[1]);

    // Unlocked again: rebuilt from the new chart One, with the unknown time.
    req.CompositeLocked = false;
    const tCalcResult u = CalcChart(req);
    QVERIFY(u.CompositeBuilt);
    QVERIFY(u.CompUnknown);
    // Without a birth time there is no ascendant to turn the wheel by, so it starts at 0.
    QCOMPARE(u.CompWheelOffset, 0.0);
    QVERIFY(u.Davison.Time.isEmpty());
    // From January to July chart One's Sun moves about half a circle, which takes the composite
    // Sun about 90 degrees on; a list left over from before would show no difference.
    QVERIFY(AngleDiff((*u.CompList)[0]->PlanetPos, (*first.CompList)[0]->PlanetPos) > 1);
}

void TestComposite::noComposite()
{
    tCalcResult chartTwo = CalcChart(Request(two));
    tCalcRequest req = Request(one);
    req.ListTwo = chartTwo.List.get();
    // The list of chart Two is at hand, so this switch alone keeps the composite and the Davison
    // data from being made.
    req.NoComposite = true;
    req.MidpointItem = 2;
    const tCalcResult r = CalcChart(req);
    QVERIFY(!r.CompositeRan);
    QVERIFY(!r.CompList);
    QVERIFY(!r.DavisonBuilt);
    QCOMPARE(r.MidpointUpdate, tMidpointUpdate::Keep);
}

void TestComposite::compositeMidpointAndSabians()
{
    tCalcResult chartTwo = CalcChart(Request(two));
    tCalcRequest req = Request(co);
    req.ListTwo = chartTwo.List.get();
    req.BirthItem = 0;     // Sun
    req.MidpointItem = 21; // midheaven: position 28 of the composite list
    tCalcResult r = CalcChart(req);
    QCOMPARE(r.MidpointUpdate, tMidpointUpdate::Keep); // the chart's own is not touched
    QCOMPARE(r.CompMidpointUpdate, tMidpointUpdate::Set);
    QCOMPARE(r.CompMidpoints.mpPos, Midpoint((*r.CompList)[0]->PlanetPos, (*r.CompList)[28]->PlanetPos));
    // 110 is the number of cusp 10 (100 + 10), and its name stands for the midheaven in the text.
    QCOMPARE(r.CompMidpoints.mpString, GetPlanetName(0) + u'/' + GetPlanetName(110));

    req.MidpointItem = 0;
    QCOMPARE(CalcChart(req).CompMidpointUpdate, tMidpointUpdate::ClearString);

    // Sabian symbols in the composite space: the composite's bodies, its midheaven from
    // position 28.
    req.BirthItem = 41;
    req.SabianList = &FSabians;
    r = CalcChart(req);
    QVERIFY(r.SabiansDone);
    // The texts come in rows of three strings, so row i starts at i * 3, with the name first and
    // the symbol second. 22 rows make 66 strings, and the midheaven is the last row.
    QCOMPARE(r.TextSabians.size(), 22 * 3);
    // The fraction is cut off, not rounded: 8.9 degrees looks up entry 8. As positions stay below
    // 360, the index never passes 359.
    QCOMPARE(r.TextSabians[1], FSabians[int((*r.CompList)[0]->PlanetPos)]);
    QCOMPARE(r.TextSabians[21 * 3], GetPlanetName(110));
    QCOMPARE(r.TextSabians[21 * 3 + 1], FSabians[int((*r.CompList)[28]->PlanetPos)]);

    // With an unknown birth time in either chart, no axes.
    req.Two.Time.clear();
    // This request calculates chart One and merely borrows the list of chart Two, so the unknown
    // time of chart Two has to be stated here.
    req.TwoUnknown = true;
    r = CalcChart(req);
    QVERIFY(r.CompUnknown);
    // Two of the 22 rows fall away, the ascendant and the midheaven, which leaves 60 strings.
    QCOMPARE(r.TextSabians.size(), 20 * 3);
}

// Starts the tests with a core application and no window system, so they also run where there is
// no display.
QTEST_GUILESS_MAIN(TestComposite)
#include "tst_composite.moc"
