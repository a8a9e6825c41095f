// Places where the sources of the generated world atlas disagree, found as a user types
// them: places near a border or in a de-facto area get the zone of their own country (the
// rule file's zone, and the offsets of the dialog's path against Python's zoneinfo), names
// with ä ö ü ß å æ ø are found by their ae/oe/ue/ss/aa spellings, and region names belong to
// their places. Skipped when the build did not generate the atlas or python3 is missing.

#include <QtTest>

#include "DegreeTexts.h"
#include "RuleKey.h"
#include "places/PlaceDatabase.h"
#include "places/PlaceKey.h"
#include "places/PlaceRecord.h"
#include "places/RegionList.h"
#include "tz/TimeZoneRules.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>

namespace {

// Tests search, time zone and region data end to end on the generated atlas files, with no state
// kept between tests. A typed name goes through Prepare and Search, and findPlace picks the hit
// nearest to given coordinates, since one name can belong to several places. From that record the
// zone test derives a rule file, reads it and holds DetermineTimeZone against the answers
// askZoneinfo collects from a python3 process. The region test takes a number out of the record
// and looks it up in the country's region list. The spelling test uses no coordinates and judges
// the first hit alone.
QString AtlasDir() { return QStringLiteral(KESTROM_SHARE_DIR "/atlas/"); }

// The place of that name nearest to the point among what the search lists; false when
// none lies within a tenth of a degree.
bool findPlace(const QString &cc, const QString &typed, double lat, double lon, tPlaceRecord &place, QString *why)
{
    // The database is opened anew on each call, so a lookup does not depend on the country asked
    // before. File names carry the code in lower case: CR opens places_cr.db3.
    tPlaceDatabase db;
    if (!db.Open(AtlasDir() + "places_" + cc.toLower() + ".db3")) {
        *why = QStringLiteral("no atlas for ") + cc;
        return false;
    }
    const auto found = db.Search(Prepare(typed));
    // The limit doubles as the running best: it starts at 0.1 and shrinks to the distance of the
    // nearest hit so far.
    double best = 0.1;
    bool any = false;
    for (const tPlaceHit &hit : found.Hits) {
        tPlaceRecord p;
        // A hit whose text does not parse is passed over rather than failing the lookup; p is new
        // for each hit, so nothing half-read carries over.
        if (!ParsePlaceRecord(hit.FullName, p))
            continue;
        // Plain distance in degrees, with longitude not scaled by latitude. For 35.175 33.364 a
        // hit at 35.17 33.36 is about 0.006 away and passes, while one at 35.3 33.36 is about
        // 0.125 away and does not.
        const double d = std::hypot(p.Lat - lat, p.Lon - lon);
        // With <= a later hit at the same distance replaces the earlier one. The commas keep the
        // three assignments in one statement, so all of them depend on the if.
        if (d <= best)
            best = d, place = p, any = true;
    }
    // place is written only on a match and why only on a failure, so a caller must look at the
    // result before using either.
    if (!any)
        *why = QStringLiteral("%1 (%2) not found near %3 %4").arg(typed, cc).arg(lat).arg(lon);
    return any;
}

// One output line of the script: the kind of local moment and the offset in seconds. An answer
// does not repeat its moment; it is matched to the question by position in the list.
struct tOracleAnswer
{
    QString Kind; // ok, gap, fold, lmt
    int Seconds = 0;
};

// zoneinfo's answers for local moments of one zone.
QList<tOracleAnswer> askZoneinfo(const QByteArray &zone, const QList<QDateTime> &moments)
{
    QByteArray input;
    // The ISO text of a UTC value ends in Z, and the first 19 characters leave it out:
    // 2000-06-15T12:00:00Z is sent as 2000-06-15T12:00:00, a bare wall-clock time for the zone
    // named before the tab.
    for (const QDateTime &m : moments)
        input += zone + '\t' + m.toString(Qt::ISODate).left(19).toLatin1() + '\n';
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral(KESTROM_TEST_DATA_DIR "/zoneinfo_offsets.py")});
    python.waitForStarted();
    python.write(input);
    // Gives the script its end of input once the queued lines are written; a script that reads to
    // the end would otherwise wait until the two-minute limit below.
    python.closeWriteChannel();
    python.waitForFinished(120000);
    QList<tOracleAnswer> out;
    // Empty parts are dropped because the text after the last newline would count as one more
    // answer. Seconds that are missing or not a number read as 0. A run that breaks off gives a
    // short list, which the caller notices by comparing sizes.
    for (const QString &line : QString::fromLatin1(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
        out << tOracleAnswer{line.section(u'\t', 0, 0), line.section(u'\t', 1, 1).toInt()};
    return out;
}

} // namespace

// The tests are table driven: the _data function fills the rows and QFETCH takes each column by
// name and type, so a column and its QFETCH have to change together.
class TestPlacesBorder : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // One index file stands for the whole atlas here. A skip in initTestCase skips all tests
        // of the class, not just the next one.
        if (!QFile::exists(AtlasDir() + "countries.idx"))
            QSKIP("the world atlas has not been generated (KESTROM_BUILD_ATLAS=OFF)");
        if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
            QSKIP("python3 is not installed");
    }

    // Both sides of borders, points that the boundary polygons put into a neighbour, and
    // areas whose clocks follow a line inside the country.
    void ownCountrysZone_data()
    {
        QTest::addColumn<QString>("cc");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("date"); // a moment at which a neighbour's zone differs
        QTest::newRow("Canoas, Costa Rica") << "CR" << "Canoas" << 8.533 << -82.838 << QByteArray("America/Costa_Rica") << "2000-06-15";
        QTest::newRow("Paso Canoas, Panama") << "PA" << "Paso Canoas" << 8.536 << -82.843 << QByteArray("America/Panama") << "2000-06-15";
        QTest::newRow("Hekou, Yunnan") << "CN" << "Hekou" << 22.539 << 104.011 << QByteArray("Asia/Shanghai") << "2000-06-15";
        // This row and the next share a date on which the two zones of the island differ: that
        // winter Asia/Nicosia was at +2 and Asia/Famagusta at +3, so mixing them up shows in the
        // offsets too.
        QTest::newRow("Nicosia, the capital") << "CY" << "Nicosia" << 35.175 << 33.364 << QByteArray("Asia/Nicosia") << "2017-01-15";
        QTest::newRow("Famagusta, Northern Cyprus") << "CY" << "Famagusta" << 35.125 << 33.942 << QByteArray("Asia/Famagusta") << "2017-01-15";
        QTest::newRow("Abu Dis, West Bank") << "PS" << "Abu Dis" << 31.762 << 35.262 << QByteArray("Asia/Hebron") << "2015-03-27";
        QTest::newRow("Vincennes, Indiana") << "US" << "Vincennes" << 38.677 << -87.529 << QByteArray("America/Indiana/Vincennes") << "2006-11-15";
        QTest::newRow("Port Hawkesbury, Cape Breton") << "CA" << "Port Hawkesbury" << 45.617 << -61.349 << QByteArray("America/Glace_Bay") << "1960-07-01";
        // In January 1975 Africa/Ceuta was at +0 and Europe/Madrid at +1, so the mainland zone
        // would fail at this moment.
        QTest::newRow("Ceuta") << "ES" << "Ceuta" << 35.889 << -5.316 << QByteArray("Africa/Ceuta") << "1975-01-15";
        QTest::newRow("Simferopol, Crimea") << "UA" << "Simferopol" << 44.952 << 34.102 << QByteArray("Europe/Simferopol") << "2015-01-15";
        // In June 1977 Luxembourg, across the river, had summer time at +2, while Germany stayed
        // at +1 all year.
        QTest::newRow("Palzem on the Moselle") << "DE" << "Palzem" << 49.567 << 6.367 << QByteArray("Europe/Berlin") << "1977-06-15";
        QTest::newRow("Sarupathar, Assam") << "IN" << "Sarupathar" << 26.206 << 96.81 << QByteArray("Asia/Kolkata") << "2000-06-15";
        QTest::newRow("Mbamba Bay, Lake Nyasa") << "TZ" << "Mbamba Bay" << -11.283 << 34.767 << QByteArray("Africa/Dar_es_Salaam") << "2000-06-15";
        // Areas filed under one country whose clocks follow another code's zone.
        QTest::newRow("Akrotiri, a British base on Cyprus") << "GB" << "Akrotiri" << 34.601 << 32.955 << QByteArray("Asia/Nicosia") << "2000-06-15";
        QTest::newRow("Mas'adah on the Golan") << "SY" << "Mas'adah" << 33.232 << 35.756 << QByteArray("Asia/Jerusalem") << "2000-06-15";
        QTest::newRow("Smara, Western Sahara") << "MA" << "Smara" << 26.738 << -11.672 << QByteArray("Africa/El_Aaiun") << "1975-06-15";
        QTest::newRow("Büsingen am Hochrhein") << "DE" << "Busingen" << 47.697 << 8.69 << QByteArray("Europe/Busingen") << "1975-06-15";
    }
    void ownCountrysZone()
    {
        QFETCH(QString, cc);
        QFETCH(QString, typed);
        QFETCH(double, lat);
        QFETCH(double, lon);
        QFETCH(QByteArray, zone);
        QFETCH(QString, date);
        tPlaceRecord place;
        QString why;
        // QVERIFY2 leaves the test function on failure, so the lines below run only with a place
        // that was filled in.
        QVERIFY2(findPlace(cc, typed, lat, lon, place, &why), qPrintable(why));
        // The record and the country code together give the rule key, and the key gives the file
        // name. The code alone does not settle the zone: Akrotiri is searched under GB and must
        // still lead to Asia/Nicosia.
        QFile file(AtlasDir() + RuleFileName(PlaceRuleKey(place, cc)));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        tTZRuleFile rules;
        QString error;
        QVERIFY2(ReadRuleFile(QString::fromUtf8(file.readAll()).split(u'\n'), QString(), rules, &error), qPrintable(error));
        // The rule file was written from the zone's history: its description names it.
        QVERIFY2(rules.Desc.startsWith(QString::fromLatin1(zone)), qPrintable(rules.Desc));

        // The dialog's path gives zoneinfo's offset of that zone at the telling moment and at
        // random moments since 1970.
        QList<QDateTime> moments{QDateTime(QDate::fromString(date, Qt::ISODate), QTime(12, 0), Qt::UTC)};
        // The seed comes from the typed name, so a row's moments do not depend on which rows ran
        // before it.
        QRandomGenerator random(qHash(typed));
        const qint64 from = QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
        const qint64 to = QDateTime(QDate(2038, 1, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
        // The upper bound is excluded, so the last possible moment is 2037-12-31 23:59. Dividing
        // and multiplying by 60 drops the seconds, 125 becoming 120. The values are wall-clock
        // times; UTC only keeps Qt from applying a daylight saving change of its own.
        for (int i = 0; i < 60; ++i)
            moments << QDateTime::fromSecsSinceEpoch((from + qint64(random.bounded(quint64(to - from)))) / 60 * 60, Qt::UTC);
        const QList<tOracleAnswer> answers = askZoneinfo(zone, moments);
        // Answers are paired with moments by index below, so 61 questions must bring 61 answers
        // before any is read.
        QCOMPARE(answers.size(), moments.size());
        QStringList wrong;
        for (int i = 0; i < moments.size(); ++i) {
            // A gap moment never occurred on the clocks, and for lmt zoneinfo's answer is not held
            // against the dialog's. A fold moment is still compared.
            if (answers[i].Kind == QLatin1String("gap") || answers[i].Kind == QLatin1String("lmt"))
                continue;
            const QDateTime &m = moments[i];
            tTZMoment moment;
            moment.Year = m.date().year();
            QVERIFY(LocalTimeOf(m.date().year(), m.date().month(), m.date().day(), m.time().hour(), m.time().minute(), 0, moment.DT));
            tTZServices services;
            // At a repeated hour the path may ask which of the two times is meant; answering yes
            // picks the first, and the oracle's seconds are compared with that choice.
            services.AskYesNo = [](const QString &) { return true; }; // the first of two
            tTZResult result;
            QVERIFY2(DetermineTimeZone(rules, moment, QString(), services, result, &error), qPrintable(error));
            bool ok = false;
            const int value = StrToTZ(result.TZ, &ok);
            // StrToTZ packs hours and minutes as decimal digits: 530 gives 5 * 60 + 30 = 330
            // minutes, matching 19800 seconds. Division and remainder both keep the sign, so -330
            // gives -180 - 30 = -210. Seconds are rounded to whole minutes before comparing.
            if (!ok || value / 100 * 60 + value % 100 != int(std::lround(answers[i].Seconds / 60.0)))
                wrong << QStringLiteral("%1: %2, zoneinfo %3 s").arg(m.toString(Qt::ISODate), result.TZ).arg(answers[i].Seconds);
        }
        // Disagreements are gathered first, so one failure lists every wrong moment of the row
        // instead of the first alone.
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    }

    // Typed without the special letters, as on a keyboard that lacks them; GeoNames lists
    // none of these spellings.
    void spellingsWithoutSpecialLetters_data()
    {
        QTest::addColumn<QString>("cc");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("name");
        QTest::newRow("oe") << "DE" << "Koenigsbrunn" << "Königsbrunn";
        QTest::newRow("ue and ss") << "DE" << "Suessen" << "Süßen";
        QTest::newRow("Ue at the start") << "DE" << "Uebach-Palenberg" << "Übach-Palenberg";
        QTest::newRow("Swiss ue") << "CH" << "Buelach" << "Bülach";
        QTest::newRow("Swiss ue, lower case") << "CH" << "huenenberg" << "Hünenberg";
        QTest::newRow("Norwegian oe") << "NO" << "Lillestroem" << "Lillestrøm";
        QTest::newRow("Danish oe") << "DK" << "Hoersholm" << "Hørsholm";
        // The respelled name is cut short here, so the search has to match the beginning of a name
        // under the oe spelling as well.
        QTest::newRow("Danish oe, a prefix") << "DK" << "Koeg" << "Køge";
        QTest::newRow("Swedish aa") << "SE" << "Umeaa" << "Umeå";
        QTest::newRow("the folded spelling still") << "DE" << "Konigsbrunn" << "Königsbrunn";
    }
    void spellingsWithoutSpecialLetters()
    {
        QFETCH(QString, cc);
        QFETCH(QString, typed);
        QFETCH(QString, name);
        tPlaceDatabase db;
        QVERIFY(db.Open(AtlasDir() + "places_" + cc.toLower() + ".db3"));
        const auto found = db.Search(Prepare(typed));
        // Ok tells a failed search from one that ran and found nothing, which the next check
        // reports with the typed text.
        QVERIFY(found.Ok);
        QVERIFY2(!found.Hits.empty(), qPrintable(typed));
        // Being somewhere in the list is not enough: the place must come first, under its name
        // with the special letters.
        QCOMPARE(PlaceName(found.Hits.front().FullName), name);
    }

    // Region names of the places' own snapshot, where GeoNames renumbered regions.
    void regionNames_data()
    {
        QTest::addColumn<QString>("cc");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        // A part of the name is enough, so Jeolla matches whatever else the region's name carries,
        // but case and accents must agree with the list.
        QTest::addColumn<QString>("region"); // a text the region name holds
        QTest::newRow("Ho Chi Minh City") << "VN" << "Ho Chi Minh City" << 10.823 << 106.626 << "Ho Chi Minh";
        QTest::newRow("Hanoi") << "VN" << "Hanoi" << 21.025 << 105.841 << "Hanoi";
        QTest::newRow("Hue") << "VN" << "Hue" << 16.462 << 107.595 << "Huế";
        QTest::newRow("Da Nang") << "VN" << "Da Nang" << 16.068 << 108.221 << "Da Nang";
        QTest::newRow("Haiphong") << "VN" << "Haiphong" << 20.865 << 106.683 << "Hai Phong";
        QTest::newRow("Nha Trang") << "VN" << "Nha Trang" << 12.245 << 109.194 << "Khanh Hoa";
        QTest::newRow("Da Lat") << "VN" << "Da Lat" << 11.946 << 108.442 << "Lam Dong";
        QTest::newRow("Vinh") << "VN" << "Vinh" << 18.673 << 105.692 << "Nghệ An";
        QTest::newRow("Tromsø") << "NO" << "Tromso" << 69.649 << 18.955 << "Troms";
        QTest::newRow("Drammen") << "NO" << "Drammen" << 59.744 << 10.205 << "Buskerud";
        QTest::newRow("Bergen") << "NO" << "Bergen" << 60.393 << 5.324 << "Vestland";
        QTest::newRow("Stavanger") << "NO" << "Stavanger" << 58.97 << 5.733 << "Rogaland";
        QTest::newRow("Trondheim") << "NO" << "Trondheim" << 63.43 << 10.395 << "Trøndelag";
        QTest::newRow("Bodø") << "NO" << "Bodo" << 67.28 << 14.405 << "Nordland";
        QTest::newRow("Kristiansand") << "NO" << "Kristiansand" << 58.146 << 7.996 << "Agder";
        QTest::newRow("Ålesund") << "NO" << "Alesund" << 62.472 << 6.155 << "Møre og Romsdal";
        QTest::newRow("Fredrikstad") << "NO" << "Fredrikstad" << 59.218 << 10.93 << "Østfold";
        QTest::newRow("Hammerfest") << "NO" << "Hammerfest" << 70.663 << 23.682 << "Finnmark";
        QTest::newRow("Seoul") << "KR" << "Seoul" << 37.566 << 126.978 << "Seoul";
        QTest::newRow("Jeonju") << "KR" << "Jeonju" << 35.822 << 127.149 << "Jeolla";
        QTest::newRow("Skopje") << "MK" << "Skopje" << 41.996 << 21.432 << "Skopje";
        QTest::newRow("Tallinn") << "EE" << "Tallinn" << 59.437 << 24.754 << "Harju";
    }
    void regionNames()
    {
        QFETCH(QString, cc);
        QFETCH(QString, typed);
        QFETCH(double, lat);
        QFETCH(double, lon);
        QFETCH(QString, region);
        tPlaceRecord place;
        QString why;
        QVERIFY2(findPlace(cc, typed, lat, lon, place, &why), qPrintable(why));
        const QStringList regions = LoadRegionList(AtlasDir() + "regions_" + cc.toLower() + ".idx");
        // The region number is the part of the field before the first star, counted from 1: a
        // field starting with 12* means regions[11]. Text that is not a number reads as 0 and
        // fails the range check.
        const int n = place.Region.section(u'*', 0, 0).toInt();
        // Must come before the list is indexed, since QStringList does not allow an index outside
        // its range.
        QVERIFY2(n >= 1 && n <= regions.size(), qPrintable(place.Region));
        QVERIFY2(regions[n - 1].contains(region), qPrintable(regions[n - 1]));
    }
};

// Runs under QCoreApplication, so no display is needed. The moc include below has to stay because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestPlacesBorder)
#include "tst_places_border.moc"
