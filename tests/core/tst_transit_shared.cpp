// Searches of one command that follow the same body share its pass: every list comes out
// line for line and record for record as the search alone makes it, whatever else shares
// the pass, and the shared pass asks the library for fewer positions than the searches one
// by one. Requests that cannot share (a moving target, a target order of their own, another
// start, step or zone) run alone inside the same call.

#include "tst_transit_fixture.h"

#include "Ephemeris.h"
#include "TransitSearch.h"

#include <QtTest>

using namespace transit_fixture;

namespace {

double Jd(int year, int month = 1, int day = 1) { return SweJulDay(year, month, day, 0, GregorianCal); }

using tRequests = std::vector<tTransitRequest>;

// Every moving body over every target, from one start.
tRequests Over(const std::vector<int> &movings, const std::vector<int> &targets, double start, int firstYear,
               int endYear, const tChart &chart = MakeChart())
{
    tRequests out;
    for (int m : movings)
        for (int t : targets)
            out.push_back(MakeRequest(m, t, start, firstYear, endYear, chart));
    return out;
}

size_t LibraryCalls(const tEphemerisTrace &trace)
{
    size_t n = 0;
    for (const tEphemerisCall &c : trace)
        n += c.both ? 2 : 1;
    return n;
}

} // namespace

Q_DECLARE_METATYPE(tRequests)

class TestTransitShared : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void listsAreThoseOfEachSearchAlone_data();
    void listsAreThoseOfEachSearchAlone();
    void aStopEndsEverySearch();
};

void TestTransitShared::initTestCase()
{
    QVERIFY(SetEphemerisPath(QString()));
}

void TestTransitShared::listsAreThoseOfEachSearchAlone_data()
{
    QTest::addColumn<tRequests>("requests");
    QTest::addColumn<bool>("fewerCalls"); // some of them share a pass

    const std::vector<int> nine{0, 2, 3, 4, 5, 6, 7, 8, 9};
    const std::vector<int> twelve{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 101, 110};
    QTest::newRow("nine bodies over twelve points, a year") << Over(nine, twelve, Jd(2024), 2024, 2024) << true;
    QTest::newRow("nine bodies over twelve points, ten years") << Over(nine, twelve, Jd(1995, 3, 7), 1995, 2004) << true;

    // The Moon (no trines, sextiles or quincunxes) over bodies, cusps and a midpoint.
    tRequests moon = Over({1}, {0, 1, 4, 9, 101, 104, 110}, Jd(2000, 6, 1), 2000, 2001);
    moon.push_back(MakeRequest(1, 0, Jd(2000, 6, 1), 2000, 2001));
    moon.back().FiMidpoint = 110;
    QTest::newRow("the Moon, with a midpoint") << moon << true;

    // Slow bodies with stations beside their passes; the mean node and Lilith; Chiron.
    QTest::newRow("stations beside passes")
        << Over({6, 7, 8, 10, 12, 15, 16, 17}, {0, 3, 5, 9, 101, 110}, Jd(1980), 1980, 2009) << true;

    // Progressed bodies over natal ones, a century.
    QTest::newRow("progressed bodies") << Over({200, 201, 203}, {0, 1, 2, 6, 110}, BirthJD, 1990, 2089) << true;

    // Short output and the sidereal zodiac share only among themselves.
    {
        const tChart sid = MakeChart(BirthJD, SpeedFlag | SiderealFlag);
        tRequests mixed = Over({4, 5}, {0, 6, 101}, Jd(2010), 2010, 2014);
        tRequests shortOut = Over({4, 5}, {0, 6, 101}, Jd(2010), 2010, 2014);
        for (tTransitRequest &r : shortOut)
            r.FShortOutput = true;
        tRequests sidereal = Over({4, 5}, {0, 6, 101}, Jd(2010), 2010, 2014, sid);
        for (tTransitRequest &r : sidereal)
            r.FiFlag = SpeedFlag | SiderealFlag;
        // Interleaved, so that groups are made across the order of the requests.
        tRequests all;
        for (size_t i = 0; i < mixed.size(); ++i)
            all.insert(all.end(), {mixed[i], shortOut[i], sidereal[i]});
        QTest::newRow("short output and sidereal beside the others") << all << true;
    }

    // Searches that keep their own pass, beside ones that share: all planets, all houses,
    // the ephemeris only, a progressed target, a progressed axis moving, a solar arc, a
    // mundane cycle, another start, a body without data and a request that is refused.
    {
        tRequests alone;
        alone.push_back(MakeRequest(5, TargetAllPlanets, Jd(2000), 2000, 2010));
        alone.push_back(MakeRequest(5, TargetAllHouses, Jd(2000), 2000, 2010));
        alone.push_back(MakeRequest(5, TargetEphemerisOnly, Jd(2000), 2000, 2010));
        alone.push_back(MakeRequest(5, 0, Jd(2000), 2000, 2010));
        alone.push_back(MakeRequest(5, 200, Jd(2000), 2000, 2010));
        alone.push_back(MakeRequest(220, 0, BirthJD, 1990, 2030));
        alone.push_back(MakeRequest(301, 0, BirthJD, 1990, 2030));
        tTransitRequest mundane = MakeRequest(5, 6, Jd(2000), 2000, 2010);
        mundane.FIsMundane = true;
        alone.push_back(mundane);
        alone.push_back(MakeRequest(5, 6, Jd(2000, 2, 1), 2000, 2010));
        alone.push_back(MakeRequest(100377, 0, Jd(2000), 2000, 2010));
        tTransitRequest bad = MakeRequest(5, 9, Jd(2000), 2000, 2010);
        bad.FTransitSpeed = -1;
        alone.push_back(bad);
        alone.push_back(MakeRequest(5, 9, Jd(2000), 2000, 2010));
        QTest::newRow("searches that keep their own pass") << alone << true;
    }
    QTest::newRow("one search") << tRequests{MakeRequest(6, 0, Jd(2000), 2000, 2020)} << false;
    QTest::newRow("none") << tRequests{} << false;
}

void TestTransitShared::listsAreThoseOfEachSearchAlone()
{
    QFETCH(tRequests, requests);
    QFETCH(bool, fewerCalls);
    std::atomic<bool> stop{false};
    tEphemerisTrace sharedTrace, aloneTrace;
    const std::vector<tTransitResult> shared = RunTransitSearches(requests, stop, &sharedTrace);
    QCOMPARE(shared.size(), requests.size());
    for (size_t i = 0; i < requests.size(); ++i) {
        const tTransitResult alone = RunTransitSearch(requests[i], stop, {}, {}, &aloneTrace);
        const QByteArray which = QByteArray::number(requests[i].FiTransit) + " over "
                                 + QByteArray::number(requests[i].FiBirthplanet) + " (request "
                                 + QByteArray::number(qulonglong(i)) + ")";
        QVERIFY2(shared[i].Lines == alone.Lines, which.constData());
        QVERIFY2(shared[i].Transits.size() == alone.Transits.size(), which.constData());
        for (size_t k = 0; k < alone.Transits.size(); ++k) {
            const tTransit &a = alone.Transits[k], &b = shared[i].Transits[k];
            QVERIFY2(a.Pos == b.Pos && a.When == b.When && a.Dir == b.Dir, which.constData());
        }
        QVERIFY2(shared[i].Verdict == alone.Verdict, which.constData());
        QCOMPARE(shared[i].MessageKey, alone.MessageKey);
        QCOMPARE(shared[i].Detail, alone.Detail);
    }
    if (fewerCalls)
        QVERIFY2(LibraryCalls(sharedTrace) < LibraryCalls(aloneTrace),
                 qPrintable(QStringLiteral("%1 calls shared, %2 alone").arg(LibraryCalls(sharedTrace)).arg(LibraryCalls(aloneTrace))));
    else
        QCOMPARE(LibraryCalls(sharedTrace), LibraryCalls(aloneTrace));
}

void TestTransitShared::aStopEndsEverySearch()
{
    std::atomic<bool> stop{true};
    const tRequests requests = Over({5, 6}, {0, 1, TargetAllPlanets}, Jd(2000), 2000, 2399);
    const std::vector<tTransitResult> results = RunTransitSearches(requests, stop);
    QCOMPARE(results.size(), requests.size());
    for (const tTransitResult &r : results) {
        QCOMPARE(r.Verdict, tSearchVerdict::Stopped);
        QCOMPARE(r.Lines.first(), QStringLiteral("AB"));
    }
}

QTEST_GUILESS_MAIN(TestTransitShared)
#include "tst_transit_shared.moc"
