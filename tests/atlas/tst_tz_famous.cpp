// Rule files written from Debian tzdata for the cases users ask about most, checked
// against the offsets and daylight-saving states known from the history books.

#include <QtTest>

#include "FormatSettings.h"
#include "LangData.h"
#include "tz/RuleFileWriter.h"
#include "tz/TimeZoneRules.h"

namespace {

// Builds the rule lines of the zone in memory, without a file, and runs the determination on them.
// An error does not fail the test here: it is printed as a warning and the result is returned as
// it stands, so the comparison in the caller has to notice it.
tTZResult determine(const QByteArray &zone, const QString &date, const QString &time, const QString &lan,
                    QStringList *asked = nullptr, bool answer = false, QStringList *informed = nullptr)
{
    QStringList lines;
    QString error;
    tTZResult result;
    // When no lines can be written for the zone, the result goes back as it was constructed, and
    // neither list receives an entry.
    if (!RuleFileLines(zone, lines, &error)) {
        qWarning() << error;
        return result;
    }
    tTZServices services;
    // Both callbacks capture by reference, which holds because services does not outlive this
    // call. The texts are collected only when the caller passed a list.
    services.AskYesNo = [&](const QString &text) {
        if (asked)
            *asked << text;
        // The answer is the same for each question within one call. A test that needs both
        // branches of a repeated hour calls determine() twice, once with true and once with false.
        return answer;
    };
    services.Inform = [&](const QString &text) {
        if (informed)
            *informed << text;
    };
    if (!DetermineTimeZone(lines, date, time, lan, services, result, &error))
        qWarning() << error;
    return result;
}

} // namespace

// Compares offset, daylight-saving state, zone name, questions and messages for chosen local
// times, and at the end the written file itself. The determination cases go through determine(),
// which starts from tzdata again each time, so they share no rule data. What they do share is the
// format settings and the language put in force by initTestCase(); a test that changes the
// language has to put it back.
class TestTZFamous : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Set before the first case runs, because the tables give dates and times as texts, with
        // the day first as in "15.04.1945".
        SetCurrentFS(tFormatSettings());
        QString error;
        QVERIFY2(m_lang.LoadLangFile(QStringLiteral(KESTROM_SOURCE_DIR "/data/res.lng"), &error), qPrintable(error));
        // The language is handed over by address, so the object has to live through all the tests;
        // that is why m_lang is a member and not a local. The English messages expected below
        // depend on this file.
        SetAppLanguage(&m_lang);
    }

    // The tz column is the whole offset with daylight saving included, or "L" for local mean time;
    // dst is the share of daylight saving in it. lan chooses the language of the expected
    // abbreviation: "_de" gives MEHSZ where the English name would be another one.
    void famousCases_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("lan");
        QTest::addColumn<QString>("tz");
        QTest::addColumn<QString>("dst");
        QTest::addColumn<QString>("name");
        QTest::newRow("Berlin 1945 summer time") << QByteArray("Europe/Berlin") << "15.04.1945" << "12:00" << "" << "+2" << "1" << "CEST";
        // Double summer time adds two hours to the standard +1, so tz is +3 and dst is 2.
        QTest::newRow("Berlin 1945 double summer time") << QByteArray("Europe/Berlin") << "15.06.1945" << "12:00" << "_de" << "+3" << "2" << "MEHSZ";
        QTest::newRow("Berlin 1945 autumn") << QByteArray("Europe/Berlin") << "15.10.1945" << "12:00" << "" << "+2" << "1" << "CEST";
        QTest::newRow("Berlin 1945 winter") << QByteArray("Europe/Berlin") << "15.12.1945" << "12:00" << "" << "+1" << "0" << "CET";
        QTest::newRow("Berlin 1947 double summer time") << QByteArray("Europe/Berlin") << "01.06.1947" << "12:00" << "" << "+3" << "2" << "CEMT";
        // A year far ahead checks that the last summer-time rule goes on without an end year;
        // writtenFileIsTheLines() looks at that rule in the file.
        QTest::newRow("Berlin 2031 summer") << QByteArray("Europe/Berlin") << "01.07.2031" << "12:00" << "" << "+2" << "1" << "CEST";
        // A date before the first period of the zone gives "L" and no error. The next row has the
        // same moment and differs only in the name, LMT or LZ.
        QTest::newRow("Berlin before its first period") << QByteArray("Europe/Berlin") << "01.06.1890" << "12:00" << "" << "L" << "0" << "LMT";
        QTest::newRow("Berlin before, German") << QByteArray("Europe/Berlin") << "01.06.1890" << "12:00" << "_de" << "L" << "0" << "LZ";
        QTest::newRow("New York before 18 Nov 1883") << QByteArray("America/New_York") << "01.06.1883" << "12:00" << "" << "L" << "0" << "LMT";
        // A January date with dst 1: the daylight-saving state must come from the rules of the
        // year and not from the season.
        QTest::newRow("London 1941 winter (summer time all year)") << QByteArray("Europe/London") << "15.01.1941" << "12:00" << "" << "+1" << "1" << "BST";
        QTest::newRow("London 1941 double summer time") << QByteArray("Europe/London") << "15.06.1941" << "12:00" << "" << "+2" << "2" << "BDST";
        QTest::newRow("London 1944 double summer time") << QByteArray("Europe/London") << "15.07.1944" << "12:00" << "" << "+2" << "2" << "BDST";
        QTest::newRow("London 1945 December") << QByteArray("Europe/London") << "15.12.1945" << "12:00" << "" << "+0" << "0" << "GMT";
        // Daylight saving is half an hour here: +10:30 plus 0:30 gives +11, and dst is written
        // "0:30". The expected name is built from the offset, UTC+11 in summer and UTC+1030 in
        // winter.
        QTest::newRow("Lord Howe summer") << QByteArray("Australia/Lord_Howe") << "15.01.2020" << "12:00" << "" << "+11" << "0:30" << "UTC+11";
        QTest::newRow("Lord Howe winter") << QByteArray("Australia/Lord_Howe") << "15.07.2020" << "12:00" << "" << "+10:30" << "0" << "UTC+1030";
        QTest::newRow("Kathmandu") << QByteArray("Asia/Kathmandu") << "15.07.2020" << "12:00" << "" << "+5:45" << "0" << "UTC+0545";
        QTest::newRow("Kathmandu 1980") << QByteArray("Asia/Kathmandu") << "15.07.1980" << "12:00" << "" << "+5:30" << "0" << "UTC+0530";
        QTest::newRow("Chatham summer") << QByteArray("Pacific/Chatham") << "15.01.2020" << "12:00" << "" << "+13:45" << "1" << "UTC+1345";
        QTest::newRow("Chatham winter") << QByteArray("Pacific/Chatham") << "15.07.2020" << "12:00" << "" << "+12:45" << "0" << "UTC+1245";
        // The clock keeps summer time across the date line: -11 plus 1 gives -10 on the 29th, +13
        // plus 1 gives +14 on the 31st. The 30th, which did not exist, is tested with the gaps
        // below.
        QTest::newRow("Samoa before the skipped day") << QByteArray("Pacific/Apia") << "29.12.2011" << "12:00" << "" << "-10" << "1" << "UTC-10";
        QTest::newRow("Samoa after the skipped day") << QByteArray("Pacific/Apia") << "31.12.2011" << "12:00" << "" << "+14" << "1" << "UTC+14";
        QTest::newRow("Samoa 2012 winter") << QByteArray("Pacific/Apia") << "15.07.2012" << "12:00" << "" << "+13" << "0" << "UTC+13";
        QTest::newRow("Indianapolis 2000, no DST") << QByteArray("America/Indiana/Indianapolis") << "15.07.2000" << "12:00" << "" << "-5" << "0" << "EST";
        QTest::newRow("Indianapolis 2006, DST") << QByteArray("America/Indiana/Indianapolis") << "15.07.2006" << "12:00" << "" << "-4" << "1" << "EDT";
        // This row and the next have the same offset of -5, once as Eastern standard time and once
        // as Central time -6 plus 1. Only dst and the name tell them apart.
        QTest::newRow("Knox 2000, Eastern without DST") << QByteArray("America/Indiana/Knox") << "15.07.2000" << "12:00" << "" << "-5" << "0" << "EST";
        QTest::newRow("Knox 2010, Central with DST") << QByteArray("America/Indiana/Knox") << "15.07.2010" << "12:00" << "" << "-5" << "1" << "CDT";
        // Summer time ended on 4 November 2007 together with the change to Eastern time,
        // so the clock did not go back: that summer is a zone period of its own (no
        // question about a repeated hour that was not repeated).
        QTest::newRow("Vincennes 2007, Central summer") << QByteArray("America/Indiana/Vincennes") << "15.07.2007" << "12:00" << "" << "-5" << "0" << "CDT";
        // Half an hour after the change at 02:00 the offset is still -5, and only the name has
        // changed from CDT to EST.
        QTest::newRow("Vincennes 2007, change to Eastern") << QByteArray("America/Indiana/Vincennes") << "04.11.2007" << "02:30" << "" << "-5" << "0" << "EST";
        QTest::newRow("Vincennes 2008, Eastern winter") << QByteArray("America/Indiana/Vincennes") << "15.01.2008" << "12:00" << "" << "-5" << "0" << "EST";
        QTest::newRow("Vincennes 2010, Eastern") << QByteArray("America/Indiana/Vincennes") << "15.07.2010" << "12:00" << "" << "-4" << "1" << "EDT";
        QTest::newRow("Phoenix 2020 summer, no DST") << QByteArray("America/Phoenix") << "15.07.2020" << "12:00" << "" << "-7" << "0" << "MST";
        QTest::newRow("Phoenix 1967 summer, DST") << QByteArray("America/Phoenix") << "15.07.1967" << "12:00" << "" << "-6" << "1" << "MDT";
        QTest::newRow("Sao Paulo 2015 January") << QByteArray("America/Sao_Paulo") << "15.01.2015" << "12:00" << "" << "-2" << "1" << "UTC-02";
        QTest::newRow("Sao Paulo 2015 July") << QByteArray("America/Sao_Paulo") << "15.07.2015" << "12:00" << "" << "-3" << "0" << "UTC-03";
        QTest::newRow("Sydney January") << QByteArray("Australia/Sydney") << "15.01.2020" << "12:00" << "" << "+11" << "1" << "AEDT";
        QTest::newRow("Sydney July") << QByteArray("Australia/Sydney") << "15.07.2020" << "12:00" << "" << "+10" << "0" << "AEST";
        // The summer is expected as a zone offset of its own, -0:25 plus 1:00 = +0:35, with dst 0,
        // as for Vincennes in the summer of 2007.
        QTest::newRow("Dublin 1916 summer, -0:25 plus one hour") << QByteArray("Europe/Dublin") << "15.07.1916" << "12:00" << "" << "+0:35" << "0" << "IST";
        QTest::newRow("Dublin 1916 spring, -0:25") << QByteArray("Europe/Dublin") << "15.03.1916" << "12:00" << "" << "-0:25" << "0" << "DMT";
        QTest::newRow("Dublin 2020 summer") << QByteArray("Europe/Dublin") << "15.07.2020" << "12:00" << "" << "+1" << "1" << "IST";
        QTest::newRow("Dublin 2020 winter") << QByteArray("Europe/Dublin") << "15.01.2020" << "12:00" << "" << "+0" << "0" << "GMT";
    }
    void famousCases()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, date);
        QFETCH(QString, time);
        QFETCH(QString, lan);
        QFETCH(QString, tz);
        QFETCH(QString, dst);
        QFETCH(QString, name);
        const tTZResult r = determine(zone, date, time, lan);
        QCOMPARE(r.TZ, tz);
        // For local mean time the daylight-saving state is not compared, so the "0" in the dst
        // column of those rows has no effect.
        if (tz != QLatin1String("L"))
            QCOMPARE(r.DST, dst);
        QCOMPARE(r.TZName, name);
    }

    // Namibia kept +2 as standard time before its winter-time years (1994-2017) and after
    // them; only the months between two winters are summer time.
    void windhoekSummerOnlyBetweenWinters_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("tz");
        QTest::addColumn<QString>("dst");
        QTest::newRow("1960") << "15.07.1960" << "+2" << "0";
        // The offset is +2 here and in January 2000, but dst must be 0 here and 1 there. A check
        // of the offset alone would not notice summer time spreading into the years without winter
        // time.
        QTest::newRow("1992 January") << "15.01.1992" << "+2" << "0";
        QTest::newRow("2000 winter") << "15.07.2000" << "+1" << "0";
        QTest::newRow("2000 summer") << "15.01.2000" << "+2" << "1";
        QTest::newRow("2020") << "15.07.2020" << "+2" << "0";
        // A date long after the last winter time shows that the summer-time rule has an end and
        // does not run on into the future.
        QTest::newRow("2050 January") << "15.01.2050" << "+2" << "0";
    }
    void windhoekSummerOnlyBetweenWinters()
    {
        QFETCH(QString, date);
        QFETCH(QString, tz);
        QFETCH(QString, dst);
        const tTZResult r = determine("Africa/Windhoek", date, "12:00", "");
        QCOMPARE(r.TZ, tz);
        QCOMPARE(r.DST, dst);
    }

    // Times that did not exist are said, with the moment used; times that occurred twice,
    // for whatever reason, are asked about (Yes: the first); changes the file cannot start
    // at their true moment are told.
    void gapsFoldsAndMovedChanges_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("tzYes");   // after Yes to any question
        QTest::addColumn<QString>("tzNo");    // after No
        QTest::addColumn<int>("questions");
        QTest::addColumn<QString>("told");    // a text that a message holds, empty: no message
        // The clock went from 02:00 to 03:00, so 02:30 is counted with the new offset +2 whatever
        // the answer, without a question but with a message. The next row, 03:00, is the first
        // time after the gap and must bring no message.
        QTest::newRow("Berlin spring gap") << QByteArray("Europe/Berlin") << "31.03.2024" << "02:30" << "+2" << "+2" << 0
                                           << "02:30 did not exist";
        QTest::newRow("Berlin after the gap") << QByteArray("Europe/Berlin") << "31.03.2024" << "03:00" << "+2" << "+2" << 0 << "";
        QTest::newRow("Samoa skipped a day") << QByteArray("Pacific/Apia") << "30.12.2011" << "12:00" << "+14" << "+14" << 0
                                          << "12:00 did not exist";
        // This is a change of zone, not an end of summer time: at 02:00 the clock went back to
        // 01:00. So 01:30 occurred at +4 and again at +3, while 02:00 in the row below occurred
        // once.
        QTest::newRow("Moscow back to +3 in 2014") << QByteArray("Europe/Moscow") << "26.10.2014" << "01:30" << "+4" << "+3" << 1
                                                << "occurred twice";
        QTest::newRow("Moscow after the repeated hour") << QByteArray("Europe/Moscow") << "26.10.2014" << "02:00" << "+3" << "+3" << 0 << "";
        // At midnight the clock went back from -2 to -4, so the hours from 22:00 to 24:00 ran
        // twice. 23:00 lies in the middle, where a window of only one hour would be put to the
        // test.
        QTest::newRow("Cordoba two hours back in 1991") << QByteArray("America/Argentina/Cordoba") << "02.03.1991" << "23:00" << "-2" << "-4"
                                                     << 1 << "occurred twice";
        // The text column is empty although one question is expected: an empty text only demands
        // that no message came, and the wording of the question is not checked.
        QTest::newRow("Berlin autumn, summer time ends") << QByteArray("Europe/Berlin") << "27.10.2024" << "02:30" << "+2" << "+1" << 1 << "";
        QTest::newRow("Lord Howe half hour back") << QByteArray("Australia/Lord_Howe") << "07.04.2024" << "01:45" << "+11" << "+10:30" << 1 << "";
        // Changes off the whole hour, at their true moment.
        QTest::newRow("Caracas half hour back at 03:00") << QByteArray("America/Caracas") << "09.12.2007" << "02:45" << "-4" << "-4:30" << 1
                                                      << "put back by 0:30 h at 03:00 (offset -4, then -4:30)";
        QTest::newRow("Caracas before the repeated half hour") << QByteArray("America/Caracas") << "09.12.2007" << "02:29" << "-4" << "-4" << 0 << "";
        QTest::newRow("Caracas after the repeated half hour") << QByteArray("America/Caracas") << "09.12.2007" << "03:00" << "-4:30" << "-4:30" << 0 << "";
        QTest::newRow("Caracas half hour forward at 02:30") << QByteArray("America/Caracas") << "01.05.2016" << "02:45" << "-4" << "-4" << 0
                                                         << "02:45 did not exist at this place on that day: the clocks were put forward by 0:30 h at 02:30. It is taken with the new offset -4";
        QTest::newRow("Caracas just before the gap") << QByteArray("America/Caracas") << "01.05.2016" << "02:29" << "-4:30" << "-4:30" << 0 << "";
        QTest::newRow("Caracas, months from a change") << QByteArray("America/Caracas") << "15.03.2007" << "12:00" << "-4" << "-4" << 0 << "";
        // At 00:01 on the 30th the clock went back two hours to 22:01 on the 29th, so the repeated
        // span crosses midnight. A time on the 29th has to be asked about because of a change
        // dated the 30th, and 00:01 on the 30th is the first time outside.
        QTest::newRow("St. John's two hours back, first hour") << QByteArray("America/St_Johns") << "29.10.1988" << "22:30" << "-1:30" << "-3:30"
                                                            << 1 << "put back by 2:00 h at 00:01 (offset -1:30, then -3:30)";
        QTest::newRow("St. John's two hours back, second hour") << QByteArray("America/St_Johns") << "29.10.1988" << "23:01" << "-1:30" << "-3:30"
                                                             << 1 << "put back by 2:00 h at 00:01";
        QTest::newRow("St. John's after the two hours") << QByteArray("America/St_Johns") << "30.10.1988" << "00:01" << "-3:30" << "-3:30" << 0 << "";
        // The old offset is rounded to +1:35, so the step to +2 is 0:25 and the gap runs from
        // 00:01 to about 00:26. 00:30 already has the new offset, yet the note on rounding is
        // still expected on this day.
        QTest::newRow("Athens, change at 00:01") << QByteArray("Europe/Athens") << "28.07.1916" << "00:30" << "+2" << "+2" << 0
                                              << "The offset +1:34:52 of these years is given as +1:35.";
        QTest::newRow("Athens, in the skipped minutes") << QByteArray("Europe/Athens") << "28.07.1916" << "00:10" << "+2" << "+2" << 0
                                                     << "00:10 did not exist at this place on that day: the clocks were put forward by 0:25 h at 00:01";
    }
    void gapsFoldsAndMovedChanges()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, date);
        QFETCH(QString, time);
        QFETCH(QString, tzYes);
        QFETCH(QString, tzNo);
        QFETCH(int, questions);
        QFETCH(QString, told);
        // Each row runs with Yes and with No. Where no question is expected, tzYes and tzNo are
        // equal, which shows that the answer has no influence there.
        for (bool answer : {true, false}) {
            QStringList asked, informed;
            const tTZResult r = determine(zone, date, time, "", &asked, answer, &informed);
            QCOMPARE(r.TZ, answer ? tzYes : tzNo);
            QCOMPARE(asked.size(), questions);
            // The expected text may stand in a message or in a question, so both lists are
            // searched together. For a gap it is a message, for a repeated span the question.
            const QString all = informed.join(u'\n') + u'\n' + asked.join(u'\n');
            if (told.isEmpty())
                QVERIFY2(informed.isEmpty(), qPrintable(informed.join(u'\n')));
            else
                QVERIFY2(all.contains(told), qPrintable(all));
        }
    }

    // The same questions and messages in German, with the German language file.
    void gapsAndFoldsInGerman_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("text");
        QTest::newRow("Caracas 2007") << QByteArray("America/Caracas") << "09.12.2007" << "02:45"
                                      << "um 03:00 wurden die Uhren um 0:30 h zur\u00fcckgestellt (Zonenzeit -4, danach -4:30)";
        QTest::newRow("Caracas 2016") << QByteArray("America/Caracas") << "01.05.2016" << "02:45"
                                      << "Die Ortszeit 02:45 gab es an diesem Tag an diesem Ort nicht: um 02:30 wurden die Uhren um 0:30 h vorgestellt. "
                                         "Sie wird mit der neuen Zonenzeit -4 gerechnet";
        QTest::newRow("St. John's 1988") << QByteArray("America/St_Johns") << "29.10.1988" << "23:01"
                                         << "um 00:01 wurden die Uhren um 2:00 h zur\u00fcckgestellt (Zonenzeit -1:30, danach -3:30)";
        QTest::newRow("Athens 1916") << QByteArray("Europe/Athens") << "28.07.1916" << "00:10"
                                     << "Die Ortszeit 00:10 gab es an diesem Tag an diesem Ort nicht: um 00:01 wurden die Uhren um 0:25 h vorgestellt.";
    }
    // The offset is not compared here, only the wording. The answer is Yes, and the expected text
    // may come from the question or from a message.
    void gapsAndFoldsInGerman()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, date);
        QFETCH(QString, time);
        QFETCH(QString, text);
        // Loaded and checked before it is put in force, so a missing file ends the test while
        // m_lang is still the language in use.
        tLangData german;
        QString error;
        QVERIFY2(german.LoadLangFile(QStringLiteral(KESTROM_SOURCE_DIR "/data/res_de.lng"), &error), qPrintable(error));
        SetAppLanguage(&german);
        QStringList asked, informed;
        determine(zone, date, time, "_de", &asked, true, &informed);
        // Must come before the checks below: a failing check returns at once, and german is
        // destroyed at the end of this function, which would leave later tests with the address of
        // a dead object.
        SetAppLanguage(&m_lang);
        const QString all = (asked + informed).join(u'\n');
        QVERIFY2(all.contains(text), qPrintable(all));
    }

    void repeatedHourOfBerlinAsks()
    {
        QStringList asked;
        // At 03:00 summer time the clock went back to 02:00, so 02:30 came first at +2 and then at
        // +1. Yes chooses the first time, No the second.
        QCOMPARE(determine("Europe/Berlin", "25.10.2020", "02:30", "", &asked, true).TZ, QStringLiteral("+2"));
        QCOMPARE(asked.size(), 1);
        asked.clear();
        QCOMPARE(determine("Europe/Berlin", "25.10.2020", "02:30", "", &asked, false).TZ, QStringLiteral("+1"));
        QCOMPARE(asked.size(), 1);
        asked.clear();
        // The times at both edges of the repeated hour occurred once. The answers are chosen so
        // that a needless question would also give a wrong offset: Yes would mean +2 at 03:00, No
        // would mean +1 at 01:59. The list was cleared above and covers both calls.
        QCOMPARE(determine("Europe/Berlin", "25.10.2020", "03:00", "", &asked, true).TZ, QStringLiteral("+1"));
        QCOMPARE(determine("Europe/Berlin", "25.10.2020", "01:59", "", &asked, false).TZ, QStringLiteral("+2"));
        QVERIFY(asked.isEmpty());
    }

    void secondsOfAnOffsetAreExplained()
    {
        // Amsterdam Mean Time was +0:19:32; the file holds whole minutes and says so.
        QStringList informed;
        const tTZResult r = determine("Europe/Amsterdam", "15.01.1930", "12:00", "", nullptr, false, &informed);
        QCOMPARE(r.TZ, QStringLiteral("+0:20"));
        // The whole list is compared, so the message must come exactly once and alone. 19 minutes
        // 32 seconds round up to 20.
        QCOMPARE(informed, QStringList{QStringLiteral("The offset +0:19:32 of these years is given as +0:20.")});
        informed.clear();
        // In 1950 the offset is a whole hour, so the note on rounding must not appear merely
        // because the same zone had seconds in earlier years.
        QCOMPARE(determine("Europe/Amsterdam", "15.01.1950", "12:00", "_de", nullptr, false, &informed).TZ, QStringLiteral("+1"));
        QVERIFY(informed.isEmpty());
    }

    void writtenFileIsTheLines()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tz_europe_berlin.idx"));
        QString error;
        QVERIFY2(WriteRuleFile("Europe/Berlin", path, &error), qPrintable(error));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QStringList lines;
        QVERIFY(RuleFileLines("Europe/Berlin", lines, &error));
        // Each line ends with a line feed, the last one too, so a plain join needs one more at the
        // end. The comparison covers the complete file.
        QCOMPARE(QString::fromUtf8(file.readAll()), lines.join(u'\n') + u'\n');
        // The summer time that goes on into the future is one weekday-code line.
        const qsizetype end = lines.indexOf(QStringLiteral("</dst1.start>"));
        // indexOf gives -1 when the closing tag is missing. Requiring more than 0 makes lines[end
        // - 1] a valid index.
        QVERIFY(end > 0);
        QCOMPARE(lines[end - 1], QStringLiteral("1981,3,-5,2"));
    }

    void writerErrors()
    {
        QTemporaryDir dir;
        QString error;
        // An unknown zone must make the writer return false, with the name of the zone in the
        // error text.
        QVERIFY(!WriteRuleFile("Mars/Olympus_Mons", dir.filePath(QStringLiteral("tz_x.idx")), &error));
        QVERIFY(error.contains(QStringLiteral("Mars/Olympus_Mons")));
        // Without this the text left by the first failure would satisfy the last check, even if
        // the second failure reported nothing.
        error.clear();
        // The zone is valid this time, but the folder "missing" does not exist in the new
        // temporary directory. The writer has to report that and not create the folder.
        QVERIFY(!WriteRuleFile("Europe/Berlin", dir.filePath(QStringLiteral("missing/tz_x.idx")), &error));
        QVERIFY(!error.isEmpty());
    }

private:
    tLangData m_lang;
};

QTEST_GUILESS_MAIN(TestTZFamous)
#include "tst_tz_famous.moc"
