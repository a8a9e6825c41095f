// The transit search always ends: a body without data ends it with a message, a search that
// finds nothing ends in its end year and says so, a request that cannot be searched is
// refused, the stop flag ends it within milliseconds, and odd positions (exactly 360, many
// natal bodies at one place) neither repeat events nor keep it going.

#include "tst_transit_fixture.h"

#include "Ephemeris.h"
#include "LangData.h"
#include "SweLock.h"
#include "TransitSearch.h"

#include <QElapsedTimer>
#include <QtTest>

#include <swephexp.h>

#include <cmath>
#include <new>
#include <stdexcept>
#include <thread>

using namespace transit_fixture;

namespace {

double Jd(int year) { return SweJulDay(year, 1, 1, 0, GregorianCal); }

tTransitResult Search(const tTransitRequest &req, std::vector<int> *progress = nullptr)
{
    std::atomic<bool> stop{false};
    return RunTransitSearch(req, stop, [progress](int years) {
        if (progress)
            progress->push_back(years);
    });
}

void VerifyMarkerOnly(const tTransitResult &r)
{
    QCOMPARE(r.Lines, QStringList{QStringLiteral("AB")});
    QCOMPARE(r.Transits.size(), size_t(1));
    QCOMPARE(r.Transits[0].Pos, -1.0);
}

} // namespace

class TestTransitLimits : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void failingBodyEndsWithAMessage_data();
    void failingBodyEndsWithAMessage();
    void failingEclipseTestEndsTheSearch();
    void exceptionsAreNamed_data();
    void exceptionsAreNamed();
    void searchWithoutEventsEndsAndSaysSo_data();
    void searchWithoutEventsEndsAndSaysSo();
    void badRequestsAreRefused_data();
    void badRequestsAreRefused();
    void stopFlagEndsTheSearch();
    void stopBeforeTheStart();
    void exactly360IsNotASecondIngress();
    void manyNatalBodiesAtOnePlaceEnd();
    void sinkSeesEveryLineInOrder();
    void requestCopiesOfTheWindowsState();
    void siderealSearch();
};

void TestTransitLimits::initTestCase()
{
    QVERIFY(SetEphemerisPath(QString()));
}

void TestTransitLimits::failingBodyEndsWithAMessage_data()
{
    QTest::addColumn<int>("moving");
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("detail");
    // Debian ships no files for these asteroids: the library fails (and would give zeros).
    QTest::newRow("Nessus moving") << 17066 << 0 << 2000 << QStringLiteral("se07066");
    QTest::newRow("Asbolus moving") << 18405 << TargetAllHouses << 2000 << QStringLiteral("se08405");
    QTest::newRow("Quaoar as target") << 6 << 60000 << 2000 << QStringLiteral("se50000");
    QTest::newRow("progressed Sedna") << 212 << TargetEphemerisOnly << 2000 << QStringLiteral("se90377");
    QTest::newRow("Chiron before its data") << 15 << 0 << -4000 << QString();
    QTest::newRow("composite entry without position") << 6 << -2 << 2000 << QStringLiteral("composite");
}

void TestTransitLimits::failingBodyEndsWithAMessage()
{
    QFETCH(int, moving);
    QFETCH(int, target);
    QFETCH(int, year);
    QFETCH(QString, detail);
    tTransitRequest req = MakeRequest(moving, target < 0 ? 0 : target, Jd(year), year, year + 5);
    if (target == -2) {
        req.FIsWhat = co;
        req.FPlanetListComp.resize(31); // entries left invalid
    }
    QElapsedTimer timer;
    timer.start();
    const tTransitResult r = Search(req);
    QVERIFY(timer.elapsed() < 2000);
    QCOMPARE(r.Verdict, tSearchVerdict::Failed);
    QCOMPARE(r.MessageKey, QString::fromLatin1(SearchFailedKey));
    QVERIFY(!r.Detail.isEmpty());
    QVERIFY2(r.Detail.contains(detail, Qt::CaseInsensitive), qPrintable(r.Detail));
    QVERIFY(!r.Lines.isEmpty());
    QCOMPARE(r.Lines.first(), QStringLiteral("AB"));
    QCOMPARE(qsizetype(r.Transits.size()), r.Lines.size());
}

// Near the end of the data the library's search for the next lunar eclipse runs past it
// while the Sun and the Moon still compute. A lunation whose eclipse test fails is not
// listed as one without an eclipse: the search ends there and names the test.
void TestTransitLimits::failingEclipseTestEndsTheSearch()
{
    const double start = Jd(3003);
    const double april = SweJulDay(3003, 4, 1, 0, GregorianCal);
    auto lunarTestAnswers = [](double jd) {
        double geopos[10] = {Lon, Lat, 0}, attr[20] = {}, tret[10] = {};
        char serr[AS_MAXCH] = {};
        SweLocker lock;
        return swe_lun_eclipse_when_loc(jd - 1, SEFLG_SPEED, geopos, tret, attr, 0, serr) >= 0;
    };
    txx moon{};
    if (SweCalcUt(april, 1, SpeedFlag, moon) < 0 || lunarTestAnswers(april))
        QSKIP("The ephemeris data here do not end in 3003.");

    tTransitRequest req = MakeRequest(1, 0, start, 3003, 3003);
    req.FIsMundane = true;
    const tTransitResult r = Search(req);
    QCOMPARE(r.Verdict, tSearchVerdict::Failed);
    QVERIFY2(r.Detail.startsWith(QLatin1String("Lunar eclipse at ")), qPrintable(r.Detail));
    // Every full moon listed is one the library could test.
    int fullMoons = 0;
    for (size_t i = 1; i < r.Transits.size(); ++i) {
        const double when = r.Transits[i].When;
        txx sun{}, m{};
        QVERIFY(SweCalcUt(when, 0, SpeedFlag, sun) >= 0 && SweCalcUt(when, 1, SpeedFlag, m) >= 0);
        if (std::fabs(std::remainder(m[0] - sun[0], 360.0)) > 179.9) {
            ++fullMoons;
            QVERIFY2(lunarTestAnswers(when), qPrintable(r.Lines[qsizetype(i)]));
        }
    }
    QVERIFY(fullMoons >= 1);
}

// An exception out of the search is named for what it is, not always "out of memory".
void TestTransitLimits::exceptionsAreNamed_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("arg");
    QTest::newRow("out of memory") << 0 << QStringLiteral("The search ran out of memory.")
                                   << QString::fromLatin1(SearchOutOfMemoryKey) << QString();
    QTest::newRow("standard exception") << 1 << QStringLiteral("The search failed: disk full")
                                        << QString::fromLatin1(SearchExceptionKey) << QStringLiteral("disk full");
    QTest::newRow("anything else") << 2 << QStringLiteral("The search failed on an unknown error.")
                                   << QString::fromLatin1(SearchUnknownErrorKey) << QString();
}

void TestTransitLimits::exceptionsAreNamed()
{
    QFETCH(int, kind);
    QFETCH(QString, detail);
    QFETCH(QString, key);
    QFETCH(QString, arg);
    const tTransitRequest req = MakeRequest(5, 0, Jd(2000), 2000, 2005);
    std::atomic<bool> stop{false};
    // The sink is the caller's: the window's hand-over could throw on the search thread.
    const tTransitResult r = RunTransitSearch(req, stop, {}, [kind](const QString &, const tTransit &) {
        if (kind == 0)
            throw std::bad_alloc();
        if (kind == 1)
            throw std::runtime_error("disk full");
        throw 42;
    });
    QCOMPARE(r.Verdict, tSearchVerdict::Failed);
    QCOMPARE(r.Detail, detail);
    QCOMPARE(r.MessageKey, QString::fromLatin1(SearchEndedKey));
    // The reason also goes by language key, for the window to tell in the user's language.
    QCOMPARE(r.DetailKey, key);
    QCOMPARE(r.DetailArg, arg);
}

void TestTransitLimits::searchWithoutEventsEndsAndSaysSo_data()
{
    QTest::addColumn<int>("moving");
    QTest::addColumn<int>("target");
    QTest::addColumn<bool>("shortOutput");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("endYear");
    // The Moon has no contacts in all-planets mode; short output has none either; neither
    // writes stations or ingresses there, and the Moon stays in bounds around 1997.
    QTest::newRow("Moon over all planets") << 1 << TargetAllPlanets << false << 1996 << 1997;
    QTest::newRow("Mars over all planets, short") << 4 << TargetAllPlanets << true << 2000 << 2004;
    QTest::newRow("Pluto over all planets, short, 100 years") << 9 << TargetAllPlanets << true << 2000 << 2399;
}

// Such a search ends in the year after its end year (or a hundred years after the first)
// by the moment it has reached, with its marker row alone; the progress still moves on.
void TestTransitLimits::searchWithoutEventsEndsAndSaysSo()
{
    QFETCH(int, moving);
    QFETCH(int, target);
    QFETCH(bool, shortOutput);
    QFETCH(int, year);
    QFETCH(int, endYear);
    tTransitRequest req = MakeRequest(moving, target, Jd(year), year, endYear);
    req.FShortOutput = shortOutput;
    std::vector<int> progress;
    QElapsedTimer timer;
    timer.start();
    const tTransitResult r = Search(req, &progress);
    QVERIFY(timer.elapsed() < 20000);
    QCOMPARE(r.Verdict, tSearchVerdict::NothingFound);
    QCOMPARE(r.MessageKey, QString::fromLatin1(SearchNothingFoundKey));
    VerifyMarkerOnly(r);
    QVERIFY(!progress.empty());
    QVERIFY(std::is_sorted(progress.begin(), progress.end()));
    QCOMPARE(progress.back(), std::min(endYear - year, 100));
}

void TestTransitLimits::badRequestsAreRefused_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("key");
    const QString bad = QString::fromLatin1(SearchBadRequestKey);
    QTest::newRow("no moving body") << 0 << bad;
    QTest::newRow("moving body is a cusp") << 1 << bad;
    QTest::newRow("unknown target") << 2 << bad;
    QTest::newRow("zero sampling step") << 3 << bad;
    QTest::newRow("sampling step not a number") << 4 << bad;
    QTest::newRow("refinement step above the sampling step") << 5 << bad;
    QTest::newRow("start not a number") << 6 << bad;
    QTest::newRow("calendar flag") << 7 << bad;
    QTest::newRow("composite and all houses") << 8 << QStringLiteral("NoComposites");
    QTest::newRow("composite and progressed body") << 9 << QStringLiteral("NoComposites");
    QTest::newRow("solar arc over all planets") << 10 << QStringLiteral("NoArcs");
    QTest::newRow("mundane with a progressed body") << 11 << bad;
    QTest::newRow("midpoint of a progressed target") << 12 << bad;
    QTest::newRow("composite list too short") << 13 << bad;
    QTest::newRow("all planets without valid bodies") << 14 << bad;
    QTest::newRow("progressed target without position") << 15 << bad;
    QTest::newRow("composite selector item of another body") << 16 << bad;
}

void TestTransitLimits::badRequestsAreRefused()
{
    QFETCH(int, fault);
    QFETCH(QString, key);
    tTransitRequest req = MakeRequest(6, 0, Jd(2000), 2000, 2010);
    switch (fault) {
    case 0: req.FiTransit = -1; break;
    case 1: req.FiTransit = 101; break;
    case 2: req.FiBirthplanet = 999; break;
    case 3: req.FTransitSpeed = 0; break;
    case 4: req.FTransitSpeed = qQNaN(); break;
    case 5: req.FRefineSpeed = req.FTransitSpeed * 2; break;
    case 6: req.FTransitDay = qInf(); break;
    case 7: req.Fgregflag = 5; break;
    case 8: req.FiBirthplanet = TargetAllHouses; req.FIsWhat = co; break;
    case 9: req.FiTransit = 201; req.FIsWhat = co; req.FPlanetListComp.resize(31); break;
    case 10: req.FiTransit = 301; req.FiBirthplanet = TargetAllPlanets; break;
    case 11: req.FiTransit = 202; req.FIsMundane = true; break;
    case 12: req.FiBirthplanet = 200; req.FiMidpoint = 1; break;
    case 13: req.FIsWhat = co; req.FPlanetListComp.resize(3); req.FcBirthIndex = 5; break;
    case 14:
        req.FiBirthplanet = TargetAllPlanets;
        for (tPlanet &p : req.FPlanetList)
            p.Valid = false;
        break;
    case 15: req.FiBirthplanet = 210; break; // the target selector has no such entry
    case 16: req.FIsWhat = co; req.FPlanetListComp.resize(31); req.FcBirthIndex = 1; break; // the Moon's
    }
    const tTransitResult r = Search(req);
    QCOMPARE(r.Verdict, tSearchVerdict::BadRequest);
    QCOMPARE(r.MessageKey, key);
    QVERIFY(!r.Detail.isEmpty());
    VerifyMarkerOnly(r);
}

// Set from another thread while a long search runs, the flag ends it within 100 ms and
// keeps what was found.
void TestTransitLimits::stopFlagEndsTheSearch()
{
    // A hundred years of the Moon: far longer than this test waits.
    const tTransitRequest req = MakeRequest(1, TargetEphemerisOnly, Jd(2000), 2000, 2399);
    std::atomic<bool> stop{false};
    std::atomic<qint64> stoppedAt{0}, endedAt{0};
    QElapsedTimer clock;
    clock.start();
    tTransitResult r;
    std::thread worker([&] {
        tEphemerisThread eph;
        r = RunTransitSearch(req, stop);
        endedAt = clock.nsecsElapsed();
    });
    QTest::qWait(400);
    QCOMPARE(endedAt.load(), qint64(0)); // still running
    stoppedAt = clock.nsecsElapsed();
    stop = true;
    worker.join();
    const double ms = double(endedAt - stoppedAt) / 1e6;
    qInfo("stopped %.2f ms after the flag was set", ms);
    QVERIFY(ms < 100);
    QCOMPARE(r.Verdict, tSearchVerdict::Stopped);
    QVERIFY(r.MessageKey.isEmpty());
    QVERIFY(r.Lines.size() > 10);
    QCOMPARE(qsizetype(r.Transits.size()), r.Lines.size());
}

void TestTransitLimits::stopBeforeTheStart()
{
    std::atomic<bool> stop{true};
    const tTransitResult r = RunTransitSearch(MakeRequest(6, 0, Jd(2000), 2000, 2100), stop);
    QCOMPARE(r.Verdict, tSearchVerdict::Stopped);
    VerifyMarkerOnly(r);
}

// A solar-arc body whose natal position plus the arc gives exactly 360 at a sample:
// the body enters Aries once, at 0 Aries, and no record lies at 360.
void TestTransitLimits::exactly360IsNotASecondIngress()
{
    tChart chart = MakeChart();
    tTransitRequest req = MakeRequest(301, TargetEphemerisOnly, BirthJD, 1990, 2060, chart);
    // The progressed moments of the samples, added up the way the search does (no event
    // comes before sample k to move the samples).
    const int k = 5;
    double progr = ProgressedDate(BirthJD, req.FTransitDay - 180);
    for (int i = 0; i < k; ++i)
        progr += req.FTransitSpeed;
    txx sun{};
    QVERIFY(SweCalcUt(progr, 0, req.FiFlag, sun) >= 0);
    double arc = sun[0] - chart.List[0].PlanetPos;
    if (arc < 0)
        arc += 360;
    double base = 360 - arc;
    while (base + arc < 360)
        base = std::nextafter(base, 400.0);
    while (base + arc > 360)
        base = std::nextafter(base, 0.0);
    QCOMPARE(base + arc, 360.0);
    req.FPlanetList[1].PlanetPos = base; // the natal Moon
    const tTransitResult r = Search(req);
    QCOMPARE(r.Verdict, tSearchVerdict::Finished);
    const double sampleJD = ReProgressDate(BirthJD, progr);
    int ingresses = 0;
    for (int i = 1; i < r.Lines.size(); ++i) {
        const tTransit &t = r.Transits[size_t(i)];
        QVERIFY2(t.Pos >= 0 && t.Pos < 360, qPrintable(r.Lines[i]));
        if (r.Lines[i].at(2) == u'-' && t.When < sampleJD + 10 * 365) {
            QVERIFY2(r.Lines[i].contains(QStringLiteral("  0 ar 00")), qPrintable(r.Lines[i]));
            ++ingresses;
        }
    }
    QCOMPARE(ingresses, 1);
}

// All natal bodies at one longitude: the all-planets mode meets each once there and moves on.
void TestTransitLimits::manyNatalBodiesAtOnePlaceEnd()
{
    tChart chart = MakeChart();
    for (tPlanet &p : chart.List) {
        p.PlanetPos = 100.0;
        p.H12 = 10.0;
        p.Valid = true;
    }
    tTransitRequest req = MakeRequest(4, TargetAllPlanets, Jd(2000), 2000, 2004, chart);
    QElapsedTimer timer;
    timer.start();
    const tTransitResult r = Search(req);
    QVERIFY(timer.elapsed() < 10000);
    QCOMPARE(r.Verdict, tSearchVerdict::Finished);
    // Mars passes 10 Cancer two or three times in five years: 21 contacts each time.
    const int contacts = int(r.Lines.filter(QRegularExpression(QStringLiteral("^CB"))).size());
    QVERIFY2(contacts % 21 == 0 && contacts >= 42, qPrintable(QString::number(contacts)));
}

void TestTransitLimits::sinkSeesEveryLineInOrder()
{
    const tTransitRequest req = MakeRequest(5, 0, Jd(2000), 2000, 2005);
    std::atomic<bool> stop{false};
    QStringList lines;
    std::vector<tTransit> records;
    const tTransitResult r = RunTransitSearch(req, stop, {}, [&](const QString &line, const tTransit &rec) {
        lines.append(line);
        records.push_back(rec);
    });
    QCOMPARE(lines, r.Lines);
    QCOMPARE(records.size(), r.Transits.size());
    for (size_t i = 0; i < records.size(); ++i)
        QCOMPARE(records[i].When, r.Transits[i].When);
}

// What the window hands over: the texts of the current language and value copies of the
// body lists in the search's order.
void TestTransitLimits::requestCopiesOfTheWindowsState()
{
    tLangData lang;
    lang.LoadLangBytes(QByteArrayLiteral("near=nahe\nend=Ende\nSun=Sonne\nMoon=Mond\n"));
    SetAppLanguage(&lang);
    const QStringList phases = {QStringLiteral("-"), QStringLiteral("NM"), QStringLiteral("X")};
    SetPlanetPhaseShort(phases);
    tTransitTexts t = tTransitTexts::Current();
    SetAppLanguage(nullptr);
    QCOMPARE(t.Near, QStringLiteral("nahe"));
    QCOMPARE(t.End, QStringLiteral("Ende"));
    QCOMPARE(t.PhaseShort, phases);
    QCOMPARE(t.Phase(0), QStringLiteral("NM"));
    QCOMPARE(t.Phase(24), QString()); // no such item: no text
    QCOMPARE(t.Phase(-1), QString());
    for (int code : {0, 1, 9, 17, 101, 110, 112, 200, 220})
        QVERIFY2(t.PlanetNames.contains(code), qPrintable(QString::number(code)));
    QCOMPARE(t.PlanetName(99999), QString());

    // A calculated chart: bodies 0 to 18, then the cusps 101 to 112 sorted by OrderNo.
    tPlanetList chart;
    for (int order : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 101, 102, 103, 104,
                      105, 106, 107, 108, 109, 110, 111, 112}) {
        auto p = std::make_unique<tPlanet>();
        p->OrderNo = order;
        p->PlanetNo = order;
        p->PlanetPos = order;
        chart.push_back(std::move(p));
    }
    chart.push_back(nullptr);
    const std::vector<tPlanet> natal = TransitNatalList(chart);
    QCOMPARE(natal.size(), size_t(21));
    for (int i = 0; i < 19; ++i)
        QCOMPARE(natal[size_t(i)].OrderNo, i);
    QCOMPARE(natal[19].OrderNo, 101);
    QCOMPARE(natal[20].OrderNo, 110);
    const std::vector<tPlanet> copy = CopyPlanetList(chart);
    QCOMPARE(copy.size(), chart.size());
    QCOMPARE(copy[28].OrderNo, 110); // index for index: cusp c at 19 + c - 101
    QVERIFY(!copy.back().Valid);
}

// Sidereal positions: the ingresses lie at the sidereal sign boundaries.
void TestTransitLimits::siderealSearch()
{
    tTransitRequest req = MakeRequest(6, TargetEphemerisOnly, Jd(2000), 2000, 2010);
    req.FiFlag = SpeedFlag | SiderealFlag;
    const tTransitResult r = Search(req);
    QCOMPARE(r.Verdict, tSearchVerdict::Finished);
    int ingresses = 0;
    for (int i = 1; i < r.Lines.size(); ++i) {
        if (r.Lines[i].at(2) != u'-')
            continue;
        txx xx{};
        QVERIFY(SweCalcUt(r.Transits[size_t(i)].When, 6, req.FiFlag, xx) >= 0);
        const double boundary = std::round(xx[0] / 30) * 30;
        QVERIFY2(std::fabs(xx[0] - boundary) < 1e-3, qPrintable(r.Lines[i]));
        ++ingresses;
    }
    QVERIFY(ingresses >= 3);
}

QTEST_GUILESS_MAIN(TestTransitLimits)
#include "tst_transit_limits.moc"
