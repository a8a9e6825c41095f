/*
 * Checks the conversions between dates or times and their texts, the moves by a day, month, hour
 * or minute, the chart file forms, the weekday rules and the day arithmetic beneath them. Most
 * tests are tables: a slot ending in _data fills rows of input and expected result, and the slot
 * of the same name runs once for each row. Locale, BC marker and clock go into the calls through
 * an environment built by a helper, so results do not hang on the machine's settings or today's
 * date. Two tests use the short forms instead, which read a process-wide clock that has to be put
 * back afterwards.
 */
#include "DateTexts.h"

#include <QtTest>

#include <swephexp.h>

#include <climits>

namespace {
// The fixed "now" of the tests. The fallback rows spell its parts out (2024, 6, 15 and 10, 20,
// 30), and the moves from unreadable text and the two-digit years rest on it too, so a change here
// means changing those rows as well.
const QDateTime kNow(QDate(2024, 6, 15), QTime(10, 20, 30));

// Builds a fresh environment from a locale name, with its own clock stopped at kNow. The braces
// fill the members by position: format settings, BC marker, clock. The default marker starts with
// a blank, which is why the expected texts read "0044 BC" and not "0044BC".
tDateTextEnv envFor(const QString &locale, const QString &marker = QStringLiteral(" BC"))
{
    return {tFormatSettings::FromLocale(QLocale(locale)), marker, std::make_shared<tFixedClock>(kNow)};
}

// The wall-clock time of a date-time value (days since 30 December 1899, the time of day
// as the fraction), to the millisecond.
QDateTime wallTime(double value)
{
    // floor, not a cast, so that the fraction stays between 0 and 1 for negative values too: 2.25
    // is 1 January 1900, 06:00, and -0.25 is day -1 with fraction 0.75, 29 December 1899, 18:00.
    qint64 day = qint64(std::floor(value));
    qint64 ms = std::llround((value - double(day)) * 86400000.0);
    // Rounding can fill up the day: a fraction of 0.999999999 gives 86400000 ms, which QTime
    // cannot hold because its last value is 86399999. The time then becomes 00:00 of the next day.
    if (ms >= 86400000) {
        ++day;
        ms -= 86400000;
    }
    // 2415019 is the Julian day number of 30 December 1899, so value 0 lands on that date.
    // dayNumbers uses the same offset to compare with QDate.
    return QDateTime(QDate::fromJulianDay(day + 2415019), QTime::fromMSecsSinceStartOfDay(int(ms)), Qt::UTC);
}
// Expected values for the weekday rules. They carry the same time spec as the result of wallTime,
// so comparing the two involves no time zone or daylight saving of the machine.
QDateTime utc(int y, int m, int d, int h = 0, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min), Qt::UTC); }
} // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order declared
// here. A slot named like another plus _data is not a test itself but supplies the rows, so the
// two names must stay in step.
class TestDateTexts : public QObject
{
    Q_OBJECT
private slots:
    void stringFromDate_data();
    void stringFromDate();
    void weekdayOfTheCalendarInForce_data();
    void weekdayOfTheCalendarInForce();
    void dateFromString_data();
    void dateFromString();
    void unreadableDateGivesToday();
    void isJulian_data();
    void isJulian();
    void dateMoves_data();
    void dateMoves();
    void timeFromString_data();
    void timeFromString();
    void unreadableTimeGivesNow();
    void stringFromTime_data();
    void stringFromTime();
    void timeMoves_data();
    void timeMoves();
    void chartFileForms();
    void weekdayRules_data();
    void weekdayRules();
    void weekdayRulesRefuseBadArguments();
    void dayNumbers();
    void inttostr2_data();
    void inttostr2();
};

// Years are counted astronomically in the year column: 0 is 1 BC, -1 is 2 BC, and the year shown
// for a BC date is 1 minus the column. The values of a row must follow the order and types of the
// addColumn calls; a plain string literal is stored as a QString.
void TestDateTexts::stringFromDate_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("marker");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<bool>("greg");
    QTest::addColumn<bool>("jul");
    QTest::addColumn<bool>("weekday");
    QTest::addColumn<bool>("padded");
    QTest::addColumn<QString>("expected");
    const QString bc = QStringLiteral(" BC");
    QTest::newRow("plain") << "de_DE" << bc << 2016 << 3 << 5 << false << false << false << false << "05.03.2016";
    QTest::newRow("julian") << "de_DE" << bc << 2016 << 3 << 5 << false << true << false << false << "05.03.2016j";
    QTest::newRow("both marks") << "de_DE" << bc << 2016 << 3 << 5 << true << true << false << false << "05.03.2016gj";
    // 1 - (-43) = 44, filled up to four digits. The marker follows the year directly and the
    // calendar mark comes last.
    QTest::newRow("44 BC julian") << "de_DE" << bc << -43 << 3 << 15 << false << true << false << false
                                  << "15.03.0044 BCj";
    QTest::newRow("1 BC") << "de_DE" << bc << 0 << 1 << 1 << false << false << false << false << "01.01.0001 BC";
    QTest::newRow("marker without blank") << "de_DE" << "BC" << 0 << 1 << 1 << false << false << false << false
                                          << "01.01.0001BC";
    // A BC date gets no weekday name. With padding, four blanks stand where "Mo. " would be in
    // this locale, so the date still begins in the same column.
    QTest::newRow("BC weekday padded") << "de_DE" << bc << -43 << 3 << 15 << false << false << true << true
                                       << "    15.03.0044 BC";
    // Padding also lines up short dates: "3/5/2016" has eight characters, so two more blanks
    // precede it than in the unpadded row below, which makes it as wide as a ten-character date.
    QTest::newRow("US weekday padded") << "en_US" << bc << 2016 << 3 << 5 << false << false << true << true
                                       << "Sat   3/5/2016";
    QTest::newRow("US weekday") << "en_US" << bc << 2016 << 3 << 5 << false << false << true << false
                                << "Sat 3/5/2016";
    QTest::newRow("German weekday") << "de_DE" << bc << 2016 << 3 << 7 << false << false << true << false
                                    << "Mo. 07.03.2016";
    QTest::newRow("year 1") << "de_DE" << bc << 1 << 1 << 1 << false << false << false << false << "01.01.0001";
    QTest::newRow("year 9999") << "C" << bc << 9999 << 12 << 31 << false << false << false << false
                               << "31.12.9999";
    // The earliest year that can be written: 1 - (-9998) = 9999. One year earlier would need five
    // digits and is among the failures below.
    QTest::newRow("display year 9999 BC") << "C" << bc << -9998 << 1 << 1 << false << false << false << false
                                          << "1.01.9999 BC";
    // Julian leap years count astronomically: 45 BC is year -44.
    QTest::newRow("29 Feb 45 BC") << "de_DE" << bc << -44 << 2 << 29 << false << false << false << false
                                  << "29.02.0045 BC";
    // 1500 is divisible by 4 and so a leap year in the Julian calendar, but not in the Gregorian
    // one, which skips centuries not divisible by 400. Without a mark the date lies before the
    // reform and counts as Julian, so the next row is valid too, while the same day marked "g"
    // fails.
    QTest::newRow("29 Feb 1500 Julian") << "de_DE" << bc << 1500 << 2 << 29 << false << true << false << false
                                        << "29.02.1500j";
    QTest::newRow("29 Feb 1500 unmarked") << "de_DE" << bc << 1500 << 2 << 29 << false << false << false << false
                                          << "29.02.1500";
    // Failures: empty text instead of an exception.
    QTest::newRow("29 Feb 44 BC") << "de_DE" << bc << -43 << 2 << 29 << false << false << false << false << "";
    QTest::newRow("29 Feb 1500 Gregorian") << "de_DE" << bc << 1500 << 2 << 29 << true << false << false << false
                                           << "";
    // After the reform an unmarked date is Gregorian, and 1700 has no leap day there.
    // dateFromString accepts the same day once it is marked "j".
    QTest::newRow("29 Feb 1700 unmarked") << "de_DE" << bc << 1700 << 2 << 29 << false << false << false << false
                                          << "";
    QTest::newRow("29 Feb 2015") << "de_DE" << bc << 2015 << 2 << 29 << false << false << false << false << "";
    QTest::newRow("month 13") << "de_DE" << bc << 2016 << 13 << 1 << false << false << false << false << "";
    QTest::newRow("month 0") << "de_DE" << bc << 2016 << 0 << 1 << false << false << false << false << "";
    QTest::newRow("day 0") << "de_DE" << bc << 2016 << 1 << 0 << false << false << false << false << "";
    QTest::newRow("day 32") << "de_DE" << bc << 2016 << 1 << 32 << false << false << false << false << "";
    // Both ends of the range: 10000 is one past the last year, and -9999 would be shown as 10000
    // BC.
    QTest::newRow("year 10000") << "de_DE" << bc << 10000 << 1 << 1 << false << false << false << false << "";
    QTest::newRow("10000 BC") << "de_DE" << bc << -9999 << 1 << 1 << false << false << false << false << "";
    // Turning this year into a BC year, 1 - INT_MIN, does not fit into an int, so the row covers
    // an argument for which the plain conversion would overflow.
    QTest::newRow("INT_MIN year") << "de_DE" << bc << INT_MIN << 1 << 1 << false << false << false << false << "";
    // With a blank marker a BC date would look just like the AD date of the same number, so it
    // gives empty text.
    QTest::newRow("BC without marker") << "de_DE" << " " << -43 << 3 << 15 << false << false << false << false << "";
}

void TestDateTexts::stringFromDate()
{
    QFETCH(QString, locale);
    QFETCH(QString, marker);
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(bool, greg);
    QFETCH(bool, jul);
    QFETCH(bool, weekday);
    QFETCH(bool, padded);
    QFETCH(QString, expected);
    QCOMPARE(StringFromDate(year, month, day, {.Gregorian = greg, .Julian = jul, .Weekday = weekday, .Padded = padded}, envFor(locale, marker)), expected);
}

// The weekday of a list date is that of the calendar the date is read in: Julian before
// 15 October 1582 unless marked "g", and wherever marked "j". Expected from the library.
void TestDateTexts::weekdayOfTheCalendarInForce_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<bool>("greg");
    QTest::addColumn<bool>("jul");
    QTest::addColumn<bool>("julianDate");
    QTest::newRow("last Julian day of the reform") << 1582 << 10 << 4 << false << false << true;
    QTest::newRow("first Gregorian day") << 1582 << 10 << 15 << false << false << false;
    QTest::newRow("unmarked 1500") << 1500 << 3 << 1 << false << false << true;
    QTest::newRow("unmarked early date") << 44 << 3 << 15 << false << false << true;
    QTest::newRow("Gregorian mark before the reform") << 1500 << 3 << 1 << true << false << false;
    // The calendars name different weekdays for the same numbers: 1 January 1700 is a Monday in
    // the Julian calendar and a Friday in the Gregorian, so ignoring the mark would show.
    QTest::newRow("Julian mark after the reform") << 1700 << 1 << 1 << false << true << true;
    QTest::newRow("modern date") << 2016 << 3 << 5 << false << false << false;
}

void TestDateTexts::weekdayOfTheCalendarInForce()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(bool, greg);
    QFETCH(bool, jul);
    QFETCH(bool, julianDate);
    const tDateTextEnv env = envFor(QStringLiteral("en_US"));
    // Julian days begin at noon, so hour 12 gives a whole number, half a day away from the change
    // of weekday at midnight on either side.
    const double jd = swe_julday(year, month, day, 12.0, julianDate ? SE_JUL_CAL : SE_GREG_CAL);
    const QString weekday = env.FS.ShortDayNames.value(swe_day_of_week(jd)); // 0 is Monday
    const QString text = StringFromDate(year, month, day, {.Gregorian = greg, .Julian = jul, .Weekday = true}, env);
    // Only the front of the text is compared, as the date itself is covered by stringFromDate. The
    // blank after the name makes sure the whole name was matched and not just the beginning of a
    // longer one.
    QVERIFY2(text.startsWith(weekday + u' '), qPrintable(text + QStringLiteral(" should name ") + weekday));
}

void TestDateTexts::dateFromString_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("marker");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<bool>("greg");
    QTest::addColumn<bool>("jul");
    const QString bc = QStringLiteral(" BC");
    // This marker contains a "J", dots and a hyphen, which elsewhere in a date text are a calendar
    // mark and separators. The rows using it check that it is recognised as a whole and that the
    // marks are still found after it.
    const QString fr = QStringLiteral(" av. J.-C.");
    // The return type has to be spelled out: a lambda would otherwise return QTestData by value,
    // which cannot be copied, and the values must go into the row that Qt Test keeps.
    auto row = [](const char *name) -> QTestData & { return QTest::newRow(name); };
    row("German") << "de_DE" << bc << "05.03.2016" << true << 2016 << 3 << 5 << false << false;
    row("single digits") << "de_DE" << bc << "5.3.2016" << true << 2016 << 3 << 5 << false << false;
    row("blanks around") << "de_DE" << bc << "  5.3.2016 " << true << 2016 << 3 << 5 << false << false;
    // The separator is free, but the order of the parts comes from the locale: "5/3/2016" is 5
    // March here, and "3/5/2016" is 5 March in the US row below.
    row("other separator") << "de_DE" << bc << "5/3/2016" << true << 2016 << 3 << 5 << false << false;
    row("US order") << "en_US" << bc << "3/5/2016" << true << 2016 << 3 << 5 << false << false;
    row("ISO order") << "sv_SE" << bc << "2016-03-05" << true << 2016 << 3 << 5 << false << false;
    row("Hungarian trailing dot") << "hu_HU" << bc << "2016. 03. 05." << true << 2016 << 3 << 5 << false << false;
    row("Arabic-Indic digits") << "de_DE" << bc << QString::fromUtf8("٥.٣.٢٠١٦") << true << 2016 << 3 << 5 << false
                               << false;
    row("julian mark") << "de_DE" << bc << "05.03.2016j" << true << 2016 << 3 << 5 << false << true;
    row("capital marks") << "de_DE" << bc << "05.03.2016GJ" << true << 2016 << 3 << 5 << true << true;
    row("marks reversed, blanks") << "de_DE" << bc << "05.03.2016 j g" << true << 2016 << 3 << 5 << true << true;
    row("44 BC julian") << "de_DE" << bc << "15.03.0044 BCj" << true << -43 << 3 << 15 << false << true;
    row("BC any case") << "de_DE" << bc << "15.03.0044 bc" << true << -43 << 3 << 15 << false << false;
    // Two digits before a BC marker are the year as it stands, 44 BC or -43. Without the marker
    // the same "44" becomes 2044, as a row further down shows.
    row("BC without blank") << "de_DE" << bc << "15.3.44BC" << true << -43 << 3 << 15 << false << false;
    row("1 BC") << "de_DE" << bc << "01.01.0001 BC" << true << 0 << 1 << 1 << false << false;
    row("French marker lower case") << "fr_FR" << fr << "15/03/0044 av. j.-c.j" << true << -43 << 3 << 15 << false
                                    << true;
    row("French marker as written") << "fr_FR" << fr << "15/03/0044 av. J.-C.gj" << true << -43 << 3 << 15 << true
                                    << true;
    row("French AD julian") << "fr_FR" << fr << "15/03/1500j" << true << 1500 << 3 << 15 << false << true;
    row("29 Feb 45 BC") << "de_DE" << bc << "29.02.0045 BC" << true << -44 << 2 << 29 << false << false;
    row("29 Feb 1500") << "de_DE" << bc << "29.02.1500" << true << 1500 << 2 << 29 << false << false;
    row("29 Feb 1700 Julian") << "de_DE" << bc << "29.02.1700j" << true << 1700 << 2 << 29 << false << true;
    // Two-digit years are placed in a century near the clock's year, 2024 here: 80 becomes 1980
    // and 44 becomes 2044. Four digits are taken literally, so "0044" is the year 44.
    row("two-digit year, recent") << "de_DE" << bc << "5.3.80" << true << 1980 << 3 << 5 << false << false;
    row("two-digit year, window") << "de_DE" << bc << "5.3.44" << true << 2044 << 3 << 5 << false << false;
    row("four-digit small year") << "de_DE" << bc << "5.3.0044" << true << 44 << 3 << 5 << false << false;
    row("year 9999") << "de_DE" << bc << "31.12.9999" << true << 9999 << 12 << 31 << false << false;
    // Unreadable texts: today (15 June 2024), no marks.
    row("empty") << "de_DE" << bc << "" << false << 2024 << 6 << 15 << false << false;
    row("letters") << "de_DE" << bc << "abc" << false << 2024 << 6 << 15 << false << false;
    row("mark only") << "de_DE" << bc << "j" << false << 2024 << 6 << 15 << false << false;
    row("two numbers") << "de_DE" << bc << "5.3" << false << 2024 << 6 << 15 << false << false;
    row("four numbers") << "de_DE" << bc << "5.3.2016.1" << false << 2024 << 6 << 15 << false << false;
    row("day 32") << "de_DE" << bc << "32.1.2016" << false << 2024 << 6 << 15 << false << false;
    // The "j" at the end is a readable mark, yet no mark is reported: once the date fails, the
    // result is today's date with both flags false. 2015 is not divisible by 4, so neither
    // calendar has this day.
    row("29 Feb 2015") << "de_DE" << bc << "29.2.2015j" << false << 2024 << 6 << 15 << false << false;
    row("29 Feb 1500 Gregorian") << "de_DE" << bc << "29.02.1500g" << false << 2024 << 6 << 15 << false << false;
    row("29 Feb 1700") << "de_DE" << bc << "29.02.1700" << false << 2024 << 6 << 15 << false << false;
    // 4 BC is year -3 and no leap year; the Julian ones before our era are 1 BC, 5 BC and so on to
    // 45 BC, that is years 0, -4 and -44.
    row("29 Feb 4 BC") << "de_DE" << bc << "29.02.0004 BC" << false << 2024 << 6 << 15 << false << false;
    row("29 Feb 44 BC") << "de_DE" << bc << "29.02.0044 BC" << false << 2024 << 6 << 15 << false << false;
    row("day 0") << "de_DE" << bc << "0.1.2016" << false << 2024 << 6 << 15 << false << false;
    row("month 13") << "de_DE" << bc << "1.13.2016" << false << 2024 << 6 << 15 << false << false;
    // The written form has no year 0, with or without the marker; 1 BC is followed by the year 1.
    row("year 0") << "de_DE" << bc << "1.1.0000" << false << 2024 << 6 << 15 << false << false;
    row("0 BC") << "de_DE" << bc << "1.1.0 BC" << false << 2024 << 6 << 15 << false << false;
    row("year 10000") << "de_DE" << bc << "1.1.10000" << false << 2024 << 6 << 15 << false << false;
    // Twenty digits exceed even a 64-bit integer, so the number has to be refused, not wrapped
    // round to something that looks like a day.
    row("huge number") << "de_DE" << bc << "99999999999999999999.1.2016" << false << 2024 << 6 << 15 << false
                       << false;
    // AAFDate writes BC years with a sign, as in "15.3.-43j". That form is for the chart file and
    // is not accepted here.
    row("signed year (file form)") << "de_DE" << bc << "15.3.-43" << false << 2024 << 6 << 15 << false << false;
    row("leading minus") << "de_DE" << bc << "-5.3.2016" << false << 2024 << 6 << 15 << false << false;
    row("double separator") << "de_DE" << bc << "5..3.2016" << false << 2024 << 6 << 15 << false << false;
    row("letter inside") << "de_DE" << bc << "5.3x.2016" << false << 2024 << 6 << 15 << false << false;
    row("mark not at end") << "de_DE" << bc << "5.3j.2016" << false << 2024 << 6 << 15 << false << false;
    row("double mark") << "de_DE" << bc << "5.3.2016jj" << false << 2024 << 6 << 15 << false << false;
    row("emoji") << "de_DE" << bc << QString::fromUtf8("5.3.2016😀") << false << 2024 << 6 << 15 << false << false;
    // Half of a surrogate pair, which is no character on its own but can occur in a QString.
    row("lone surrogate") << "de_DE" << bc << (QStringLiteral("5.3.2016") + QChar(0xD800)) << false << 2024 << 6
                          << 15 << false << false;
    // The length of 9 is needed: without it fromUtf8 would stop at the NUL and the row would only
    // repeat "5.3", the case of two numbers.
    row("NUL") << "de_DE" << bc << QString::fromUtf8("5.3\0.2016", 9) << false << 2024 << 6 << 15 << false << false;
    row("marker twice") << "de_DE" << bc << "5.3.44 BC BC" << false << 2024 << 6 << 15 << false << false;
    row("French marker lost a letter") << "fr_FR" << fr << "15/03/0044 av. .-c." << false << 2024 << 6 << 15 << false
                                       << false;
}

void TestDateTexts::dateFromString()
{
    QFETCH(QString, locale);
    QFETCH(QString, marker);
    QFETCH(QString, text);
    // The start values differ from what the rows expect, so an output left unset shows up: no row
    // expects -1, and the flags start true while most rows, the failing ones included, expect
    // false.
    int y = -1, m = -1, d = -1;
    bool g = true, j = true;
    QTEST(DateFromString(text, y, m, d, g, j, envFor(locale, marker)), "ok");
    QTEST(y, "year");
    QTEST(m, "month");
    QTEST(d, "day");
    QTEST(g, "greg");
    QTEST(j, "jul");
}

// Calls the form without an environment, first with a replaced clock and then with the real one.
// The date of 1999 differs from kNow, so the result cannot come from an environment of the other
// tests.
void TestDateTexts::unreadableDateGivesToday()
{
    // The process-wide clock is the one the short forms read.
    SetClock(std::make_shared<tFixedClock>(QDateTime(QDate(1999, 12, 31), QTime(23, 0))));
    int y = 0, m = 0, d = 0;
    bool g = false, j = false;
    QVERIFY(!DateFromString(QStringLiteral("no date"), y, m, d, g, j));
    QCOMPARE(QDate(y, m, d), QDate(1999, 12, 31));
    // Null brings the system clock back, which the comparison below relies on. It is also the
    // clean-up: the setting belongs to the process and would otherwise reach the tests that
    // follow.
    SetClock(nullptr);
    QVERIFY(!DateFromString(QStringLiteral("no date"), y, m, d, g, j));
    QCOMPARE(QDate(y, m, d), QDate::currentDate());
}

void TestDateTexts::isJulian_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("julian");
    QTest::addColumn<bool>("ok");
    QTest::newRow("4 Oct 1582") << "04.10.1582" << true << true;
    // 5 to 14 October 1582 were skipped by the reform. Such a date counts as Julian, as the
    // boundary is simply the 15th.
    QTest::newRow("14 Oct 1582") << "14.10.1582" << true << true;
    QTest::newRow("15 Oct 1582") << "15.10.1582" << false << true;
    QTest::newRow("1 Jan 1583") << "01.01.1583" << false << true;
    QTest::newRow("year 1") << "01.01.0001" << true << true;
    QTest::newRow("BC") << "31.12.0001 BC" << true << true;
    // Unreadable text stands for today, which is not Julian, so the answer is false and only ok
    // tells it from a real Gregorian date. In the next row a marker alone does not make the text a
    // BC date.
    QTest::newRow("unreadable") << "abc" << false << false;
    QTest::newRow("unreadable with marker") << "xx BC" << false << false;
}

void TestDateTexts::isJulian()
{
    QFETCH(QString, text);
    // Within a row the data tag is not null, so ok starts false and the rows expecting true show
    // that the call sets it.
    bool ok = !QTest::currentDataTag();
    QTEST(IsJulian(text, envFor(QStringLiteral("de_DE")), &ok), "julian");
    QTEST(ok, "ok");
}

// A month move keeps the day where it can and otherwise takes the last day of the new month: 31
// January 2015 becomes 28 February. Month lengths follow the calendar of the date, Julian or
// Gregorian, just as in reading and writing.
void TestDateTexts::dateMoves_data()
{
    QTest::addColumn<QString>("marker");
    QTest::addColumn<QString>("move");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    const QString bc = QStringLiteral(" BC");
    QTest::newRow("month on, 31 Jan 2015") << bc << "month+" << "31.01.2015" << "28.02.2015";
    QTest::newRow("month on, 31 Jan 2016") << bc << "month+" << "31.01.2016" << "29.02.2016";
    QTest::newRow("month on, December") << bc << "month+" << "15.12.2015" << "15.01.2016";
    QTest::newRow("month back, January") << bc << "month-" << "15.01.2016" << "15.12.2015";
    QTest::newRow("month back, 31 Mar") << bc << "month-" << "31.03.2015" << "28.02.2015";
    QTest::newRow("day on, 31 Dec") << bc << "day+" << "31.12.2015" << "01.01.2016";
    QTest::newRow("day on, 28 Feb 2016") << bc << "day+" << "28.02.2016" << "29.02.2016";
    QTest::newRow("day back, 1 Mar 2016") << bc << "day-" << "01.03.2016" << "29.02.2016";
    QTest::newRow("day back, 1 Mar 1900") << bc << "day-" << "01.03.1900" << "28.02.1900";
    QTest::newRow("day back, 1 Jan") << bc << "day-" << "01.01.2016" << "31.12.2015";
    QTest::newRow("marks kept") << bc << "day+" << "31.12.1499gj" << "01.01.1500gj";
    // There is no year 0 in the text: the day before 1 January of year 1 is in astronomical year
    // 0, written as 1 BC. The marker appears and the "j" moves behind it.
    QTest::newRow("into BC") << bc << "day-" << "01.01.0001j" << "31.12.0001 BCj";
    QTest::newRow("out of BC") << bc << "day+" << "31.12.0001 BC" << "01.01.0001";
    QTest::newRow("month into BC") << bc << "month-" << "31.01.0001" << "31.12.0001 BC";
    // Going back in time makes the BC number grow: year -43 becomes -44, which is shown as 1 + 44
    // = 45 BC.
    QTest::newRow("month back within BC") << bc << "month-" << "15.01.0044 BC" << "15.12.0045 BC";
    QTest::newRow("BC Julian leap year") << bc << "month+" << "31.01.0045 BC" << "29.02.0045 BC";
    QTest::newRow("BC common year") << bc << "month+" << "31.01.0044 BC" << "28.02.0044 BC";
    QTest::newRow("BC day on end of Feb") << bc << "day+" << "28.02.0044 BC" << "01.03.0044 BC";
    QTest::newRow("BC day back into Feb") << bc << "day-" << "01.03.0045 BC" << "29.02.0045 BC";
    QTest::newRow("1 BC leap day") << bc << "day+" << "28.02.0001 BC" << "29.02.0001 BC";
    QTest::newRow("Julian leap day 1500") << bc << "day+" << "28.02.1500j" << "29.02.1500j";
    QTest::newRow("Gregorian 1500 has none") << bc << "day+" << "28.02.1500g" << "01.03.1500g";
    QTest::newRow("Julian 1700 leap day") << bc << "month+" << "31.01.1700j" << "29.02.1700j";
    // A move whose result could not be written gives back the date it started from: here the next
    // day would fall in year 10000, in the next row the month before in 10000 BC, and in the one
    // after in BC without a marker to say so.
    QTest::newRow("last writable day kept") << bc << "day+" << "31.12.9999" << "31.12.9999";
    QTest::newRow("first writable day kept") << bc << "month-" << "15.01.9999 BC" << "15.01.9999 BC";
    QTest::newRow("no marker: BC not entered") << " " << "day-" << "01.01.0001" << "01.01.0001";
    // The text is read first, and unreadable text is read as today, so the move starts from 15
    // June 2024 and gives the 16th.
    QTest::newRow("unreadable moves from today") << bc << "day+" << "garbage" << "16.06.2024";
    QTest::newRow("empty moves from today") << bc << "month-" << "" << "15.05.2024";
}

void TestDateTexts::dateMoves()
{
    QFETCH(QString, marker);
    QFETCH(QString, move);
    QFETCH(QString, text);
    const tDateTextEnv env = envFor(QStringLiteral("de_DE"), marker);
    QString result;
    // The row names the function to call; whatever is not one of the first three names ends in
    // MoveDayLess, so a misspelt name would run that one.
    if (move == u"month+")
        result = MoveMonthMore(text, env);
    else if (move == u"month-")
        result = MoveMonthLess(text, env);
    else if (move == u"day+")
        result = MoveDayMore(text, env);
    else
        result = MoveDayLess(text, env);
    QTEST(result, "expected");
}

void TestDateTexts::timeFromString_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<int>("second");
    auto row = [](const char *name) -> QTestData & { return QTest::newRow(name); };
    // Empty text is a valid input meaning noon, not a failure. A single blank, further down, is
    // unreadable and gives the clock's time.
    row("empty is noon") << "de_DE" << "" << true << 12 << 0 << 0;
    row("hours and minutes") << "de_DE" << "14:30" << true << 14 << 30 << 0;
    row("with seconds") << "de_DE" << "14:30:15" << true << 14 << 30 << 15;
    row("single digits") << "de_DE" << "9:5:7" << true << 9 << 5 << 7;
    row("blanks") << "de_DE" << " 9 : 05 " << true << 9 << 5 << 0;
    row("dot separator") << "fi_FI" << "14.30.15" << true << 14 << 30 << 15;
    row("PM") << "en_US" << "2:30 PM" << true << 14 << 30 << 0;
    row("pm with seconds") << "en_US" << "2:30:15 pm" << true << 14 << 30 << 15;
    // 12 is the special case of the 12-hour clock: 12 PM stays 12 and 12 AM becomes 0, whereas
    // 2:30 PM is 2 + 12 = 14:30.
    row("noon PM") << "en_US" << "12:05 PM" << true << 12 << 5 << 0;
    row("midnight AM") << "en_US" << "12:05 AM" << true << 0 << 5 << 0;
    row("AM before") << "en_US" << "AM 9:05" << true << 9 << 5 << 0;
    // The English AM and PM are understood in a 24-hour locale too, in addition to the locale's
    // own texts.
    row("English PM in German settings") << "de_DE" << "2:30 PM" << true << 14 << 30 << 0;
    row("locale PM text") << "nl_NL" << "2:30 p.m." << true << 14 << 30 << 0;
    // The locale's time format has words between the numbers, and these are accepted as
    // separators. Stray letters, as in "14:30x" below, are not.
    row("words of the format") << "fr_CA" << "14 h 30 min 15 s" << true << 14 << 30 << 15;
    // The afternoon word stands before the hour in this locale, so 2 becomes 14 although the text
    // does not end in a PM mark.
    row("Korean") << "ko_KR" << QString::fromUtf8("오후 2시 30분 15초") << true << 14 << 30 << 15;
    row("fullwidth digits") << "de_DE" << QString::fromUtf8("１４:３０") << true << 14 << 30 << 0;
    // Unreadable: the clock's time of day (10:20:30).
    row("blank only") << "de_DE" << " " << false << 10 << 20 << 30;
    row("hour only") << "de_DE" << "14" << false << 10 << 20 << 30;
    row("hour 24") << "de_DE" << "24:00" << false << 10 << 20 << 30;
    row("minute 60") << "de_DE" << "14:60" << false << 10 << 20 << 30;
    row("second 60") << "de_DE" << "14:30:60" << false << 10 << 20 << 30;
    // With AM or PM the hour must fit a 12-hour clock, so 13 is refused although 13:00 alone would
    // be a valid time.
    row("13 PM") << "en_US" << "13:00 PM" << false << 10 << 20 << 30;
    row("four numbers") << "de_DE" << "14:30:15:10" << false << 10 << 20 << 30;
    row("minus") << "de_DE" << "-1:30" << false << 10 << 20 << 30;
    row("letters") << "de_DE" << "14:30x" << false << 10 << 20 << 30;
    row("huge") << "de_DE" << "99999999999:30" << false << 10 << 20 << 30;
    row("emoji") << "de_DE" << QString::fromUtf8("14😀30") << false << 10 << 20 << 30;
}

void TestDateTexts::timeFromString()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    int h = -1, m = -1, s = -1;
    QTEST(TimeFromString(text, h, m, s, envFor(locale)), "ok");
    QTEST(h, "hour");
    QTEST(m, "minute");
    QTEST(s, "second");
}

void TestDateTexts::unreadableTimeGivesNow()
{
    // A time other than kNow's, so the result must come from the process-wide clock. It is reset
    // at the end, as in unreadableDateGivesToday.
    SetClock(std::make_shared<tFixedClock>(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6))));
    int h = 0, m = 0, s = 0;
    QVERIFY(!TimeFromString(QStringLiteral("soon"), h, m, s));
    QCOMPARE(QTime(h, m, s), QTime(4, 5, 6));
    SetClock(nullptr);
}

// Zero seconds are left out in the German and US rows. The Finnish and Canadian French rows, whose
// formats separate with dots or words, keep them as "00". Out-of-range parts give empty text.
void TestDateTexts::stringFromTime_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<int>("second");
    QTest::addColumn<QString>("expected");
    QTest::newRow("German") << "de_DE" << 14 << 30 << 15 << "14:30:15";
    QTest::newRow("German, no seconds") << "de_DE" << 14 << 30 << 0 << "14:30";
    QTest::newRow("German, leading zero") << "de_DE" << 9 << 5 << 7 << "09:05:07";
    QTest::newRow("US afternoon") << "en_US" << 14 << 30 << 0 << "2:30 PM";
    QTest::newRow("US with seconds") << "en_US" << 14 << 30 << 15 << "2:30:15 PM";
    QTest::newRow("US midnight") << "en_US" << 0 << 5 << 0 << "12:05 AM";
    QTest::newRow("US noon") << "en_US" << 12 << 0 << 0 << "12:00 PM";
    QTest::newRow("dot separator keeps seconds") << "fi_FI" << 14 << 30 << 0 << "14.30.00";
    QTest::newRow("words") << "fr_CA" << 14 << 30 << 0 << "14 h 30 min 00 s";
    QTest::newRow("hour 24") << "de_DE" << 24 << 0 << 0 << "";
    QTest::newRow("minute 60") << "de_DE" << 0 << 60 << 0 << "";
    QTest::newRow("negative second") << "de_DE" << 0 << 0 << -1 << "";
}

void TestDateTexts::stringFromTime()
{
    QFETCH(QString, locale);
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(int, second);
    QTEST(StringFromTime(hour, minute, second, envFor(locale)), "expected");
}

// carry reports that the move crossed midnight, in either direction; the text alone cannot show
// it, as it holds no date. Seconds are kept: 00:00:30 less a minute is 23:59:30 with carry.
void TestDateTexts::timeMoves_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("move");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("carry");
    QTest::newRow("minute on past midnight") << "de_DE" << "min+" << "23:59" << "00:00" << true;
    QTest::newRow("minute back across hour") << "de_DE" << "min-" << "10:00" << "09:59" << false;
    QTest::newRow("minute back past midnight") << "de_DE" << "min-" << "00:00:30" << "23:59:30" << true;
    QTest::newRow("minute on within hour") << "de_DE" << "min+" << "10:15" << "10:16" << false;
    QTest::newRow("hour on keeps seconds") << "de_DE" << "hour+" << "22:15:30" << "23:15:30" << false;
    QTest::newRow("hour on past midnight") << "de_DE" << "hour+" << "23:10" << "00:10" << true;
    QTest::newRow("hour back past midnight") << "de_DE" << "hour-" << "00:30" << "23:30" << true;
    // Crossing noon swaps AM for PM but stays within the day, so there is no carry.
    QTest::newRow("US hour on to noon") << "en_US" << "hour+" << "11:30 AM" << "12:30 PM" << false;
    QTest::newRow("empty is noon") << "de_DE" << "hour+" << "" << "13:00" << false;
    // The start is the clock's 10:20:30, and its seconds survive the move.
    QTest::newRow("unreadable moves from now") << "de_DE" << "min+" << "x" << "10:21:30" << false;
}

void TestDateTexts::timeMoves()
{
    QFETCH(QString, locale);
    QFETCH(QString, move);
    QFETCH(QString, text);
    const tDateTextEnv env = envFor(locale);
    // Starts false within a row, for the same reason as ok in isJulian, so the midnight rows show
    // that the call sets it.
    bool carry = !QTest::currentDataTag();
    QString result;
    if (move == u"min+")
        result = MoveMinuteMore(text, carry, env);
    else if (move == u"min-")
        result = MoveMinuteLess(text, carry, env);
    else if (move == u"hour+")
        result = MoveHourMore(text, carry, env);
    else
        result = MoveHourLess(text, carry, env);
    QTEST(result, "expected");
    QTEST(carry, "carry");
}

// The chart file forms ignore the locale: day, month and year without leading zeros, the year
// astronomical with its sign, the marks "g" before "j", and the hour on a 24-hour clock with only
// minutes and seconds filled up to two digits.
void TestDateTexts::chartFileForms()
{
    const tDateTextEnv env = envFor(QStringLiteral("de_DE"));
    // The file always carries the seconds, zero ones too.
    QCOMPARE(AAFTime(7, 5, 0), QStringLiteral("7:05:00"));
    QCOMPARE(AAFTime(7, 5, 9), QStringLiteral("7:05:09"));
    QCOMPARE(AAFTime(14, 30, 7), QStringLiteral("14:30:07"));
    QCOMPARE(AAFDate(-43, 3, 15, false, true), QStringLiteral("15.3.-43j"));
    QCOMPARE(AAFDate(2016, 12, 5, true, true), QStringLiteral("5.12.2016gj"));
    // The writer refuses what was not read (ok false); the form is then today's or now's.
    bool ok = false;
    QCOMPARE(AAFDateFromString(QStringLiteral("15.03.0044 BCj"), env, &ok), QStringLiteral("15.3.-43j"));
    QVERIFY(ok);
    // ok is still true from the call before, so this also shows that a failure clears it.
    QCOMPARE(AAFDateFromString(QStringLiteral("not a date"), env, &ok), QStringLiteral("15.6.2024"));
    QVERIFY(!ok);
    QCOMPARE(AAFTimeFromString(QStringLiteral("2:30:05 PM"), env, &ok), QStringLiteral("14:30:05"));
    QVERIFY(ok);
    // Empty text counts as read and means noon, as in TimeFromString, so ok stays true here,
    // unlike for "?" below.
    QCOMPARE(AAFTimeFromString(QString(), env, &ok), QStringLiteral("12:00:00"));
    QVERIFY(ok);
    QCOMPARE(AAFTimeFromString(QStringLiteral("?"), env, &ok), QStringLiteral("10:20:30"));
    QVERIFY(!ok);
}

// Weekdays run from 1 for Monday to 7 for Sunday. The day column matters only for "after"; the
// other two rules are called without it, hence the 0. hours is the time of day as a decimal
// number.
void TestDateTexts::weekdayRules_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("weekday");
    QTest::addColumn<double>("hours");
    QTest::addColumn<QDateTime>("expected");
    // 8 March 2016 is a Tuesday, so the Sunday on or after it is the 13th. As the first seven days
    // are left out, this is how a "second Sunday" is expressed. The next row shows that the given
    // day itself counts.
    QTest::newRow("second Sunday of March") << "after" << 2016 << 3 << 8 << 7 << 2.0 << utc(2016, 3, 13, 2);
    QTest::newRow("after, day is the weekday") << "after" << 2016 << 3 << 13 << 7 << 0.0 << utc(2016, 3, 13);
    QTest::newRow("after, day before first") << "after" << 2016 << 3 << 1 << 7 << 0.0 << utc(2016, 3, 6);
    // 30 March 2016 is a Wednesday, so the next Tuesday is six days on, 5 April: the search is not
    // held within the month.
    QTest::newRow("after, runs into April") << "after" << 2016 << 3 << 30 << 2 << 0.0 << utc(2016, 4, 5);
    QTest::newRow("last Sunday of October") << "last" << 2016 << 10 << 0 << 7 << 3.0 << utc(2016, 10, 30, 3);
    QTest::newRow("fifth Monday of Feb 2016") << "last" << 2016 << 2 << 0 << 1 << 0.0 << utc(2016, 2, 29);
    QTest::newRow("fourth Monday of Feb 2015") << "last" << 2015 << 2 << 0 << 1 << 0.0 << utc(2015, 2, 23);
    QTest::newRow("first Sunday of March") << "first" << 2016 << 3 << 0 << 7 << 0.0 << utc(2016, 3, 6);
    QTest::newRow("first, month starts on it") << "first" << 2016 << 2 << 0 << 1 << 0.0 << utc(2016, 2, 1);
    QTest::newRow("half hour") << "first" << 2016 << 3 << 0 << 7 << 2.5 << utc(2016, 3, 6, 2, 30);
    // 1.999 hours are 1 hour and 59.94 minutes; the part of a minute is dropped, not rounded up to
    // 2:00.
    QTest::newRow("minutes truncated") << "first" << 2016 << 3 << 0 << 7 << 1.999 << utc(2016, 3, 6, 1, 59);
    // 1.15 has no exact binary form: (1.15 - 1) * 60 comes out just below 9, and cutting that off
    // would give 1:08. The expected 1:09 requires the truncation to allow for such errors.
    QTest::newRow("binary fraction") << "first" << 2016 << 3 << 0 << 7 << 1.15 << utc(2016, 3, 6, 1, 9);
    // A date before 30 December 1899 has a negative value. wallTime takes the floor, so 1:30 must
    // be added to the day number as a positive fraction here as well.
    QTest::newRow("before 1899") << "last" << 1800 << 3 << 0 << 7 << 1.5 << utc(1800, 3, 30, 1, 30);
}

void TestDateTexts::weekdayRules()
{
    QFETCH(QString, rule);
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(int, weekday);
    QFETCH(double, hours);
    bool ok = false;
    double v = 0;
    if (rule == u"first")
        v = FirstWeekday(year, month, weekday, hours, &ok);
    else if (rule == u"after")
        v = FirstWeekdayAfter(year, month, day, weekday, hours, &ok);
    else
        v = LastWeekday(year, month, weekday, hours, &ok);
    QVERIFY(ok);
    QTEST(wallTime(v), "expected");
}

// Covers a weekday on either side of 1 to 7, a month of 13 and a time that is not a number. The
// result 0.0 would by itself be midnight of 30 December 1899, so ok is what tells a refusal from a
// date. It is set to true before each call so that the call has to clear it.
void TestDateTexts::weekdayRulesRefuseBadArguments()
{
    bool ok = true;
    QCOMPARE(FirstWeekday(2016, 3, 0, 0, &ok), 0.0);
    QVERIFY(!ok);
    ok = true;
    QCOMPARE(LastWeekday(2016, 13, 7, 0, &ok), 0.0);
    QVERIFY(!ok);
    ok = true;
    QCOMPARE(FirstWeekdayAfter(2016, 3, 8, 8, 0, &ok), 0.0);
    QVERIFY(!ok);
    ok = true;
    QCOMPARE(FirstWeekday(2016, 3, 7, qQNaN(), &ok), 0.0);
    QVERIFY(!ok);
}

// Our own day arithmetic must agree with QDate wherever QDate can hold the
// date (QDate has no year 0: its year -1 is astronomical year 0).
void TestDateTexts::dayNumbers()
{
    QCOMPARE(DayNumber(1899, 12, 30), 0);
    QCOMPARE(DayNumber(1900, 1, 1), 2);
    // Months outside 1 to 12 run over into the neighbouring years: month 14 of 2016 is February
    // 2017, and month 0 is December 2015.
    QCOMPARE(DayNumber(2016, 14, 1), DayNumber(2017, 2, 1));
    QCOMPARE(DayNumber(2016, 0, 1), DayNumber(2015, 12, 1));
    // 13 has no common factor with 400, and the range holds 770 steps, so the loop meets every
    // position in the 400-year leap cycle, on both sides of year 0.
    for (int year = -5001; year <= 5001; year += 13) {
        for (int month = 1; month <= 12; ++month) {
            // Varies the day with year and month but keeps it valid: the sum is never negative, so
            // the remainder lies between 0 and the month's length minus 1. For year -5001, month
            // 1, the day is 1 + 7 % 31 = 8.
            const int day = 1 + (year + 5001 + month * 7) % DaysInMonth(year, month);
            const QDate q(year <= 0 ? year - 1 : year, month, day);
            QVERIFY(q.isValid());
            const qint64 n = DayNumber(year, month, day);
            QCOMPARE(n, q.toJulianDay() - 2415019);
            QCOMPARE(IsoWeekday(n), q.dayOfWeek());
            int y = 0, m = 0, d = 0;
            DateFromDayNumber(n, y, m, d);
            // The way back must give the date it started from. The round brackets around the lists
            // keep the macro from splitting its arguments at the commas inside the braces.
            QCOMPARE(QList<int>({y, m, d}), QList<int>({year, month, day}));
        }
    }
    // These helpers know only the Gregorian rule, carried back before the reform: -100 and 1500
    // are common years. The Julian 29 February 1500 accepted by the text functions does not come
    // from this rule.
    QVERIFY(IsLeapYear(0));
    QVERIFY(IsLeapYear(-4));
    QVERIFY(!IsLeapYear(-100));
    QVERIFY(IsLeapYear(-400));
    QVERIFY(!IsLeapYear(1500));
    // A month out of range has length 0 here, whereas DayNumber above carries it over into the
    // next year.
    QCOMPARE(DaysInMonth(2016, 13), 0);
}

void TestDateTexts::inttostr2_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("expected");
    QTest::newRow("7") << 7 << "07";
    QTest::newRow("0") << 0 << "00";
    QTest::newRow("12") << 12 << "12";
    // The sign counts towards the two characters, so no zero is added; longer numbers are not cut.
    QTest::newRow("-5") << -5 << "-5";
    QTest::newRow("123") << 123 << "123";
}

void TestDateTexts::inttostr2()
{
    QFETCH(int, n);
    // The leading :: is needed because inside the class the plain name means this test slot, which
    // hides the function under test.
    QTEST(::inttostr2(n), "expected");
}

// Starts the tests with a QCoreApplication, so no display is needed. The moc output is included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestDateTexts)
#include "tst_datetexts.moc"
