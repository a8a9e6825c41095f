/*
 * Feeds typed texts to the input-field checks and compares the whole result: verdict, text left in
 * the field, changed flag, and the kind, key and wording of the message. The language table and
 * the message service are registered process-wide before the first test, so expected messages come
 * from the small table below and shown messages land in a list. Date and time checks run against a
 * fixed clock, because their messages quote the current moment as an example. State that a test
 * may alter, the recorded messages and the direction letters, is put back after every test row.
 */
#include "DegreeTexts.h"
#include "InputChecks.h"
#include "LangData.h"
#include "Messages.h"

#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(tMsgKind)

namespace {
// Decodes the literal as UTF-8, so the two bytes of a degree sign become one QChar. This source
// must therefore stay stored as UTF-8.
QString D(const char *s) { return QString::fromUtf8(s); }

// Takes the place of a message box: texts are collected, so nothing waits for a click and the
// tests can look at them afterwards.
struct RecordingService : tMessageService
{
    // In the order of the calls; showCheckMessage relies on that when it reads entries by index.
    QList<QPair<tMsgKind, QString>> shown;
    void Show(tMsgKind kind, const QString &text) override { shown.append({kind, text}); }
};

// One key=text entry per line. The tests spell out many of these texts, so a change here must be
// repeated there. One key itself begins with "#"; that line has to load as an entry and not be
// skipped as a remark, since singleFieldTexts looks it up.
const char *const kLanguage = "Input=Eingabe\n"
                              "LabelLon=Länge\n"
                              "LabelLat=Breite\n"
                              "Err08=bad coordinate\n"
                              "Err09=bad zone\n"
                              "Err10=second comma\n"
                              "Err17=no # or comma\n"
                              "Err18=no # in comments\n"
                              "Err20=orb 1 to 15\n"
                              "# not allowed here.=kein # hier\n"
                              "Err06=no date\n"
                              "Err06a=write like today:\n"
                              "Err06b=before the era:\n"
                              "Err07=no time\n"
                              "Err07a=write like now:\n"
                              "East=O\n"
                              "West=W\n";
} // namespace

// Qt Test finds the private slots by name through the meta-object. A table function must be called
// like its test plus "_data", otherwise its rows never reach the test.
class TestInputChecks : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void geo_data();
    void geo();
    void geoRepairUsesLanguageEast();

    void date_data();
    void date();
    void dateProcessWideSettings();
    void time_data();
    void time();

    void timezone_data();
    void timezone();

    void singleFieldTexts_data();
    void singleFieldTexts();

    void messageNamesTheField();
    void showCheckMessage();
    void markMoved_data();
    void markMoved();

private:
    // 5 March 2016, 14:30:07; dates as dd.MM.yyyy, era marker " BC".
    static tDateTextEnv Env()
    {
        tDateTextEnv env;
        env.EraMarker = QStringLiteral(" BC");
        // Day, month and second have one digit, so the expected "05.03.2016" and "14:30:07" also
        // prove the zero padding.
        env.Clock = std::make_shared<tFixedClock>(QDateTime(QDate(2016, 3, 5), QTime(14, 30, 7)));
        return env;
    }
    // Registered by address in initTestCase, as is the service below. Both are members so that
    // they live until cleanupTestCase has withdrawn the pointers.
    tLangData lang;
    RecordingService service;
};

void TestInputChecks::initTestCase()
{
    lang.LoadLangBytes(QByteArray(kLanguage));
    SetAppLanguage(&lang);
    SetMessageService(&service);
}

void TestInputChecks::cleanupTestCase()
{
    SetMessageService(nullptr);
    SetAppLanguage(nullptr);
}

// Qt Test calls this after each row, even a failed one. A failing QCOMPARE leaves its test
// function at once, so a reset at the end of geoRepairUsesLanguageEast could be skipped and leave
// "O" in force for later tests.
void TestInputChecks::cleanup()
{
    service.shown.clear();
    SetDirLetters(QStringLiteral("E"), QStringLiteral("W"));
}

void TestInputChecks::geo_data()
{
    // A coordinate as people type it: read, and written back in the display form; a text
    // that cannot be read stays as typed.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isLongitude");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("after"); // the field's text afterwards
    QTest::addColumn<double>("value");  // signed decimal degrees of that text
    // An empty coordinate is accepted and stays empty; geo() then expects it to read as 0.
    QTest::newRow("empty longitude passes") << "" << true << true << "" << 0.0;
    QTest::newRow("display latitude") << D("52°31 N") << false << true << D("52°31 N") << 52 + 31 / 60.0;
    // 13 + 24/60 + 36/3600 = 13.41.
    QTest::newRow("display longitude with seconds") << D("13°24'36 E") << true << true << D("13°24'36 E") << 13.41;
    QTest::newRow("blanks") << "13 24 E" << true << true << D("13°24 E") << 13.4;
    QTest::newRow("colon") << "13:24 E" << true << true << D("13°24 E") << 13.4;
    QTest::newRow("colons with seconds, small letter") << "13:24:36 w" << true << true << D("13°24'36 W") << -13.41;
    QTest::newRow("letter without blank") << "52 31N" << false << true << D("52°31 N") << 52 + 31 / 60.0;
    QTest::newRow("decimal longitude") << "13.4" << true << true << D("13°24 E") << 13.4;
    QTest::newRow("decimal latitude") << "52.5" << false << true << D("52°30 N") << 52.5;
    // 0.1275 degrees are 459 seconds of arc, that is 7'39. The minus sign turns into the letter W,
    // and minutes are padded to two digits.
    QTest::newRow("negative decimal longitude") << "-0.1275" << true << true << D("0°07'39 W") << -(7 * 60 + 39) / 3600.0;
    // 0.8667 * 60 = 52.002 minutes. The remaining 0.12 seconds round to zero, and zero seconds are
    // not written.
    QTest::newRow("negative decimal latitude") << "-33.8667" << false << true << D("33°52 S") << -(33 + 52 / 60.0);
    QTest::newRow("decimal with letter") << "52.5 S" << false << true << D("52°30 S") << -52.5;
    QTest::newRow("decimal minutes") << "52 31.5 N" << false << true << D("52°31'30 N") << 52 + 31.5 / 60.0;
    // Here the letter stands between degrees and minutes and takes the place of the separator.
    QTest::newRow("chart-file latitude") << "52n31" << false << true << D("52°31 N") << 52 + 31 / 60.0;
    QTest::newRow("chart-file longitude") << "13e24" << true << true << D("13°24 E") << 13.4;
    QTest::newRow("chart-file with seconds") << "122w05:30" << true << true << D("122°05'30 W") << -(122 + 5.5 / 60.0);
    QTest::newRow("degree sign without minutes") << D("52° N") << false << true << D("52°00 N") << 52.0;
    QTest::newRow("180 degrees west") << "-180" << true << true << D("180°00 W") << -180.0;
    // 0.99999 degrees are 3599.964 seconds, which round to 3600. The carry must run through
    // minutes into degrees, or the field would show 60 minutes, a form the check itself refuses.
    QTest::newRow("rounding carries into the degrees") << "10.99999" << true << true << D("11°00 E") << 11.0;
    // Refused: the text is kept.
    QTest::newRow("longitude abc") << "abc" << true << false << "abc" << 0.0;
    QTest::newRow("latitude text in longitude field") << D("52°31 N") << true << false << D("52°31 N") << 0.0;
    QTest::newRow("longitude letter in latitude field") << "13 24 E" << false << false << "13 24 E" << 0.0;
    // A sign and a letter together would state the direction twice, so this is refused even though
    // each is readable alone.
    QTest::newRow("negative degrees with letter") << D("-5°30 N") << false << false << D("-5°30 N") << 0.0;
    QTest::newRow("latitude beyond 90") << D("95°00 S") << false << false << D("95°00 S") << 0.0;
    QTest::newRow("decimal latitude beyond 90") << "90.5" << false << false << "90.5" << 0.0;
    // The limit itself is valid, as the "-180" row shows; one minute more is not.
    QTest::newRow("longitude beyond 180") << "180 01 E" << true << false << "180 01 E" << 0.0;
    QTest::newRow("minutes 60") << "13 60 E" << true << false << "13 60 E" << 0.0;
    // A fraction is accepted only in the last number given: "52 31.5 N" passes above, this one
    // does not.
    QTest::newRow("fraction before minutes") << "13.5 24 E" << true << false << "13.5 24 E" << 0.0;
    QTest::newRow("decimal comma") << "13,4" << true << false << "13,4" << 0.0;
    QTest::newRow("two letters") << "13 24 EN" << true << false << "13 24 EN" << 0.0;
    QTest::newRow("unknown letter") << "13 24 X" << true << false << "13 24 X" << 0.0;
    QTest::newRow("four numbers") << "13 24 36 10 E" << true << false << "13 24 36 10 E" << 0.0;
    QTest::newRow("letter only") << "E" << true << false << "E" << 0.0;
    // Twenty digits exceed even an unsigned 64-bit integer, so a failed conversion must lead to a
    // refusal and not to a wrapped value.
    QTest::newRow("huge number") << "99999999999999999999" << true << false << "99999999999999999999" << 0.0;
}

void TestInputChecks::geo()
{
    QFETCH(QString, text);
    QFETCH(bool, isLongitude);
    QFETCH(bool, ok);
    QFETCH(QString, after);
    QFETCH(double, value);
    const tCheckResult r = CheckIfValidGeo(text, isLongitude, GetTrans(isLongitude ? "LabelLon" : "LabelLat"));
    QCOMPARE(r.ok, ok);
    QCOMPARE(r.text, after);
    // Derived from the table, so a check that reports a change without making one, or the reverse,
    // fails here.
    QCOMPARE(r.changed, after != text);
    if (!ok) {
        QCOMPARE(r.kind, tMsgKind::Information);
        QCOMPARE(r.messageKey, QStringLiteral("Err08"));
        QCOMPARE(r.message, isLongitude ? QStringLiteral("Eingabe: Länge\n\nbad coordinate")
                                        : QStringLiteral("Eingabe: Breite\n\nbad coordinate"));
        // Refused rows stop here; their value column is only a filler.
        return;
    }
    QVERIFY(r.message.isEmpty());
    // What the field holds now is the display form itself: it passes unchanged and the
    // calculation reads the typed value from it.
    const tCheckResult again = CheckIfValidGeo(r.text, isLongitude);
    QVERIFY(again.ok);
    QVERIFY(!again.changed);
    double lon = 0, lat = 0;
    // The other coordinate is passed empty, which GetLatLon has to accept as well.
    QVERIFY(GetLatLon(isLongitude ? r.text : QString(), isLongitude ? QString() : r.text, lon, lat));
    // The display form counts whole seconds, so half a second (about 0.00014 degrees) tells
    // neighbouring texts apart and still tolerates floating-point noise.
    QVERIFY2(qAbs((isLongitude ? lon : lat) - value) < 0.5 / 3600, qPrintable(QString::number(isLongitude ? lon : lat, 'f', 6)));
}

// The letters must be set before the checks, because those in force decide what a repair writes:
// "13 24 E" becomes "13°24 O" here but keeps its E in geo().
void TestInputChecks::geoRepairUsesLanguageEast()
{
    // German: East is "O". Typed forms are written with it; the English letters and the
    // chart-file letters are still understood.
    SetDirLetters(GetTrans(QStringLiteral("East")), GetTrans(QStringLiteral("West")));
    QVERIFY(CheckIfValidGeo(D("13°24 O"), true).ok);
    QCOMPARE(CheckIfValidGeo(QStringLiteral("13 24 o"), true).text, D("13°24 O"));
    QCOMPARE(CheckIfValidGeo(QStringLiteral("13 24 E"), true).text, D("13°24 O"));
    QCOMPARE(CheckIfValidGeo(QStringLiteral("13e24"), true).text, D("13°24 O"));
    QCOMPARE(CheckIfValidGeo(QStringLiteral("13.4"), true).text, D("13°24 O"));
    QCOMPARE(CheckIfValidGeo(QStringLiteral("-13.4"), true).text, D("13°24 W"));
    QCOMPARE(CheckIfValidGeo(QStringLiteral("abc"), true).text, QStringLiteral("abc"));
}

void TestInputChecks::date_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("after");
    QTest::newRow("modern date") << "15.03.1956" << true << "15.03.1956";
    // Without a letter the calendar follows the date: up to 4 October 1582 it is Julian and the
    // check adds "j", from 15 October on nothing is added.
    QTest::newRow("last Julian day gets j") << "04.10.1582" << true << "04.10.1582j";
    QTest::newRow("first Gregorian day") << "15.10.1582" << true << "15.10.1582";
    // A letter that was typed wins over the date, so "g" is kept even before the reform.
    QTest::newRow("marked Gregorian stays") << "04.10.1582g" << true << "04.10.1582g";
    QTest::newRow("marked Julian stays") << "01.01.1500j" << true << "01.01.1500j";
    QTest::newRow("BC date gets j") << "15.03.0044 BC" << true << "15.03.0044 BCj";
    QTest::newRow("xyz is kept") << "xyz" << false << "xyz";
    // 1500 is divisible by 4 and by 100 but not by 400: a leap year in the Julian calendar only.
    // The same day marked "g" is refused below.
    QTest::newRow("Julian leap day gets j") << "29.02.1500" << true << "29.02.1500j";
    // 1 BC counts as year 0, which is divisible by 4. 4 BC is year -3 and has no 29 February.
    QTest::newRow("Julian leap day of 1 BC") << "29.02.0001 BC" << true << "29.02.0001 BCj";
    QTest::newRow("Gregorian day check") << "29.02.1500g" << false << "29.02.1500g";
    QTest::newRow("no leap day in 4 BC") << "29.02.0004 BC" << false << "29.02.0004 BC";
    QTest::newRow("empty is kept") << "" << false << "";
    QTest::newRow("day 32") << "32.01.2000" << false << "32.01.2000";
    // Another locale's order is no date here, and stays as typed.
    QTest::newRow("US order") << "03/31/2024" << false << "03/31/2024";
}

void TestInputChecks::date()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QString, after);
    const tCheckResult r = CheckIfValidDate(text, QStringLiteral("Datum"), Env());
    QCOMPARE(r.ok, ok);
    QCOMPARE(r.text, after);
    QCOMPARE(r.changed, after != text);
    if (ok) {
        QVERIFY(r.message.isEmpty());
    } else {
        QCOMPARE(r.kind, tMsgKind::Error);
        QCOMPARE(r.messageKey, QStringLiteral("Err06"));
        // Both examples in the message come from the environment passed in: the fixed clock gives
        // today's date, and the second one ends with the era marker.
        QCOMPARE(r.message, QStringLiteral("Eingabe: Datum\n\nno date\nwrite like today:\n\n05.03.2016\n\n"
                                           "before the era:\n05.04.0040 BC"));
    }
    // A passing text, written back, passes without a further change.
    if (ok) {
        // Guards against marking twice: "04.10.1582" became "04.10.1582j", and the second pass
        // must not add another letter.
        const tCheckResult again = CheckIfValidDate(r.text, QString(), Env());
        QVERIFY(again.ok);
        QVERIFY(!again.changed);
    }
}

void TestInputChecks::dateProcessWideSettings()
{
    // The short form takes the clock, formats and era marker in force.
    SetClock(Env().Clock);
    const tCheckResult r = CheckIfValidDate(QStringLiteral("xyz"));
    // Reset before the first assertion, because a failing one would return and leave the fixed
    // clock in force for later tests.
    SetClock(nullptr);
    QVERIFY(!r.ok);
    QVERIFY(!r.changed);
    QCOMPARE(r.text, QStringLiteral("xyz"));
    // Today's date is the example of the form in the message.
    int y, m, d;
    bool g, j;
    // The message: heading, blank line, "Err06", "Err06a", blank line, today's date.
    const QStringList lines = r.message.split(u'\n');
    // Protects the at(5) below, which must not be called with an index out of range.
    QVERIFY(lines.size() > 5);
    // Read back as a date instead of compared as text, so the test does not depend on the date
    // format in force.
    QVERIFY2(DateFromString(lines.at(5), y, m, d, g, j), qPrintable(r.message));
    QCOMPARE(QDate(y, m, d), QDate(2016, 3, 5));
}

void TestInputChecks::time_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    // Unlike an empty date, an empty time passes, and the field stays empty.
    QTest::newRow("empty is noon") << "" << true;
    QTest::newRow("hours and minutes") << "9:05" << true;
    QTest::newRow("with seconds") << "23:59:59" << true;
    QTest::newRow("hour 24") << "24:00" << false;
    QTest::newRow("minute 60") << "12:60" << false;
    QTest::newRow("letters") << "abc" << false;
    QTest::newRow("huge") << "99999999999999999999:00" << false;
}

void TestInputChecks::time()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    const tCheckResult r = CheckIfValidTime(text, QStringLiteral("Zeit"), Env());
    QCOMPARE(r.ok, ok);
    // An unreadable time stays as typed; the current time shows the form.
    QVERIFY(!r.changed);
    QCOMPARE(r.text, text);
    if (!ok) {
        QCOMPARE(r.kind, tMsgKind::Error);
        QCOMPARE(r.messageKey, QStringLiteral("Err07"));
        QCOMPARE(r.message, QStringLiteral("Eingabe: Zeit\n\nno time\nwrite like now:\n\n14:30:07"));
    }
}

void TestInputChecks::timezone_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::newRow("L") << "L" << true;
    // Blanks around the letter are tolerated but not removed: a passing text is left exactly as
    // typed.
    QTest::newRow("L with blanks") << "  L  " << true;
    QTest::newRow("+1:00") << "+1:00" << true;
    QTest::newRow("whole hours") << "+1" << true;
    QTest::newRow("-5:30") << "-5:30" << true;
    // The hour is zero, so the minus sign cannot be carried by the hour number alone.
    QTest::newRow("-0:30") << "-0:30" << true;
    QTest::newRow("+5:45") << "+5:45" << true;
    QTest::newRow("+14") << "+14" << true;
    QTest::newRow("-15:00 limit") << "-15:00" << true;
    // The limit of 15 hours is inclusive on both sides: 900 minutes pass, the 901 of the next row
    // do not.
    QTest::newRow("+15:00 limit") << "15:00" << true;
    QTest::newRow("just beyond limit") << "+15:01" << false;
    QTest::newRow("1:30:00") << "1:30:00" << false;
    QTest::newRow("100 hours") << "100" << false;
    // Digits without a colon are whole hours, so this is not taken for 5:30.
    QTest::newRow("530 hours") << "530" << false;
    QTest::newRow("99 is not local mean time") << "99" << false;
    QTest::newRow("minutes 75") << "1:75" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("letters") << "abc" << false;
    // L counts only when it is the whole text apart from blanks.
    QTest::newRow("L inside text") << "LMT" << false;
    QTest::newRow("huge") << "99999999999999999999" << false;
}

void TestInputChecks::timezone()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    const tCheckResult r = CheckIfValidTimezone(text);
    QCOMPARE(r.ok, ok);
    if (ok) {
        QVERIFY(!r.changed);
        QCOMPARE(r.text, text);
    } else {
        // The one check here that overwrites unreadable input: the field gets "0", where dates,
        // times and coordinates stay as typed. The last line of this branch makes sure the
        // replacement passes, so the user is not warned again about it.
        QVERIFY(r.changed);
        QCOMPARE(r.text, QStringLiteral("0"));
        QCOMPARE(r.kind, tMsgKind::Warning);
        QCOMPARE(r.messageKey, QStringLiteral("Err09"));
        QCOMPARE(r.message, QStringLiteral("Eingabe\n\nbad zone"));
        QVERIFY(CheckIfValidTimezone(r.text).ok);
    }
}

void TestInputChecks::singleFieldTexts_data()
{
    QTest::addColumn<int>("check"); // 0 name, 1 text, 2 comment
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key"); // "" when it passes
    QTest::newRow("name plain") << 0 << "Miller" << "";
    QTest::newRow("name one comma") << 0 << "Miller, Anna" << "";
    QTest::newRow("name two commas") << 0 << "Miller, Anna, Maria" << "Err10";
    // Both rules are broken here; the commas are reported first, and only one message comes back.
    QTest::newRow("name two commas and #") << 0 << "a,b,#c" << "Err10";
    QTest::newRow("name #") << 0 << "Miller#A93:" << "# not allowed here.";
    QTest::newRow("name # and one comma") << 0 << "Miller, #Anna" << "# not allowed here.";
    QTest::newRow("name empty") << 0 << "" << "";
    QTest::newRow("text plain") << 1 << "Berlin" << "";
    QTest::newRow("text with dot and colon") << 1 << "St. Gallen: Stadt" << "";
    // Stricter than a name, which may hold one comma, and a comment, which may hold many.
    QTest::newRow("text comma") << 1 << "Berlin, Mitte" << "Err17";
    QTest::newRow("text #") << 1 << "#B93:" << "Err17";
    QTest::newRow("text empty") << 1 << "" << "";
    QTest::newRow("comment plain") << 2 << "line one\nline two" << "";
    QTest::newRow("comment comma") << 2 << "a, b" << "";
    // The whole comment is searched, not just its first line.
    QTest::newRow("comment # in second line") << 2 << "line one\nline #two" << "Err18";
}

void TestInputChecks::singleFieldTexts()
{
    QFETCH(int, check);
    QFETCH(QString, text);
    QFETCH(QString, key);
    const tCheckResult r = check == 0   ? CheckIfValidName(text, QStringLiteral("Name"))
                           : check == 1 ? CheckIfValidText(text, QStringLiteral("Name"))
                                        : CheckIfValidComment(text, QStringLiteral("Name"));
    // An empty key column stands for a pass, so verdict and key are checked from one value.
    QCOMPARE(r.ok, key.isEmpty());
    QCOMPARE(r.messageKey, key);
    // These checks only warn: the text stays.
    QVERIFY(!r.changed);
    QCOMPARE(r.text, text);
    if (!r.ok) {
        QCOMPARE(r.kind, tMsgKind::Warning);
        QCOMPARE(r.message, QStringLiteral("Eingabe: Name\n\n") + GetTrans(key));
        // The expected message above also comes from GetTrans, so a key without an entry would
        // match itself there. This line catches that case.
        QVERIFY(!r.message.contains(QStringLiteral("N/A")));
    }
}

void TestInputChecks::messageNamesTheField()
{
    // The heading names the field, never a number.
    QCOMPARE(CheckIfValidTimezone(QStringLiteral("x"), QStringLiteral("Zone")).message, QStringLiteral("Eingabe: Zone\n\nbad zone"));
    // Blanks around the field name are trimmed. Without a name the colon goes too, and both forms
    // end with the blank line that separates heading and text.
    QCOMPARE(InputMessageLine(QStringLiteral(" Breite ")), QStringLiteral("Eingabe: Breite\n\n"));
    QCOMPARE(InputMessageLine(QString()), QStringLiteral("Eingabe\n\n"));
}

void TestInputChecks::showCheckMessage()
{
    // A passing result must not reach the service at all.
    ShowCheckMessage(CheckIfValidText(QStringLiteral("ok")));
    QVERIFY(service.shown.isEmpty());
    ShowCheckMessage(CheckIfValidGeo(QStringLiteral("abc"), false, QStringLiteral("Breite")));
    ShowCheckMessage(CheckIfValidTimezone(QStringLiteral("abc"), QStringLiteral("Zone")));
    QCOMPARE(service.shown.size(), 2);
    QCOMPARE(service.shown[0].first, tMsgKind::Information);
    QCOMPARE(service.shown[0].second, QStringLiteral("Eingabe: Breite\n\nbad coordinate"));
    QCOMPARE(service.shown[1].first, tMsgKind::Warning);
    // Without a service nothing happens.
    SetMessageService(nullptr);
    ShowCheckMessage(CheckIfValidTimezone(QStringLiteral("abc")));
    // Put back here because cleanup() does not register the service again. The count below then
    // shows that the call in between recorded nothing.
    SetMessageService(&service);
    QCOMPARE(service.shown.size(), 2);
}

void TestInputChecks::markMoved_data()
{
    QTest::addColumn<QString>("person");
    QTest::addColumn<QString>("marked");
    QTest::newRow("plain") << "Miller, Anna" << "Miller, Anna *";
    QTest::newRow("already marked") << "Miller *" << "Miller *";
    // A star at the end counts as the mark even without the blank, so no second one is added.
    QTest::newRow("star without blank") << "Miller*" << "Miller*";
    QTest::newRow("empty") << "" << " *";
}

void TestInputChecks::markMoved()
{
    QFETCH(QString, person);
    QFETCH(QString, marked);
    QCOMPARE(MarkMoved(person), marked);
    // Moving twice keeps a single mark.
    QCOMPARE(MarkMoved(MarkMoved(person)), marked);
}

// Starts without a GUI application, so the test needs no display. The moc file is included below
// because the Q_OBJECT class is declared in this source and not in a header.
QTEST_GUILESS_MAIN(TestInputChecks)
#include "tst_inputchecks.moc"
