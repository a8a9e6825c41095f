// Famous places as a user types them, through the generated world atlas: each is found
// first by its own name, by an ASCII spelling and by one of its other names, and the zone
// the atlas dialog's path gives agrees with Python's zoneinfo (the system's tz database
// read without Qt) at 200 random local moments. Skipped when the build did not generate
// the atlas or python3 is missing.

#include <QtTest>

#include "RuleKey.h"
#include "DegreeTexts.h"
#include "places/PlaceDatabase.h"
#include "places/PlaceKey.h"
#include "places/PlaceListing.h"
#include "places/PlaceRecord.h"
#include "places/PlaceResultLines.h"
#include "places/RegionList.h"
#include "tz/TimeZoneRules.h"

#include <QDateTime>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>

namespace {

// Checks a fixed table of well-known places against the generated atlas, from typed name to time
// zone offset. initTestCase must run first: it draws the moments for every table entry, sends them
// all to one python3 process and stores the replies. Moments and Answers are then indexed like
// kFamous, and the row index of foundAndZoned selects from all three. Each row searches by three
// spellings, which must lead to one and the same record, and also checks the line built for the
// atlas window. The record then leads to a rule file, whose results are compared with the stored
// replies.
struct tFamous
{
    // Used in lower case for the names of the place and region files, and unchanged for the rule
    // key.
    const char *Country;
    // Compared exactly with the name of the first hit, so accents and script must be those of the
    // atlas, as with Москва.
    const char *Name;   // as the atlas lists it
    const char *Ascii;  // as typed on a keyboard without its letters
    const char *Other;  // another name people know it by
    const char *Zone;   // the IANA zone the oracle is asked about
};

// Chosen by hand: capitals, cities with exonyms, letters that do not decompose, Cyrillic
// names, and zones with unusual histories (Windhoek, Caracas, Apia, Kathmandu, Dublin).
const tFamous kFamous[] = {
    {"DE", "München", "Munchen", "Munich", "Europe/Berlin"},
    {"DE", "Köln", "Koln", "Cologne", "Europe/Berlin"},
    {"DE", "Berlin", "Berlin", "Berlino", "Europe/Berlin"},
    {"DE", "Nürnberg", "Nurnberg", "Nuremberg", "Europe/Berlin"},
    {"AT", "Wien", "Wien", "Vienna", "Europe/Vienna"},
    {"CH", "Zürich", "Zurich", "Zuerich", "Europe/Zurich"},
    {"CH", "Genève", "Geneve", "Genf", "Europe/Zurich"},
    {"FR", "Paris", "Paris", "Parigi", "Europe/Paris"},
    {"IT", "Roma", "Roma", "Rome", "Europe/Rome"},
    {"IT", "Milano", "Milano", "Mailand", "Europe/Rome"},
    {"ES", "Sevilla", "Sevilla", "Seville", "Europe/Madrid"},
    {"ES", "Madrid", "Madrid", "Madri", "Europe/Madrid"},
    {"PT", "Lisboa", "Lisboa", "Lisbon", "Europe/Lisbon"},
    {"GB", "London", "London", "Londres", "Europe/London"},
    {"IE", "Dublin", "Dublin", "Baile Átha Cliath", "Europe/Dublin"},
    {"NL", "Amsterdam", "Amsterdam", "Amesterdao", "Europe/Amsterdam"},
    {"BE", "Bruxelles", "Bruxelles", "Brussel", "Europe/Brussels"},
    {"DK", "København", "Kobenhavn", "Copenhagen", "Europe/Copenhagen"},
    {"SE", "Göteborg", "Goteborg", "Gothenburg", "Europe/Stockholm"},
    {"NO", "Oslo", "Oslo", "Christiania", "Europe/Oslo"},
    {"FI", "Helsinki", "Helsinki", "Helsingfors", "Europe/Helsinki"},
    {"PL", "Warszawa", "Warszawa", "Warsaw", "Europe/Warsaw"},
    {"PL", "Łódź", "Lodz", "Litzmannstadt", "Europe/Warsaw"},
    {"PL", "Gdańsk", "Gdansk", "Danzig", "Europe/Warsaw"},
    {"CZ", "Praha", "Praha", "Prag", "Europe/Prague"},
    {"CZ", "České Budějovice", "Ceske Budejovice", "Budweis", "Europe/Prague"},
    {"HU", "Budapest", "Budapest", "Budapeszt", "Europe/Budapest"},
    {"RO", "București", "Bucuresti", "Bucharest", "Europe/Bucharest"},
    {"TR", "İzmir", "Izmir", "Smyrna", "Europe/Istanbul"},
    {"TR", "Istanbul", "Istanbul", "Constantinople", "Europe/Istanbul"},
    {"TR", "Eskişehir", "Eskisehir", "Eskishehir", "Europe/Istanbul"},
    {"GR", "Athens", "Athens", "Athen", "Europe/Athens"},
    {"RU", "Москва", "Moskva", "Moscow", "Europe/Moscow"},
    {"RU", "Санкт-Петербург", "Sankt-Peterburg", "St. Petersburg", "Europe/Moscow"},
    {"UA", "Київ", "Kyiv", "Kiev", "Europe/Kyiv"},
    {"IN", "Mumbai", "Mumbai", "Bombay", "Asia/Kolkata"},
    {"IN", "Kolkata", "Kolkata", "Calcutta", "Asia/Kolkata"},
    {"CN", "Beijing", "Beijing", "Peking", "Asia/Shanghai"},
    {"JP", "Tokyo", "Tokyo", "Tokio", "Asia/Tokyo"},
    {"US", "New York City", "New York City", "NYC", "America/New_York"},
    {"US", "Los Angeles", "Los Angeles", "Los Angeles", "America/Los_Angeles"},
    {"US", "Chicago", "Chicago", "Windy City", "America/Chicago"},
    {"BR", "São Paulo", "Sao Paulo", "Sampa", "America/Sao_Paulo"},
    {"AR", "Buenos Aires", "Buenos Aires", "Baires", "America/Argentina/Buenos_Aires"},
    {"MX", "Mexico City", "Mexico City", "Ciudad de México", "America/Mexico_City"},
    {"AU", "Sydney", "Sydney", "Sidney", "Australia/Sydney"},
    {"NZ", "Auckland", "Auckland", "Tāmaki Makaurau", "Pacific/Auckland"},
    {"EG", "Cairo", "Cairo", "Kairo", "Africa/Cairo"},
    {"ZA", "Johannesburg", "Johannesburg", "Egoli", "Africa/Johannesburg"},
    {"NA", "Windhoek", "Windhoek", "Windhuk", "Africa/Windhoek"},
    {"VE", "Caracas", "Caracas", "Karakas", "America/Caracas"},
    {"WS", "Apia", "Apia", "Apija", "Pacific/Apia"},
    {"NP", "Kathmandu", "Kathmandu", "Katmandu", "Asia/Kathmandu"},
    {"IR", "Tehran", "Tehran", "Teheran", "Asia/Tehran"},
    {"CA", "Montréal", "Montreal", "Monreal", "America/Toronto"},
    {"VN", "Hanoi", "Hanoi", "Hà Nội", "Asia/Bangkok"},
    {"HR", "Zagreb", "Zagreb", "Agram", "Europe/Zagreb"},
    {"RS", "Београд", "Beograd", "Belgrade", "Europe/Belgrade"},
};

// Also the size of each place's slice of the script's output and the base of the minimum that must
// be compared, 200 * 3 / 4 = 150.
constexpr int kMomentsPerPlace = 200;

// Ends in a slash because callers append bare file names. KESTROM_SHARE_DIR has to be a string
// literal, as it is joined with the text after it at compile time.
QString AtlasDir() { return QStringLiteral(KESTROM_SHARE_DIR "/atlas/"); }

struct tOracle
{
    QString Kind; // ok, gap, fold, lmt
    int Seconds = 0;
};

} // namespace

// The two lists are filled once and only read by the rows, so a row can be run alone as long as
// initTestCase has run.
class TestPlacesFamous : public QObject
{
    Q_OBJECT
    QList<QList<QDateTime>> Moments; // per place
    // Kept as raw lines and split only when a row compares them; the outer index is that of
    // kFamous, the inner one that of Moments.
    QList<QStringList> Answers;      // zoneinfo's "kind<TAB>seconds" per moment
private slots:
    void initTestCase()
    {
        if (!QFile::exists(AtlasDir() + "countries.idx"))
            QSKIP("the world atlas has not been generated (KESTROM_BUILD_ATLAS=OFF)");
        if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
            QSKIP("python3 is not installed");
        // Guards against the table being cut down unnoticed.
        QVERIFY(std::size(kFamous) >= 50);

        // Random local moments from 1900 to 2037, whole minutes, the same on every run; the
        // oracle answers for all places in one run of python3.
        QRandomGenerator random(20261217u);
        const qint64 from = QDateTime(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
        const qint64 to = QDateTime(QDate(2038, 1, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
        QByteArray input;
        for (const tFamous &f : kFamous) {
            QList<QDateTime> moments;
            for (int i = 0; i < kMomentsPerPlace; ++i) {
                // Moments before 1970 are negative, and the division rounds toward zero: -61
                // becomes -60. The result still cannot fall before the start of 1900, which is
                // itself a whole minute.
                const qint64 s = (from + qint64(random.bounded(quint64(to - from)))) / 60 * 60;
                const QDateTime local = QDateTime::fromSecsSinceEpoch(s, Qt::UTC);
                moments << local;
                // Input lines are added in the same order as the moments, since position is the
                // only link between a reply and its question. Cutting at 19 characters removes the
                // Z that marks UTC.
                input += QByteArray(f.Zone) + '\t' + local.toString(Qt::ISODate).left(19).toLatin1() + '\n';
            }
            Moments << moments;
        }
        // Starting the interpreter once for all places avoids one process per row. A failed check
        // in this function keeps the rows from running at all.
        QProcess python;
        python.start(QStringLiteral("python3"), {QStringLiteral(KESTROM_TEST_DATA_DIR "/zoneinfo_offsets.py")});
        QVERIFY(python.waitForStarted());
        python.write(input);
        python.closeWriteChannel();
        // Waiting also passes on the queued input and collects the output, so a large amount of
        // either does not block the two processes against each other. The limit is two minutes.
        QVERIFY(python.waitForFinished(120000));
        QCOMPARE(python.exitCode(), 0);
        const QStringList lines = QString::fromLatin1(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        // One missing or extra line would shift the replies of all later places, so the total must
        // fit exactly before the output is cut up.
        QCOMPARE(lines.size(), qsizetype(std::size(kFamous)) * kMomentsPerPlace);
        for (qsizetype i = 0; i < lines.size(); i += kMomentsPerPlace)
            Answers << lines.mid(i, kMomentsPerPlace);
    }

    void foundAndZoned_data()
    {
        QTest::addColumn<int>("index");
        // Rows carry the table index instead of the texts, because the index also selects the
        // moments and replies made in initTestCase.
        for (int i = 0; i < int(std::size(kFamous)); ++i)
            QTest::addRow("%s %s", kFamous[i].Country, kFamous[i].Ascii) << i;
    }
    void foundAndZoned()
    {
        QFETCH(int, index);
        const tFamous &f = kFamous[index];
        const QString cc = QString::fromLatin1(f.Country);
        const QString name = QString::fromUtf8(f.Name);
        tPlaceDatabase db;
        QVERIFY(db.Open(AtlasDir() + "places_" + cc.toLower() + ".db3"));
        const QStringList regions = LoadRegionList(AtlasDir() + "regions_" + cc.toLower() + ".idx");

        // The first line of each search is the place, under its own name.
        QString full;
        // The atlas name comes first, so full is set from it and the ASCII and other spellings are
        // measured against that record.
        for (const char *typed : {f.Name, f.Ascii, f.Other}) {
            const QString text = QString::fromUtf8(typed);
            const auto found = db.Search(Prepare(text));
            QVERIFY(found.Ok);
            QVERIFY2(!found.Hits.empty(), qPrintable(text));
            QCOMPARE(PlaceName(found.Hits.front().FullName), name);
            if (full.isEmpty())
                full = found.Hits.front().FullName;
            // Compares the whole record text, not only the name: another place of the same name
            // would pass the check above but fail here.
            QCOMPARE(found.Hits.front().FullName, full);
            // The first line the atlas window lists for the same search.
            tPlaceListing listing;
            // This overload fills a listing for the window's lines; the check is repeated on it
            // because the lines are built from the listing and not from found.
            QVERIFY(db.Search(Prepare(text), 0, listing));
            tPlaceLines placeLines;
            placeLines.Prepare(listing, IsUSCountry(cc), regions, cc);
            QVERIFY(placeLines.Size() > 0);
            // The line holds more than the name, so only its start is checked. The bracketed name
            // is expected when the typed text has a different key from the atlas name and the hit
            // carries an AltName. Comparing keys rather than texts exempts a spelling that Prepare
            // turns into the same key.
            const QString line = placeLines.Line(0);
            QVERIFY2(line.startsWith(name), qPrintable(line));
            // Found by another name: the line says which.
            if (Prepare(text) != Prepare(name) && !found.Hits.front().AltName.isEmpty())
                QVERIFY2(line.startsWith(name + " (" + found.Hits.front().AltName + ")"), qPrintable(line));
        }

        tPlaceRecord place;
        QVERIFY(ParsePlaceRecord(full, place));
        const QString ruleFile = RuleFileName(PlaceRuleKey(place, cc));
        // An empty name would make the path below point at the atlas directory itself, so it is
        // caught here, where the cause is clear.
        QVERIFY(!ruleFile.isEmpty());
        QFile file(AtlasDir() + ruleFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        tTZRuleFile rules;
        QString error;
        QVERIFY2(ReadRuleFile(QString::fromUtf8(file.readAll()).split(u'\n'), QString(), rules, &error), qPrintable(error));

        const QList<QDateTime> &moments = Moments[index];
        const QStringList &answers = Answers[index];
        QCOMPARE(answers.size(), moments.size());

        // Counts the moments really held against the oracle, so that a row cannot pass merely
        // because nearly all were skipped.
        int compared = 0;
        QStringList wrong;
        for (int i = 0; i < moments.size(); ++i) {
            const QString kind = answers[i].section(u'\t', 0, 0);
            const int oracle = answers[i].section(u'\t', 1, 1).toInt();
            const QDateTime &m = moments[i];
            tTZMoment moment;
            moment.Year = m.date().year();
            QVERIFY(LocalTimeOf(m.date().year(), m.date().month(), m.date().day(), m.time().hour(), m.time().minute(), 0,
                                moment.DT));
            QStringList informed;
            // Set up anew for each moment, so a question asked for one moment is not credited to
            // the next.
            int asked = 0;
            tTZServices services;
            services.AskYesNo = [&asked](const QString &) { ++asked; return true; }; // the first of two
            services.Inform = [&informed](const QString &text) { informed << text; };
            tTZResult result;
            // Runs before the skip below, so even a moment whose offset is not compared must be
            // handled without an error.
            QVERIFY2(DetermineTimeZone(rules, moment, QString(), services, result, &error), qPrintable(error));
            if (kind == QLatin1String("lmt") || kind == QLatin1String("gap"))
                continue; // local mean time by longitude; a time that did not exist
            bool ok = false;
            const int value = StrToTZ(result.TZ, &ok);
            // The value holds hours and minutes as digits: 545 gives 5 * 60 + 45 = 345 minutes,
            // which matches 20700 seconds, and -430 gives -270.
            const int minutes = value / 100 * 60 + value % 100;
            ++compared;
            // Four ways to be wrong: unreadable text, the answer L where zoneinfo did not report
            // lmt, a different offset, or a repeated hour settled without asking. Old offsets can
            // include seconds, so the oracle is rounded: 1172 seconds count as 20 minutes.
            if (!ok || result.TZ == QLatin1String("L") || minutes != int(std::lround(oracle / 60.0))
                || (kind == QLatin1String("fold") && asked == 0))
                wrong << QStringLiteral("%1 %2: %3 (asked %4), zoneinfo %5 s (%6)")
                             .arg(f.Zone, m.toString(Qt::ISODate).left(16), result.TZ)
                             .arg(asked).arg(oracle).arg(kind);
        }
        // Reported together with the number of questions asked and the oracle's kind, which shows
        // whether a mismatch comes from the offset or from a repeated hour.
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
        // With 200 moments at least 150 must have been compared; more than 50 in gaps or local
        // mean time fail the row even if nothing disagreed.
        QVERIFY(compared >= kMomentsPerPlace * 3 / 4);
    }
};

// Needs only QCoreApplication: the window's lines are built as text, and no widget is created in
// this test.
QTEST_GUILESS_MAIN(TestPlacesFamous)
#include "tst_places_famous.moc"
