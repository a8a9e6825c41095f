// The search's worker thread: its signals reach the user-interface thread queued, it sets up
// the ephemeris of its own thread, Cancel (or the window's shared stop flag) ends it, and
// deleting a running worker stops and joins it.
//
// Every test receives the worker's queued signals through a context object declared after
// the locals the slots write and before the worker: when a check fails and the test returns
// early, the worker is joined first, then the context goes with any signal still queued for
// it, and only then the locals.

#include "tst_transit_fixture.h"

#include "Ephemeris.h"
#include "TransitThread.h"

#include <QElapsedTimer>
#include <QtTest>

#include <memory>

using namespace transit_fixture;

namespace {

double Jd(int year) { return SweJulDay(year, 1, 1, 0, GregorianCal); }

// A hundred years of the Moon: far longer than any test here waits.
tTransitRequest LongRequest() { return MakeRequest(1, TargetEphemerisOnly, Jd(2000), 2000, 2399); }

} // namespace

class TestTransitThread : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void resultsArriveOnTheUserInterfaceThread();
    void cancelEndsTheSearch_data();
    void cancelEndsTheSearch();
    void deletingARunningWorkerJoinsIt();
    void failureIsDelivered();
};

void TestTransitThread::initTestCase()
{
    qRegisterMetaType<tTransitResult>();
    QVERIFY(SetEphemerisPath(QString()));
}

void TestTransitThread::resultsArriveOnTheUserInterfaceThread()
{
    const tTransitRequest req = MakeRequest(6, 0, Jd(2000), 2000, 2030);
    std::atomic<bool> stop{false};
    const tTransitResult direct = RunTransitSearch(req, stop);

    std::vector<int> bar;
    QThread *barThread = nullptr, *endThread = nullptr;
    tTransitResult got;
    int ends = 0;
    QObject context;
    TTransitThread th(req);
    connect(&th, &TTransitThread::MoveBar, &context, [&](int years) {
        barThread = QThread::currentThread();
        bar.push_back(years);
    });
    connect(&th, &TTransitThread::SearchFinished, &context, [&](const tTransitResult &r) {
        endThread = QThread::currentThread();
        got = r;
        ++ends;
    });
    th.start();
    // The end arrives queued on this thread; QThread::finished would be emitted on the
    // worker, where a signal spy is not safe to record it.
    QTRY_COMPARE_WITH_TIMEOUT(ends, 1, 20000);
    QVERIFY(th.wait(20000));
    QCOMPARE(endThread, QThread::currentThread());
    QCOMPARE(barThread, QThread::currentThread());
    // The worker sets up its own ephemeris: the same lines as on this thread.
    QCOMPARE(got.Verdict, tSearchVerdict::Finished);
    QCOMPARE(got.Lines, direct.Lines);
    QVERIFY(std::is_sorted(bar.begin(), bar.end()));
    QCOMPARE(bar.back(), 30);
    QVERIFY(bar.back() <= 100);
}

void TestTransitThread::cancelEndsTheSearch_data()
{
    QTest::addColumn<bool>("sharedFlag");
    QTest::newRow("Cancel") << false;
    QTest::newRow("the window's stop flag") << true;
}

void TestTransitThread::cancelEndsTheSearch()
{
    QFETCH(bool, sharedFlag);
    std::atomic<bool> calcStop{false};
    QElapsedTimer clock;
    std::atomic<qint64> endedAt{0};
    tTransitResult got;
    int ends = 0;
    QObject context;
    TTransitThread th(LongRequest(), sharedFlag ? &calcStop : nullptr);
    // Direct: noted on the worker, where the search ends, not after the event loop.
    connect(&th, &TTransitThread::SearchFinished, &th, [&](const tTransitResult &) {
        endedAt = clock.nsecsElapsed();
    }, Qt::DirectConnection);
    connect(&th, &TTransitThread::SearchFinished, &context, [&](const tTransitResult &r) {
        got = r;
        ++ends;
    });
    th.start();
    QTest::qWait(300);
    QVERIFY(th.isRunning());
    clock.start();
    if (sharedFlag)
        calcStop = true;
    else
        th.Cancel();
    // A hundred years of the Moon take seconds: ending at all shows the stop was read. How
    // soon is a figure for the log (and bench_transit), not a check: a loaded machine may
    // take longer.
    QVERIFY(th.wait(20000));
    qInfo("search ended %.2f ms, thread joined %.2f ms after the stop request", endedAt / 1e6,
          clock.nsecsElapsed() / 1e6);
    QVERIFY(endedAt > 0);
    QTRY_COMPARE(ends, 1);
    QCOMPARE(got.Verdict, tSearchVerdict::Stopped);
    QVERIFY(got.Lines.size() > 10); // what was found is kept
}

void TestTransitThread::deletingARunningWorkerJoinsIt()
{
    int ends = 0;
    QObject context;
    auto th = std::make_unique<TTransitThread>(LongRequest());
    connect(th.get(), &TTransitThread::SearchFinished, &context, [&] { ++ends; });
    th->start();
    QTest::qWait(100);
    QVERIFY(th->isRunning());
    th.reset(); // as at shutdown: stops, joins, and only then frees
    // The queued result of a deleted sender is still safe to receive (or dropped).
    QTest::qWait(50);
    QVERIFY(ends <= 1);

    TTransitThread idle(LongRequest()); // never started: deleting it does not wait
    QVERIFY(idle.CancelAndWait(0));
}

void TestTransitThread::failureIsDelivered()
{
    tTransitResult got;
    QObject context;
    TTransitThread th(MakeRequest(17066, 0, Jd(2000), 2000, 2010)); // no data for Nessus
    connect(&th, &TTransitThread::SearchFinished, &context, [&](const tTransitResult &r) { got = r; });
    th.start();
    QVERIFY(th.wait(5000));
    QTRY_COMPARE(got.Verdict, tSearchVerdict::Failed);
    QCOMPARE(got.MessageKey, QString::fromLatin1(SearchFailedKey));
    QVERIFY(!got.Detail.isEmpty());
    QCOMPARE(got.Lines.first(), QStringLiteral("AB"));
}

QTEST_GUILESS_MAIN(TestTransitThread)
#include "tst_transit_thread.moc"
