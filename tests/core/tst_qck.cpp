// Quick*Chart lines: the exact columns of an exported line, export then import of
// charts of every kind of date, time and zone, lines as other programs write them, and
// broken lines refused without a chart.

#include "AAF.h"
#include "ChartCalc.h"
#include "DateTexts.h"
#include "DegreeTexts.h"
#include "Ephemeris.h"
#include "QCK.h"
#include "helpers_core.h"

#include <QtTest>

#include <swephexp.h>

#include <cmath>

using CoreTest::AAFTestEnv;
using CoreTest::ImportQCKLine;
using CoreTest::U;

namespace {


// A failed read is only logged, because the QtTest check macros return from a void function and
// can't be used here. The caller then gets whatever ReadAAF left in the chart, and its own
// comparisons have to fail on it.
tAAFChart Read(const QStringList &lines)
{
    tAAFChart c;
    const tAAFReadResult r = ReadAAF(lines, c, AAFTestEnv());
    if (!r.ok())
        qWarning() << "unreadable chart" << lines;
    return c;
}

// A refusal comes back as text starting with "refused: " and the message key, so a failed
// comparison shows the reason in place of a line.
QString Export(const char *aaf)
{
    QString line;
    const tQCKResult r = ConvertToQCK(U(aaf), line);
    return r.ok() ? line : QStringLiteral("refused: ") + r.MessageKey;
}

// A column of a line, counted from 1 as the format counts.
QString Col(const QString &line, int first, int last) { return line.mid(first - 1, last - first + 1); }

// Julian day number of a Julian-calendar and of a Gregorian-calendar date (the usual
// integer formulas, independent of the program's own calendar code).
qint64 JdnJulian(int y, int m, int d)
{
    // Counts the year from March, which puts the leap day at its end: a is 1 for January and
    // February and 0 otherwise, so March gives mm 0 and January mm 10 of the year before. Adding
    // 4800 keeps yy positive for the years used here, since integer division rounds towards zero
    // and would go wrong below it.
    const int a = (14 - m) / 12, yy = y + 4800 - a, mm = m + 12 * a - 3;
    // (153 * mm + 2) / 5 is the number of days before month mm: 0 for March, 31 for April, 61 for
    // May. 365LL makes the sum 64 bits wide.
    return d + (153 * mm + 2) / 5 + 365LL * yy + yy / 4 - 32083;
}
qint64 JdnGregorian(int y, int m, int d)
{
    const int a = (14 - m) / 12, yy = y + 4800 - a, mm = m + 12 * a - 3;
    // Differs from the Julian sum by the century rule and the constant. 1.1.2000 gives yy 6799 and
    // mm 10, so 1 + 306 + 2481635 + 1699 - 67 + 16 - 32045 = 2451545.
    return d + (153 * mm + 2) / 5 + 365LL * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
}
// Gives the day number of a date text in either calendar, or -1 if the text can't be read. Two
// unreadable dates would therefore compare equal, so a caller must also check that the result is
// positive.
qint64 Jdn(const QString &date)
{
    int y = 0, m = 0, d = 0;
    bool g = false, j = false;
    if (!DateFromString(date, y, m, d, g, j, AAFTestEnv()))
        return -1;
    // A calendar marked in the text wins; only an unmarked date is left to IsJulian.
    const bool julian = j || (!g && IsJulian(date, AAFTestEnv()));
    return julian ? JdnJulian(y, m, d) : JdnGregorian(y, m, d);
}

} // namespace

// QtTest runs the private slots as tests. A slot ending in _data is not a test itself: it fills
// the table for the slot of the same name, which then runs once for each row. A new test needs its
// declaration here, and its _data slot must match it by name.
class TestQCK : public QObject
{
    Q_OBJECT
private slots:
    // Runs before the tests, and QtTest runs none of them if it fails. The Moon position in
    // zoneNameLMT is calculated from the ephemeris set up here.
    void initTestCase() { QVERIFY(SetEphemerisPath(QString())); }
    void exportedColumns();
    void exportedFields_data();
    void exportedFields();
    void roundTrip_data();
    void roundTrip();
    void yearOutOfRangeRefused();
    void foreignLines_data();
    void foreignLines();
    void brokenLines_data();
    void brokenLines();
    void mendedLines_data();
    void mendedLines();
    void padding_data();
    void padding();
    void zoneNameLMT_data();
    void zoneNameLMT();
    void paddingWithoutClosingMarks_data();
    void paddingWithoutClosingMarks();
};

void TestQCK::exportedColumns()
{
    const QString line = Export("#A93:Miller,Anna,f,12.3.1956g,14:30:15,Berlin,Germany\n"
                                "#B93:*,52n31,13e24:36,1e00,0\n#ZNAM:CET");
    // The whole line is compared first, trailing blanks included: 23 columns of name, 52 of date,
    // time, zone and coordinates, then 26 for the place. Missing seconds are written as 00, the
    // longitude is padded to three digits, and the zone sign is turned round: one hour east
    // becomes -01:00, the time to add to reach Greenwich.
    QCOMPARE(line, U("Miller,Anna            MAR 12, 195602:30:15 PM CET-01:00013E24:36\"52N31:00\"Berlin,Germany"
                     "            "));
    QCOMPARE(line.size(), QCKLineLength);
    // The same line again by column, which ties each field to its place. The columns skipped
    // between the ranges hold separators, such as the comma in 30 and the blank in 47.
    QCOMPARE(Col(line, 1, 23).trimmed(), U("Miller,Anna"));
    QCOMPARE(Col(line, 24, 26), U("MAR"));
    QCOMPARE(Col(line, 28, 29), U("12"));
    QCOMPARE(Col(line, 32, 35), U("1956"));
    QCOMPARE(Col(line, 36, 43), U("02:30:15"));
    QCOMPARE(Col(line, 45, 46), U("PM"));
    QCOMPARE(Col(line, 48, 50), U("CET"));
    QCOMPARE(Col(line, 51, 56), U("-01:00"));
    QCOMPARE(Col(line, 57, 65), U("013E24:36"));
    QCOMPARE(Col(line, 66, 66), U("\""));
    QCOMPARE(Col(line, 67, 74), U("52N31:00"));
    QCOMPARE(Col(line, 75, 75), U("\""));
    QCOMPARE(Col(line, 76, 100).trimmed(), U("Berlin,Germany"));
}

// Each row names a range of columns and the text expected there, so a row tests one field and
// ignores the rest of the line.
void TestQCK::exportedFields_data()
{
    QTest::addColumn<QString>("aaf");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<QString>("expected");
    // Shared second record for rows where place and zone don't matter. Rows about zones or
    // coordinates bring their own #B93 instead.
    const char *b = "\n#B93:*,52n31,13e24,1e00,0";
    // The hour after midnight is written as 00, not 12. The import also has to take 12:30 AM for
    // it, as foreignLines checks.
    QTest::newRow("0:30 is 00:30 AM") << U("#A93:A,*,m,1.1.2000,0:30:00,P,*") + b << 36 << 46 << U("00:30:00 AM");
    QTest::newRow("12:00 is 12 PM") << U("#A93:A,*,m,1.1.2000,12:00:00,P,*") + b << 36 << 46 << U("12:00:00 PM");
    QTest::newRow("23:15 is 11 PM") << U("#A93:A,*,m,1.1.2000,23:15:00,P,*") + b << 36 << 46 << U("11:15:00 PM");
    // An unknown time, "*" in the chart file, goes out as an ordinary noon.
    QTest::newRow("unknown time is noon") << U("#A93:A,*,m,1.1.2000,*,P,*") + b << 36 << 46 << U("12:00:00 PM");
    QTest::newRow("year 800 padded") << U("#A93:A,*,m,5.6.800j,12:00:00,P,*") + b << 24 << 35 << U("JUN 05, 0800");
    // Years are counted with a year 0, so -43 is 44 BC. The minus sign takes one of the four year
    // columns, which leaves three digits.
    QTest::newRow("44 BC") << U("#A93:A,*,m,15.3.-43j,12:00:00,P,*") + b << 24 << 35 << U("MAR 15, -043");
    // The date columns have no room for a calendar mark, so the date is rewritten in the calendar
    // usual for its time. 1 January 1700 Julian and 11 January 1700 Gregorian are the same day,
    // number 2341983.
    QTest::newRow("Julian after 1582 goes Gregorian")
        << U("#A93:A,*,m,1.1.1700j,12:00:00,P,*") + b << 24 << 35 << U("JAN 11, 1700");
    // The other direction: 1 January 1500 Gregorian is nine days earlier in the Julian calendar,
    // which also changes the month and the year.
    QTest::newRow("Gregorian before 1582 goes Julian")
        << U("#A93:A,*,m,1.1.1500g,12:00:00,P,*") + b << 24 << 35 << U("DEC 23, 1499");
    QTest::newRow("zone 1e00") << U("#A93:A,*,m,1.1.2000,12:00:00,P,*") + b << 51 << 56 << U("-01:00");
    QTest::newRow("zone 5w30") << U("#A93:A,*,m,1.1.2000,12:00:00,P,*\n#B93:*,40n42,74w00,5w30,0") << 51 << 56
                               << U("+05:30");
    // The line has one offset and no column for daylight saving, so the hour of zone and the hour
    // of saving are added up.
    QTest::newRow("daylight saving in force")
        << U("#A93:A,*,m,1.7.2000,12:00:00,P,*\n#B93:*,52n31,13e24,1e00,1") << 51 << 56 << U("-02:00");
    // Mean time is four minutes per degree: 13°24' gives 53m36s, rounded to 54 minutes. The chart
    // has no zone name, and the export supplies LMT.
    QTest::newRow("local mean time") << U("#A93:A,*,m,1.1.1850,12:00:00,P,*\n#B93:*,52n31,13e24,*,L") << 48 << 56
                                     << U("LMT-00:54");
    QTest::newRow("south and west") << U("#A93:A,*,m,1.1.2000,12:00:00,P,*\n#B93:*,33s52,151w12:30,10e00,0") << 57
                                    << 74 << U("151W12:30\"33S52:00");
    // Place and country share 25 columns and are cut there, here inside "Village" and with the
    // country lost. Column 101 stays blank.
    QTest::newRow("long place cut") << U("#A93:A,*,m,1.1.2000,12:00:00,Llanfairpwllgwyngyll Village,UK") + b << 76
                                    << 101 << U("Llanfairpwllgwyngyll Vill ");
}

void TestQCK::exportedFields()
{
    QFETCH(QString, aaf);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QString, expected);
    QString line;
    const tQCKResult r = ConvertToQCK(aaf, line);
    QVERIFY2(r.ok(), qPrintable(r.MessageKey + u' ' + r.Detail));
    // Checked for every row, so no field may stretch or shorten the line, whatever its content.
    QCOMPARE(line.size(), QCKLineLength);
    QCOMPARE(Col(line, first, last), expected);
}

void TestQCK::roundTrip_data()
{
    QTest::addColumn<QString>("aaf");
    QTest::newRow("modern, first name, seconds")
        << U("#A93:Miller,Anna,f,12.3.1956,14:30:15,Berlin,Germany\n#B93:*,52n31,13e24:36,1e00,0\n#ZNAM:CET");
    // "*" stands for a missing first name or country. It must come back as missing, not as a
    // literal star or a stray comma.
    QTest::newRow("no first name, no country") << U("#A93:Cher,*,f,20.5.1946,7:25:00,El Centro,*\n"
                                                    "#B93:*,32n47,115w34,8w00,0");
    QTest::newRow("half-hour zone") << U("#A93:Rao,*,m,2.10.1969,6:05:00,Bombay,India\n#B93:*,18n58,72e50,5e30,0");
    // Rome at 12°29' has a mean time of 49m56s, exported as 50 minutes. The import must recognise
    // the rounded value as the longitude's own to give zone L again.
    QTest::newRow("44 BC Julian") << U("#A93:Caesar,Gaius,m,15.3.-43j,11:00:00,Rome,Italy\n"
                                      "#B93:*,41n54,12e29,*,L\n#ZNAM:LMT");
    QTest::newRow("Julian 1500") << U("#A93:Old,*,o,1.1.1500j,0:01:00,Paris,France\n#B93:*,48n52,2e20,*,L");
    // The line carries 11 January 1700, so the date text changes while the day stays. One second
    // before midnight, a slip in the time would show up as another day.
    QTest::newRow("Julian 1700 keeps the day") << U("#A93:Peter,*,m,1.1.1700j,23:59:59,Moscow,Russia\n"
                                                   "#B93:*,55n45,37e37,2e30,0");
    QTest::newRow("south, west, midnight") << U("#A93:Sam,*,m,29.2.2000,0:00:00,Lima,Peru\n"
                                                "#B93:*,12s03,77w02:30,5w00,0");
    QTest::newRow("daylight saving kept as offset")
        << U("#A93:Summer,*,f,1.7.1999,12:00:00,Vienna,Austria\n#B93:*,48n12,16e22,1e00,1\n#ZNAM:CEST");
}

void TestQCK::roundTrip()
{
    QFETCH(QString, aaf);
    const QStringList original = aaf.split(u'\n');
    QString line;
    const tQCKResult out = ConvertToQCK(aaf, line);
    QVERIFY2(out.ok(), qPrintable(out.MessageKey + u' ' + out.Detail));
    QStringList imported;
    QString name;
    const tQCKResult in = ImportQCKLine(line, imported, name);
    QVERIFY2(in.ok(), qPrintable(in.MessageKey + u' ' + in.Detail + u' ' + line));
    // An imported chart starts with this marker line, which is why other tests compare from index
    // 1.
    QCOMPARE(imported.first(), AAFConvertedLine);

    const tAAFChart a = Read(original), b = Read(imported);
    QCOMPARE(b.Person, a.Person);
    // The line has no column for the kind of chart, so the f, m or o of the original is lost and
    // an event comes back.
    QCOMPARE(b.Kind, int(akEvent));
    QCOMPARE(Jdn(b.Date), Jdn(a.Date)); // the same day, whatever calendar it is written in
    // Jdn gives -1 for an unreadable date, and two of those would have passed the comparison
    // above.
    QVERIFY(Jdn(a.Date) > 0);
    QCOMPARE(b.Time, a.Time);
    QCOMPARE(b.Zone, a.Zone); // the offset in force at birth
    QCOMPARE(b.Lon, a.Lon);
    QCOMPARE(b.Lat, a.Lat);
    QCOMPARE(b.Place, a.Place);
    QCOMPARE(b.Country, a.Country);
    // The zone name is compared for mean time only. The line gives it three columns, so a name
    // like CEST can't come back whole.
    if (a.Zone == u"L")
        QCOMPARE(b.ZoneName, U("LMT"));
}

// Year -1000 needs five characters and the field has four. The refusal must also leave the
// caller's line as it was.
void TestQCK::yearOutOfRangeRefused()
{
    QString line = U("untouched");
    const tQCKResult r = ConvertToQCK(U("#A93:Old,*,m,1.1.-1000j,12:00:00,P,*\n#B93:*,41n54,12e29,1e00,0"), line);
    QVERIFY(!r.ok());
    QCOMPARE(r.MessageKey, U("qckYearRange"));
    QCOMPARE(line, U("untouched"));
}

void TestQCK::foreignLines_data()
{
    // Expected records start after the marker line. The offset read is already the one in force,
    // so EDT+04:00 becomes 4w00 with a daylight saving flag of 0.
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("expected");
    // As other programs write them: 12-hour clock, a mark before the line, a format text
    // left in it, lower-case letters, no trailing blanks.
    QTest::newRow("PM afternoon")
        << U("Smith,John             JUL 04, 197603:15:00 PM EDT+04:00074W00:23\"40N42:51\"New York,USA")
        << QStringList{U("#A93:Smith,John,e,4.7.1976,15:15:00,New York,USA"), U("#B93:*,40n42:51,74w00:23,4w00,0"),
                       U("#ZNAM:EDT")};
    // Adding 12 hours for PM must leave out hour 12, or noon would become 24:00.
    QTest::newRow("12 PM stays noon")
        << U("Noon                   JAN 01, 200012:00:00 PM GMT-00:00000W10:00\"51N30:00\"London")
        << QStringList{U("#A93:Noon,*,e,1.1.2000,12:00:00,London,*"), U("#B93:*,51n30,0w10,0e00,0"),
                       U("#ZNAM:GMT")};
    // 12 AM is the one morning hour that changes: 12:30 becomes 0:30.
    QTest::newRow("12 AM is midnight")
        << U("Midnight               JAN 01, 200012:30:00 AM GMT-00:00000W10:00\"51N30:00\"London")
        << QStringList{U("#A93:Midnight,*,e,1.1.2000,0:30:00,London,*"), U("#B93:*,51n30,0w10,0e00,0"),
                       U("#ZNAM:GMT")};
    // The three marks before the name and the format text between year and time shift every later
    // column, so both must be gone before the fields are cut out. The coordinate letters are in
    // lower case here.
    QTest::newRow("marks of other writers")
        << U("=\"'Marked                 MAR 21, 1990%02d:%02d:%02d06:00:00 AM    -01:00013e24:00\"52n31:00\"Berlin")
        << QStringList{U("#A93:Marked,*,e,21.3.1990,6:00:00,Berlin,*"), U("#B93:*,52n31,13e24,1e00,0")};
    // 54 minutes is the rounded mean time of 13°24', so the zone becomes L rather than a fixed
    // offset. The empty place gives two stars.
    QTest::newRow("local mean time") << U("Old                    AUG 10, 175009:00:00 AM LMT-00:54013E24:00\"52N31:00\"")
                                     << QStringList{U("#A93:Old,*,e,10.8.1750,9:00:00,*,*"),
                                                    U("#B93:*,52n31,13e24,*,L"), U("#ZNAM:LMT")};
}

void TestQCK::foreignLines()
{
    QFETCH(QString, line);
    QFETCH(QStringList, expected);
    QStringList chart;
    QString name;
    const tQCKResult r = ImportQCKLine(line, chart, name);
    QVERIFY2(r.ok(), qPrintable(r.MessageKey + u' ' + r.Detail));
    // Compares as many records as the row lists, starting after the marker line.
    QCOMPARE(chart.mid(1, expected.size()), expected);
}

void TestQCK::brokenLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("key");
    // A line that reads well; each row below spoils one field of it and names the key expected for
    // that field.
    const QString good = U("Smith,John             JUL 04, 197603:15:00 PM EDT+04:00074W00:23\"40N42:51\"New York");
    // Overwrites text from a column counted from 1. As many characters go as come in, so the other
    // fields keep their columns and the refusal can only come from the spoilt one.
    auto with = [&good](int col, const char *text) {
        QString l = good;
        return l.replace(col - 1, int(strlen(text)), U(text));
    };
    // Sixty characters end inside the longitude.
    QTest::newRow("short") << good.left(60) << U("qckShortLine");
    QTest::newRow("month") << with(24, "XYZ") << U("qckBadDate");
    QTest::newRow("day not a number") << with(28, "x4") << U("qckBadDate");
    QTest::newRow("year not a number") << with(32, "19a6") << U("qckBadDate");
    QTest::newRow("31 June") << with(24, "JUN 31") << U("qckBadDate");
    // 1900 is divisible by 100 but not by 400, so it is a leap year in the Julian calendar and not
    // in the Gregorian one that applies here.
    QTest::newRow("29 Feb 1900") << with(24, "FEB 29, 1900") << U("qckBadDate");
    QTest::newRow("hour") << with(36, "1x:15:00") << U("qckBadTime");
    // Above 12 there is no hour on a 12-hour clock, even though 13:15 would be a valid time
    // without the PM.
    QTest::newRow("13 PM") << with(36, "13:15:00") << U("qckBadTime");
    QTest::newRow("minutes 75") << with(36, "03:75:00") << U("qckBadTime");
    QTest::newRow("zone sign") << with(51, "*04:00") << U("qckBadZone");
    QTest::newRow("zone 25 hours") << with(51, "+25:00") << U("qckBadZone");
    QTest::newRow("longitude letter") << with(57, "074X00:23") << U("qckBadCoordinate");
    QTest::newRow("longitude 190") << with(57, "190W00:00") << U("qckBadCoordinate");
    QTest::newRow("latitude 95") << with(67, "95N00:00") << U("qckBadCoordinate");
    QTest::newRow("latitude minutes") << with(67, "40N6a:00") << U("qckBadCoordinate");
}

void TestQCK::brokenLines()
{
    QFETCH(QString, line);
    QFETCH(QString, key);
    QStringList chart{U("untouched")};
    QString name;
    const tQCKResult r = ImportQCKLine(line, chart, name);
    QVERIFY(!r.ok());
    QCOMPARE(r.MessageKey, key);
    // A refused line must not touch the caller's chart, not even by emptying it.
    QCOMPARE(chart, QStringList{U("untouched")});
}

void TestQCK::mendedLines_data()
{
    // Lines that read, with what the reading had to change to make a chart file of them.
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("notes");
    // Columns 24 to 75, the same for the first three rows. The name before it must be padded to
    // exactly 23 characters.
    const QString tail = U("JUL 04, 197603:15:00 PM EDT+04:00074W00:23\"40N42:51\"");
    // "#" starts a record in a chart file, so the import puts the full-width sign in its place and
    // reports the change in a note.
    QTest::newRow("record mark in the name") << U("#B93:forged            ") + tail + U("New York")
        << QStringList{U("#A93:＃B93:forged,*,e,4.7.1976,15:15:00,New York,*")} << QStringList{U("qckNumberSign")};
    // A comma separates place from country in the record, so only the last one can stay. The
    // earlier one becomes " - ".
    QTest::newRow("three-part place") << U("Hendrix,Jimi           ") + tail + U("Seattle, WA, USA")
        << QStringList{U("#A93:Hendrix,Jimi,e,4.7.1976,15:15:00,Seattle - WA,USA")} << QStringList{U("qckPlaceCommas")};
    // In a name the first comma stays, between last and first name, and a later one becomes a
    // blank.
    QTest::newRow("name of three parts") << U("Smith,John,Jr.         ") + tail + U("Boston,USA")
        << QStringList{U("#A93:Smith,John Jr.,e,4.7.1976,15:15:00,Boston,USA")} << QStringList{U("qckNameCommas")};
    // LMT names local mean time only with the offset of the longitude (here 4h56m).
    QTest::newRow("LMT of the longitude") << U("Old                    JUL 04, 177603:15:00 PM LMT+04:56074W00:23\"40N42:51\"")
        << QStringList{U("#A93:Old,*,e,4.7.1776,15:15:00,*,*"), U("#B93:*,40n42:51,74w00:23,*,L"), U("#ZNAM:LMT")}
        << QStringList{};
    // Five hours is not the 4h56m of this longitude, so the offset stays fixed and LMT is kept as
    // a mere name.
    QTest::newRow("LMT with another offset") << U("Fixed                  JUL 04, 177603:15:00 PM LMT+05:00074W00:23\"40N42:51\"")
        << QStringList{U("#A93:Fixed,*,e,4.7.1776,15:15:00,*,*"), U("#B93:*,40n42:51,74w00:23,5w00,0"), U("#ZNAM:LMT")}
        << QStringList{};
}

void TestQCK::mendedLines()
{
    QFETCH(QString, line);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, notes);
    tAAFChart chart;
    QString name;
    const tQCKResult r = ChartFromQCK(line, chart, name);
    QVERIFY2(r.ok(), qPrintable(r.MessageKey + u' ' + r.Detail));
    QStringList told;
    for (const tQCKNote &n : r.Notes)
        told.append(n.MessageKey);
    // The keys must match in number and order; an empty list means that the reading changed
    // nothing.
    QCOMPARE(told, notes);
    QStringList lines;
    QVERIFY(ImportQCKLine(line, lines, name).ok());
    QCOMPARE(lines.mid(1, expected.size()), expected);
    // What was read can be saved as it stands and reads back the same.
    tAAFChart back;
    QVERIFY(ReadAAF(lines, back, AAFTestEnv()).ok());
    QStringList again;
    // Writes the chart that was just read and reads it again below. The two charts must be equal,
    // so replaced characters must not be changed a second time.
    QVERIFY(WriteAAF(again, back, false, nullptr, 0, AAFTestEnv()).ok());
    tAAFChart twice;
    QVERIFY(ReadAAF(again, twice, AAFTestEnv()).ok());
    QCOMPARE(twice, back);
}

void TestQCK::padding_data()
{
    // One chart, its columns padded in bytes of UTF-8 and in characters: each line is
    // read in the form it shows.
    QTest::addColumn<QByteArray>("line");
    const QByteArray rest = "MAR 12, 195602:30:15 PM CET-01:00013E24:36\"52N31:00\"";
    // The name has 13 characters and 15 bytes, the place 25 characters and 27 bytes. The two ways
    // of padding therefore put the date two bytes apart.
    const QByteArray name = QString(U("Müller,Jürgen")).toUtf8(), place = U("Düsseldorf-Gerresheim,DEÜ").toUtf8();
    // Eight blanks fill the name to 23 bytes. Cutting the place at 25 bytes ends just before the
    // two-byte "Ü", so no letter is split.
    QTest::newRow("padded in bytes") << name + QByteArray(23 - name.size(), ' ') + rest + place.left(25) + ' ';
    QTest::newRow("padded in characters") << name + QByteArray(23 - 13, ' ') + rest + place + ' ';
}

void TestQCK::padding()
{
    QFETCH(QByteArray, line);
    tAAFChart c;
    QString name;
    // Takes the raw bytes, because the width of a column in bytes is no longer visible once the
    // text is decoded.
    const tQCKResult r = ChartFromQCKBytes(line, c, name);
    QVERIFY2(r.ok(), qPrintable(r.MessageKey + u' ' + r.Detail));
    QCOMPARE(c.Person, U("Müller,Jürgen"));
    QCOMPARE(c.Time, U("14:30:15"));
    QCOMPARE(c.Place, U("Düsseldorf-Gerresheim"));
    // The byte-padded column holds only the bytes of "DE"; the other line all of "DEÜ".
    QCOMPARE(c.Country, QTest::currentDataTag() == QByteArray("padded in bytes") ? U("DE") : U("DEÜ"));
}

void TestQCK::zoneNameLMT_data()
{
    // Local mean time comes from the zone field alone; "LMT" beside a fixed offset is a name.
    QTest::addColumn<QString>("source");     // a chart file's lines, or one Quick*Chart line
    QTest::addColumn<bool>("qck");
    // 9999 can't be a real offset in minutes, so it is free to mark mean time.
    QTest::addColumn<int>("eastMinutes");    // the offset in force; 9999: mean time of the longitude
    QTest::addColumn<QString>("zone");       // the zone text read
    // Builds a chart file that differs only in zone and zone name. The zone argument carries the
    // daylight saving flag with it, as in "1e00,1".
    const auto file = [](const char *zone, const char *name) {
        return U("#A93:Fixed,*,m,1.3.1950,12:00:00,Berlin,Germany\n#B93:*,52n31,13e24,") + U(zone)
               + U("\n#ZNAM:") + U(name);
    };
    QTest::newRow("file, +1 named LMT") << file("1e00,0", "LMT") << false << 60 << U("+1");
    QTest::newRow("file, +1 named ' LMT'") << file("1e00,0", " LMT") << false << 60 << U("+1");
    QTest::newRow("file, +1 named 'LMT '") << file("1e00,0", "LMT ") << false << 60 << U("+1");
    QTest::newRow("file, +2 with daylight saving named lmt") << file("1e00,1", "lmt") << false << 120 << U("+2");
    QTest::newRow("file, mean time named LMT") << file("*,L", "LMT") << false << 9999 << U("L");
    // The reverse case: zone L stays mean time even under the name of a fixed zone.
    QTest::newRow("file, mean time named CET") << file("*,L", "CET") << false << 9999 << U("L");
    // 78°22' W: mean time is 5h13m29s behind Greenwich.
    QTest::newRow("Quick*Chart, -3:53 named LMT")
        << U("Fixed                  JUL 04, 189003:15:00 PM LMT+03:53078W22:00\"40N00:00\"") << true << -233
        << U("-3:53");
    // 78°22' at four minutes per degree is 313 full minutes, or 5h13m, so this offset counts as
    // the longitude's own.
    QTest::newRow("Quick*Chart, the longitude's offset named LMT")
        << U("Old                    JUL 04, 189003:15:00 PM LMT+05:13078W22:00\"40N00:00\"") << true << 9999 << U("L");
}

void TestQCK::zoneNameLMT()
{
    QFETCH(QString, source);
    QFETCH(bool, qck);
    QFETCH(int, eastMinutes);
    QFETCH(QString, zone);
    QStringList lines = source.split(u'\n');
    // For a Quick*Chart line, the split source is replaced by the imported records; from there on
    // both kinds of row take the same path.
    if (qck) {
        QString name;
        const tQCKResult r = ImportQCKLine(source, lines, name);
        QVERIFY2(r.ok(), qPrintable(r.MessageKey));
        QVERIFY(r.Notes.isEmpty());
    }
    // Read, saved and read again, as the window loads and saves it.
    tAAFChart read;
    QVERIFY(ReadAAF(lines, read).ok());
    QStringList saved;
    QVERIFY(WriteAAF(saved, read, false, nullptr, 0).ok());
    tAAFChart c;
    QVERIFY(ReadAAF(saved, c).ok());
    QCOMPARE(c.Zone, zone);
    // Whatever the zone turned out to be, its name must survive the saving.
    QCOMPARE(c.ZoneName.isEmpty(), false);

    // The moment the chart is calculated for, against the day number of its date.
    int y = 0, m = 0, d = 0, h = 0, mi = 0, sec = 0;
    bool g = false, j = false;
    QVERIFY(DateFromString(c.Date, y, m, d, g, j));
    QVERIFY(TimeFromString(c.Time, h, mi, sec));
    int lonDeg = 0, lonMin = 0, lonSec = 0;
    // The last argument says that the text is a longitude. The degrees come back without a sign
    // and the direction separately, hence the factor for west.
    const tDirCode dir = DegFromString(c.Lon, lonDeg, lonMin, lonSec, true);
    const double lon = (lonDeg + lonMin / 60.0 + lonSec / 3600.0) * (dir == DirWest ? -1 : 1);
    // Fifteen degrees make an hour. The exact longitude is used, not the rounded minutes: at
    // 78°22' the difference is about 28 seconds, in which the Moon moves some 15 arc seconds, well
    // above the one allowed below.
    const double eastHours = eastMinutes == 9999 ? lon / 15 : eastMinutes / 60.0;
    // A day number belongs to noon, so 0.5 is taken off to reach midnight before the time is
    // added. Noon on 1.3.1950 at one hour east is 11:00 at Greenwich: 2433342 - 0.5 + 11/24 =
    // 2433341.9583. The Gregorian formula fits, as the rows use dates of 1890 and 1950.
    const double jd = double(JdnGregorian(y, m, d)) - 0.5 + (h + mi / 60.0 + sec / 3600.0 - eastHours) / 24;

    tCalcRequest req;
    // Filled by position, so the order must follow the members of the type. The zone goes in
    // without its name.
    req.One = {c.Person, c.Date, c.Time, c.Zone, c.Lon, c.Lat, false, {}, {}, c.Kind};
    req.NoLists = true;
    req.NoComposite = true;
    const tCalcResult r = CalcChart(req);
    // The list is checked here because the search below dereferences it.
    QVERIFY(!r.Refused && r.List);
    double xx[6] = {};
    char serr[256] = {};
    // The reference position comes straight from the Swiss Ephemeris for the moment worked out
    // above, without the program's own handling of zones. A negative result is an error; xx[0] is
    // the longitude in degrees.
    QVERIFY(swe_calc_ut(jd, SE_MOON, SEFLG_SPEED, xx, serr) >= 0);
    const auto moon = std::find_if(r.List->begin(), r.List->end(), [](const auto &p) { return p->PlanetNo == SE_MOON; });
    QVERIFY(moon != r.List->end());
    // The Moon moves half a degree an hour: a zone taken wrongly shows at once.
    QVERIFY2(std::abs(std::remainder((*moon)->PlanetPos - xx[0], 360.0)) < 1.0 / 3600,
             qPrintable(QString::number((*moon)->PlanetPos, 'f', 5) + u' ' + QString::number(xx[0], 'f', 5)));
}

void TestQCK::paddingWithoutClosingMarks_data()
{
    // Lines as other programs write them: padded in bytes or in characters, the longitude
    // and latitude with or without the closing '"' (a blank instead).
    QTest::addColumn<QString>("person");
    QTest::addColumn<bool>("inBytes");
    QTest::addColumn<bool>("marks");
    // From no two-byte letters to almost nothing else. The Icelandic name has 19 characters but
    // exactly 23 bytes, so padded in bytes it runs straight into the month with no blank between.
    const QStringList people{U("Smith,John"), U("Müller,Jürgen"), U("Muñoz,José"), U("Wałęsa,Łukasz"),
                             U("Guðmundsdóttir,Þóra"), U("Пушкин,Саша")};
    for (const QString &person : people)
        for (const bool inBytes : {true, false})
            for (const bool marks : {true, false})
                QTest::addRow("%s, %s, %s", qPrintable(person), inBytes ? "bytes" : "characters",
                              marks ? "with '\"'" : "without '\"'")
                    << person << inBytes << marks;
}

void TestQCK::paddingWithoutClosingMarks()
{
    QFETCH(QString, person);
    QFETCH(bool, inBytes);
    QFETCH(bool, marks);
    const QByteArray name = person.toUtf8();
    // The name field is 23 wide, counted in bytes or in characters. For the plain ASCII name both
    // counts agree.
    const qsizetype padding = 23 - (inBytes ? name.size() : person.size());
    // A longer name would push every later column to the right, and the row would no longer test
    // padding.
    QVERIFY(padding >= 0);
    const QByteArray mark = marks ? "\"" : " ";
    // An apostrophe stands between minutes and seconds here, where the export writes a colon.
    // Everything after the name is ASCII, so only the name makes the two ways of padding differ.
    const QByteArray line = name + QByteArray(padding, ' ') + "MAR 12, 195602:30:15 PM PST+08:00122W20'00" + mark
                            + "47N36'00" + mark + QByteArray("Seattle,USA").leftJustified(25) + ' ';
    tAAFChart c;
    QString read;
    const tQCKResult r = ChartFromQCKBytes(line, c, read);
    QVERIFY2(r.ok(), qPrintable(r.MessageKey + u' ' + r.Detail));
    QCOMPARE(c.Person, person);
    // The expected text is built by the program's own date writer, so the check doesn't depend on
    // how that environment writes dates.
    QCOMPARE(c.Date, StringFromDate(1956, 3, 12, {}, QCKTextEnv()));
    QCOMPARE(c.Time, U("14:30:15"));
    int d = 0, m = 0, s = 0;
    QCOMPARE(DegFromString(c.Lon, d, m, s, true), DirWest);
    // Checks the numbers rather than the text, so it holds however the chart writes its
    // coordinates.
    QCOMPARE(QList<int>({d, m, s}), QList<int>({122, 20, 0}));
    QCOMPARE(DegFromString(c.Lat, d, m, s, false), DirNorth);
    QCOMPARE(QList<int>({d, m, s}), QList<int>({47, 36, 0}));
    QCOMPARE(c.Place, U("Seattle"));
    QCOMPARE(c.Country, U("USA"));
}

// Runs without a GUI application, so no display is needed. The include after it brings in the
// meta-object code, which a Q_OBJECT class defined in a source file needs.
QTEST_GUILESS_MAIN(TestQCK)
#include "tst_qck.moc"
