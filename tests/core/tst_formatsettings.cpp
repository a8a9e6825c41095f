/*
 * Runs the date and time normalizers on literal strings, then on formats taken from real locales,
 * and last checks the shared current settings under concurrent reads and writes. In the table
 * tests Qt Test calls the _data slot first to fill rows, then the slot of the same name once per
 * row, which fetches the columns by name. The locale sweep checks rules instead of literal
 * strings, by splitting formats into tokens. The thread test replaces the process-wide settings
 * and puts the saved ones back.
 */
#include "FormatSettings.h"

#include <QtTest>

#include <atomic>
#include <thread>

class TestFormatSettings : public QObject
{
    Q_OBJECT
private slots:
    void normalizeShortDate_data();
    void normalizeShortDate();
    void normalizeLongTime_data();
    void normalizeLongTime();
    void fromLocale_data();
    void fromLocale();
    void everyLocaleGivesNumericFormats();
    void currentSettingsAreReadWhole();
};

void TestFormatSettings::normalizeShortDate_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    QTest::newRow("two-digit year US") << "M/d/yy" << "M/d/yyyy";
    QTest::newRow("weekday with comma") << "ddd, dd.MM.yy" << "dd.MM.yyyy";
    QTest::newRow("long weekday with comma") << "dddd, dd.MM.yy" << "dd.MM.yyyy";
    QTest::newRow("month abbreviation") << "dd-MMM-yyyy" << "dd-MM-yyyy";
    QTest::newRow("already numeric") << "dd.MM.yyyy" << "dd.MM.yyyy";
    // A month name leaves numbers apart only by blanks: they get a dot between them.
    QTest::newRow("C locale") << "d MMM yyyy" << "d.MM.yyyy";
    QTest::newRow("month name") << "dddd, d MMMM yyyy" << "d.MM.yyyy";
    QTest::newRow("numbers apart by blanks") << "dd  MM yyyy" << "dd.MM.yyyy";
    QTest::newRow("year first") << "yy/M/d" << "yyyy/M/d";
    QTest::newRow("trailing dots") << "yyyy. MM. dd." << "yyyy. MM. dd.";
    // The quoted word goes together with the blank before it, while the dot after it stays.
    QTest::newRow("quoted word dropped") << "d.MM.yy 'г'." << "d.MM.yyyy.";
    // Without the words nothing separates the fields, so the whole fixed format is expected, day
    // first, although the input has the year first.
    QTest::newRow("unquoted word dropped") << QString::fromUtf8("yyyy年M月d日") << "dd.MM.yyyy";
    QTest::newRow("direction marks kept") << QString::fromUtf8("d\u200F/M\u200F/yyyy")
                                          << QString::fromUtf8("d\u200F/M\u200F/yyyy");
    QTest::newRow("fields glued together") << "yyyyMMdd" << "dd.MM.yyyy";
    QTest::newRow("no year") << "dd.MM" << "dd.MM.yyyy";
    QTest::newRow("time format") << "HH:mm" << "dd.MM.yyyy";
    QTest::newRow("empty") << "" << "dd.MM.yyyy";
    // The expected text equals both the input without its quoted tail and the fixed fallback, so
    // this row pins the outcome, not the path to it.
    QTest::newRow("unterminated quote") << "dd.MM.yyyy 'x" << "dd.MM.yyyy";
}

void TestFormatSettings::normalizeShortDate()
{
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(tFormatSettings::NormalizeShortDateFormat(format), expected);
}

void TestFormatSettings::normalizeLongTime_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    QTest::newRow("US") << "h:mm:ss AP t" << "h:mm:ss AP";
    QTest::newRow("German") << "HH:mm:ss t" << "HH:mm:ss";
    QTest::newRow("zone in brackets") << "H:mm:ss (t)" << "H:mm:ss";
    QTest::newRow("zone in square brackets") << "Bh:mm:ss [t]" << "Bh:mm:ss";
    QTest::newRow("zone first") << "t HH:mm:ss" << "HH:mm:ss";
    QTest::newRow("zone after comma") << "h:mm:ss AP, t" << "h:mm:ss AP";
    // Unlike dates, times keep quoted words; only the zone token and the blank before it go.
    QTest::newRow("quoted words kept") << "HH 'h' mm 'min' ss 's' t" << "HH 'h' mm 'min' ss 's'";
    QTest::newRow("quote inside quotes kept") << "HH:mm 'o''clock' t" << "HH:mm 'o''clock'";
    QTest::newRow("no minutes") << "HH t" << "HH:mm:ss";
    QTest::newRow("empty") << "" << "HH:mm:ss";
}

void TestFormatSettings::normalizeLongTime()
{
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(tFormatSettings::NormalizeLongTimeFormat(format), expected);
}

void TestFormatSettings::fromLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("am");
    QTest::newRow("en_US") << "en_US" << "M/d/yyyy" << "h:mm:ss AP" << "AM";
    QTest::newRow("de_DE") << "de_DE" << "dd.MM.yyyy" << "HH:mm:ss" << "AM";
    QTest::newRow("en_GB") << "en_GB" << "dd/MM/yyyy" << "HH:mm:ss" << "am";
    QTest::newRow("fr_FR") << "fr_FR" << "dd/MM/yyyy" << "HH:mm:ss" << "AM";
    QTest::newRow("C") << "C" << "d.MM.yyyy" << "HH:mm:ss" << "AM";
}

void TestFormatSettings::fromLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(QString, am);
    const tFormatSettings fs = tFormatSettings::FromLocale(QLocale(locale));
    QCOMPARE(fs.ShortDateFormat, date);
    QCOMPARE(fs.LongTimeFormat, time);
    QCOMPARE(fs.TimeAMString, am);
    QCOMPARE(fs.ShortDayNames.size(), 7);
    QCOMPARE(fs.ShortDayNames.first(), QLocale(locale).dayName(1, QLocale::ShortFormat)); // Monday first
}

// No locale may leave a weekday, a month name, a two-digit year or a zone
// token in the program's formats.
void TestFormatSettings::everyLocaleGivesNumericFormats()
{
    // Failures are collected so that one run names all offending locales instead of stopping at
    // the first.
    QStringList bad;
    const auto locales = QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    // Guards against a pass that proves nothing because the list is nearly empty.
    QVERIFY(locales.size() > 100);
    for (const QLocale &locale : locales) {
        const tFormatSettings fs = tFormatSettings::FromLocale(locale);
        int d = 0, m = 0, y = 0;
        for (const tFormatToken &t : SplitFormat(fs.ShortDateFormat)) {
            if (!t.IsField())
                continue;
            // Each comparison adds 0 or 1, so M/d/yyyy ends with all three counters at 1.
            d += t.Letter == u'd' && t.Count <= 2;
            m += t.Letter == u'M' && t.Count <= 2;
            y += t.Letter == u'y' && t.Count == 4;
            // The last term allows 2 letters for day and month and 4 for the year: dddd has 4 > 2
            // and is reported.
            if (!(t.Letter == u'd' || t.Letter == u'M' || t.Letter == u'y') || (t.Letter == u'y' && t.Count != 4)
                || t.Count > 2 + 2 * (t.Letter == u'y'))
                bad << locale.name() + " date " + fs.ShortDateFormat;
        }
        // Catches a field that is absent or repeated, which the check of single tokens cannot see.
        if (d != 1 || m != 1 || y != 1)
            bad << locale.name() + " date " + fs.ShortDateFormat;
        bool hour = false, zone = false;
        for (const tFormatToken &t : SplitFormat(fs.LongTimeFormat)) {
            hour |= t.IsField() && t.Letter.toLower() == u'h';
            zone |= t.IsField() && t.Letter == u't';
        }
        if (!hour || zone)
            bad << locale.name() + " time " + fs.LongTimeFormat;
    }
    bad.removeDuplicates();
    QVERIFY2(bad.isEmpty(), qPrintable(bad.join(u'\n')));
}

// Readers on other threads must always see one whole set of settings.
void TestFormatSettings::currentSettingsAreReadWhole()
{
    const tFormatSettings saved = CurrentFS();
    const tFormatSettings a = tFormatSettings::FromLocale(QLocale(QStringLiteral("en_US")));
    const tFormatSettings b = tFormatSettings::FromLocale(QLocale(QStringLiteral("de_DE")));
    // Must come before the readers start: a reader that still saw the saved settings would match
    // neither a nor b and count as torn.
    SetCurrentFS(a);
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::atomic<int> reads{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i)
        readers.emplace_back([&] {
            while (!stop.load()) {
                const tFormatSettings fs = CurrentFS();
                if (!(fs == a) && !(fs == b))
                    ++torn;
                ++reads;
            }
        });
    for (int i = 0; i < 2000; ++i)
        SetCurrentFS(i % 2 ? a : b);
    // The writes may end before the threads get going; waiting for 1000 reads keeps the test from
    // passing without having read anything.
    while (reads.load() < 1000)
        std::this_thread::yield();
    stop = true;
    for (auto &t : readers)
        t.join();
    // Restored only after the joins, since a running reader would count a third set as torn. The
    // comparison comes last because a failing QCOMPARE returns at once, which would skip the joins
    // and the restore.
    SetCurrentFS(saved);
    QCOMPARE(torn.load(), 0);
}

QTEST_GUILESS_MAIN(TestFormatSettings)
#include "tst_formatsettings.moc"
