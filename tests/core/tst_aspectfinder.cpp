#include "AspectFinder.h"

#include <QtTest>

#include <limits>

namespace {
struct Body
{
    int code;
    double lon;
    bool valid = true;
};

tPlanetList MakeList(std::initializer_list<Body> bodies)
{
    tPlanetList list;
    for (const Body &b : bodies) {
        auto p = std::make_unique<tPlanet>();
        p->PlanetNo = b.code;
        if (b.code == 110)
            p->MCPos = b.lon; // the midheaven's aspects use MCPos
        else
            p->PlanetPos = b.lon;
        p->Valid = b.valid;
        list.push_back(std::move(p));
    }
    return list;
}

int FamilyIndex(const char *name)
{
    for (int i = 0; i < int(AspectFamilies.size()); ++i)
        if (qstrcmp(AspectFamilies[size_t(i)].Name, name) == 0)
            return i;
    return -1;
}

// "family:outer-inner" for every hit, in order.
QStringList Describe(const std::vector<tAspectHit> &hits)
{
    QStringList out;
    for (const tAspectHit &h : hits)
        out << QStringLiteral("%1:%2-%3")
                   .arg(QLatin1String(AspectFamilies[size_t(h.Family)].Name))
                   .arg(h.OuterCode)
                   .arg(h.InnerCode);
    return out;
}

tAspectChoice AllClassic()
{
    tAspectChoice c;
    c.cgAspects = {true, true, true, true};
    return c;
}

std::vector<tAspectHit> Find(const tPlanetList &own, const tAspectChoice &choice,
                             bool timeUnknown = false)
{
    return FindAspects(own, own, false, timeUnknown, timeUnknown, choice);
}

// The selection a row of the table names: 0 nothing, 200 the set, else a label number
// (ring * 100 + position).
tBodySelection Selection(int n)
{
    if (n == 0)
        return tBodySelection();
    if (n == 200)
        return tBodySelection::Set();
    return tBodySelection::Label(tLabelTag::FromNumber(n));
}

} // namespace

class TestAspectFinder : public QObject
{
    Q_OBJECT
private slots:
    void familyTable();
    void squareFoundByOneFamily();
    void squareFoundByTwoFamilies();
    void exactnessClasses_data();
    void exactnessClasses();
    void orbBoundaries_data();
    void orbBoundaries();
    void conjunctionsAreNeverLines_data();
    void conjunctionsAreNeverLines();
    void familiesNeedTheirBoxes();
    void singleSelection();
    void multipleSelection();
    void planetIsSelected_data();
    void planetIsSelected();
    void minorsAndNodes();
    void axesAndTimeUnknown();
    void secondListAxesFollowTheirChart();
    void secondListPairsEveryBody();
    void invalidAndBrokenBodiesTakeNoPart();
};

void TestAspectFinder::familyTable()
{
    // The drawing order and the exclusions are what makes each separation fall to exactly
    // the family of its colour: check the separations every family finds, all around.
    struct Expect { const char *name; std::vector<double> separations; };
    const Expect expects[] = {
        {"quintile", {72, 144}},
        {"septile", {360.0 / 7, 720.0 / 7, 1080.0 / 7}},
        {"novile", {40, 80, 120, 160}},
        {"quincunx 150", {150}},
        {"quincunx 210", {150}},
        {"sextile", {60}},
        {"trine 240", {120}},
        {"trine 120", {120}},
        {"semi-square", {45, 135}},
        {"square 270", {90}},
        {"opposition", {180}},
        {"square 90", {90}},
    };
    for (const Expect &e : expects) {
        const tAspectFamily &family = AspectFamilies[size_t(FamilyIndex(e.name))];
        for (double sep = 0.5; sep < 360; sep += 0.5) {
            const double arc = sep > 180 ? 360 - sep : sep;
            bool expected = false;
            for (double s : e.separations)
                expected = expected || std::abs(arc - s) <= 0.75;
            // Both directions of the pair, starting anywhere: a1 + sep and a1 - sep.
            int found = 0;
            for (double a1 : {0.25, 3.0, 100.0, 200.0, 300.0}) {
                for (int dir : {1, -1}) {
                    const double a2 = ReduceLon(a1 + dir * sep);
                    found += AspectInOrb(family, a1, a2, 0.75) || AspectInOrb(family, a2, a1, 0.75);
                }
            }
            // A family reduced by a period that does not divide 360 finds its separation
            // only in one direction (its partner family the other); so "some" suffices.
            if (expected)
                QVERIFY2(found > 0, qPrintable(QStringLiteral("%1 misses %2").arg(e.name).arg(sep)));
            else if (found > 0 && !(qstrcmp(e.name, "quincunx 150") == 0 && std::abs(arc - 60) <= 0.75)) {
                // The 150 family also meets the sextile (300 = 2 x 150), in the sextile's own
                // colour and orb: the same line, drawn twice. Nothing else is allowed.
                QFAIL(qPrintable(QStringLiteral("%1 finds %2").arg(e.name).arg(sep)));
            }
        }
    }
}

void TestAspectFinder::squareFoundByOneFamily()
{
    const auto list = MakeList({{0, 10}, {1, 100}});
    tAspectChoice c;
    c.cgAspects[0] = true;
    c.Orbs.se4 = 10;
    QCOMPARE(Describe(Find(list, c)), QStringList{"square 90:0-1"});
}

void TestAspectFinder::squareFoundByTwoFamilies()
{
    const auto list = MakeList({{0, 10}, {1, 280}});
    tAspectChoice c;
    c.cgAspects[0] = true;
    QCOMPARE(Describe(Find(list, c)), (QStringList{"square 270:0-1", "square 90:0-1"}));
}

void TestAspectFinder::exactnessClasses_data()
{
    QTest::addColumn<double>("offset");
    QTest::addColumn<int>("orb");
    QTest::addColumn<int>("exactness"); // -1 not found
    QTest::newRow("0.5 orb 10") << 0.5 << 10 << int(aeWithin1);
    QTest::newRow("1.0 orb 10") << 1.0 << 10 << int(aeWithin1);
    QTest::newRow("3 orb 10") << 3.0 << 10 << int(aeWithin4);
    QTest::newRow("4 orb 10") << 4.0 << 10 << int(aeWithin4);
    QTest::newRow("5 orb 10") << 5.0 << 10 << int(aeWithin7);
    QTest::newRow("8 orb 10") << 8.0 << 10 << int(aeWider);
    QTest::newRow("-8 orb 10") << -8.0 << 10 << int(aeWider);
    QTest::newRow("3 orb 4") << 3.0 << 4 << int(aeWithin4);
    QTest::newRow("5 orb 4") << 5.0 << 4 << -1;
    QTest::newRow("8 orb 4") << 8.0 << 4 << -1;
}

void TestAspectFinder::exactnessClasses()
{
    QFETCH(double, offset);
    QFETCH(int, orb);
    QFETCH(int, exactness);
    const auto list = MakeList({{0, 100}, {1, 160 + offset}});
    tAspectChoice c;
    c.cgAspects[3] = true;
    c.Orbs.seQ = orb;
    const auto hits = Find(list, c);
    if (exactness < 0) {
        QVERIFY(hits.empty());
        return;
    }
    QCOMPARE(Describe(hits), QStringList{"sextile:0-1"});
    QCOMPARE(int(hits[0].Exactness), exactness);
    QCOMPARE(hits[0].OuterLon, 100.0);
    QCOMPARE(hits[0].InnerLon, 160 + offset);
}

void TestAspectFinder::orbBoundaries_data()
{
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<QStringList>("expected");
    const QStringList none;
    const QStringList trine{"trine 120:0-1"};
    const QStringList trine240{"trine 240:0-1"};
    // se3 = 5 below.
    QTest::newRow("exactly at the orb") << 10.0 << 135.0 << trine;
    QTest::newRow("just outside") << 10.0 << 135.001 << none;
    QTest::newRow("exactly at the orb, below") << 10.0 << 125.0 << trine;
    QTest::newRow("just outside, below") << 10.0 << 124.999 << none;
    QTest::newRow("across 0: 358 and 118") << 358.0 << 118.0 << trine240;
    QTest::newRow("across 0: 358 and 123 at the orb") << 358.0 << 123.0 << trine240;
    QTest::newRow("across 0: 358 and 123.01 outside") << 358.0 << 123.01 << none;
    QTest::newRow("across 0: 2 and 238") << 2.0 << 238.0 << trine240;
    QTest::newRow("across 0: 2 and 237 at the orb") << 2.0 << 237.0 << trine240;
    QTest::newRow("across 0: 2 and 236.99 outside") << 2.0 << 236.99 << none;
    QTest::newRow("ends of the circle: 0 and 240") << 0.0 << 240.0 << trine240;
    QTest::newRow("359.9 and 119.9") << 359.9 << 119.9 << trine240;
}

void TestAspectFinder::orbBoundaries()
{
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(QStringList, expected);
    const auto list = MakeList({{0, a}, {1, b}});
    tAspectChoice c;
    c.cgAspects[2] = true;
    c.Orbs.se3 = 5;
    QCOMPARE(Describe(Find(list, c)), expected);
}

void TestAspectFinder::conjunctionsAreNeverLines_data()
{
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::newRow("same degree") << 100.0 << 100.5;
    QTest::newRow("across 0 Aries") << 359.5 << 0.5;
    QTest::newRow("across 0 Aries, other order") << 0.3 << 359.8;
    QTest::newRow("at 0") << 0.0 << 0.0;
}

void TestAspectFinder::conjunctionsAreNeverLines()
{
    QFETCH(double, a);
    QFETCH(double, b);
    const auto list = MakeList({{0, a}, {1, b}});
    tAspectChoice c = AllClassic();
    c.cgHarmonics = {true, true, true};
    QCOMPARE(Describe(Find(list, c)), QStringList());
}

void TestAspectFinder::familiesNeedTheirBoxes()
{
    // Sun 0.5, Moon 144.5 (bi-quintile), Mercury 72.5 (quintile to the Sun and to the Moon),
    // Venus 180.5 (opposition to the Sun).
    const auto list = MakeList({{0, 0.5}, {1, 144.5}, {2, 72.5}, {3, 180.5}});
    tAspectChoice c;
    QVERIFY(Find(list, c).empty());
    c.cgHarmonics[0] = true;
    QCOMPARE(Describe(Find(list, c)), (QStringList{"quintile:0-1", "quintile:0-2", "quintile:1-2"}));
    c.cgHarmonics = {false, false, false};
    c.cgAspects[0] = true;
    QCOMPARE(Describe(Find(list, c)), QStringList{"opposition:0-3"});
}

void TestAspectFinder::singleSelection()
{
    // Sun 10, Moon 100 (square), Mercury 70 (sextile to the Sun, 30 to the Moon),
    // Venus 190 (opposition to the Sun, square to the Moon, trine to Mercury), Mars 82
    // (quintile to the Sun).
    const auto list = MakeList({{0, 10}, {1, 100}, {2, 70}, {3, 190}, {4, 82}});
    tAspectChoice c;
    c.SelPlanet = tBodySelection::Label({0, 3}); // the third entry of the chart bodies: Mercury
    QCOMPARE(Describe(Find(list, c)), (QStringList{"sextile:0-2", "trine 120:2-3"}));
    c.SelPlanet = tBodySelection::Label({0, 2}); // the Moon
    QCOMPARE(Describe(Find(list, c)), (QStringList{"square 90:0-1", "square 90:1-3"}));
    // Harmonic families still need their boxes.
    c.SelPlanet = tBodySelection::Label({0, 1});
    QCOMPARE(Describe(Find(list, c)),
             (QStringList{"sextile:0-2", "opposition:0-3", "square 90:0-1"}));
    c.cgHarmonics[0] = true;
    QCOMPARE(Describe(Find(list, c)), (QStringList{"quintile:0-4", "sextile:0-2",
                                                   "opposition:0-3", "square 90:0-1"}));
}

void TestAspectFinder::multipleSelection()
{
    const auto list = MakeList({{0, 10}, {1, 100}, {2, 70}, {3, 190}});
    tAspectChoice c = AllClassic();
    c.SelPlanet = tBodySelection::Set();
    c.SelPlanetSet.set(1);
    c.SelPlanetSet.set(2);
    QCOMPARE(Describe(Find(list, c)), QStringList{"square 90:0-1"});
    c.SelPlanetSet.reset();
    QVERIFY(Find(list, c).empty());
}

void TestAspectFinder::planetIsSelected_data()
{
    QTest::addColumn<int>("c1");
    QTest::addColumn<int>("c2");
    QTest::addColumn<int>("sel");
    QTest::addColumn<QList<int>>("set");
    QTest::addColumn<bool>("second");
    QTest::addColumn<bool>("expected");
    const QList<int> none;
    QTest::newRow("nothing selected") << 5 << 6 << 0 << none << false << true;
    QTest::newRow("own Sun, as outer") << 0 << 6 << 1 << none << false << true;
    QTest::newRow("own Sun, as inner") << 6 << 0 << 1 << none << false << true;
    QTest::newRow("own Sun, not in pair") << 5 << 6 << 1 << none << false << false;
    QTest::newRow("own Sun, second list: inner only") << 0 << 6 << 1 << none << true << false;
    QTest::newRow("own Sun, second list: inner") << 6 << 0 << 1 << none << true << true;
    QTest::newRow("second-list Sun: outer") << 0 << 6 << 101 << none << true << true;
    QTest::newRow("second-list Sun: not inner") << 6 << 0 << 101 << none << true << false;
    QTest::newRow("position 22: the midheaven") << 110 << 0 << 22 << none << false << true;
    QTest::newRow("position 20: Lilith") << 0 << BodyTablesSnapshot().LilithCode << 20 << none << false << true;
    QTest::newRow("position 23: nothing") << 0 << 1 << 23 << none << false << false;
    QTest::newRow("position 0 of the second list") << 0 << 1 << 100 << none << true << false;
    QTest::newRow("set: both own") << 0 << 1 << 200 << QList<int>{1, 2} << false << true;
    QTest::newRow("set: one own") << 0 << 2 << 200 << QList<int>{1, 2} << false << false;
    QTest::newRow("set: second list outer") << 0 << 1 << 200 << QList<int>{101, 2} << true << true;
    QTest::newRow("set: second list, own member only") << 0 << 1 << 200 << QList<int>{1, 2} << true << false;
    QTest::newRow("set: body without label") << 13 << 1 << 200 << QList<int>{0, 2} << false << false;
}

void TestAspectFinder::planetIsSelected()
{
    QFETCH(int, c1);
    QFETCH(int, c2);
    QFETCH(int, sel);
    QFETCH(QList<int>, set);
    QFETCH(bool, second);
    QFETCH(bool, expected);
    tAspectSelectionSet s;
    for (int m : set)
        s.set(size_t(m));
    QCOMPARE(PlanetIsSelected(c1, c2, Selection(sel), s, second), expected);
}

void TestAspectFinder::minorsAndNodes()
{
    // True node 100 and Chiron 190 in square and opposition to the Sun; Ceres 70 and
    // Pholus 40 in sextile and square to the Sun at 10 and 130.
    const auto list = MakeList({{0, 10}, {11, 100}, {15, 190}, {17, 70}, {16, 40}});
    tAspectChoice c = AllClassic();
    QVERIFY(Find(list, c).empty());
    c.cbShowAspectsToMinors = true;
    QCOMPARE(Describe(Find(list, c)),
             (QStringList{"opposition:0-15", "square 90:0-11", "square 90:11-15"}));
    // Minor bodies need their own check item as well.
    c.cgShowMinors[miCeres] = true;
    QCOMPARE(Describe(Find(list, c)), (QStringList{"sextile:0-17", "opposition:0-15",
                                                   "square 90:0-11", "square 90:11-15",
                                                   "trine 120:15-17"}));
    // A selection switches the minors on (the selected body's aspects only).
    c.cbShowAspectsToMinors = false;
    c.SelPlanet = tBodySelection::Label({0, 18}); // the true node
    QCOMPARE(Describe(Find(list, c)), (QStringList{"square 90:0-11", "square 90:11-15"}));
}

void TestAspectFinder::axesAndTimeUnknown()
{
    const auto list = MakeList({{0, 10}, {101, 100}, {110, 190}, {104, 190}});
    tAspectChoice c = AllClassic();
    QCOMPARE(Describe(Find(list, c, false)),
             (QStringList{"opposition:0-110", "square 90:0-101", "square 90:101-110"}));
    QVERIFY(Find(list, c, true).empty());
}

void TestAspectFinder::secondListAxesFollowTheirChart()
{
    // Own chart: Sun 10, ascendant 100. Partner: Moon 190, midheaven 280.
    const auto own = MakeList({{0, 10}, {101, 100}});
    const auto partner = MakeList({{1, 190}, {110, 280}});
    tAspectChoice c;
    c.cgAspects[0] = true;
    // Both known: Moon-Sun opposition, Moon-AC square, MC-Sun square (270 and 90
    // families), MC-AC opposition.
    QCOMPARE(Describe(FindAspects(partner, own, true, false, false, c)),
             (QStringList{"opposition:1-0", "square 90:1-101", "square 270:110-0",
                          "opposition:110-101", "square 90:110-0"}));
    // Partner without birth time: its midheaven takes no part, the own ascendant does.
    QCOMPARE(Describe(FindAspects(partner, own, true, true, false, c)),
             (QStringList{"opposition:1-0", "square 90:1-101"}));
    // Own chart without birth time: its ascendant takes no part, the partner's MC does.
    QCOMPARE(Describe(FindAspects(partner, own, true, false, true, c)),
             (QStringList{"opposition:1-0", "square 270:110-0", "square 90:110-0"}));
}

void TestAspectFinder::secondListPairsEveryBody()
{
    // Second list against the own list: every pair in both lists, also a body with itself.
    const auto own = MakeList({{0, 10}, {1, 190}});
    const auto second = MakeList({{0, 190}, {1, 10}});
    tAspectChoice c;
    c.cgAspects[0] = true;
    QCOMPARE(Describe(FindAspects(second, own, true, false, false, c)),
             (QStringList{"opposition:0-0", "opposition:1-1"}));
    const auto hits = FindAspects(second, own, true, false, false, c);
    QCOMPARE(hits[0].OuterIndex, 0);
    QCOMPARE(hits[0].InnerIndex, 0);
    QCOMPARE(hits[1].OuterIndex, 1);
    QCOMPARE(hits[1].InnerIndex, 1);
}

void TestAspectFinder::invalidAndBrokenBodiesTakeNoPart()
{
    tPlanetList list = MakeList({{0, 10}, {1, 100, false}, {2, 190}, {3, 190}});
    list[3]->PlanetPos = std::numeric_limits<double>::quiet_NaN();
    list.push_back(nullptr);
    auto far = std::make_unique<tPlanet>();
    far->PlanetNo = 4;
    far->PlanetPos = 460; // reduced to 100: a square to the Sun
    far->Valid = true;
    list.push_back(std::move(far));
    tAspectChoice c;
    c.cgAspects[0] = true;
    const auto hits = Find(list, c);
    QCOMPARE(Describe(hits), (QStringList{"opposition:0-2", "square 90:0-4", "square 90:2-4"}));
    QCOMPARE(hits[1].InnerLon, 100.0);
    // Negative orbs find nothing; an orb of 0 only the exact aspect.
    c.Orbs.se4 = -1;
    QVERIFY(Find(list, c).empty());
    c.Orbs.se4 = 0;
    QCOMPARE(Describe(Find(list, c)), (QStringList{"opposition:0-2", "square 90:0-4", "square 90:2-4"}));
}

QTEST_APPLESS_MAIN(TestAspectFinder)
#include "tst_aspectfinder.moc"
