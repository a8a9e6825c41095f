// The search's worker thread: its signals reach the user-interface thread queued, it sets up
// the ephemeris of its own thread, Cancel (or the window's shared stop flag) ends it within
// 100 ms, and deleting a running worker stops and joins it.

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
    void cancelEndsWithin100ms_data();
    void cancelEndsWithin100ms();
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

    TTransitThread th(req);
    std::vector<int> bar;
    QThread *barThread = nullptr, *endThread = nullptr;
    tTransitResult got;
    int ends = 0;
    connect(&th, &TTransitThread::MoveBar, this, [&](int years) {
        barThread = QThread::currentThread();
        bar.push_back(years);
    });
    connect(&th, &TTransitThread::SearchFinished, this, [&](const tTransitResult &r) {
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
    QCOMPARE(th.Result().Lines, direct.Lines);
    QVERIFY(std::is_sorted(bar.begin(), bar.end()));
    QCOMPARE(bar.back(), 30);
    QVERIFY(bar.back() <= 100);
}

void TestTransitThread::cancelEndsWithin100ms_data()
{
    QTest::addColumn<bool>("sharedFlag");
    QTest::newRow("Cancel") << false;
    QTest::newRow("the window's stop flag") << true;
}

void TestTransitThread::cancelEndsWithin100ms()
{
    QFETCH(bool, sharedFlag);
    std::atomic<bool> calcStop{false};
    TTransitThread th(LongRequest(), sharedFlag ? &calcStop : nullptr);
    QElapsedTimer clock;
    qint64 endedAt = 0;
    tTransitResult got;
    // Direct: measured on the worker, where the search ends, not after the event loop.
    connect(&th, &TTransitThread::SearchFinished, &th, [&](const tTransitResult &) {
        endedAt = clock.nsecsElapsed();
    }, Qt::DirectConnection);
    connect(&th, &TTransitThread::SearchFinished, this, [&](const tTransitResult &r) { got = r; });
    th.start();
    QTest::qWait(300);
    QVERIFY(th.isRunning());
    clock.start();
    if (sharedFlag)
        calcStop = true;
    else
        th.Cancel();
    QVERIFY(th.wait(5000));
    const qint64 joinedAt = clock.nsecsElapsed();
    qInfo("search ended %.2f ms, thread joined %.2f ms after the stop request", endedAt / 1e6,
          joinedAt / 1e6);
    QVERIFY(endedAt > 0);
    QVERIFY(joinedAt < 100 * 1000000LL);
    QTRY_COMPARE(got.Verdict, tSearchVerdict::Stopped);
    QVERIFY(got.Lines.size() > 10); // what was found is kept
}

void TestTransitThread::deletingARunningWorkerJoinsIt()
{
    auto th = std::make_unique<TTransitThread>(LongRequest());
    int ends = 0;
    connect(th.get(), &TTransitThread::SearchFinished, this, [&] { ++ends; });
    th->start();
    QTest::qWait(100);
    QElapsedTimer clock;
    clock.start();
    th.reset(); // as at shutdown: stops, joins, and only then frees
    QVERIFY(clock.elapsed() < 100);
    // The queued result of a deleted sender is still safe to receive (or dropped).
    QTest::qWait(50);
    QVERIFY(ends <= 1);

    TTransitThread idle(LongRequest()); // never started: deleting it does not wait
    QVERIFY(idle.CancelAndWait(0));
}

void TestTransitThread::failureIsDelivered()
{
    TTransitThread th(MakeRequest(17066, 0, Jd(2000), 2000, 2010)); // no data for Nessus
    tTransitResult got;
    connect(&th, &TTransitThread::SearchFinished, this, [&](const tTransitResult &r) { got = r; });
    th.start();
    QVERIFY(th.wait(5000));
    QTRY_COMPARE(got.Verdict, tSearchVerdict::Failed);
    QCOMPARE(got.MessageKey, QString::fromLatin1(SearchFailedKey));
    QVERIFY(!got.Detail.isEmpty());
    QCOMPARE(got.Lines.first(), QStringLiteral("AB"));
}

QTEST_GUILESS_MAIN(TestTransitThread)
#include "tst_transit_thread.moc"
