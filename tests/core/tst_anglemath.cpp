/*
 * Checks the angle helpers: reduction by a period, longitudes brought into [0, 360), orb tests,
 * midpoints and the sort by H12. The reduction tests share one table of functions and periods, so
 * the fixed examples and the general properties cover the same members. Fixed numbers come from
 * slots ending in _data, whose rows QtTest hands one at a time to the slot of the same name. Two
 * tests sweep over many values instead and check rules that the result must meet.
 */
#include "AngleMath.h"

#include <QtTest>

#include <cmath>
#include <limits>

namespace {
struct NamedMod { const char *name; tMod fn; double n; };
// Each n must be the period its function reduces by, because the property test measures results
// against it. modH7 has no whole period: 360.0 / 7 is about 51.43 and already rounded to a double.
// mod0 is left out, as it returns its argument unchanged.
const NamedMod kMods[] = {
    {"mod360", mod360, 360}, {"mod270", mod270, 270}, {"mod240", mod240, 240},
    {"mod210", mod210, 210}, {"mod180", mod180, 180}, {"mod150", mod150, 150},
    {"mod120", mod120, 120}, {"mod90", mod90, 90},    {"mod72", mod72, 72},
    {"mod70", mod70, 70},    {"mod60", mod60, 60},    {"modH7", modH7, 360.0 / 7},
    {"mod45", mod45, 45},    {"modH9", modH9, 40},    {"mod30", mod30, 30}};

// Lets a data row carry a plain int instead of a function pointer. An unknown name gives -1, which
// reduction() refuses before it indexes the table.
int ModIndex(const char *name)
{
    for (int i = 0; i < int(std::size(kMods)); ++i)
        if (qstrcmp(kMods[i].name, name) == 0)
            return i;
    return -1;
}

// The sort test uses the code as a tag that shows where an element stood before sorting.
tPlanet WithH12(double h12, int code)
{
    tPlanet p;
    p.H12 = h12;
    p.PlanetNo = code;
    return p;
}
} // namespace

class TestAngleMath : public QObject
{
    Q_OBJECT
private slots:
    void reduction_data();
    void reduction();
    void reductionFamilyProperties();
    void reduceLon_data();
    void reduceLon();
    void inOrb_data();
    void inOrb();
    void midpoint_data();
    void midpoint();
    void midpointIsOnTheShorterArc();
    void sortByH12();
};

void TestAngleMath::reduction_data()
{
    QTest::addColumn<int>("fn");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("expected");
    auto row = [](const char *fn, double x, double expected) {
        QTest::addRow("%s(%g)", fn, x) << ModIndex(fn) << x << expected;
    };
    row("mod30", 59.5, 29.5);
    // The sign is kept, unlike in ReduceLon: -0.5 is not moved up to 29.5.
    row("mod30", -0.5, -0.5);
    row("mod30", 30, 0);
    row("modH9", 85, 5);
    row("modH7", 60, 60 - 360.0 / 7);
    row("modH7", 360, 0);   // a whole multiple of 360/7 reduces to exactly 0
    row("modH7", 720, 0);
    row("modH7", -60, -(60 - 360.0 / 7));
    row("mod360", -10, -10);
    row("mod360", 370, 10);
    row("mod360", 360, 0);
    row("mod360", 719.75, 359.75);
    row("mod180", 270, 90);
    row("mod150", 301, 1);
    row("mod210", 420, 0);
    row("mod240", 250, 10);
    row("mod270", 280, 10);
    row("mod120", 359, 119);
    row("mod90", -95, -5);
    row("mod72", 145, 1);
    row("mod70", 141, 1);
    row("mod60", 61.25, 1.25);
    row("mod45", 44.9, 44.9);
}

void TestAngleMath::reduction()
{
    QFETCH(int, fn);
    QFETCH(double, x);
    QFETCH(double, expected);
    QVERIFY(fn >= 0);
    // The bound is absolute because some expected values are 0, where the relative comparison of
    // QCOMPARE accepts nothing but an exact 0.
    QVERIFY2(std::fabs(kMods[fn].fn(x) - expected) < 1e-12,
             qPrintable(QString::number(kMods[fn].fn(x), 'g', 17)));
    QCOMPARE(mod0(x), x);
}

// For every member: the result keeps the sign of x, stays strictly inside (-N, N) and
// differs from x by a whole number of periods, also for values where forming the
// quotient x / N first would round up to the next integer, and for huge x.
void TestAngleMath::reductionFamilyProperties()
{
    const double samples[] = {0.0, 1e-300, 0.1, 12.7, 29.999999999999996, 44.99999999999999,
                              359.99999999999994, 360 - 1e-13, 1e6 + 0.25, 123456789.123,
                              1e17, 1e300, std::nextafter(720.0, 0.0)};
    for (const NamedMod &m : kMods) {
        for (double s : samples) {
            // For s = 0.0 this also tries -0.0, which enters neither of the sign branches below.
            for (double x : {s, -s}) {
                const double r = m.fn(x);
                QVERIFY2(std::isfinite(r), m.name);
                QVERIFY2(std::fabs(r) < m.n, qPrintable(QStringLiteral("%1(%2) = %3").arg(m.name).arg(x).arg(r)));
                if (x > 0)
                    QVERIFY2(r >= 0, qPrintable(QStringLiteral("%1(%2) = %3").arg(m.name).arg(x, 0, 'g', 17).arg(r)));
                if (x < 0)
                    QVERIFY2(r <= 0, qPrintable(QStringLiteral("%1(%2) = %3").arg(m.name).arg(x, 0, 'g', 17).arg(r)));
                // For larger values the check itself would be too coarse. Near 1e17 neighbouring
                // doubles are 16 apart, so x - r is rounded by more than the tolerance and says
                // nothing about whole periods.
                if (std::fabs(x) < 1e6) {
                    const double periods = (x - r) / m.n;
                    QVERIFY2(std::fabs(periods - std::round(periods)) < 1e-9, m.name);
                }
            }
        }
        QVERIFY(std::isnan(m.fn(std::numeric_limits<double>::quiet_NaN())));
        QVERIFY(std::isnan(m.fn(std::numeric_limits<double>::infinity())));
    }
}

void TestAngleMath::reduceLon_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("expected");
    QTest::newRow("inside") << 123.5 << 123.5;
    QTest::newRow("zero") << 0.0 << 0.0;
    QTest::newRow("360") << 360.0 << 0.0;
    QTest::newRow("725") << 725.0 << 5.0;
    QTest::newRow("-10") << -10.0 << 350.0;
    QTest::newRow("-360") << -360.0 << 0.0;
    QTest::newRow("tiny negative") << -1e-20 << 0.0; // + 360 would round to 360
    QTest::newRow("just below 360") << std::nextafter(360.0, 0.0) << std::nextafter(360.0, 0.0);
}

void TestAngleMath::reduceLon()
{
    QFETCH(double, x);
    QFETCH(double, expected);
    const double r = ReduceLon(x);
    QCOMPARE(r, expected);
    // QCOMPARE allows doubles a small relative difference, so a result of 360 would still match
    // the row just below 360. The range check excludes it.
    QVERIFY(r >= 0 && r < 360);
}

void TestAngleMath::inOrb_data()
{
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("period");
    QTest::addColumn<double>("orb");
    QTest::addColumn<bool>("inOrb");
    // The distance runs through the start of the period: 0.5 + 45 - 44.8 = 0.7, within the orb of
    // 1. With 1.5 in place of 0.5 it is 1.7 and too wide.
    QTest::newRow("across the start, a shifted") << 0.5 << 44.8 << 45.0 << 1.0 << true;
    QTest::newRow("across the start, b shifted") << 44.8 << 0.5 << 45.0 << 1.0 << true;
    QTest::newRow("1.5 is not below the orb") << 1.5 << 44.8 << 45.0 << 1.0 << false;
    // The orb itself still counts as inside.
    QTest::newRow("difference exactly the orb") << 10.0 << 11.0 << 45.0 << 1.0 << true;
    QTest::newRow("just outside") << 10.0 << 11.0001 << 45.0 << 1.0 << false;
    QTest::newRow("across 360") << 359.0 << 2.0 << 360.0 << 4.0 << true;
    QTest::newRow("across 360, too far") << 355.0 << 2.0 << 360.0 << 4.0 << false;
    QTest::newRow("far apart inside") << 100.0 << 200.0 << 360.0 << 8.0 << false;
    QTest::newRow("orb 0 equal") << 12.5 << 12.5 << 30.0 << 0.0 << true;
    // 0.1 + 0.2 is not the same double as 0.3, so orb 0 needs a tiny tolerance; the next row shows
    // that 1e-7 is already too much.
    QTest::newRow("orb 0 rounding") << 0.1 + 0.2 << 0.3 << 30.0 << 0.0 << true;
    QTest::newRow("orb 0 different") << 12.5 << 12.5000001 << 30.0 << 0.0 << false;
    // With orb 0 the two ends of a period do not match, although they are the same point on the
    // circle.
    QTest::newRow("orb 0 zero and period") << 0.0 << 30.0 << 30.0 << 0.0 << false;
}

void TestAngleMath::inOrb()
{
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(double, period);
    QFETCH(double, orb);
    QFETCH(bool, inOrb);
    QCOMPARE(InOrb(a, b, period, orb), inOrb);
}

void TestAngleMath::midpoint_data()
{
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("m");
    QTest::newRow("10 20") << 10.0 << 20.0 << 15.0;
    // The plain mean is 185, but the two lie 330 apart, so the midpoint is the opposite point, 185
    // - 180 = 5.
    QTest::newRow("350 20") << 350.0 << 20.0 << 5.0;
    QTest::newRow("20 350") << 20.0 << 350.0 << 5.0;
    // The mean is 180 and its opposite could come out as 0 or 360; only 0 lies in the range.
    QTest::newRow("10 350 gives 0, not 360") << 10.0 << 350.0 << 0.0;
    // At exactly 180 both arcs are equally long, and the mean is chosen whatever the order of the
    // arguments.
    QTest::newRow("0 180 keeps the mean") << 0.0 << 180.0 << 90.0;
    QTest::newRow("180 0 keeps the mean") << 180.0 << 0.0 << 90.0;
    QTest::newRow("equal") << 123.0 << 123.0 << 123.0;
    QTest::newRow("200 300") << 200.0 << 300.0 << 250.0;
    QTest::newRow("100 300") << 100.0 << 300.0 << 20.0;
    QTest::newRow("360 taken as 0") << 360.0 << 10.0 << 5.0;
    QTest::newRow("negative taken round") << -10.0 << 20.0 << 5.0;
}

void TestAngleMath::midpoint()
{
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(double, m);
    QCOMPARE(Midpoint(a, b), m);
}

void TestAngleMath::midpointIsOnTheShorterArc()
{
    auto dist = [](double x, double y) {
        const double d = std::fabs(x - y);
        return d > 180 ? 360 - d : d;
    };
    for (double a = 0; a < 360; a += 6.5) {
        for (double b = 0.25; b < 360; b += 7.25) {
            const double m = Midpoint(a, b);
            QVERIFY(m >= 0 && m < 360);
            QVERIFY(std::fabs(dist(m, a) - dist(m, b)) < 1e-9);
            // Equal distance alone would also accept the far side: for 350 and 20, 185 is 165 from
            // both. Half the shorter arc is 15, which only 5 satisfies.
            QVERIFY(std::fabs(dist(m, a) - dist(a, b) / 2) < 1e-9);
        }
    }
}

void TestAngleMath::sortByH12()
{
    // All equal: the same members come out, in their order.
    std::vector<tPlanet> same;
    for (int i = 0; i < 31; ++i)
        same.push_back(WithH12(17.25, i));
    SortPlanetsByH12(same);
    for (int i = 0; i < 31; ++i)
        QCOMPARE(same[size_t(i)].PlanetNo, i);

    // A falling chain whose neighbours lie closer than 1e-12: ordered by the plain value.
    std::vector<tPlanet> chain;
    // Treating values within 1e-12 as equal would make each pair of neighbours equal but the ends,
    // about 3.5e-11 apart, different. That is no consistent order, and a standard sort needs one.
    for (int i = 0; i < 40; ++i)
        chain.push_back(WithH12(1.0 + (40 - i) * 0.9e-12, i));
    SortPlanetsByH12(chain);
    for (size_t i = 1; i < chain.size(); ++i)
        QVERIFY(chain[i - 1].H12 < chain[i].H12);

    // A NaN goes after every number; equal values keep their order.
    std::vector<tPlanet> list{WithH12(std::nan(""), 1), WithH12(20, 2), WithH12(5, 3), WithH12(20, 4)};
    SortPlanetsByH12(list);
    // The codes are the input positions: 5 comes first, then the two 20s as 2 and 4, then the NaN.
    // A plain < is false for any comparison with NaN, so the sort has to place it by a rule of its
    // own.
    QCOMPARE(list[0].PlanetNo, 3);
    QCOMPARE(list[1].PlanetNo, 2);
    QCOMPARE(list[2].PlanetNo, 4);
    QCOMPARE(list[3].PlanetNo, 1);
}

QTEST_GUILESS_MAIN(TestAngleMath)
#include "tst_anglemath.moc"
