// The counting of the analysis over a small hand-checked set of charts (leo.aaf, leo2.aaf
// and a chart of broken entries): every table for single bodies and for body sets, the
// weighting applied at display time, and entries outside their ranges skipped.

#include "ChartStatistics.h"
#include "StoredPositions.h"

#include <QtTest>

namespace {

QString Fixture(const char *name) { return QStringLiteral(KESTROM_TEST_DATA_DIR "/charts/") + QLatin1String(name); }

tAnalyzeResult CountFixtures()
{
    tAnalyzeResult r;
    for (const char *name : {"leo.aaf", "leo2.aaf", "broken.aaf"}) {
        tStoredPositions p;
        if (tStoredPositionsReader().Read(QFile::encodeName(Fixture(name)), p) == tStoredStatus::Ok)
            GetProperties(p, r);
    }
    return r;
}

template <size_t N> QList<qint64> L(const std::array<qint64, N> &a) { return QList<qint64>(a.begin(), a.end()); }

QList<qint64> At(int size, std::initializer_list<std::pair<int, qint64>> values)
{
    QList<qint64> l(size, 0);
    for (const auto &[i, v] : values)
        l[i] = v;
    return l;
}

constexpr std::array<int, AnalyzeRows> kOnes = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

} // namespace

class TestChartStatistics : public QObject
{
    Q_OBJECT
private slots:
    void sunCounts();
    void sunAndMoon();
    void axesGetNoHouses();
    void weightsAppliedWhenSummed();
    void brokenEntriesSkipped();
};

// leo.aaf: Sun 8 Leo 30 in house 9; leo2.aaf: Sun 0 Leo in house 5.
void TestChartStatistics::sunCounts()
{
    const tAnalyzeResult r = CountFixtures();
    QCOMPARE(r.Files, 3);
    const tAnalyzeSums s = SumRows(r, {0}, false, kOnes);
    QCOMPARE(L(s.Elements), At(4, {{0, 2}}));
    QCOMPARE(L(s.Qualities), At(3, {{1, 2}}));
    QCOMPARE(L(s.Signs), At(12, {{4, 2}}));
    QCOMPARE(L(s.Houses), At(12, {{8, 1}, {4, 1}}));
    QCOMPARE(L(s.Decanates), At(36, {{12, 2}}));
    QCOMPARE(L(s.Degrees), At(30, {{8, 1}, {0, 1}}));
}

// Moons: 15 Aries in house 6, 28 Taurus in house 3 (the next cusp 2 degrees on).
void TestChartStatistics::sunAndMoon()
{
    const tAnalyzeSums s = SumRows(CountFixtures(), {0, 1}, false, kOnes);
    QCOMPARE(L(s.Elements), At(4, {{0, 3}, {1, 1}}));
    QCOMPARE(L(s.Qualities), At(3, {{0, 1}, {1, 3}}));
    QCOMPARE(L(s.Signs), At(12, {{0, 1}, {1, 1}, {4, 2}}));
    QCOMPARE(L(s.Houses), At(12, {{8, 1}, {4, 1}, {5, 1}, {2, 1}}));
    QCOMPARE(L(s.Decanates), At(36, {{1, 1}, {5, 1}, {12, 2}}));
    QCOMPARE(L(s.Degrees), At(30, {{0, 1}, {8, 1}, {15, 1}, {28, 1}}));
}

void TestChartStatistics::axesGetNoHouses()
{
    const tAnalyzeSums s = SumRows(CountFixtures(), {19, 20}, false, kOnes);
    QCOMPARE(L(s.Houses), At(12, {}));
    // Ascendants 10 Scorpio and 0 Aries, midheavens 20 Leo and 0 Capricorn.
    QCOMPARE(L(s.Signs), At(12, {{0, 1}, {4, 1}, {7, 1}, {9, 1}}));
    QCOMPARE(L(s.Elements), At(4, {{0, 2}, {1, 1}, {3, 1}}));
}

void TestChartStatistics::weightsAppliedWhenSummed()
{
    const tAnalyzeResult r = CountFixtures();
    std::array<int, AnalyzeRows> weights = kOnes;
    weights[0] = 2; // Sun
    weights[1] = 1; // Moon
    QCOMPARE(L(SumRows(r, {0, 1}, true, weights).Elements), At(4, {{0, 5}, {1, 1}}));
    // A change of weights shows without counting again.
    weights[0] = 5;
    weights[1] = 3;
    QCOMPARE(L(SumRows(r, {0, 1}, true, weights).Elements), At(4, {{0, 13}, {1, 3}}));
    QCOMPARE(L(SumRows(r, {0, 1}, false, weights).Elements), At(4, {{0, 3}, {1, 1}}));
    QCOMPARE(L(SumRows(r, {}, true, weights).Signs), At(12, {}));
}

// So45pi00, Mo-5ar00, an unknown body, an unknown sign: nothing is counted, nothing is
// written outside the tables.
void TestChartStatistics::brokenEntriesSkipped()
{
    tStoredPositions p;
    QCOMPARE(tStoredPositionsReader().Read(QFile::encodeName(Fixture("broken.aaf")), p), tStoredStatus::Ok);
    tAnalyzeResult r;
    GetProperties(p, r);
    QCOMPARE(r.Files, 1);
    QList<int> all;
    for (int i = 0; i < AnalyzeRows; ++i)
        all.append(i);
    const tAnalyzeSums s = SumRows(r, all, false, kOnes);
    QCOMPARE(L(s.Signs), At(12, {}));
    QCOMPARE(L(s.Degrees), At(30, {}));
    QCOMPARE(L(s.Decanates), At(36, {}));
}

QTEST_GUILESS_MAIN(TestChartStatistics)
#include "tst_chartstatistics.moc"
