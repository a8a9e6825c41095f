// One step of the move bar on the date and time texts, with the day carried into the date
// when the time passes midnight.

#include "MomentStep.h"
#include "helpers_core.h"

#include <QtTest>

// Each row of steps_data() is one press on the move bar, run through StepMoment by steps().
class TestMomentStep : public QObject
{
    Q_OBJECT
private slots:
    void steps_data();
    void steps();
};

// Rows come in the order start texts, unit, direction, expected texts.
void TestMomentStep::steps_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<int>("unit");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<QString>("newDate");
    QTest::addColumn<QString>("newTime");
    // The units travel through the table as int and are cast back to tMoveUnit in steps().
    const int month = int(tMoveUnit::Month), day = int(tMoveUnit::Day), hour = int(tMoveUnit::Hour),
              minute = int(tMoveUnit::Minute);
    // The explicit reference return type is needed: deduction would drop the reference, and
    // QTestData cannot be copied.
    auto row = [](const char *name) -> QTestData & { return QTest::newRow(name); };
    row("month on") << "15.01.2024" << "10:00" << month << true << "15.02.2024" << "10:00";
    // February has no 31st, so the day is cut to the last one, 29 in 2024.
    row("month on, 31 Jan of a leap year") << "31.01.2024" << "10:00" << month << true << "29.02.2024" << "10:00";
    row("month back over the year") << "15.01.2024" << "10:00" << month << false << "15.12.2023" << "10:00";
    row("day on over the year") << "31.12.2023" << "10:00" << day << true << "01.01.2024" << "10:00";
    row("day back from 1 March, leap year") << "01.03.2024" << "10:00" << day << false << "29.02.2024" << "10:00";
    // 1900 is divisible by 100 but not by 400, so it has no 29 February.
    row("day back from 1 March, 1900") << "01.03.1900" << "10:00" << day << false << "28.02.1900" << "10:00";
    row("hour on within the day") << "10.05.2024" << "10:15" << hour << true << "10.05.2024" << "11:15";
    row("hour on past midnight") << "10.05.2024" << "23:30" << hour << true << "11.05.2024" << "00:30";
    row("hour on past midnight into March") << "28.02.2023" << "23:30" << hour << true << "01.03.2023" << "00:30";
    row("hour back past midnight") << "01.01.2024" << "00:30" << hour << false << "31.12.2023" << "23:30";
    row("minute back from 00:00") << "10.05.2024" << "00:00" << minute << false << "09.05.2024" << "23:59";
    row("minute on into a leap day") << "28.02.2024" << "23:59" << minute << true << "29.02.2024" << "00:00";
    row("minute on within the hour") << "28.02.2024" << "12:59" << minute << true << "28.02.2024" << "13:00";
    row("Julian date keeps its mark") << "31.12.1699j" << "23:59" << minute << true << "01.01.1700j" << "00:00";
    // 4 October 1582 was followed directly by the 15th; the days between do not exist without a
    // calendar mark.
    row("day on over the calendar reform") << "04.10.1582" << "12:00" << day << true << "15.10.1582" << "12:00";
    row("day back over the calendar reform") << "15.10.1582" << "12:00" << day << false << "04.10.1582" << "12:00";
    row("minute on over the reform") << "04.10.1582" << "23:59" << minute << true << "15.10.1582" << "00:00";
    // The j keeps the date in the Julian calendar, which has no gap, so the 14th exists and leads
    // to the 15th.
    row("Julian day after the reform date stays continuous") << "14.10.1582j" << "12:00" << day << true << "15.10.1582j" << "12:00";
    // By Gregorian rules 1500 is no leap year; the Julian calendar would give 29 February here.
    row("Gregorian mark kept before the reform") << "28.02.1500g" << "12:00" << day << true << "01.03.1500g" << "12:00";
}

void TestMomentStep::steps()
{
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(int, unit);
    QFETCH(bool, forward);
    const tMomentTexts r = StepMoment({date, time}, tMoveUnit(unit), forward, CoreTest::AAFTestEnv());
    // QTEST compares with the named column of the current row, so the expected texts need no
    // QFETCH.
    QTEST(r.Date, "newDate");
    QTEST(r.Time, "newTime");
}

QTEST_GUILESS_MAIN(TestMomentStep)
#include "tst_momentstep.moc"
