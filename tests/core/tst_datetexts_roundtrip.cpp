/*
 * Writes dates and times as text and checks that reading them back gives the same numbers and
 * marks. Each check works with a tDateTextEnv, which joins a locale's formats, an era marker and a
 * clock, here fixed at kNow so that the fallback for an unreadable text is known in advance. The
 * last two tests instead set the process-wide language, formats and clock, and reset language and
 * clock at their end. Years are astronomical throughout: 0 stands for 1 BC and -43 for 44 BC.
 */
#include "DateTexts.h"
#include "LangData.h"

#include <QRandomGenerator>
#include <QtTest>

#include <atomic>
#include <thread>

namespace {
// Date and time that the readers must deliver for a text they cannot read, as
// anyInputGivesAVerdict checks.
const QDateTime kNow(QDate(2024, 6, 15), QTime(10, 20, 30));

// Builds an environment of its own for a test, so that its results do not hang on the process-wide
// settings.
tDateTextEnv envFor(const QLocale &locale, const QString &marker)
{
    return {tFormatSettings::FromLocale(locale), marker, std::make_shared<tFixedClock>(kNow)};
}

// Turns an astronomical year into the number written in the text: 0 gives 1, -43 gives 44, and
// years from 1 on stay as they are.
int shownYear(int year) { return year < 1 ? 1 - year : year; }
} // namespace

// Qt Test runs the private slots in the order declared; a slot ending in _data fills the table of
// rows for the slot it is named after.
class TestDateTextsRoundTrip : public QObject
{
    Q_OBJECT
private slots:
    void datesFrom5000BCTo5000AD_data();
    void datesFrom5000BCTo5000AD();
    void everyLocaleReadsItsOwnTexts();
    void timesReadBack_data();
    void timesReadBack();
    void movesWalkEveryDay();
    void anyInputGivesAVerdict();
    void processWideSettings();
    void workerKeepsItsSnapshot();
};

void TestDateTextsRoundTrip::datesFrom5000BCTo5000AD_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("marker");
    QTest::newRow("en_US") << "en_US" << " BC";
    QTest::newRow("de_DE") << "de_DE" << " v. Chr.";
    QTest::newRow("en_GB") << "en_GB" << " BC";
    QTest::newRow("fr_FR") << "fr_FR" << " av. J.-C.";
    QTest::newRow("C, marker without blank") << "C" << "BC";
    // Without a marker a BC year could not be told from an AD one, so this row expects empty texts
    // for years below 1.
    QTest::newRow("de_DE without era marker") << "de_DE" << "";
}

// Every written date reads back as the same numbers and marks, also when the
// text has been lower-cased (an era marker as "av. j.-c."), and its file form
// follows.
void TestDateTextsRoundTrip::datesFrom5000BCTo5000AD()
{
    QFETCH(QString, locale);
    QFETCH(QString, marker);
    const tDateTextEnv env = envFor(QLocale(locale), marker);
    // A marker of blanks alone counts as none.
    const bool hasMarker = !marker.trimmed().isEmpty();
    QStringList failures;
    for (int year = -4999; year <= 5000; ++year) {
        // Adding 5000 keeps the remainder from going negative. For 2024, 7024 % 12 is 4, so the
        // month is May, and 7024 % 3 is 1, so the day is the 15th.
        const int month = (year + 5000) % 12 + 1;
        // The two lowest bits of the year run through the four combinations of marks every four
        // years: 2021 is Gregorian only, 2022 Julian only, 2023 both, 2024 none.
        const bool greg = year & 1;
        const bool jul = year & 2;
        // The marks can change which calendar applies, and with it the length of February, so the
        // calendar is settled before the last day is taken.
        const int last = DaysInMonthIn(year, month, InJulianCalendar(year, month, 1, greg, jul));
        const int days[] = {1, 15, last};
        const int day = days[(year + 5000) % 3];
        const QString text = StringFromDate(year, month, day, {.Gregorian = greg, .Julian = jul}, env);
        if (year < 1 && !hasMarker) {
            if (!text.isEmpty())
                failures << QStringLiteral("%1: BC date written without a marker: %2").arg(year).arg(text);
            continue;
        }
        for (const QString &t : {text, text.toLower()}) {
            int y = 0, m = 0, d = 0;
            bool g = false, j = false;
            const bool ok = DateFromString(t, y, m, d, g, j, env);
            if (!ok || y != year || m != month || d != day || g != greg || j != jul)
                failures << QStringLiteral("%1-%2-%3 -> \"%4\" -> %5 %6-%7-%8 %9%10")
                                .arg(year).arg(month).arg(day).arg(t).arg(ok).arg(y).arg(m).arg(d)
                                .arg(g ? "g" : "").arg(j ? "j" : "");
        }
        // The file form made from the text must equal the one made straight from the numbers.
        if (AAFDateFromString(text, env) != AAFDate(year, month, day, greg, jul))
            failures << QStringLiteral("file form of \"%1\"").arg(text);
        bool ok = false;
        // The Gregorian calendar starts with 15 October 1582; 14 October and anything before it
        // counts as Julian.
        const bool julianPeriod = year < 1582 || (year == 1582 && (month < 10 || (month == 10 && day < 15)));
        // The text is written without marks here, so the date alone decides the calendar, and ok
        // must confirm that it was readable.
        if (IsJulian(StringFromDate(year, month, day, {}, env), env, &ok) != julianPeriod || !ok)
            failures << QStringLiteral("IsJulian of \"%1\"").arg(text);
        if (failures.size() > 20)
            break;
    }
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
}

// Whatever the user's locale, the program can read the dates and times it
// writes.
void TestDateTextsRoundTrip::everyLocaleReadsItsOwnTexts()
{
    struct D { int y, m, d; };
    // Covers the last Julian day before the calendar change, a BC year and the largest year with
    // four digits.
    const D dates[] = {{2016, 3, 5}, {1, 12, 31}, {-43, 3, 15}, {9999, 12, 31}, {1582, 10, 4}, {1900, 2, 28}};
    struct T { int h, m, s; };
    // On a 12-hour clock 0:05 and 12:00 both show hour 12, so only the AM/PM text keeps them
    // apart.
    const T times[] = {{14, 30, 15}, {0, 5, 0}, {12, 0, 0}, {23, 59, 59}, {11, 0, 1}};
    QStringList failures;
    const auto locales = QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    for (const QLocale &locale : locales) {
        const tDateTextEnv env = envFor(locale, QStringLiteral(" BC"));
        for (const D &date : dates) {
            const QString text = StringFromDate(date.y, date.m, date.d, {.Julian = true}, env);
            int y = 0, m = 0, d = 0;
            // Both marks start as the opposite of what is expected, so a reader that leaves them
            // untouched fails.
            bool g = true, j = false;
            if (!DateFromString(text, y, m, d, g, j, env) || y != date.y || m != date.m || d != date.d || g || !j)
                failures << locale.name() + ": " + env.FS.ShortDateFormat + " \"" + text + "\"";
        }
        for (const T &time : times) {
            const QString text = StringFromTime(time.h, time.m, time.s, env);
            int h = -1, m = -1, s = -1;
            if (!TimeFromString(text, h, m, s, env) || h != time.h || m != time.m || s != time.s)
                failures << locale.name() + ": " + env.FS.LongTimeFormat + " \"" + text + "\" -> "
                                + QString::number(h) + ":" + QString::number(m) + ":" + QString::number(s);
        }
        if (failures.size() > 30)
            break;
    }
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
}

void TestDateTextsRoundTrip::timesReadBack_data()
{
    QTest::addColumn<QString>("locale");
    QTest::newRow("en_US (AM/PM)") << "en_US";
    QTest::newRow("de_DE") << "de_DE";
    QTest::newRow("en_GB") << "en_GB";
    QTest::newRow("fr_FR") << "fr_FR";
    QTest::newRow("C") << "C";
}

// Every second of the day, written with and without seconds.
void TestDateTextsRoundTrip::timesReadBack()
{
    QFETCH(QString, locale);
    const tDateTextEnv env = envFor(QLocale(locale), QString());
    QStringList failures;
    // The step of 7 shares no factor with 60, so the loop passes through all 60 second values and
    // takes eight or nine samples from each minute.
    for (int t = 0; t < 86400; t += 7) {
        // For example t = 52234 gives 14:30:34.
        const int hour = t / 3600, minute = t / 60 % 60, second = t % 60;
        for (const int s : {second, 0}) {
            const QString text = StringFromTime(hour, minute, s, env);
            int h = -1, m = -1, sec = -1;
            if (!TimeFromString(text, h, m, sec, env) || h != hour || m != minute || sec != s)
                failures << QStringLiteral("%1:%2:%3 -> \"%4\"").arg(hour).arg(minute).arg(s).arg(text);
            if (AAFTimeFromString(text, env) != AAFTime(hour, minute, s))
                failures << QStringLiteral("file form of \"%1\"").arg(text);
        }
        if (failures.size() > 20)
            break;
    }
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
}

// Day moves step through every day and month moves through every month of a
// stretch around the change of era, in both directions, with marks kept.
void TestDateTextsRoundTrip::movesWalkEveryDay()
{
    const tDateTextEnv env = envFor(QLocale(QStringLiteral("de_DE")), QStringLiteral(" BC"));
    QString text = StringFromDate(-10, 1, 1, {.Julian = true}, env);
    int steps = 0;
    int y = 0, m = 0, d = 0;
    bool g = false, j = false;
    // Forward from 1 Jan 11 BC to 31 Dec 10 AD, one day at a time.
    for (;;) {
        QVERIFY2(DateFromString(text, y, m, d, g, j, env), qPrintable(text));
        QVERIFY(j && !g);
        // The last date is read but not moved on, which is why the steps come to one less than the
        // days.
        if (y == 10 && m == 12 && d == 31)
            break;
        const QString next = MoveDayMore(text, env);
        int ny = 0, nm = 0, nd = 0;
        bool ng = false, nj = false;
        QVERIFY2(DateFromString(next, ny, nm, nd, ng, nj, env), qPrintable(next));
        const bool sameMonth = ny == y && nm == m && nd == d + 1;
        // A change of month is accepted only from the last day of a Julian month to day 1. At the
        // change of era, December of year 0 is followed by January of year 1.
        const bool nextMonth = nd == 1 && d == DaysInMonthIn(y, m, true)
                               && ((nm == m + 1 && ny == y) || (m == 12 && nm == 1 && ny == y + 1));
        QVERIFY2(sameMonth || nextMonth, qPrintable(text + " -> " + next));
        // Comparing whole texts also proves that marker, padding and mark come back unchanged.
        QCOMPARE(MoveDayLess(next, env), text);
        text = next;
        // Ends the loop if a move never reaches the last date; the expected count is 7669.
        QVERIFY(++steps < 10000);
    }
    // 21 Julian years, five of them leap (9, 5 and 1 BC, 4 and 8 AD: astronomical
    // years -8, -4, 0, 4, 8): one step less than days.
    QCOMPARE(steps, 365 * 21 + 5 - 1);
}

// No input crashes, reads out of bounds or leaves numbers unusable.
void TestDateTextsRoundTrip::anyInputGivesAVerdict()
{
    const tDateTextEnv env = envFor(QLocale(QStringLiteral("fr_FR")), QStringLiteral(" av. J.-C."));
    // Mixes digits, separators and letters of marks with non-ASCII digits, a direction mark, a NUL
    // and surrogate halves that are mostly drawn without their partner.
    const QString pool = QString::fromUtf8("0123456789 ./-:,;()+jJgGaApPmMvC\u200F\u00E9\u4E2D\u0660\u0669\t\n")
                         + QChar(0xD83D) + QChar(0xDE00) + QChar(0xD800) + QChar(0);
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    QRandomGenerator rng(20240615);
    for (int i = 0; i < 20000; ++i) {
        QString text;
        // Lengths run from 0 to 23, so empty texts occur too.
        const int len = int(rng.bounded(24));
        for (int k = 0; k < len; ++k)
            text += pool.at(rng.bounded(int(pool.size())));
        // One text in five gets a day and month in front and the marker behind, which puts the
        // random part where a year would stand.
        if (i % 5 == 0)
            text = QStringLiteral("1.2.") + text + env.EraMarker;
        int y = 0, m = 0, d = 0;
        bool g = false, j = false;
        // A date that was accepted must lie within years 1 to 9999 of its era and must be writable
        // again; a rejected one must leave the clock's date and no marks.
        if (DateFromString(text, y, m, d, g, j, env)) {
            QVERIFY2(shownYear(y) >= 1 && shownYear(y) <= 9999 && d <= DaysInMonthIn(y, m, InJulianCalendar(y, m, d, g, j)), qPrintable(text));
            QVERIFY(!StringFromDate(y, m, d, {.Gregorian = g, .Julian = j, .Weekday = true, .Padded = true}, env).isEmpty());
        } else {
            QCOMPARE(QDate(y, m, d), kNow.date());
            QVERIFY(!g && !j);
        }
        int h = 0, mi = 0, s = 0;
        if (TimeFromString(text, h, mi, s, env))
            QVERIFY(!StringFromTime(h, mi, s, env).isEmpty());
        else
            QCOMPARE(QTime(h, mi, s), kNow.time());
        bool carry = false;
        // Moves must deliver a text even when their input is unreadable.
        QVERIFY(!MoveMonthLess(text, env).isEmpty());
        QVERIFY(!MoveDayMore(text, env).isEmpty());
        QVERIFY(!MoveMinuteLess(text, carry, env).isEmpty());
        IsJulian(text, env);
    }
}

// The short forms read the settings the window sets at start.
void TestDateTextsRoundTrip::processWideSettings()
{
    tLangData lang;
    lang.LoadLangBytes(QByteArray("BCStr= v. Chr.\n"));
    SetAppLanguage(&lang);
    SetCurrentFS(tFormatSettings::FromLocale(QLocale(QStringLiteral("de_DE"))));
    SetClock(std::make_shared<tFixedClock>(kNow));
    // The blank after the equals sign belongs to the marker, and the Julian mark follows the
    // marker.
    QCOMPARE(StringFromDate(-43, 3, 15, {.Julian = true}), QStringLiteral("15.03.0044 v. Chr.j"));
    // No year zero is shown: the day after 31 December 1 BC is 1 January of year 1.
    QCOMPARE(MoveDayMore(QStringLiteral("31.12.0001 v. Chr."), tDateTextEnv::Current()), QStringLiteral("01.01.0001"));
    QCOMPARE(AAFDateFromString(QStringLiteral("kein Datum"), tDateTextEnv::Current()), QStringLiteral("15.6.2024"));
    QCOMPARE(StringFromTime(14, 30, 0), QStringLiteral("14:30"));
    bool carry = false;
    // The hour wraps round, and carry tells the caller that the date has to move as well.
    QCOMPARE(MoveHourMore(QStringLiteral("23:00"), carry, tDateTextEnv::Current()), QStringLiteral("00:00"));
    QVERIFY(carry);
    SetCurrentFS(tFormatSettings::FromLocale(QLocale(QStringLiteral("en_US"))));
    QCOMPARE(StringFromTime(14, 30, 0), QStringLiteral("2:30 PM"));
    // The US order puts the month first, so this is 4 October 1582, the last Julian day.
    QVERIFY(IsJulian(QStringLiteral("10/4/1582"), tDateTextEnv::Current()));
    SetAppLanguage(nullptr);
    SetClock(nullptr);
}

// A worker formats with the snapshot it took at its start, whatever the
// window changes meanwhile; both sides run at once without harm.
void TestDateTextsRoundTrip::workerKeepsItsSnapshot()
{
    tLangData lang;
    lang.LoadLangBytes(QByteArray("BCStr= BC\n"));
    SetAppLanguage(&lang);
    SetCurrentFS(tFormatSettings::FromLocale(QLocale(QStringLiteral("de_DE"))));
    SetClock(std::make_shared<tFixedClock>(kNow));
    // Taken after the three setters and before the worker starts, so it holds German formats, the
    // BC marker and kNow.
    const tDateTextEnv snapshot = tDateTextEnv::Current();

    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::atomic<int> rounds{0};
    std::thread worker([&] {
        while (!stop.load()) {
            // With weekday and padding asked for, this BC date begins with four blanks and no
            // weekday name.
            if (StringFromDate(-43, 3, 15, {.Weekday = true, .Padded = true}, snapshot) != u"    15.03.0044 BC")
                ++wrong;
            int y, m, d;
            bool g, j;
            // The text is unreadable, so the date must come from the snapshot's clock and not from
            // the one the main thread keeps replacing.
            DateFromString(QStringLiteral("x"), y, m, d, g, j, snapshot);
            if (QDate(y, m, d) != kNow.date())
                ++wrong;
            // The short forms may see either settings, but must not crash.
            StringFromDate(2016, 3, 5, {.Weekday = true});
            TimeFromString(QStringLiteral("1:00 PM"), y, m, d);
            ++rounds;
        }
    });
    // Goes on until both 300 changes and 100 worker rounds are done, so the two sides overlap even
    // if the thread starts late.
    for (int i = 0; i < 300 || rounds.load() < 100; ++i) {
        SetCurrentFS(tFormatSettings::FromLocale(QLocale(i % 2 ? QStringLiteral("en_US") : QStringLiteral("fr_FR"))));
        SetClock(std::make_shared<tFixedClock>(kNow.addDays(i)));
        lang.LoadLangBytes(i % 2 ? QByteArray("BCStr= av. J.-C.\n") : QByteArray("BCStr= BC\n"));
    }
    stop = true;
    // The join has to come before lang goes out of scope and before QCOMPARE, which returns on
    // failure: destroying a thread that is still joinable ends the program.
    worker.join();
    SetAppLanguage(nullptr);
    SetClock(nullptr);
    QCOMPARE(wrong.load(), 0);
}

QTEST_GUILESS_MAIN(TestDateTextsRoundTrip)
#include "tst_datetexts_roundtrip.moc"
