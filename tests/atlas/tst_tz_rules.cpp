// The zone determination on small hand-written rule files: change instants of every
// weekday code, northern, southern and inverted rules, one-hour, two-hour and half-hour
// daylight saving, the repeated-hour questions, messages, local mean time and the files
// and dates that make it fail.

#include <QtTest>

#include "FormatSettings.h"
#include "LangData.h"
#include "Messages.h"
#include "tz/TimeZoneRules.h"

namespace {

// What one call of DetermineTimeZone gave back, with the texts it sent through its two callbacks,
// so that a test can check the zone and the dialogue with the user together.
struct tRun
{
    // Starts as false, so a tRun counts as failed until DetermineTimeZone has returned true.
    bool Ok = false;
    // Kept on failure too: descriptionIsWrittenBeforeAFailure reads Desc from it after a refused
    // file, while other tests check that TZ stayed empty.
    tTZResult Result;
    QString Error;
    // One entry per question, in the order asked. Tests compare the whole list or its size, so an
    // extra question fails them as well as a missing one.
    QStringList Asked;
    // One entry per call of Inform, not per note: several notes joined into one text count as one
    // entry.
    QStringList Informed;
};

// Runs the determination without any dialogue: each yes/no question is recorded and gets the same
// prepared answer, so a row that needs both answers has to appear twice in its table. An empty
// lanSuffix selects the first of the two names or texts on a line, "_de" the second.
tRun run(const QString &file, const QString &date, const QString &time, bool answer = false,
         const QString &lanSuffix = QString())
{
    // The two callbacks below hold references to r and answer. That is enough because
    // DetermineTimeZone is called in this same function, while both still exist.
    tRun r;
    tTZServices services;
    services.AskYesNo = [&](const QString &text) { r.Asked << text; return answer; };
    services.Inform = [&](const QString &text) { r.Informed << text; };
    // Splitting keeps the empty piece after the last line feed, so a file that ends in one also
    // passes an empty last line. That is accepted outside a section, while an empty line inside
    // one is an error, as brokenInputFails shows.
    r.Ok = DetermineTimeZone(file.split(u'\n'), date, time, lanSuffix, services, r.Result, &r.Error);
    return r;
}

// The fields are year, month, day, offset, name and German name; an optional seventh field gives
// the hour. The line carries its own line feed because rules() puts the closing tag straight after
// it.
const QString CET = QStringLiteral("1900,1,1,+1,CET,MEZ\n");

// A file with one zone period from 1900 and the given rule sections.
QString rules(const QString &sections, const QString &zone = CET)
{
    return QStringLiteral("<zone.desc>\nTest zone\n<zone.start>\n") + zone + QStringLiteral("</zone.start>\n") + sections;
}

// Summer time from the last Sunday of March at 2:00 to the last Sunday of October at 3:00, code -5
// being the last Sunday. In 2020 these are 29 March and 25 October, the dates used in the tables
// below.
const QString EU = QStringLiteral("<dst1.start>\n1980,3,-5,2\n</dst1.start>\n<dst1.end>\n1980,10,-5,3\n</dst1.end>\n");

} // namespace

// Qt Test runs the private slots as tests, and a slot whose name ends in _data fills the table for
// the slot of the same name. QFETCH finds a column by its name and type, so both have to agree
// between the two slots.
class TestTZRules : public QObject
{
    Q_OBJECT
private slots:
    // Runs before the tests. The questions and the refusal messages are compared with texts of the
    // application language, so the language file has to be loaded first; if loading fails, no test
    // is run.
    void initTestCase()
    {
        SetCurrentFS(tFormatSettings());
        QString error;
        QVERIFY2(m_lang.LoadLangFile(QStringLiteral(KESTROM_SOURCE_DIR "/data/res.lng"), &error), qPrintable(error));
        SetAppLanguage(&m_lang);
    }

    // Expected day for each weekday code. 1 March 2026 is a Sunday, so the Sundays fall on 1, 8,
    // 15, 22 and 29 and several codes share a day: -7, -8, -40 and -70 all give 8 March. Such rows
    // do not tell those codes apart; that takes a month that begins on another weekday.
    void weekdayCodes_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<QDate>("day");
        QTest::addRow("-1 in 2026-03") << -1 << 2026 << 3 << QDate(2026, 3, 1);
        QTest::addRow("-2 in 2026-03") << -2 << 2026 << 3 << QDate(2026, 3, 7);
        QTest::addRow("-3 in 2026-03") << -3 << 2026 << 3 << QDate(2026, 3, 2);
        QTest::addRow("-4 in 2026-03") << -4 << 2026 << 3 << QDate(2026, 3, 6);
        QTest::addRow("-5 in 2026-03") << -5 << 2026 << 3 << QDate(2026, 3, 29);
        QTest::addRow("-6 in 2026-03") << -6 << 2026 << 3 << QDate(2026, 3, 30);
        QTest::addRow("-7 in 2026-03") << -7 << 2026 << 3 << QDate(2026, 3, 8);
        QTest::addRow("-8 in 2026-03") << -8 << 2026 << 3 << QDate(2026, 3, 8);
        QTest::addRow("-9 in 2026-03") << -9 << 2026 << 3 << QDate(2026, 3, 15);
        QTest::addRow("-10 in 2026-03") << -10 << 2026 << 3 << QDate(2026, 3, 16);
        QTest::addRow("-11 in 2026-03") << -11 << 2026 << 3 << QDate(2026, 3, 15);
        QTest::addRow("-13 in 2026-03") << -13 << 2026 << 3 << QDate(2026, 3, 14);
        QTest::addRow("-14 in 2026-03") << -14 << 2026 << 3 << QDate(2026, 3, 16);
        QTest::addRow("-15 in 2026-03") << -15 << 2026 << 3 << QDate(2026, 3, 15);
        QTest::addRow("-16 in 2026-03") << -16 << 2026 << 3 << QDate(2026, 3, 22);
        QTest::addRow("-17 in 2026-03") << -17 << 2026 << 3 << QDate(2026, 3, 20);
        QTest::addRow("-18 in 2026-03") << -18 << 2026 << 3 << QDate(2026, 3, 22);
        QTest::addRow("-19 in 2026-03") << -19 << 2026 << 3 << QDate(2026, 3, 22);
        QTest::addRow("-20 in 2026-03") << -20 << 2026 << 3 << QDate(2026, 3, 22);
        QTest::addRow("-21 in 2026-03") << -21 << 2026 << 3 << QDate(2026, 3, 21);
        QTest::addRow("-22 in 2026-03") << -22 << 2026 << 3 << QDate(2026, 3, 22);
        QTest::addRow("-23 in 2026-03") << -23 << 2026 << 3 << QDate(2026, 3, 29);
        QTest::addRow("-24 in 2026-03") << -24 << 2026 << 3 << QDate(2026, 3, 28);
        QTest::addRow("-25 in 2026-03") << -25 << 2026 << 3 << QDate(2026, 3, 28);
        QTest::addRow("-26 in 2026-03") << -26 << 2026 << 3 << QDate(2026, 3, 27);
        QTest::addRow("-32 in 2026-03") << -32 << 2026 << 3 << QDate(2026, 3, 27);
        QTest::addRow("-33 in 2026-03") << -33 << 2026 << 3 << QDate(2026, 3, 29);
        QTest::addRow("-39 in 2026-03") << -39 << 2026 << 3 << QDate(2026, 3, 9);
        QTest::addRow("-40 in 2026-03") << -40 << 2026 << 3 << QDate(2026, 3, 8);
        QTest::addRow("-48 in 2026-03") << -48 << 2026 << 3 << QDate(2026, 3, 26);
        QTest::addRow("-49 in 2026-03") << -49 << 2026 << 3 << QDate(2026, 3, 27);
        QTest::addRow("-50 in 2026-03") << -50 << 2026 << 3 << QDate(2026, 3, 28);
        QTest::addRow("-70 in 2026-03") << -70 << 2026 << 3 << QDate(2026, 3, 8);
        QTest::addRow("-71 in 2026-03") << -71 << 2026 << 3 << QDate(2026, 3, 2);
        QTest::addRow("-76 in 2026-03") << -76 << 2026 << 3 << QDate(2026, 3, 14);
        QTest::addRow("-77 in 2026-03") << -77 << 2026 << 3 << QDate(2026, 3, 15);
        QTest::addRow("-80 in 2026-03") << -80 << 2026 << 3 << QDate(2026, 3, 14);
        QTest::addRow("-90 in 2026-03") << -90 << 2026 << 3 << QDate(2026, 3, 9);
        QTest::addRow("-91 in 2026-03") << -91 << 2026 << 3 << QDate(2026, 3, 30);
        QTest::addRow("-100 in 2026-03") << -100 << 2026 << 3 << QDate(2026, 3, 15);
        // February 2024 begins on a Thursday and has 29 days, which tests the month length in a
        // leap year: the last Sunday is the 25th and the last Thursday, code -48, is the 29th.
        QTest::addRow("-5 in 2024-02") << -5 << 2024 << 2 << QDate(2024, 2, 25);
        QTest::addRow("-23 in 2024-02") << -23 << 2024 << 2 << QDate(2024, 2, 25);
        // A code may lead out of the month its rule names. Codes -25 and -26 give Saturday 2 March
        // and Friday 1 March for a February rule, so the result must not be cut off at the end of
        // the month.
        QTest::addRow("-25 in 2024-02") << -25 << 2024 << 2 << QDate(2024, 3, 2);
        QTest::addRow("-26 in 2024-02") << -26 << 2024 << 2 << QDate(2024, 3, 1);
        QTest::addRow("-48 in 2024-02") << -48 << 2024 << 2 << QDate(2024, 2, 29);
    }
    // Finds the day indirectly, by looking for the change from winter to summer time on it. A day
    // computed too early makes 01:59:59 summer time already, and a day computed too late leaves
    // 02:00 in winter time.
    void weekdayCodes()
    {
        // Summer time starts on the code's day at 2:00 and ends on 31 December.
        QFETCH(int, code);
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(QDate, day);
        // The rule dates from 1900 and has to carry forward to the tested year. The end lies on 31
        // December at 23:00, so that no second change comes near the tested times. Neither number
        // can contain a percent sign, so the chained arg calls fill month and code in the right
        // places.
        const QString file = rules(QStringLiteral("<dst1.start>\n1900,%1,%2,2\n</dst1.start>\n<dst1.end>\n1900,12,31,23\n</dst1.end>\n")
                                       .arg(month).arg(code));
        const QString date = day.toString(QStringLiteral("dd.MM.yyyy"));
        const tRun before = run(file, date, QStringLiteral("01:59:59"));
        const tRun at = run(file, date, QStringLiteral("02:00"));
        const tRun after = run(file, date, QStringLiteral("03:00"));
        QVERIFY2(before.Ok && at.Ok && after.Ok, qPrintable(before.Error + at.Error + after.Error));
        QCOMPARE(before.Result.DST, QStringLiteral("0"));
        QCOMPARE(at.Result.DST, QStringLiteral("1"));
        // The zone line gives +1 and one hour of daylight saving is added, hence +2: TZ is the
        // total offset and not the zone's own.
        QCOMPARE(at.Result.TZ, QStringLiteral("+2"));
        // 02:00 to 03:00 was skipped: the hour is said, 03:00 is an ordinary time.
        QCOMPARE(at.Informed.size(), 1);
        QVERIFY(before.Informed.isEmpty() && after.Informed.isEmpty());
        QCOMPARE(after.Result.TZ, QStringLiteral("+2"));
        // The expected day already contains the year. The column only repeats what the row name
        // says, and this line keeps the compiler from warning about the variable.
        Q_UNUSED(year);
    }

    // What a rule file cannot mean is refused when it is read, naming the line, so that a
    // shipped, downloaded or hand-made file never gives a wrong zone from some year on.
    void impossibleValuesAreRefusedNamingTheLine_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("line");
        // Puts the rule under test below a valid rule for 1900. The second line is needed for the
        // order checks: 1850 and a repeated 1900 are only wrong because of the line above them.
        const auto start = [](const QString &rule) {
            return rules(QStringLiteral("<dst1.start>\n1900,4,1,2\n") + rule + QStringLiteral("\n</dst1.start>\n"));
        };
        // rules() puts the zone line on line 4 and the dst1 section's second line on line 8.
        for (int code : {-12, -27, -41, -101})
            QTest::addRow("weekday code %d", code) << start(QStringLiteral("1950,4,%1,2").arg(code)) << 8;
        QTest::newRow("month 13") << start("1950,13,1,2") << 8;
        QTest::newRow("month 0") << start("1950,0,1,2") << 8;
        QTest::newRow("31 April") << start("1950,4,31,2") << 8;
        QTest::newRow("hour 1000") << start("1950,4,1,1000") << 8;
        QTest::newRow("hour 24:30") << start("1950,4,1,24:30") << 8;
        // This is the largest 32-bit signed number, so it can be read as an int and has to be
        // refused by a range check. The next row, 19500000000000000000, does not even fit into 64
        // bits and has to fail when the number is read.
        QTest::newRow("year 2147483647") << start("2147483647,4,1,2") << 8;
        QTest::newRow("20-digit year") << start("19500000000000000000,4,1,2") << 8;
        QTest::newRow("rules out of order") << start("1850,4,1,2") << 8;
        // The month is later than in the rule above, 5 after 4, and the line is still refused:
        // within a section the years have to rise from line to line.
        QTest::newRow("rule year repeated") << start("1900,5,1,2") << 8;
        QTest::newRow("offset +42") << rules("", "1900,1,1,+42,XXT,XXT\n") << 4;
        // The row is one minute beyond 15 hours, so the check has to look at the minutes as well
        // as at the hours.
        QTest::newRow("offset -15:01") << rules("", "1900,1,1,-15:01,XXT,XXT\n") << 4;
        QTest::newRow("zone month 13") << rules("", "1900,13,1,+1,CET,MEZ\n") << 4;
        QTest::newRow("zone hour 25") << rules("", "1900,1,1,+1,CET,MEZ,25\n") << 4;
        QTest::newRow("zone year 0") << rules("", "0,1,1,+1,CET,MEZ\n") << 4;
        QTest::newRow("zones out of order") << rules("", "1900,1,1,+1,CET,MEZ\n1890,1,1,+5,XXT,XXT\n") << 5;
        // The NUL is added as a QChar because a plain C string would end there, and the rest of
        // the line would be lost before the reader saw it.
        QTest::newRow("NUL in a name") << rules("", QStringLiteral("1900,1,1,+1,C") + QChar(0) + QStringLiteral("ET,MEZ\n")) << 4;
        QTest::newRow("line of 10,000 characters") << rules(QStringLiteral("<messages>\n-1,-1|") + QString(10000, u'x') + QStringLiteral("|y\n</messages>\n")) << 7;
        QTest::newRow("message years reversed") << rules("<messages>\n1990,1980|a|b\n</messages>\n") << 7;
        QString many = QStringLiteral("<messages>\n");
        for (int i = 0; i < 20000; ++i)
            many += QStringLiteral("-1,-1|note|Notiz\n");
        QTest::newRow("20,000 messages") << rules(many + QStringLiteral("</messages>\n")) << 6;
    }
    // The date asked for is in 2000, long before the year 2147483647 in one of the rows. That row
    // can only fail if the whole file is checked on reading, and not just the rules that matter
    // for the date.
    void impossibleValuesAreRefusedNamingTheLine()
    {
        QFETCH(QString, file);
        QFETCH(int, line);
        const tRun r = run(file, QStringLiteral("01.07.2000"), QStringLiteral("12:00"));
        QVERIFY(!r.Ok);
        // Checks the prefix only, so the reason may be worded freely. The failure output is cut to
        // 200 characters in case the message quotes one of the very long lines.
        QVERIFY2(r.Error.startsWith(QStringLiteral("line %1: ").arg(line)), qPrintable(r.Error.left(200)));
        // A refused file must not show any of its notes, not even valid ones that stand above the
        // bad line.
        QVERIFY(r.Informed.isEmpty());
        QVERIFY(r.Result.TZ.isEmpty());
    }

    void refusalIsToldInTheLanguage()
    {
        tLangData german;
        QString error;
        QVERIFY2(german.LoadLangFile(QStringLiteral(KESTROM_SOURCE_DIR "/data/res_de.lng"), &error), qPrintable(error));
        SetAppLanguage(&german);
        const tRun r = run(rules("<dst1.start>\n1950,4,31,2\n</dst1.start>\n"), "01.07.2000", "12:00");
        // The language goes back to m_lang before the checks. A failing QVERIFY leaves the
        // function at once, and the application language would then still point to the local
        // german, which no longer exists.
        SetAppLanguage(&m_lang);
        QVERIFY(!r.Ok);
        QCOMPARE(r.Error, QStringLiteral("Zeile 7: dieses Datum gibt es nicht"));
    }

    // Bytes as they may come from a disk or a download. The plain row has CR LF line ends, the
    // others LF only.
    void ruleFileBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("ok");
        QTest::newRow("plain") << QByteArray("<zone.start>\r\n1900,1,1,+1,CET,MEZ\r\n</zone.start>\r\n") << true;
        QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbf<zone.start>\n1900,1,1,+1,CET,MEZ\n</zone.start>\n") << true;
        // The byte C4 announces a two-byte character in UTF-8, but the Z after it cannot be a
        // second byte, so the text is invalid.
        QTest::newRow("not UTF-8") << QByteArray("<zone.start>\n1900,1,1,+1,CET,M\xc4Z\n</zone.start>\n") << false;
        // One byte above the limit, 4,194,305 in all. The content is nothing but line feeds, so
        // the size has to be the reason for the refusal.
        QTest::newRow("over 4 MiB") << QByteArray(4 * 1024 * 1024 + 1, '\n') << false;
    }
    void ruleFileBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, ok);
        QStringList lines;
        QString error;
        QCOMPARE(RuleLinesFromBytes(bytes, lines, &error), ok);
        if (ok) {
            tTZRuleFile file;
            // Goes on to read the lines as rules, because a byte-order mark or a carriage return
            // left in them would not show in the return value of RuleLinesFromBytes. It would
            // spoil the section tags, and the one expected zone would be missing.
            QVERIFY2(ReadRuleFile(lines, QString(), file, &error), qPrintable(error));
            QCOMPARE(file.Zones.size(), size_t(1));
        } else {
            QVERIFY(!error.isEmpty());
        }
    }

    // Expected daylight saving and total offset for a time of the year. The zone is +1 unless the
    // row gives another, so tz shows that the saving was really added and not just reported in
    // dst.
    void daylightSavingState_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("dst");
        QTest::addColumn<QString>("tz");
        // Here summer time starts in October and ends in March, so it runs across the new year:
        // January and December both belong to it and June does not. A plain test for "after the
        // start and before the end" within one year would fail all three rows.
        const QString south = QStringLiteral("<dst.hemisphere>\nsouth\n<dst1.start>\n1980,10,-1,2\n</dst1.start>\n<dst1.end>\n1980,3,-5,3\n</dst1.end>\n");
        // The same dates as in the south file, but without the hemisphere section. The exclamation
        // mark before the year of the start rule has to give the same result.
        const QString inverted = QStringLiteral("<dst1.start>\n!1980,10,-1,2\n</dst1.start>\n<dst1.end>\n1980,3,-5,3\n</dst1.end>\n");
        QTest::newRow("north summer") << rules(EU) << "01.07.2020" << "12:00" << "1" << "+2";
        QTest::newRow("north winter") << rules(EU) << "01.12.2020" << "12:00" << "0" << "+1";
        QTest::newRow("north before start") << rules(EU) << "29.03.2020" << "01:59" << "0" << "+1";
        QTest::newRow("north at start") << rules(EU) << "29.03.2020" << "02:00" << "1" << "+2";
        QTest::newRow("south January") << rules(south) << "15.01.2020" << "12:00" << "1" << "+2";
        QTest::newRow("south June") << rules(south) << "15.06.2020" << "12:00" << "0" << "+1";
        QTest::newRow("south December") << rules(south) << "15.12.2020" << "12:00" << "1" << "+2";
        QTest::newRow("inverted January") << rules(inverted) << "15.01.2020" << "12:00" << "1" << "+2";
        QTest::newRow("inverted June") << rules(inverted) << "15.06.2020" << "12:00" << "0" << "+1";
        QTest::newRow("inverted mark in the south is north")
            << rules(QStringLiteral("<dst.hemisphere>\nsouth\n") + QString(EU).replace(QStringLiteral("\n1980,3"), QStringLiteral("\n!1980,3")))
            << "01.07.2020" << "12:00" << "1" << "+2";
        QTest::newRow("hemisphere is case-sensitive")
            << rules(QStringLiteral("<dst.hemisphere>\nSouth\n") + EU) << "01.07.2020" << "12:00" << "1" << "+2";
        // For years before the first rule there is no "no rule yet": the rule of 1980 also decides
        // 1950.
        QTest::newRow("year before first rule uses it") << rules(EU) << "01.07.1950" << "12:00" << "1" << "+2";
        QTest::newRow("day 0 means none")
            << rules(QStringLiteral("<dst1.start>\n1980,3,-5,2\n2000,3,0,0\n</dst1.start>\n<dst1.end>\n1980,10,-5,3\n2000,10,0,0\n</dst1.end>\n"))
            << "01.07.2020" << "12:00" << "0" << "+1";
        QTest::newRow("later rule takes over")
            << rules(QStringLiteral("<dst1.start>\n1980,3,-5,2\n2000,5,1,0\n</dst1.start>\n<dst1.end>\n1980,10,-5,3\n</dst1.end>\n"))
            << "15.04.2020" << "12:00" << "0" << "+1";
        QTest::newRow("hour 24 is the day's last second, before")
            << rules(QStringLiteral("<dst1.start>\n1900,6,10,24\n</dst1.start>\n<dst1.end>\n1900,9,1,0\n</dst1.end>\n"))
            << "10.06.2020" << "23:59:58" << "0" << "+1";
        QTest::newRow("hour 24 is the day's last second, at")
            << rules(QStringLiteral("<dst1.start>\n1900,6,10,24\n</dst1.start>\n<dst1.end>\n1900,9,1,0\n</dst1.end>\n"))
            << "10.06.2020" << "23:59:59" << "1" << "+2";
        // Rule hours are kept in whole minutes: 1:05 is not 1:04.
        QTest::newRow("minutes of the hour, before")
            << rules(QStringLiteral("<dst1.start>\n1900,6,10,1:05\n</dst1.start>\n<dst1.end>\n1900,9,1,0\n</dst1.end>\n"))
            << "10.06.2020" << "01:04:59" << "0" << "+1";
        QTest::newRow("minutes of the hour, at")
            << rules(QStringLiteral("<dst1.start>\n1900,6,10,1:05\n</dst1.start>\n<dst1.end>\n1900,9,1,0\n</dst1.end>\n"))
            << "10.06.2020" << "01:05" << "1" << "+2";
        QTest::newRow("2:01 is not 2:00")
            << rules(QStringLiteral("<dst1.start>\n1900,6,10,2:01\n</dst1.start>\n<dst1.end>\n1900,9,1,0\n</dst1.end>\n"))
            << "10.06.2020" << "02:00:59" << "0" << "+1";
        // Double summer time from 24 May to 24 September lies inside the ordinary summer time. The
        // larger saving wins while both apply, +1 and 2 hours giving +3, and 1 October falls back
        // to the ordinary hour.
        const QString doubleSummer = EU + QStringLiteral("<dst2.start>\n1980,5,24,2\n</dst2.start>\n<dst2.end>\n1980,9,24,3\n</dst2.end>\n");
        QTest::newRow("double summer time") << rules(doubleSummer) << "01.07.2020" << "12:00" << "2" << "+3";
        QTest::newRow("summer around double") << rules(doubleSummer) << "01.10.2020" << "12:00" << "1" << "+2";
        // A southern rule with half an hour of saving. The rows check the sum across signs and its
        // written form: -4:00 plus 0:30 is -3:30, +5:30 plus 0:30 is written "+6" without minutes,
        // and -0:25 plus 0:30 changes sign to "+0:05".
        const QString half = QStringLiteral("<dsth.start>\n1980,10,-1,2\n</dsth.start>\n<dsth.end>\n1980,4,-1,2\n</dsth.end>\n<dst.hemisphere>\nsouth\n");
        QTest::newRow("half hour, -4:00") << rules(half, "1900,1,1,-4,X,X\n") << "15.01.2020" << "12:00" << "0:30" << "-3:30";
        QTest::newRow("half hour, +5:30") << rules(half, "1900,1,1,+5:30,X,X\n") << "15.01.2020" << "12:00" << "0:30" << "+6";
        QTest::newRow("half hour, -3:30") << rules(half, "1900,1,1,-3:30,X,X\n") << "15.01.2020" << "12:00" << "0:30" << "-3";
        QTest::newRow("half hour, +10:30") << rules(half, "1900,1,1,+10:30,X,X\n") << "15.01.2020" << "12:00" << "0:30" << "+11";
        QTest::newRow("half hour, -0:25") << rules(half, "1900,1,1,-0:25,X,X\n") << "15.01.2020" << "12:00" << "0:30" << "+0:05";
        // Zone arithmetic in minutes: -0:25 plus one hour is +0:35, not "+0:75".
        QTest::newRow("one hour on -0:25") << rules(EU, "1900,1,1,-0:25,DMT,DMT\n") << "01.07.2020" << "12:00" << "1" << "+0:35";
        QTest::newRow("one hour on -0:30") << rules(EU, "1900,1,1,-0:30,X,X\n") << "01.07.2020" << "12:00" << "1" << "+0:30";
        // In minutes this is -105 + 120 = 15, so the sign changes and the hour becomes 0. The next
        // row stays negative: -570 + 60 = -510, which is -8:30.
        QTest::newRow("two hours on -1:45") << rules(doubleSummer, "1900,1,1,-1:45,X,X\n") << "01.07.2020" << "12:00" << "2" << "+0:15";
        QTest::newRow("one hour on -9:30") << rules(EU, "1900,1,1,-9:30,X,X\n") << "01.07.2020" << "12:00" << "1" << "-8:30";
    }
    void daylightSavingState()
    {
        QFETCH(QString, file);
        QFETCH(QString, date);
        QFETCH(QString, time);
        QFETCH(QString, dst);
        QFETCH(QString, tz);
        const tRun r = run(file, date, time);
        QVERIFY2(r.Ok, qPrintable(r.Error));
        QCOMPARE(r.Result.DST, dst);
        QCOMPARE(r.Result.TZ, tz);
        QCOMPARE(r.Result.Desc, QStringLiteral("Test zone"));
    }

    // Times on the day daylight saving ends. The question depends on the length of the saving:
    // with the end at 3, a full hour asks at 3:30 but not at 2:59 or 4:00; with the end at 2, half
    // an hour asks at 2:29 but no longer at 2:30.
    void repeatedHour_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("question"); // first key, empty for none
        QTest::addColumn<QString>("dst");
        const QString doubleSummer = EU + QStringLiteral("<dst2.start>\n1980,5,24,2\n</dst2.start>\n<dst2.end>\n1980,9,24,3\n</dst2.end>\n");
        const QString half = QStringLiteral("<dsth.start>\n1980,4,1,2\n</dsth.start>\n<dsth.end>\n1980,10,1,2\n</dsth.end>\n");
        QTest::newRow("end day 3:30, Yes") << rules(EU) << "25.10.2020" << "03:30" << true << "aMsgOverlap" << "1";
        QTest::newRow("end day 3:30, No") << rules(EU) << "25.10.2020" << "03:30" << false << "aMsgOverlap" << "0";
        QTest::newRow("end day 2:59, no question") << rules(EU) << "25.10.2020" << "02:59" << false << "" << "1";
        QTest::newRow("end day 4:00, no question") << rules(EU) << "25.10.2020" << "04:00" << true << "" << "0";
        QTest::newRow("double end, Yes") << rules(doubleSummer) << "24.09.2020" << "03:10" << true << "aMsgOverlap2" << "2";
        // No means the time after the change, which at the end of double summer time is the
        // ordinary summer time that goes on around it. The result is therefore 1 and not 0.
        QTest::newRow("double end, No") << rules(doubleSummer) << "24.09.2020" << "03:10" << false << "aMsgOverlap2" << "1";
        QTest::newRow("half end 2:29, Yes") << rules(half) << "01.10.2020" << "02:29" << true << "aMsgOverlap" << "0:30";
        QTest::newRow("half end 2:30, no question") << rules(half) << "01.10.2020" << "02:30" << true << "" << "0";
    }
    void repeatedHour()
    {
        QFETCH(QString, file);
        QFETCH(QString, date);
        QFETCH(QString, time);
        QFETCH(bool, answer);
        QFETCH(QString, question);
        QFETCH(QString, dst);
        const tRun r = run(file, date, time, answer);
        QVERIFY2(r.Ok, qPrintable(r.Error));
        if (question.isEmpty()) {
            // The prepared answer must have no influence here. The row for 4:00 answers Yes and
            // still expects 0, so a question asked by mistake would show twice.
            QVERIFY(r.Asked.isEmpty());
        } else {
            // The expected text is built from the same language keys, so a new wording in the
            // language file does not break the test. Comparing the whole list also makes sure that
            // there was exactly one question.
            QCOMPARE(r.Asked, QStringList{GetTrans(question) + "\n\n" + GetTrans(question == "aMsgOverlap2" ? "aMsgOverlapQ2" : "aMsgOverlapQ")});
        }
        QCOMPARE(r.Result.DST, dst);
    }

    // Times on both sides of each period start. Before the first period the offset is the letter
    // "L", and the name of local mean time depends on the language, LMT or LZ.
    void zonePeriodsAndLocalMeanTime_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("lan");
        QTest::addColumn<QString>("tz");
        QTest::addColumn<QString>("name");
        QTest::newRow("before the first period") << "31.03.1893" << "23:59" << "" << "L" << "LMT";
        QTest::newRow("before, German") << "31.03.1893" << "23:59" << "_de" << "L" << "LZ";
        QTest::newRow("first period") << "01.04.1893" << "00:00" << "" << "+1" << "CET";
        QTest::newRow("first period, German") << "01.04.1893" << "00:00" << "_de" << "+1" << "MEZ";
        QTest::newRow("before the hour of the second") << "02.05.1945" << "02:59" << "" << "+1" << "CET";
        QTest::newRow("second period at its hour") << "02.05.1945" << "03:00" << "" << "+3" << "MSK";
        QTest::newRow("back") << "01.01.1946" << "00:00" << "_de" << "+1" << "MEZ";
    }
    void zonePeriodsAndLocalMeanTime()
    {
        QFETCH(QString, date);
        QFETCH(QString, time);
        QFETCH(QString, lan);
        QFETCH(QString, tz);
        QFETCH(QString, name);
        // Three periods without any daylight saving rules. The first and third have no hour and
        // start at 0:00, the second starts at 3:00 through its seventh field. The opening tag is
        // in capitals and the closing one is not, so tags have to match without regard to case.
        const QString file = QStringLiteral("<ZONE.START>\n1893,4,1,+1,CET,MEZ\n1945,5,2,+3,MSK,MSK,3\n1946,1,1,+1,CET,MEZ\n</zone.start>\n");
        const tRun r = run(file, date, time, false, lan);
        QVERIFY2(r.Ok, qPrintable(r.Error));
        QCOMPARE(r.Result.TZ, tz);
        QCOMPARE(r.Result.TZName, name);
        QCOMPARE(r.Result.DST, QStringLiteral("0"));
    }

    // The suffix j marks a date as Julian. A date without it is taken as Gregorian even in 1500,
    // so 09.01.1500 is one day before the period starts and still gives local mean time.
    void julianDateGoesThroughTheJulianDay()
    {
        // Julian 1 January 1500 is Gregorian 10 January 1500.
        const QString file = QStringLiteral("<zone.start>\n1500,1,10,+1,A,A\n</zone.start>\n");
        QCOMPARE(run(file, QStringLiteral("01.01.1500j"), QStringLiteral("12:00")).Result.TZ, QStringLiteral("+1"));
        QCOMPARE(run(file, QStringLiteral("09.01.1500"), QStringLiteral("12:00")).Result.TZ, QStringLiteral("L"));
    }

    // The two years of a message are both inclusive, and -1 leaves that side open: 1940 itself
    // shows "from 1940" and 1945 still shows "until 1945".
    void messages_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("lan");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("1940") << "01.01.1940" << "" << QStringList{"always", "from 1940", "until 1945"};
        // Only the first two bars on a line separate fields. The German text comes last and may
        // contain further bars, which have to survive unchanged.
        QTest::newRow("1945 German") << "01.01.1945" << "_de" << QStringList{"immer", "ab 1940", "bis 1945 | mit Strich"};
        QTest::newRow("1939") << "01.01.1939" << "" << QStringList{"always", "until 1945"};
        QTest::newRow("1946") << "01.01.1946" << "" << QStringList{"always", "from 1940"};
    }
    void messages()
    {
        QFETCH(QString, date);
        QFETCH(QString, lan);
        QFETCH(QStringList, shown);
        const QString file = rules(QStringLiteral("<messages>\n-1,-1|always|immer\n1940,-1|from 1940|ab 1940\n-1,1945|until 1945|bis 1945 | mit Strich\n</messages>\n"));
        const tRun r = run(file, date, QStringLiteral("12:00"), false, lan);
        QVERIFY(r.Ok);
        // The notes come together, in file order.
        QCOMPARE(r.Informed, QStringList{shown.join(QStringLiteral("\n\n"))});
    }

    // Many notes must not become many dialogues: a hundred of them arrive in a single call of
    // Inform. Both %1 on a line are replaced by the one arg call, so each note has the same number
    // in both languages.
    void hundredNotesAreOneMessage()
    {
        QString notes;
        for (int i = 1; i <= 100; ++i)
            notes += QStringLiteral("-1,-1|note %1|Notiz %1\n").arg(i);
        const tRun r = run(rules(QStringLiteral("<messages>\n") + notes + QStringLiteral("</messages>\n")), "01.01.2000", "12:00");
        QVERIFY(r.Ok);
        QCOMPARE(r.Informed.size(), 1);
        QVERIFY(r.Informed[0].startsWith(QStringLiteral("note 1\n\nnote 2\n\n")));
        QVERIFY(r.Informed[0].endsWith(QStringLiteral("\n\nnote 100")));
    }

    // A note about a moment is told only within a day of it.
    void notesAboutAMoment_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("months before") << "15.03.2007" << "12:00" << QStringList{"year note"};
        QTest::newRow("a day before") << "08.12.2007" << "02:31" << QStringList{"year note\n\nnear note"};
        QTest::newRow("more than a day before") << "08.12.2007" << "02:29" << QStringList{"year note"};
        QTest::newRow("that day") << "09.12.2007" << "12:00" << QStringList{"year note\n\nnear note"};
        QTest::newRow("the day after") << "10.12.2007" << "02:30" << QStringList{"year note\n\nnear note"};
        QTest::newRow("two days after") << "11.12.2007" << "12:00" << QStringList{"year note"};
        // The year note has ended as well, and the empty list means that Inform is not called at
        // all, not that it is called with an empty text.
        QTest::newRow("next year") << "09.12.2008" << "02:30" << QStringList{};
    }
    void notesAboutAMoment()
    {
        QFETCH(QString, date);
        QFETCH(QString, time);
        QFETCH(QStringList, shown);
        // The two kinds of note stand in different sections but are shown in one message, the
        // notes of the year first and the near note after a blank line.
        const QString file = rules(QStringLiteral("<messages>\n2007,2007|year note|Jahresnotiz\n</messages>\n"
                                                  "<messages.near>\n2007,12,9,2:30|near note|nahe Notiz\n</messages.near>\n"));
        const tRun r = run(file, date, time);
        QVERIFY2(r.Ok, qPrintable(r.Error));
        QCOMPARE(r.Informed, shown);
    }

    // A zone period start the file gives on the whole hour starts at its true moment where
    // the file carries it: half an hour back at 03:00 repeats 02:30 to 03:00.
    void exactStarts_data()
    {
        QTest::addColumn<QString>("exact");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("tz");
        QTest::addColumn<int>("questions");
        const QString at = QStringLiteral("2007,12,9,3,2007,12,9,2:30\n");
        QTest::newRow("before the fold") << at << "02:29" << "-4" << 0;
        QTest::newRow("in the fold, first") << at << "02:30" << "-4" << 1;
        QTest::newRow("in the fold, late") << at << "02:59:59" << "-4" << 1;
        QTest::newRow("after the fold") << at << "03:00" << "-4:30" << 0;
        QTest::newRow("with seconds") << QStringLiteral("2007,12,9,3,2007,12,9,2:30:00\n") << "02:45" << "-4" << 1;
        // No period starts at 4, so the line has nothing to apply to. It is ignored without
        // refusing the file, and 02:45 is simply before the start at 3:00.
        QTest::newRow("no such period: the whole hour") << QStringLiteral("2007,12,9,4,2007,12,9,2:30\n") << "02:45" << "-4" << 0;
        // A true start in 1899 would put the second period before the first, which begins in 1900.
        // The line is not used, and the given hour stays in force.
        QTest::newRow("out of order: the whole hour") << QStringLiteral("2007,12,9,3,1899,12,9,2:30\n") << "02:45" << "-4" << 0;
        QTest::newRow("without the section") << QString() << "02:45" << "-4" << 0;
    }
    void exactStarts()
    {
        QFETCH(QString, exact);
        QFETCH(QString, time);
        QFETCH(QString, tz);
        QFETCH(int, questions);
        const QString zones = QStringLiteral("1900,1,1,-4,A,A\n2007,12,9,-4:30,B,B,3\n");
        // This section is the same in every row, so differences between the results come from
        // zone.exact alone.
        QString sections = QStringLiteral("<zone.moved>\n2007,12,9,3\n</zone.moved>\n");
        if (!exact.isEmpty())
            sections += QStringLiteral("<zone.exact>\n") + exact + QStringLiteral("</zone.exact>\n");
        // Questions are answered with Yes, which picks the first pass through the repeated half
        // hour and so the old offset -4.
        const tRun r = run(rules(sections, zones), QStringLiteral("09.12.2007"), time, true);
        QVERIFY2(r.Ok, qPrintable(r.Error));
        QCOMPARE(r.Result.TZ, tz);
        QCOMPARE(r.Asked.size(), questions);
    }

    // Files and inputs that must fail whatever the date. Unlike the table of impossible values,
    // these rows do not fix the line number or the wording, only that there is an error text.
    void brokenInputFails_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::newRow("no zone period") << "<zone.desc>\nTest zone\n<zone.start>\n</zone.start>\n" << "01.01.2000" << "12:00";
        QTest::newRow("no zone section") << "<zone.desc>\nTest zone\n" << "01.01.2000" << "12:00";
        QTest::newRow("zone year not a number") << rules("", "19x0,1,1,+1,CET,MEZ\n") << "01.01.2000" << "12:00";
        QTest::newRow("zone offset not a zone") << rules("", "1900,1,1,+1:75,CET,MEZ\n") << "01.01.2000" << "12:00";
        QTest::newRow("zone date not a date") << rules("", "1900,2,30,+1,CET,MEZ\n") << "01.01.2000" << "12:00";
        QTest::newRow("zone hour not a number") << rules("", "1900,1,1,+1,CET,MEZ,2.5\n") << "01.01.2000" << "12:00";
        QTest::newRow("zone line too short") << rules("", "1900,1,1,+1,CET\n") << "01.01.2000" << "12:00";
        // The empty line stands between a rule and the closing tag, and it is an error there, not
        // something to skip.
        QTest::newRow("empty line in a section") << rules("<dst1.start>\n1980,3,-5,2\n\n</dst1.start>\n") << "01.01.2000" << "12:00";
        QTest::newRow("section without end") << rules("<dst1.start>\n1980,3,-5,2\n") << "01.01.2000" << "12:00";
        QTest::newRow("rule hour not a number") << rules("<dst1.start>\n1980,3,-5,2h\n</dst1.start>\n") << "01.01.2000" << "12:00";
        QTest::newRow("rule minutes not two digits") << rules("<dst1.start>\n1980,3,-5,2:5\n</dst1.start>\n") << "01.01.2000" << "12:00";
        QTest::newRow("rule fields missing") << rules("<dst1.start>\n1980,3,-5\n</dst1.start>\n") << "01.01.2000" << "12:00";
        QTest::newRow("rule day not in the month") << rules("<dst1.start>\n1980,2,30,2\n</dst1.start>\n") << "01.01.2000" << "12:00";
        QTest::newRow("message years not numbers") << rules("<messages>\nx,-1|a|b\n</messages>\n") << "01.01.2000" << "12:00";
        QTest::newRow("message without texts") << rules("<messages>\n-1,-1\n</messages>\n") << "01.01.2000" << "12:00";
        QTest::newRow("exact start fields missing") << rules("<zone.exact>\n2007,12,9,3,2007,12,9\n</zone.exact>\n") << "01.01.2000" << "12:00";
        // 24:00 is refused here because an exact start has to be a real time of day, although a
        // rule in a dst section may use hour 24 for the last second of its day.
        QTest::newRow("exact start not a time") << rules("<zone.exact>\n2007,12,9,3,2007,12,9,24:00\n</zone.exact>\n") << "01.01.2000" << "12:00";
        QTest::newRow("exact start not a date") << rules("<zone.exact>\n2007,2,30,3,2007,12,9,2:30\n</zone.exact>\n") << "01.01.2000" << "12:00";
        QTest::newRow("near note without texts") << rules("<messages.near>\n2007,12,9,2:30\n</messages.near>\n") << "01.01.2000" << "12:00";
        QTest::newRow("near note time with one digit") << rules("<messages.near>\n2007,12,9,2:3|a|b\n</messages.near>\n") << "01.01.2000" << "12:00";
        // In the last two rows the file is valid and the input is wrong. They make sure that a bad
        // date or time is reported and does not lead to a zone.
        QTest::newRow("date not a date") << rules(EU) << "30.02.2000" << "12:00";
        QTest::newRow("time not a time") << rules(EU) << "01.01.2000" << "25:70";
    }
    void brokenInputFails()
    {
        QFETCH(QString, file);
        QFETCH(QString, date);
        QFETCH(QString, time);
        const tRun r = run(file, date, time);
        QVERIFY(!r.Ok);
        QVERIFY(!r.Error.isEmpty());
        QVERIFY(r.Result.TZ.isEmpty());
        // A failure has to come before any question, so that the user is not asked something whose
        // answer is then thrown away.
        QVERIFY(r.Asked.isEmpty());
    }

    // The description stands above the bad rule and has already been stored when the reading
    // fails. A caller can thus still name the zone in its error message, but must not take a
    // filled Desc as a sign of success.
    void descriptionIsWrittenBeforeAFailure()
    {
        const tRun r = run(rules("<dst1.start>\n1980,3,x,2\n</dst1.start>\n"), "01.01.2000", "12:00");
        QVERIFY(!r.Ok);
        QCOMPARE(r.Result.Desc, QStringLiteral("Test zone"));
        QVERIFY(r.Result.DST.isEmpty());
    }

private:
    // A member and not a local variable of initTestCase, because the application language is set
    // to its address and the later tests still use it.
    tLangData m_lang;
};

// No GUI is needed, since questions and notes go to the callbacks in run(). The moc include below
// is required because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestTZRules)
#include "tst_tz_rules.moc"
