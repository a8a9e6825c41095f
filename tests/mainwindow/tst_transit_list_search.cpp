// The list search's controller without the window: where a list starts for a natal
// chart, an event and a Moon list around the other chart; the row a list opens at; the
// request and the rows' details context built from the list start; the refusals.

#include "TransitListSearch.h"

#include "BodyCodes.h"
#include "Ephemeris.h"

#include <QtTest>

#include <cmath>

namespace {

// A chart of 15 June 1990, 12:00 UT, zone +2, ending its searches in 2010.
tCalcWork NatalWork(int moving, bool event)
{
    tCalcWork w;
    w.Event = event;
    w.TransitCode = moving;
    w.BirthCode = cSun;
    w.JD = SweJulDay(1990, 6, 15, 12, GregorianCal);
    w.Panel.iyear = 1990;
    w.Panel.dTZ = 2;
    w.Panel.gregflag = GregorianCal;
    w.EndYear = 2010;
    return w;
}

// The other chart's panel: 1 March 1985, 05:00 UT, zone -5, birth time unknown.
tInboxMoment OtherMoment()
{
    tInboxMoment m;
    m.JD = SweJulDay(1985, 3, 1, 5, GregorianCal);
    m.iyear = 1985;
    m.dTZ = -5;
    m.gregflag = GregorianCal;
    m.Unknown = true;
    return m;
}

tPlanetList ListWithCusps()
{
    tPlanetList list;
    for (int code = 0; code <= 18; ++code) {
        auto p = std::make_unique<tPlanet>();
        p->OrderNo = p->PlanetNo = code;
        p->PlanetPos = 10.0 * code;
        list.push_back(std::move(p));
    }
    for (int house = 1; house <= 12; ++house) {
        auto p = std::make_unique<tPlanet>();
        p->OrderNo = p->PlanetNo = CuspCode(house);
        p->PlanetPos = 30.0 * (house - 1) + 5;
        list.push_back(std::move(p));
    }
    return list;
}

} // namespace

class tst_transit_list_search : public QObject
{
    Q_OBJECT
private slots:
    void listStart_data();
    void listStart();
    void openingRow_data();
    void openingRow();
    void requestCarriesTheListStart();
    void refusals_data();
    void refusals();
};

void tst_transit_list_search::listStart_data()
{
    QTest::addColumn<int>("moving");
    QTest::addColumn<bool>("event");
    QTest::addColumn<int>("space");
    QTest::addColumn<bool>("aroundOther");
    QTest::addColumn<double>("startDays");  // from the chart's moment, or the other chart's
    QTest::addColumn<int>("firstYear");
    QTest::addColumn<int>("endYear");
    QTest::addColumn<QString>("anchor");
    QTest::addColumn<double>("zone");
    QTest::addColumn<int>("zoneSpace");
    // Today is 2026 in every row.
    QTest::newRow("Sun, natal chart One: from birth, opens at this year")
        << int(cSun) << false << int(one) << false << 0.0 << 1990 << 2010 << "2026" << 2.0 << int(one);
    QTest::newRow("Sun, natal chart Two: its own zone")
        << int(cSun) << false << int(two) << false << 0.0 << 1990 << 2010 << "2026" << 2.0 << int(two);
    QTest::newRow("Sun, event: four years before, opens at its year")
        << int(cSun) << true << int(one) << false << -1460.0 << 1986 << 2010 << "1990" << 2.0 << int(one);
    QTest::newRow("Moon, event: from the event")
        << int(cMoon) << true << int(one) << false << 0.0 << 1990 << 2010 << "1990" << 2.0 << int(one);
    QTest::newRow("Moon, natal chart One: a year around chart Two")
        << int(cMoon) << false << int(one) << true << -365.0 << 1984 << 1987 << "1985" << -5.0 << int(two);
    QTest::newRow("Moon, natal chart Two: a year around chart One")
        << int(cMoon) << false << int(two) << true << -365.0 << 1984 << 1987 << "1985" << -5.0 << int(one);
    QTest::newRow("Moon, composite: a year around chart One")
        << int(cMoon) << false << int(co) << true << -365.0 << 1984 << 1987 << "1985" << -5.0 << int(one);
}

void tst_transit_list_search::listStart()
{
    QFETCH(int, moving);
    QFETCH(bool, event);
    QFETCH(int, space);
    QFETCH(bool, aroundOther);
    QFETCH(double, startDays);
    QFETCH(int, firstYear);
    QFETCH(int, endYear);
    QFETCH(QString, anchor);
    QFETCH(double, zone);
    QFETCH(int, zoneSpace);

    const tCalcWork work = NatalWork(moving, event);
    const tInboxMoment other = OtherMoment();
    QCOMPARE(tTransitListSearch::RunsAroundOtherChart(work), aroundOther);

    tTransitListSearch search;
    const tListStart from = search.Begin(tOneTwoCo(space), work, other, 2026);
    const double base = aroundOther ? other.JD : work.JD;
    QVERIFY2(std::fabs(from.Start - (base + startDays)) < 1e-9, qPrintable(QString::number(from.Start - base)));
    QCOMPARE(from.FirstYear, firstYear);
    QCOMPARE(from.EndYear, endYear);
    QCOMPARE(from.AnchorYear, anchor);
    QCOMPARE(from.Zone, zone);
    QCOMPARE(int(from.ZoneSpace), zoneSpace);
    // Progressed axes of a list around the other chart are based on the chart's own moment.
    QCOMPARE(from.NatalDay, aroundOther ? work.JD : from.Start);
    // Only a list around the other chart hands that chart's unknown birth time back.
    QCOMPARE(from.OtherUnknown.has_value(), aroundOther);
    if (aroundOther)
        QVERIFY(*from.OtherUnknown);
    // The controller keeps the start for rendering.
    QCOMPARE(search.AnchorYear(), anchor);
    QCOMPARE(tTransitListSearch::ProgressYears(from), endYear - firstYear);
}

void tst_transit_list_search::openingRow_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("begun");
    QTest::addColumn<int>("row");
    QStringList lines{QStringLiteral("AB")};
    for (int y = 2020; y <= 2030; ++y)
        lines << QStringLiteral("C  12.03.%1 Sun cnj Sun").arg(y);
    QTest::newRow("five rows above the anchor year's first line") << lines << true << 2;   // 2026 at row 7
    QTest::newRow("near the top: the first row") << lines.mid(4) << true << 0;           // 2026 at row 3
    QTest::newRow("anchor year not in the list") << lines.mid(0, 4) << true << 0;
    QTest::newRow("no search begun") << lines << false << 0;
}

void tst_transit_list_search::openingRow()
{
    QFETCH(QStringList, lines);
    QFETCH(bool, begun);
    QFETCH(int, row);
    tTransitListSearch search;
    if (begun)
        search.Begin(one, NatalWork(cSun, false), tInboxMoment{}, 2026);
    QCOMPARE(search.OpeningRow(lines), row);
}

void tst_transit_list_search::requestCarriesTheListStart()
{
    const tCalcWork work = NatalWork(cMoon, false);
    tTransitListSearch search;
    const tListStart from = search.Begin(one, work, OtherMoment(), 2026);
    const tPlanetList natal = ListWithCusps();
    const tPlanetList composite = ListWithCusps();
    const tListChoices choices{.Mundane = true, .ShortOutput = true, .BirthIndex = -1, .MidpointIndex = 4};

    const tTransitRequest r = tTransitListSearch::RequestOf(one, work, from, natal, &composite, choices);
    QCOMPARE(r.FIsWhat, one);
    QCOMPARE(r.FiYear, 1984);
    QCOMPARE(r.FEndYear, 1987);
    QCOMPARE(r.FTransitDay, from.Start);
    QCOMPARE(r.FNatalDay, work.JD);
    QCOMPARE(r.FdTZ, -5.0);
    QCOMPARE(r.FiTransit, int(cMoon));
    QVERIFY(r.FIsMundane);
    QVERIFY(r.FShortOutput);
    QCOMPARE(r.FcBirthIndex, 0); // no row chosen counts as the first
    QCOMPARE(r.FcMidpointIndex, 4);
    QCOMPARE(int(r.FPlanetList.size()), 21); // the bodies, then the ascendant and MC (cusps 1 and 10)
    for (int house = 1; house <= 12; ++house)
        QCOMPARE(r.Fhcusps[size_t(house)], 30.0 * (house - 1) + 5);
    QVERIFY(r.FPlanetListComp.empty()); // the composite's list only goes to its own space
    QCOMPARE(int(tTransitListSearch::RequestOf(co, work, from, natal, &composite, choices).FPlanetListComp.size()),
             int(composite.size()));

    const tListContext c = tTransitListSearch::ContextOf(work, from, 13.4);
    QVERIFY(c.Valid);
    QCOMPARE(c.Moving, int(cMoon));
    QCOMPARE(c.dTZ, -5.0);
    QCOMPARE(c.Lon, 13.4);
    QCOMPARE(c.gregflag, GregorianCal);
}

void tst_transit_list_search::refusals_data()
{
    QTest::addColumn<int>("space");
    QTest::addColumn<int>("moving");
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("key");
    QTest::newRow("transits in the composite") << int(co) << int(cSun) << int(cMoon) << QString();
    QTest::newRow("solar arcs in the composite") << int(co) << cFirstArc << int(cMoon) << "NoComposites";
    QTest::newRow("all bodies in the composite") << int(co) << int(cSun) << TargetAllPlanets << "NoComposites";
    QTest::newRow("solar arcs over all bodies") << int(one) << cFirstArc << TargetAllPlanets << "NoArcs";
    QTest::newRow("solar arcs over all houses") << int(two) << cFirstArc << TargetAllHouses << "NoArcs";
    QTest::newRow("solar arc over one body") << int(one) << cFirstArc << int(cMoon) << QString();
}

void tst_transit_list_search::refusals()
{
    QFETCH(int, space);
    QFETCH(int, moving);
    QFETCH(int, target);
    QFETCH(QString, key);
    QCOMPARE(tTransitListSearch::RefusalKey(tOneTwoCo(space), moving, target), key);
}

QTEST_GUILESS_MAIN(tst_transit_list_search)
#include "tst_transit_list_search.moc"
