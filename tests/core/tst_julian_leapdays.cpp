// Leap days of the Julian calendar: 29 February of every year divisible by 4 before the
// reform (1500, 1 BC = year 0, 5 BC, 45 BC) and of a year marked "j" after it. Each must
// be typed, stepped to from either side and reached by a drag, and each moment must be
// the Julian day the library gives for that Julian date (swe_julday with the Julian
// calendar flag, called directly).

#include "ChartInput.h"
#include "DragSearch.h"
#include "Ephemeris.h"
#include "InputChecks.h"
#include "LangData.h"
#include "MomentStep.h"
#include "helpers_core.h"

#include <QtTest>

#include <swephexp.h>

class TestJulianLeapDays : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void leapDays_data();
    void typed();
    void typed_data() { leapDays_data(); }
    void stepped();
    void stepped_data() { leapDays_data(); }
    void dragged();
    void dragged_data() { leapDays_data(); }
    void datesThatNeverWere_data();
    void datesThatNeverWere();
    void markedDatesKeepTheirCalendarAcrossTheReform_data();
    void markedDatesKeepTheirCalendarAcrossTheReform();

private:
    tLangData FLang;
};

void TestJulianLeapDays::initTestCase()
{
    QVERIFY(SetEphemerisPath(QString()));
    QString error;
    QVERIFY2(FLang.LoadLangFile(QStringLiteral(KESTROM_SOURCE_DIR "/data/res.lng"), &error), qPrintable(error));
    SetAppLanguage(&FLang); // era marker " BC"
    SetCurrentFS(tFormatSettings{}); // dd.MM.yyyy, HH:mm:ss
    SetClock(std::make_shared<tFixedClock>(QDateTime(QDate(2024, 6, 15), QTime(10, 20, 30))));
}

// The leap day as typed, the day before and after it as the panel shows them, and the
// astronomical year of the date.
void TestJulianLeapDays::leapDays_data()
{
    QTest::addColumn<QString>("leapDay");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("year");
    QTest::newRow("1500 j") << "29.02.1500j" << "28.02.1500j" << "01.03.1500j" << 1500;
    QTest::newRow("1500 unmarked") << "29.02.1500" << "28.02.1500" << "01.03.1500" << 1500;
    QTest::newRow("1700 j, after the reform") << "29.02.1700j" << "28.02.1700j" << "01.03.1700j" << 1700;
    QTest::newRow("4 AD") << "29.02.0004" << "28.02.0004" << "01.03.0004" << 4;
    QTest::newRow("1 BC") << "29.02.0001 BC" << "28.02.0001 BC" << "01.03.0001 BC" << 0;
    QTest::newRow("1 BC j") << "29.02.0001 BCj" << "28.02.0001 BCj" << "01.03.0001 BCj" << 0;
    QTest::newRow("5 BC") << "29.02.0005 BC" << "28.02.0005 BC" << "01.03.0005 BC" << -4;
    QTest::newRow("45 BC j") << "29.02.0045 BCj" << "28.02.0045 BCj" << "01.03.0045 BCj" << -44;
}

void TestJulianLeapDays::typed()
{
    QFETCH(QString, leapDay);
    QFETCH(int, year);
    const tCheckResult check = CheckIfValidDate(leapDay);
    QVERIFY2(check.ok, qPrintable(leapDay));
    const tInboxMoment m = DateTimeFromInbox(leapDay, QStringLiteral("12:00"), QStringLiteral("0"), 0);
    QVERIFY(m.DateOk);
    QCOMPARE(QList<int>({m.iyear, m.imonth, m.iday}), QList<int>({year, 2, 29}));
    QCOMPARE(m.gregflag, int(SE_JUL_CAL));
    QCOMPARE(m.JD, swe_julday(year, 2, 29, 12.0, SE_JUL_CAL));
}

void TestJulianLeapDays::stepped()
{
    QFETCH(QString, leapDay);
    QFETCH(QString, before);
    QFETCH(QString, after);
    const tDateTextEnv env = tDateTextEnv::Current();
    auto step = [&](const QString &date, const QString &time, tMoveUnit unit, bool forward) {
        return StepMoment({date, time}, unit, forward, env).Date;
    };
    QCOMPARE(step(before, QStringLiteral("12:00"), tMoveUnit::Day, true), leapDay);
    QCOMPARE(step(after, QStringLiteral("12:00"), tMoveUnit::Day, false), leapDay);
    QCOMPARE(step(leapDay, QStringLiteral("12:00"), tMoveUnit::Day, true), after);
    QCOMPARE(step(before, QStringLiteral("23:59"), tMoveUnit::Minute, true), leapDay);
    QCOMPARE(step(after, QStringLiteral("00:30"), tMoveUnit::Hour, false), leapDay);
    // Each step is one day of the running count.
    const double jdBefore = DateTimeFromInbox(before, QStringLiteral("12:00"), QStringLiteral("0"), 0).JD;
    const double jdLeap = DateTimeFromInbox(leapDay, QStringLiteral("12:00"), QStringLiteral("0"), 0).JD;
    const double jdAfter = DateTimeFromInbox(after, QStringLiteral("12:00"), QStringLiteral("0"), 0).JD;
    QCOMPARE(jdLeap - jdBefore, 1.0);
    QCOMPARE(jdAfter - jdLeap, 1.0);
}

// The Sun dragged from the day before to where it stood at noon of the leap day: the
// search finds that moment and the panel gets the leap day's texts.
void TestJulianLeapDays::dragged()
{
    QFETCH(QString, leapDay);
    QFETCH(int, year);
    const double leapNoon = swe_julday(year, 2, 29, 12.0, SE_JUL_CAL);
    double xx[6] = {};
    char serr[256] = {};
    QVERIFY(swe_calc_ut(leapNoon, SE_SUN, SEFLG_SPEED, xx, serr) >= 0);

    tDragRequest req;
    req.Kind = tDragKind::Natal;
    req.Code = 0;
    req.Target = xx[0];
    req.Start = leapNoon - 1;
    req.iflag = SpeedFlag;
    SetDragStep(req, DragListEntry(1), xx[0] - 1);
    const tDragResult r = FindDragMoment(req);
    QCOMPARE(int(r.Outcome), int(tDragOutcome::Found));
    QVERIFY2(std::abs(r.JD - leapNoon) * 86400 < 30, qPrintable(QString::number((r.JD - leapNoon) * 86400)));

    QString date, time;
    QVERIFY(DragMomentTexts(r.JD, 0, 0, SE_JUL_CAL, tDateTextEnv::Current(), date, time));
    // A Julian date before the reform needs no letter; one after it keeps its "j".
    const QString expected = year >= 1582 ? leapDay : QString(leapDay).remove(u'j');
    QCOMPARE(date, expected);
    QCOMPARE(time, QStringLiteral("12:00"));
}

// Dates no calendar in force had: refused when typed, never written by a step or a drag.
void TestJulianLeapDays::datesThatNeverWere_data()
{
    QTest::addColumn<QString>("date");
    QTest::newRow("29 Feb 4 BC") << "29.02.0004 BC";
    QTest::newRow("29 Feb 44 BC") << "29.02.0044 BCj";
    QTest::newRow("29 Feb 1500 Gregorian") << "29.02.1500g";
    QTest::newRow("29 Feb 1700") << "29.02.1700";
    QTest::newRow("29 Feb 1900 Gregorian") << "29.02.1900g";
}

void TestJulianLeapDays::datesThatNeverWere()
{
    QFETCH(QString, date);
    QVERIFY(!CheckIfValidDate(date).ok);
    QVERIFY(!DateTimeFromInbox(date, QStringLiteral("12:00"), QStringLiteral("0"), 0).DateOk);
    // The day before steps on to 1 March.
    QString before = date;
    before.replace(0, 2, QStringLiteral("28"));
    QString march = before;
    march.replace(0, 5, QStringLiteral("01.03"));
    const tDateTextEnv env = tDateTextEnv::Current();
    QCOMPARE(StepMoment({before, QStringLiteral("12:00")}, tMoveUnit::Day, true, env).Date, march);
    QCOMPARE(StepMoment({march, QStringLiteral("12:00")}, tMoveUnit::Day, false, env).Date, before);
}

void TestJulianLeapDays::markedDatesKeepTheirCalendarAcrossTheReform_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<QString>("expected");
    QTest::newRow("4 Oct 1582 j on") << "04.10.1582j" << true << "05.10.1582j";
    QTest::newRow("15 Oct 1582 j back") << "15.10.1582j" << false << "14.10.1582j";
    QTest::newRow("15 Oct 1582 g back") << "15.10.1582g" << false << "14.10.1582g";
    QTest::newRow("unmarked crosses as the days ran") << "04.10.1582" << true << "15.10.1582";
}

void TestJulianLeapDays::markedDatesKeepTheirCalendarAcrossTheReform()
{
    QFETCH(QString, date);
    QFETCH(bool, forward);
    QFETCH(QString, expected);
    const tMomentTexts r = StepMoment({date, QStringLiteral("12:00")}, tMoveUnit::Day, forward, tDateTextEnv::Current());
    QCOMPARE(r.Date, expected);
    const double jd0 = DateTimeFromInbox(date, QStringLiteral("12:00"), QStringLiteral("0"), 0).JD;
    const double jd1 = DateTimeFromInbox(r.Date, QStringLiteral("12:00"), QStringLiteral("0"), 0).JD;
    QCOMPARE(jd1 - jd0, forward ? 1.0 : -1.0);
}

QTEST_GUILESS_MAIN(TestJulianLeapDays)
#include "tst_julian_leapdays.moc"
