#include "DegreeTexts.h"
#include "InputChecks.h"
#include "LangData.h"
#include "Messages.h"

#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(tMsgKind)

namespace {
QString D(const char *s) { return QString::fromUtf8(s); }

struct RecordingService : tMessageService
{
    QList<QPair<tMsgKind, QString>> shown;
    void Show(tMsgKind kind, const QString &text) override { shown.append({kind, text}); }
};

const char *const kLanguage = "Input=Eingabe\n"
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

    void orb_data();
    void orb();

    void messageCarriesTag();
    void showCheckMessage();
    void markMoved_data();
    void markMoved();

private:
    // 5 March 2016, 14:30:07; dates as dd.MM.yyyy, era marker " BC".
    static tDateTextEnv Env()
    {
        tDateTextEnv env;
        env.EraMarker = QStringLiteral(" BC");
        env.Clock = std::make_shared<tFixedClock>(QDateTime(QDate(2016, 3, 5), QTime(14, 30, 7)));
        return env;
    }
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

void TestInputChecks::cleanup()
{
    service.shown.clear();
    SetDirLetters(QStringLiteral("E"), QStringLiteral("W"));
}

void TestInputChecks::geo_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isLongitude");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("after");
    QTest::newRow("empty longitude passes") << "" << true << true << "";
    QTest::newRow("valid latitude") << D("52°31 N") << false << true << D("52°31 N");
    QTest::newRow("valid longitude with seconds") << D("13°24'36 E") << true << true << D("13°24'36 E");
    QTest::newRow("longitude abc") << "abc" << true << false << D("0°00 E");
    QTest::newRow("latitude abc") << "abc" << false << false << D("0°00 N");
    QTest::newRow("latitude text in longitude field") << D("52°31 N") << true << false << D("0°00 E");
    QTest::newRow("negative degrees") << D("-5°30 N") << false << false << D("0°00 N");
    QTest::newRow("latitude beyond 90") << D("95°00 S") << false << false << D("0°00 N");
}

void TestInputChecks::geo()
{
    QFETCH(QString, text);
    QFETCH(bool, isLongitude);
    QFETCH(bool, ok);
    QFETCH(QString, after);
    const tCheckResult r = CheckIfValidGeo(text, isLongitude, 0);
    QCOMPARE(r.ok, ok);
    QCOMPARE(r.text, after);
    QCOMPARE(r.changed, !ok);
    if (!ok) {
        QCOMPARE(r.kind, tMsgKind::Information);
        QCOMPARE(r.messageKey, QStringLiteral("Err08"));
        QCOMPARE(r.message, QStringLiteral("Eingabe 0\n\nbad coordinate"));
        // The repaired text passes the check itself.
        QVERIFY(CheckIfValidGeo(r.text, isLongitude, 0).ok);
    } else {
        QVERIFY(r.message.isEmpty());
    }
}

void TestInputChecks::geoRepairUsesLanguageEast()
{
    SetDirLetters(GetTrans(QStringLiteral("East")), GetTrans(QStringLiteral("West")));
    QCOMPARE(CheckIfValidGeo(QStringLiteral("abc"), true).text, D("0°00 O"));
    QCOMPARE(CheckIfValidGeo(QStringLiteral("abc"), false).text, D("0°00 N"));
    QVERIFY(CheckIfValidGeo(D("13°24 O"), true).ok);
}

void TestInputChecks::date_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("after");
    QTest::newRow("modern date") << "15.03.1956" << true << "15.03.1956";
    QTest::newRow("last Julian day gets j") << "04.10.1582" << true << "04.10.1582j";
    QTest::newRow("first Gregorian day") << "15.10.1582" << true << "15.10.1582";
    QTest::newRow("marked Gregorian stays") << "04.10.1582g" << true << "04.10.1582g";
    QTest::newRow("marked Julian stays") << "01.01.1500j" << true << "01.01.1500j";
    QTest::newRow("BC date gets j") << "15.03.0044 BC" << true << "15.03.0044 BCj";
    QTest::newRow("xyz becomes today") << "xyz" << false << "05.03.2016";
    QTest::newRow("Julian leap day gets j") << "29.02.1500" << true << "29.02.1500j";
    QTest::newRow("Julian leap day of 1 BC") << "29.02.0001 BC" << true << "29.02.0001 BCj";
    QTest::newRow("Gregorian day check") << "29.02.1500g" << false << "05.03.2016";
    QTest::newRow("no leap day in 4 BC") << "29.02.0004 BC" << false << "05.03.2016";
    QTest::newRow("empty becomes today") << "" << false << "05.03.2016";
    QTest::newRow("day 32") << "32.01.2000" << false << "05.03.2016";
}

void TestInputChecks::date()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QString, after);
    const tCheckResult r = CheckIfValidDate(text, Env());
    QCOMPARE(r.ok, ok);
    QCOMPARE(r.text, after);
    QCOMPARE(r.changed, after != text);
    if (ok) {
        QVERIFY(r.message.isEmpty());
    } else {
        QCOMPARE(r.kind, tMsgKind::Error);
        QCOMPARE(r.messageKey, QStringLiteral("Err06"));
        QCOMPARE(r.message, QStringLiteral("no date\nwrite like today:\n\n05.03.2016\n\n"
                                           "before the era:\n05.04.0040 BC"));
    }
    // The field's text afterwards passes without a further change.
    const tCheckResult again = CheckIfValidDate(r.text, Env());
    QVERIFY(again.ok);
    QVERIFY(!again.changed);
}

void TestInputChecks::dateProcessWideSettings()
{
    // The short form takes the clock, formats and era marker in force.
    SetClock(Env().Clock);
    const tCheckResult r = CheckIfValidDate(QStringLiteral("xyz"));
    SetClock(nullptr);
    QVERIFY(!r.ok);
    QVERIFY(r.changed);
    int y, m, d;
    bool g, j;
    QVERIFY(DateFromString(r.text, y, m, d, g, j));
    QCOMPARE(QDate(y, m, d), QDate(2016, 3, 5));
}

void TestInputChecks::time_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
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
    const tCheckResult r = CheckIfValidTime(text, 2, Env());
    QCOMPARE(r.ok, ok);
    QCOMPARE(r.changed, !ok);
    QCOMPARE(r.text, ok ? text : QStringLiteral("14:30:07"));
    if (!ok) {
        QCOMPARE(r.kind, tMsgKind::Error);
        QCOMPARE(r.messageKey, QStringLiteral("Err07"));
        QCOMPARE(r.message, QStringLiteral("Eingabe 2\n\nno time\nwrite like now:\n\n14:30:07"));
        QVERIFY(CheckIfValidTime(r.text, 2, Env()).ok);
    }
}

void TestInputChecks::timezone_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::newRow("L") << "L" << true;
    QTest::newRow("L with blanks") << "  L  " << true;
    QTest::newRow("+1:00") << "+1:00" << true;
    QTest::newRow("whole hours") << "+1" << true;
    QTest::newRow("-5:30") << "-5:30" << true;
    QTest::newRow("-0:30") << "-0:30" << true;
    QTest::newRow("+5:45") << "+5:45" << true;
    QTest::newRow("+14") << "+14" << true;
    QTest::newRow("-15:00 limit") << "-15:00" << true;
    QTest::newRow("+15:00 limit") << "15:00" << true;
    QTest::newRow("just beyond limit") << "+15:01" << false;
    QTest::newRow("1:30:00") << "1:30:00" << false;
    QTest::newRow("100 hours") << "100" << false;
    QTest::newRow("530 hours") << "530" << false;
    QTest::newRow("99 is not local mean time") << "99" << false;
    QTest::newRow("minutes 75") << "1:75" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("letters") << "abc" << false;
    QTest::newRow("L inside text") << "LMT" << false;
    QTest::newRow("huge") << "99999999999999999999" << false;
}

void TestInputChecks::timezone()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    const tCheckResult r = CheckIfValidTimezone(text, 0);
    QCOMPARE(r.ok, ok);
    if (ok) {
        QVERIFY(!r.changed);
        QCOMPARE(r.text, text);
    } else {
        QVERIFY(r.changed);
        QCOMPARE(r.text, QStringLiteral("0"));
        QCOMPARE(r.kind, tMsgKind::Warning);
        QCOMPARE(r.messageKey, QStringLiteral("Err09"));
        QCOMPARE(r.message, QStringLiteral("Eingabe 0\n\nbad zone"));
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
    QTest::newRow("name two commas and #") << 0 << "a,b,#c" << "Err10";
    QTest::newRow("name #") << 0 << "Miller#A93:" << "# not allowed here.";
    QTest::newRow("name # and one comma") << 0 << "Miller, #Anna" << "# not allowed here.";
    QTest::newRow("name empty") << 0 << "" << "";
    QTest::newRow("text plain") << 1 << "Berlin" << "";
    QTest::newRow("text with dot and colon") << 1 << "St. Gallen: Stadt" << "";
    QTest::newRow("text comma") << 1 << "Berlin, Mitte" << "Err17";
    QTest::newRow("text #") << 1 << "#B93:" << "Err17";
    QTest::newRow("text empty") << 1 << "" << "";
    QTest::newRow("comment plain") << 2 << "line one\nline two" << "";
    QTest::newRow("comment comma") << 2 << "a, b" << "";
    QTest::newRow("comment # in second line") << 2 << "line one\nline #two" << "Err18";
}

void TestInputChecks::singleFieldTexts()
{
    QFETCH(int, check);
    QFETCH(QString, text);
    QFETCH(QString, key);
    const tCheckResult r = check == 0   ? CheckIfValidName(text, 0)
                           : check == 1 ? CheckIfValidText(text, 0)
                                        : CheckIfValidComment(text, 0);
    QCOMPARE(r.ok, key.isEmpty());
    QCOMPARE(r.messageKey, key);
    // These checks only warn: the text stays.
    QVERIFY(!r.changed);
    QCOMPARE(r.text, text);
    if (!r.ok) {
        QCOMPARE(r.kind, tMsgKind::Warning);
        QCOMPARE(r.message, InputMessageLine(0) + GetTrans(key));
        QVERIFY(!r.message.contains(QStringLiteral("N/A")));
    }
}

void TestInputChecks::orb_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::newRow("0") << "0" << false;
    QTest::newRow("1") << "1" << true;
    QTest::newRow("15") << "15" << true;
    QTest::newRow("16") << "16" << false;
    QTest::newRow("blanks") << " 7 " << true;
    QTest::newRow("negative") << "-3" << false;
    QTest::newRow("decimal") << "2.5" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("huge") << "99999999999999999999" << false;
    QTest::newRow("embedded NUL") << (QStringLiteral("7") + QChar(0) + QStringLiteral("x")) << false;
}

void TestInputChecks::orb()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    const tCheckResult r = CheckIfValidOrb(text);
    QCOMPARE(r.ok, ok);
    QCOMPARE(r.text, ok ? text : QStringLiteral("5"));
    QCOMPARE(r.changed, !ok);
    if (!ok) {
        QCOMPARE(r.message, QStringLiteral("orb 1 to 15")); // no "Input" line
        QCOMPARE(r.kind, tMsgKind::Warning);
    }
}

void TestInputChecks::messageCarriesTag()
{
    QCOMPARE(CheckIfValidTimezone(QStringLiteral("x"), 12).message, QStringLiteral("Eingabe 12\n\nbad zone"));
    QCOMPARE(InputMessageLine(-1), QStringLiteral("Eingabe -1\n\n"));
}

void TestInputChecks::showCheckMessage()
{
    ShowCheckMessage(CheckIfValidText(QStringLiteral("ok")));
    QVERIFY(service.shown.isEmpty());
    ShowCheckMessage(CheckIfValidGeo(QStringLiteral("abc"), false, 3));
    ShowCheckMessage(CheckIfValidTimezone(QStringLiteral("abc"), 3));
    QCOMPARE(service.shown.size(), 2);
    QCOMPARE(service.shown[0].first, tMsgKind::Information);
    QCOMPARE(service.shown[0].second, QStringLiteral("Eingabe 3\n\nbad coordinate"));
    QCOMPARE(service.shown[1].first, tMsgKind::Warning);
    // Without a service nothing happens.
    SetMessageService(nullptr);
    ShowCheckMessage(CheckIfValidTimezone(QStringLiteral("abc")));
    SetMessageService(&service);
    QCOMPARE(service.shown.size(), 2);
}

void TestInputChecks::markMoved_data()
{
    QTest::addColumn<QString>("person");
    QTest::addColumn<QString>("marked");
    QTest::newRow("plain") << "Miller, Anna" << "Miller, Anna *";
    QTest::newRow("already marked") << "Miller *" << "Miller *";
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

QTEST_GUILESS_MAIN(TestInputChecks)
#include "tst_inputchecks.moc"
