/*
 * Tests the place search from a typed name to the lines listed for it. Rows go through the
 * database writer, or through plain SQL where the writer would never store them, into a file in a
 * temporary folder; the file is opened, searched with a key made by Prepare, and the hits are
 * compared directly or as display lines. Smaller tests cover the steps around this: name keys,
 * record parsing, rule keys, country names and region lists. The tests share no data, but the raw
 * SQL parts reuse one connection name, so each must drop that connection before the next one opens
 * it.
 */
#include <QtTest>

#include "places/AtlasFolders.h"
#include "places/CountryIndex.h"
#include "places/PlaceDatabase.h"
#include "places/PlaceDatabaseWriter.h"
#include "places/PlaceKey.h"
#include "places/PlaceListing.h"
#include "places/PlaceRecord.h"
#include "places/PlaceResultLines.h"
#include "DegreeTexts.h"
#include "places/RegionList.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

// A failed QVERIFY returns from this helper only: the test is marked as failed, but the calling
// slot runs on. The bytes are flushed and the file closed when f goes out of scope, so the caller
// can use the file at once.
void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A database of the given rows written with plain SQL, for rows the writer would never make.
void WriteRawDatabase(const QString &path, const QList<QVariant> &fullNames)
{
    {
        // The inner block ends the lives of db and q before removeDatabase is called. Qt warns
        // that a connection is still in use if a QSqlDatabase or QSqlQuery for it exists at that
        // point.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        // The columns have no declared type, so SQLite stores a number, a blob or a text just as
        // it is bound. Tests rely on this to get a fullname that is not text. There is no index
        // and no column for population, zone or detail.
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE placesdata (fullname, searchname)")));
        QVERIFY(db.transaction());
        // Every row gets the same key, X. An empty search lists them all, and a search for another
        // key has to read the whole table to find nothing.
        QVERIFY(q.prepare(QStringLiteral("INSERT INTO placesdata VALUES (?, 'X')")));
        for (const QVariant &v : fullNames) {
            q.bindValue(0, v);
            QVERIFY(q.exec());
        }
        // One commit for all rows. Without the transaction each INSERT would be committed on its
        // own, far too slow for the 200,000 rows one test writes.
        QVERIFY(db.commit());
        db.close();
    }
    // Frees the name "raw" for the next connection made under it.
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
}

// A database of places with every column, rows stored in the order given (the writer would
// store them in ranked order), for the search to rank itself.
void WriteRawPlaces(const QString &path, const QList<QVariantList> &rows)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE placesdata (fullname, searchname, population, zone, detail)")));
        // The table of alternate names stays empty here. Its place column refers to the rowid of a
        // row in placesdata, and a test that needs alternates inserts them afterwards.
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE placenames (place, searchname, altname)")));
        QVERIFY(db.transaction());
        QVERIFY(q.prepare(QStringLiteral("INSERT INTO placesdata VALUES (?, ?, ?, ?, ?)")));
        for (const QVariantList &row : rows) {
            // A row with fewer than five values is filled up: value(i) gives an invalid QVariant
            // past the end, which is bound as NULL.
            for (int i = 0; i < 5; ++i)
                q.bindValue(i, row.value(i));
            // Rows are inserted into a fresh table, so their rowids are 1, 2, 3 in the order
            // given. That is the number to use as place in placenames.
            QVERIFY(q.exec());
        }
        QVERIFY(db.commit());
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
}

} // namespace

// QtTest runs each private slot as a test. A slot whose name ends in _data runs first and fills a
// table, and the slot without that ending then runs once for each row, reading the columns by name
// with QFETCH.
class TestPlaces : public QObject
{
    Q_OBJECT
private slots:
    void prepare_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        // The part in brackets is dropped along with the hyphen, so a place is found without
        // typing its addition.
        QTest::newRow("accent and addition") << QString::fromUtf8("Saint-Étienne (Loire)") << "SAINTETIENNE";
        QTest::newRow("sharp s") << QString::fromUtf8("Straße") << "STRASSE";
        // Thorn becomes DH, the same as eth, and not TH. The stored keys and the typed text go
        // through the same function, so what counts is that both sides agree.
        QTest::newRow("thorn") << QString::fromUtf8("Þingvellir") << "DHINGVELLIR";
        QTest::newRow("cyrillic") << QString::fromUtf8("Москва") << "MOSKVA";
        QTest::newRow("a ring folded") << QString::fromUtf8("Århus") << "ARHUS";
        QTest::newRow("small eth as the capital") << QString::fromUtf8("ðe") << "DHE";
        QTest::newRow("small thorn as the capital") << QString::fromUtf8("þa") << "DHA";
        QTest::newRow("dotted capital I") << QString::fromUtf8("İzmir Eskişehir") << "IZMIRESKISEHIR";
        QTest::newRow("dotless i") << QString::fromUtf8("Diyarbakır") << "DIYARBAKIR";
        QTest::newRow("polish") << QString::fromUtf8("Łódź Gdańsk Kraków Białystok") << "LODZGDANSKKRAKOWBIALYSTOK";
        QTest::newRow("czech") << QString::fromUtf8("České Budějovice Plzeň Brno-Řečkovice") << "CESKEBUDEJOVICEPLZENBRNORECKOVICE";
        QTest::newRow("romanian") << QString::fromUtf8("București Iași Timișoara Brașov") << "BUCURESTIIASITIMISOARABRASOV";
        QTest::newRow("vietnamese") << QString::fromUtf8("Đà Nẵng Hồ Chí Minh") << "DANANGHOCHIMINH";
        QTest::newRow("hungarian double acute") << QString::fromUtf8("Győr Hódmezővásárhely") << "GYORHODMEZOVASARHELY";
        QTest::newRow("nordic") << QString::fromUtf8("Tromsø Ærøskøbing Þórshöfn") << "TROMSOAEROSKOBINGDHORSHOFN";
        QTest::newRow("ligature oe") << QString::fromUtf8("Œuilly Bœrsch") << "OEUILLYBOERSCH";
        QTest::newRow("capital sharp s") << QString::fromUtf8("GROẞENHAIN") << "GROSSENHAIN";
        QTest::newRow("maltese") << QString::fromUtf8("Ħal Qormi") << "HALQORMI";
        // The a is followed by a separate combining tilde. The key must equal that of the single
        // letter in the next row, since keyboards and files may supply either form.
        QTest::newRow("typed decomposed") << QString::fromUtf8("Sa\u0303o Paulo") << "SAOPAULO";
        QTest::newRow("tilde") << QString::fromUtf8("São Paulo") << "SAOPAULO";
        QTest::newRow("umlaut") << QString::fromUtf8("München") << "MUNCHEN";
        QTest::newRow("ae") << QString::fromUtf8("Æbeltoft") << "AEBELTOFT";
        QTest::newRow("punctuation") << "St. John's-Wood" << "STJOHNSWOOD";
        // One letter can give several: Щ becomes SHCH, and ё loses its dots and becomes E, so the
        // key is longer than the name.
        QTest::newRow("four letters") << QString::fromUtf8("Щёлково") << "SHCHELKOVO";
        // The signs ъ and ь give nothing: Объезд becomes OBEZD and Тверь becomes TVER.
        QTest::newRow("hard and soft sign") << QString::fromUtf8("Объезд Тверь") << "OBEZDTVER";
        // и gives I, ї gives YI and Є gives YE, so Київ becomes KIYIV. This is not the key of the
        // Latin spelling Kyiv, KYIV, so the Cyrillic spelling has to be stored as an alternate
        // name to be found.
        QTest::newRow("ukrainian") << QString::fromUtf8("Київ Єнакієве") << "KIYIVYENAKIYEVE";
        QTest::newRow("macedonian") << QString::fromUtf8("Ѓорче Љубљана Њива Ќичево Џеп Јајце") << "GJORCHELJUBLJANANJIVAKJICHEVODJEPJAJTSE";
        // A Cyrillic letter with no Latin form in the table is put in capitals and kept, while its
        // neighbours are still converted: Ђура becomes Ђ followed by URA.
        QTest::newRow("unlisted kept") << QString::fromUtf8("Ђура ѕ ћ ў ѐ") << QString::fromUtf8("ЂURAЅЋЎЀ");
        QTest::newRow("folding table") << QString::fromUtf8("ÁÂÀĂÄÃ Ç ÉÊÈË ÍÎÌÏ Ñ ÓÔÒÖÕØ ÚÛÙÜ Ý") << "AAAAAACEEEEIIIINOOOOOOUUUUY";
        QTest::newRow("cyrillic with a mark kept") << QString::fromUtf8("Ѝ ў") << QString::fromUtf8("ЍЎ");
        QTest::newRow("empty") << "" << "";
        // A name that is nothing but an addition has an empty key, and an empty key lists every
        // place when it is searched for.
        QTest::newRow("only addition") << "(x)" << "";
        // The two LIKE wildcards pass through the key unchanged, which is what lets a typed % or _
        // work as a wildcard in the search.
        QTest::newRow("like characters stay") << "a%b_c" << "A%B_C";
    }
    void prepare()
    {
        QFETCH(QString, name);
        QFETCH(QString, key);
        QCOMPARE(Prepare(name), key);
    }

    void displayLine_data()
    {
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<bool>("isUS");
        QTest::addColumn<QString>("line");
        QTest::newRow("us state") << "Springfield,il,-89.64,39.80" << true << "Springfield (IL)";
        // Only the first two letters of the field are the state. The rest tells time zones within
        // the state apart and must not show in the line.
        QTest::newRow("us state of several zones") << "Knox,in_america_indiana_knox,-86.62,41.30" << true << "Knox (IN)";
        // The number before the asterisk counts regions from 1, so 12 picks the last of the twelve
        // names that the test builds. The key after it does not show.
        QTest::newRow("region with key") << "Ort,12*ab,10,50" << false << "Ort (Region 12)";
        QTest::newRow("region without key") << "Ort,2,10,50" << false << "Ort (Region 2)";
        // Region 0 stands for no region, as do an empty field, a number past the list and text
        // that is no number. Each of them leaves the bare name and no empty brackets.
        QTest::newRow("region 0") << "Ort,0*ab,10,50" << false << "Ort";
        QTest::newRow("empty region") << "Ort,,10,50" << false << "Ort";
        QTest::newRow("region beyond the list") << "Ort,13*ab,10,50" << false << "Ort";
        QTest::newRow("region not a number") << "Ort,x*ab,10,50" << false << "Ort";
        QTest::newRow("negative region") << "Ort,-1*ab,10,50" << false << "Ort";
    }
    void displayLine()
    {
        QFETCH(QString, fullName);
        QFETCH(bool, isUS);
        QFETCH(QString, line);
        QStringList regions;
        for (int i = 1; i <= 12; ++i)
            regions << QStringLiteral("Region %1").arg(i);
        // The line goes after what the listing's text already holds.
        QString text = QStringLiteral("Before\n");
        AppendPlaceDisplayLine(text, fullName, isUS, regions);
        QCOMPARE(text, QStringLiteral("Before\n") + line);
        // A country without regions lists bare names.
        if (!isUS) {
            // With an empty region list even the valid number 12 is out of range, so the line must
            // equal the plain name in every non-US row.
            QString bare;
            AppendPlaceDisplayLine(bare, fullName, false, {});
            QCOMPARE(bare, PlaceName(fullName));
        }
    }

    void parseRecord_data()
    {
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("lon");
        QTest::addColumn<double>("lat");
        // The field order is name, region with an optional key after an asterisk, longitude,
        // latitude. Longitude comes first.
        QTest::newRow("plain") << "Berlin,16*europe_berlin,13.41053,52.52437" << true << 13.41053 << 52.52437;
        QTest::newRow("west and south") << "Lima,15*america_lima,-77.02824,-12.04318" << true << -77.02824 << -12.04318;
        // The limits themselves are valid: 180 degrees either way for longitude and 90 for
        // latitude.
        QTest::newRow("edges") << "Edge,0,-180,90" << true << -180.0 << 90.0;
        QTest::newRow("not a number") << "Bad,1,abc,52" << false << 0.0 << 0.0;
        QTest::newRow("half a number") << "Bad,1,13.4x,52" << false << 0.0 << 0.0;
        // A decimal comma splits the number and makes five fields. The record is refused and not
        // read as longitude 13 and latitude 4.
        QTest::newRow("decimal comma") << "Bad,1,13,4,52" << false << 0.0 << 0.0;
        // 1e999 is too large for a double. It must be refused as it stands and not come through as
        // infinity.
        QTest::newRow("infinite") << "Bad,1,1e999,52" << false << 0.0 << 0.0;
        QTest::newRow("nan") << "Bad,1,nan,52" << false << 0.0 << 0.0;
        QTest::newRow("longitude range") << "Bad,1,180.5,52" << false << 0.0 << 0.0;
        QTest::newRow("latitude range") << "Bad,1,13,-90.01" << false << 0.0 << 0.0;
        QTest::newRow("three fields") << "Bad,1,13" << false << 0.0 << 0.0;
        QTest::newRow("no name") << ",1,13,52" << false << 0.0 << 0.0;
        // The limit holds for the whole record: the name alone has the full allowed length, and
        // the eight characters after it push the record over.
        QTest::newRow("too long") << QString(kMaxFullNameLength, 'a') + ",1,13,52" << false << 0.0 << 0.0;
    }
    void parseRecord()
    {
        QFETCH(QString, fullName);
        QFETCH(bool, ok);
        QFETCH(double, lon);
        QFETCH(double, lat);
        tPlaceRecord r;
        QCOMPARE(ParsePlaceRecord(fullName, r), ok);
        // Coordinates are compared only for accepted records. The zeros in the refused rows just
        // fill the columns and promise nothing about what r holds after a failure.
        if (ok) {
            QCOMPARE(r.Lon, lon);
            QCOMPARE(r.Lat, lat);
        }
    }

    void ruleKeyAndSelectedName_data()
    {
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("ruleKey");
        QTest::addColumn<QString>("selected");
        // The key after the asterisk is the rule key by itself, without the country. The selected
        // name gets no region, although the record has one, as PlaceSelectedName is given no list
        // of region names.
        QTest::newRow("region and key") << "Ort,12*ab,10,50" << "DE" << "ab" << "Ort";
        // With no asterisk in the field there is no key, and the country code in small letters
        // takes its place.
        QTest::newRow("no key: the country") << "Ort,12,10,50" << "DE" << "de" << "Ort";
        // In a US record the whole second field is the key, put after "us_". The selected name
        // carries the state, as the display line does.
        QTest::newRow("us") << "Springfield,il,-89.6,39.8" << "US" << "us_il" << "Springfield (IL)";
        // The capitals of neither the state nor the country matter: the key comes out in small
        // letters and the state is shown in capitals.
        QTest::newRow("us in capitals") << "Denver,CO,-105,39.7" << "us" << "us_co" << "Denver (CO)";
        QTest::newRow("us state of several zones") << "Knox,in_america_indiana_knox,-86.6,41.3" << "US"
                                                   << "us_in_america_indiana_knox" << "Knox (IN)";
        QTest::newRow("hostile key passed on unchecked") << "Evil,1*../../x,10,50" << "DE" << "../../x" << "Evil";
    }
    void ruleKeyAndSelectedName()
    {
        QFETCH(QString, fullName);
        QFETCH(QString, country);
        QFETCH(QString, ruleKey);
        QFETCH(QString, selected);
        tPlaceRecord r;
        QVERIFY(ParsePlaceRecord(fullName, r));
        QCOMPARE(PlaceRuleKey(r, country), ruleKey);
        QCOMPARE(PlaceSelectedName(r, IsUSCountry(country)), selected);
    }

    // The search on a database the writer made: prefix match on the key, "%" and "_" with
    // their LIKE meaning, the index in use, read-only, the connection gone after closing.
    void search_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("names");
        const QStringList all{"Springfield", "Springdale", "Spring Hill", "Stuttgart", QString::fromUtf8("München"),
                              QString::fromUtf8("Moskva")};
        QTest::newRow("empty lists all") << "" << all;
        QTest::newRow("prefix") << "spring" << QStringList{"Springfield", "Springdale", "Spring Hill"};
        // Prepare drops the blank, so "Spring H" is searched as SPRINGH, a prefix of SPRINGHILL
        // but not of SPRINGFIELD.
        QTest::newRow("blank ignored") << "Spring H" << QStringList{"Spring Hill"};
        QTest::newRow("accent folded") << QString::fromUtf8("Mün") << QStringList{QString::fromUtf8("München")};
        QTest::newRow("cyrillic") << QString::fromUtf8("Москва") << QStringList{"Moskva"};
        // The wildcard works inside the typed text: S%GART matches STUTTGART, with % standing for
        // TUTT.
        QTest::newRow("percent is a wildcard") << "S%gart" << QStringList{"Stuttgart"};
        QTest::newRow("underscore is one character") << "Spring_ield" << QStringList{"Springfield"};
        // An underscore must match exactly one character, and nothing follows SPRINGFIELD in its
        // key.
        QTest::newRow("underscore needs a character") << "Springfield_" << QStringList{};
        QTest::newRow("not inside") << "field" << QStringList{};
        QTest::newRow("quote cannot break out") << "x' OR '1'='1" << QStringList{};
    }
    void search()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, names);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("places_xx.db3"));
        QString error;
        // These rows hold only the record text. The writer works out the search key, so this test
        // also checks that its keys agree with those made from typed text.
        const QStringList rows{"Springfield,il,-89.6,39.8", "Springdale,ar,-94.1,36.2", "Spring Hill,fl,-82.5,28.5",
                               "Stuttgart,1*europe_berlin,9.18,48.78", QString::fromUtf8("München,2*europe_berlin,11.57,48.14"),
                               "Moskva,3*europe_moscow,37.6,55.75"};
        QVERIFY2(WritePlaceDatabase(path, rows, &error), qPrintable(error));

        tPlaceDatabase db;
        QVERIFY(db.Open(path));
        // Search expects a finished key. Typed text must go through Prepare first, or small
        // letters, accents and blanks would not match the stored keys.
        const auto found = db.Search(Prepare(typed));
        QVERIFY(found.Ok);
        QStringList got;
        for (const QString &full : found.FullNames)
            got << PlaceName(full);
        // The database's order is kept, which depends on its index: compare as sets.
        got.sort();
        names.sort();
        QCOMPARE(got, names);

        // A second query on the open connection, fetched by its name, so the plan is the one
        // SQLite would choose under that connection's settings.
        QSqlQuery plan(QSqlDatabase::database(db.ConnectionName()));
        // SQLite can use an index for LIKE only when the index's collation fits the way LIKE
        // treats capitals. A change to either would keep the results right and make the search
        // slow, and only this check would show it.
        QVERIFY(plan.exec(QStringLiteral("EXPLAIN QUERY PLAN SELECT fullname FROM placesdata WHERE searchname LIKE 'SPR%'")));
        QVERIFY(plan.next());
        // Column 3 of the plan is its text, which names the index when one is used.
        QVERIFY2(plan.value(3).toString().contains(QLatin1String("INDEX")), qPrintable(plan.value(3).toString()));
        QSqlQuery write(QSqlDatabase::database(db.ConnectionName()));
        // The delete must fail, which shows that the connection itself refuses writes.
        QVERIFY(!write.exec(QStringLiteral("DELETE FROM placesdata")));

        // The name is saved before Close, because the checks after it need to look for the old
        // connection.
        const QString name = db.ConnectionName();
        db.Close();
        QVERIFY(!QSqlDatabase::contains(name));
        // A new object gets a connection name of its own, so several databases can be open side by
        // side without one replacing the other's connection.
        QVERIFY(tPlaceDatabase().ConnectionName() != name);
    }

    // Names, alternate names and ranking as the world atlas writes them: the place meant
    // comes first, found by another name it says which, and lines that would read the same
    // are told apart.
    void rankedSearchWithAlternateNames_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("lines");
        // KIEV equals the key of an alternate name of Kyiv, so that place is an exact match.
        // KIEVKA and KIEVSKIY only begin with it and follow by population, 900 before 800.
        QTest::newRow("exact before prefix, then population")
            << "Kiev" << QStringList{"Kyiv (Kiev)", "Kievka", "Kievskiy"};
        QTest::newRow("other spelling") << "Kiew" << QStringList{"Kyiv (Kiew)"};
        QTest::newRow("own name, alternates not repeated") << "Kyiv" << QStringList{"Kyiv"};
        QTest::newRow("cyrillic alternate") << QString::fromUtf8("Київ") << QStringList{QString::fromUtf8("Kyiv (Київ)")};
        // KI begins three alternate keys of Kyiv: KIEV, KIEW and KIYIV. The place is still listed
        // once, and the line names one of them.
        QTest::newRow("prefix by population") << "Ki" << QStringList{"Kyiv (Kiev)", "Kievka", "Kievskiy"};
        // Both records have region 0, so both lines would read "Mount Vernon". The second-level
        // region is then added to each.
        QTest::newRow("same line, second-level region")
            << "Mount Vernon" << QStringList{"Mount Vernon, Westchester County", "Mount Vernon, Knox County"};
        // The two places called Hanoi have no second-level region, so latitude, longitude and zone
        // tell them apart. The expected text is built with the same function that formats degrees,
        // so the test does not depend on its notation.
        const QString hanoi1 = QString::fromUtf8("Hanoi \u2013 ") + StringFromLatLon(false, QChar(0x00B0), false, 21.02) + ' '
                               + StringFromLatLon(true, QChar(0x00B0), false, 105.84) + ", Asia/Bangkok";
        const QString hanoi2 = QString::fromUtf8("Hanoi \u2013 ") + StringFromLatLon(false, QChar(0x00B0), false, 21.0) + ' '
                               + StringFromLatLon(true, QChar(0x00B0), false, 105.83) + ", Asia/Ho_Chi_Minh";
        QTest::newRow("same line, coordinates and zone") << "Hanoi" << QStringList{hanoi1, hanoi2};
        // An empty search must not add a line for each alternate name, nor show one: Kyiv has four
        // and appears once under its own name.
        QTest::newRow("empty lists every place once, by population")
            << "" << QStringList{hanoi1, hanoi2, "Kyiv", "Mount Vernon, Westchester County", "Mount Vernon, Knox County",
                                  "Kievka", "Kievskiy"};
    }
    void rankedSearchWithAlternateNames()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, lines);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("places_xx.db3"));
        // Each row holds the record, population, zone, second-level region and alternate names.
        // The rows are deliberately out of ranked order. "KIEV" has the same key as "Kiev", so it
        // must not add a second hit or change the spelling shown.
        const std::vector<tPlaceRow> rows{
            {"Kievka,0*europe_kyiv,30.1,50.1", 900, "Europe/Kyiv", "", {QString::fromUtf8("Kiëvka")}}, // its own key: no row
            {"Kievskiy,0*europe_kyiv,30.2,50.2", 800, "Europe/Kyiv", "", {}},
            {"Kyiv,0*europe_kyiv,30.52,50.45", 2900000, "Europe/Kyiv", "", {"Kiev", "Kiew", QString::fromUtf8("Київ"), "KIEV"}},
            {"Mount Vernon,0*america_new_york,-73.84,40.91", 67000, "America/New_York", "Westchester County", {}},
            {"Mount Vernon,0*america_new_york,-82.49,40.39", 16000, "America/New_York", "Knox County", {}},
            {"Hanoi,0*asia_bangkok,105.84,21.02", 8000000, "Asia/Bangkok", "", {}},
            {"Hanoi,0*asia_ho_chi_minh,105.83,21.0", 7000000, "Asia/Ho_Chi_Minh", "", {}},
        };
        QString error;
        QVERIFY2(WritePlaceDatabaseRows(path, rows, &error), qPrintable(error));
        tPlaceDatabase db;
        QVERIFY(db.Open(path));
        const auto found = db.Search(Prepare(typed));
        QVERIFY(found.Ok);
        // The lines the atlas window lists for that search.
        tPlaceListing listing;
        // The same search through the form that fills a listing kept by the caller. The 0 sets no
        // limit on the rows.
        QVERIFY(db.Search(Prepare(typed), 0, listing));
        tPlaceLines placeLines;
        // Whether a line needs more text depends on the other lines that read the same, so the
        // whole listing is prepared before a line is asked for.
        placeLines.Prepare(listing, false, {}, QStringLiteral("XX"));
        QStringList listed;
        for (size_t i = 0; i < placeLines.Size(); ++i)
            listed << placeLines.Line(i);
        QCOMPARE(listed, lines);
        // Both forms of Search must find the same number of places.
        QCOMPARE(found.FullNames.size(), lines.size());

        // Both prefix searches go through their indexes.
        for (const char *table : {"placesdata", "placenames"}) {
            // Own names and alternate names are in two tables, each searched by prefix, so each
            // needs an index that LIKE can use. One missing index would slow every search without
            // changing its result.
            QSqlQuery plan(QSqlDatabase::database(db.ConnectionName()));
            QVERIFY(plan.exec(QStringLiteral("EXPLAIN QUERY PLAN SELECT * FROM %1 WHERE searchname LIKE 'KI%'").arg(table)));
            QVERIFY(plan.next());
            QVERIFY2(plan.value(3).toString().contains(QLatin1String("INDEX")), qPrintable(plan.value(3).toString()));
        }
    }

    // One listing and its lines serve search after search, as the dialog keeps them: each
    // search lists what it would list alone, whatever came before it (a longer list,
    // alternate names, another database with other texts, a list cut short, a failure).
    void listingKeptBetweenSearches()
    {
        QTemporaryDir dir;
        const QString world = dir.filePath(QStringLiteral("places_aa.db3"));
        const std::vector<tPlaceRow> rows{
            {"Kyiv,1,30.52,50.45", 2900000, "Europe/Kyiv", "", {"Kiev"}},
            {"Kievka,1,30.1,50.1", 900, "Europe/Kyiv", "", {}},
            {"Mount Vernon,2,-73.84,40.91", 67000, "America/New_York", "Westchester County", {}},
            {"Mount Vernon,2,-82.49,40.39", 16000, "America/New_York", "Knox County", {}},
            {"Hanoi,3,105.84,21.02", 8000000, "Asia/Bangkok", "", {}},
            {"Hanoi,3,105.83,21.0", 7000000, "Asia/Ho_Chi_Minh", "", {}},
        };
        QString error;
        QVERIFY2(WritePlaceDatabaseRows(world, rows, &error), qPrintable(error));
        const QString raw = dir.filePath(QStringLiteral("places_bb.db3"));
        // The first row is a number and must be skipped, the second is usable. This file has no
        // alternate names, zones or second-level regions, so texts left over from the other
        // database would show up in its lines.
        WriteRawDatabase(raw, {QVariant(42), QVariant("Good,1,10,50")});
        // The third database is never opened, so each search on it fails.
        tPlaceDatabase a, b, closed;
        QVERIFY(a.Open(world));
        QVERIFY(b.Open(raw));
        // Region numbers count from 1, so the "Kyiv,1" record gets Kyivska and the "Hanoi,3"
        // record gets Ha Noi.
        const QStringList regions{"Kyivska", "New York", "Ha Noi"};
        const auto hanoi = [](double lat, double lon, const char *zone) {
            return QString::fromUtf8("Hanoi (Ha Noi) \u2013 ") + StringFromLatLon(false, QChar(0x00B0), false, lat) + ' '
                   + StringFromLatLon(true, QChar(0x00B0), false, lon) + ", " + zone;
        };
        const QString westchester = "Mount Vernon (New York), Westchester County";
        const QString knox = "Mount Vernon (New York), Knox County";
        // One search and all it must leave in the shared listing: the lines, the number of
        // unusable rows and whether the list was cut short.
        struct tStep
        {
            const tPlaceDatabase *Db;
            QString Typed;
            int MaxRows;
            QStringList Lines;
            int Skipped;
            bool Truncated;
        };
        // The order of the steps is the test. For example, the third step leaves a skipped count
        // of 1 and the fourth a truncated mark, and the step after each must show them cleared.
        // The last step must work again straight after a failed search.
        const tStep steps[] = {
            {&a, "", 0, {hanoi(21.02, 105.84, "Asia/Bangkok"), hanoi(21.0, 105.83, "Asia/Ho_Chi_Minh"), "Kyiv (Kyivska)", westchester, knox, "Kievka (Kyivska)"}, 0, false},
            {&a, "Kiev", 0, {"Kyiv (Kiev) (Kyivska)", "Kievka (Kyivska)"}, 0, false},
            {&b, "", 0, {"Good"}, 1, false},
            {&a, "", 2, {hanoi(21.02, 105.84, "Asia/Bangkok"), hanoi(21.0, 105.83, "Asia/Ho_Chi_Minh")}, 0, true},
            {&a, "Mount", 0, {westchester, knox}, 0, false},
            {&closed, "Kiev", 0, {}, 0, false},
            {&a, "Kyiv", 0, {"Kyiv (Kyivska)"}, 0, false},
        };
        tPlaceListing listing;
        tPlaceLines lines;
        for (const tStep &step : steps) {
            const bool ok = step.Db->Search(Prepare(step.Typed), step.MaxRows, listing);
            QCOMPARE(ok, step.Db != &closed);
            // The error text is set exactly when the search failed, so a later success must clear
            // the reason left by the failure.
            QCOMPARE(listing.Error.isEmpty(), ok);
            // The lines are prepared after the failed search too: the listing must be empty by
            // then, or the previous places would be shown as its result.
            lines.Prepare(listing, false, step.Db == &a ? regions : QStringList(), QStringLiteral("AA"));
            QStringList listed;
            for (size_t i = 0; i < lines.Size(); ++i)
                listed << lines.Line(i);
            QCOMPARE(listed, step.Lines);
            QCOMPARE(listing.Size(), size_t(step.Lines.size()));
            QCOMPARE(listing.Skipped, step.Skipped);
            QCOMPARE(listing.Truncated, step.Truncated);
        }
    }

    void hostileDatabase()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("places_xx.db3"));
        // Three rows that cannot be used, a text of five million characters, a blob and a number,
        // and one good row. The bad ones must be counted and passed over, and must not make the
        // whole search fail.
        WriteRawDatabase(path, {QVariant(QString(5'000'000, 'a') + ",1,10,50"), QVariant(QByteArray("\xff\xfe,1,1,1")),
                                QVariant(42), QVariant("Good,1,10,50")});
        tPlaceDatabase db;
        QVERIFY(db.Open(path));
        const auto found = db.Search(QString());
        QVERIFY(found.Ok);
        QCOMPARE(found.FullNames, QStringList{"Good,1,10,50"});
        QCOMPARE(found.Skipped, 3);

        // Not a database, or a database without the table: the search reports failure.
        WriteFile(dir.filePath(QStringLiteral("junk.db3")), QByteArray(4096, 'x'));
        tPlaceDatabase junk;
        // SQLite may open a file without reading it and notice only at the first query that it is
        // no database. Either step may therefore report the failure, and Search runs only if Open
        // succeeded.
        QVERIFY(!junk.Open(dir.filePath(QStringLiteral("junk.db3"))) || !junk.Search(QString()).Ok);
        tPlaceDatabase missing;
        QVERIFY(!missing.Open(dir.filePath(QStringLiteral("none.db3"))));
        // By default SQLite creates a file that is missing, so a failed Open must also be shown to
        // leave none behind.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("none.db3"))));
    }

    // A damaged database is told apart from a search that finds nothing: the search fails
    // and keeps the database's reason.
    void damagedDatabaseIsNotNotFound()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("places_xx.db3"));
        QStringList rows;
        // Enough rows to fill well over eight pages, so plenty of data remains to be damaged after
        // the two pages that are kept.
        for (int i = 0; i < 5000; ++i)
            rows << QStringLiteral("Place%1,1,10.5,50.25").arg(i);
        QString error;
        QVERIFY2(WritePlaceDatabase(path, rows, &error), qPrintable(error));
        {
            // The block closes this database before its file is overwritten, so the later search
            // reads from the file and not from pages held by this connection.
            tPlaceDatabase db;
            QVERIFY(db.Open(path));
            const auto none = db.Search(QStringLiteral("NOSUCHPLACE"));
            // Finding nothing is a success with an empty list and no error text, the opposite in
            // both respects of the result for the damaged file below.
            QVERIFY(none.Ok);
            QVERIFY(none.FullNames.isEmpty());
            QVERIFY(none.Error.isEmpty());
        }
        // Overwrite the pages after the first two (the header and the schema stay readable).
        QFile f(path);
        // ReadWrite keeps the contents. WriteOnly alone would empty the file and leave nothing to
        // damage.
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.size() > 8 * 4096);
        QVERIFY(f.seek(2 * 4096));
        // Writes from byte 8192 to the old end, so the file keeps its size and only the contents
        // of the pages are wrong.
        f.write(QByteArray(int(f.size()) - 2 * 4096, '\x5a'));
        f.close();
        tPlaceDatabase db;
        if (!db.Open(path))
            return; // refused at the door is as good
        // PLACE begins every stored key, so the search cannot answer without reading the
        // overwritten pages.
        const auto found = db.Search(QStringLiteral("PLACE"));
        QVERIFY(!found.Ok);
        QVERIFY2(!found.Error.isEmpty(), "the reason is kept");
    }

    // A database that would run code of its own, or compute its rows, is refused when it
    // is opened: nothing of it runs on the window's thread.
    void codeInTheDatabaseIsRefused_data()
    {
        QTest::addColumn<QStringList>("schema");
        // The view has both column names the search needs, so checking the columns alone would let
        // it in. Its recursion has no end, and a query that reads all its rows would never finish.
        QTest::newRow("endless view") << QStringList{
            "CREATE VIEW placesdata AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
            "SELECT 'X,1,1,1' AS fullname, 'X' AS searchname FROM n"};
        // Each read of this view would build a blob of 500,000,000 bytes, although the file itself
        // is tiny.
        QTest::newRow("view of huge blobs") << QStringList{
            "CREATE VIEW placesdata AS SELECT zeroblob(500000000) AS fullname, 'X' AS searchname"};
        // The trigger is on another table and would not run during a search. Its presence in the
        // schema is enough for the file to be refused.
        QTest::newRow("trigger") << QStringList{"CREATE TABLE placesdata (fullname, searchname)",
                                                "CREATE TABLE log (x)",
                                                "CREATE TRIGGER t AFTER INSERT ON log BEGIN SELECT 1; END"};
        QTest::newRow("view beside the table") << QStringList{"CREATE TABLE placesdata (fullname, searchname)",
                                                              "CREATE VIEW other AS SELECT 1"};
        // This is a real table with the right column names, but fullname is computed from name
        // when it is read.
        QTest::newRow("generated column") << QStringList{
            "CREATE TABLE placesdata (name, fullname GENERATED ALWAYS AS (name || ',1,1,1'), searchname)"};
        QTest::newRow("columns missing") << QStringList{"CREATE TABLE placesdata (a, b)"};
        QTest::newRow("no table") << QStringList{"CREATE TABLE other (fullname, searchname)"};
    }
    void codeInTheDatabaseIsRefused()
    {
        QFETCH(QStringList, schema);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("places_xx.db3"));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery q(db);
            // Each statement must succeed here. A schema that SQLite had rejected would leave an
            // empty file, and Open would then refuse it for the wrong reason.
            for (const QString &sql : schema)
                QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("raw"));
        tPlaceDatabase db;
        QString error;
        QVERIFY(!db.Open(path, &error));
        QVERIFY(!error.isEmpty());
        // A refused file must not leave the object half open.
        QVERIFY(!db.IsOpen());
    }

    // The file is only read: a database left in WAL mode gets no -wal or -shm beside it, and
    // searching it writes nothing.
    void openingWritesNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("places_xx.db3"));
        QString error;
        QVERIFY2(WritePlaceDatabase(path, {QStringLiteral("Alpha,1,10,50")}, &error), qPrintable(error));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery q(db);
            // SQLite keeps the WAL mode in the file, so the next connection to open it finds it
            // set.
            QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode=WAL")));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("raw"));
        // Closing the last connection moves the log into the database and deletes it. This
        // confirms a clean start, so that a log found later can only come from the search.
        QVERIFY(!QFile::exists(path + "-wal"));
        // Read after the switch to WAL, because the switch itself changes the file.
        const QByteArray before = [&] { QFile f(path); f.open(QIODevice::ReadOnly); return f.readAll(); }();
        tPlaceDatabase db;
        QVERIFY2(db.Open(path, &error), qPrintable(error));
        QCOMPARE(db.Search(QStringLiteral("ALPHA")).FullNames, QStringList{"Alpha,1,10,50"});
        QCOMPARE(db.RowCount(), qint64(1));
        // Checked while the database is still open: SQLite normally removes these files when the
        // last connection closes, so a check after Close could miss them.
        QVERIFY(!QFile::exists(path + "-wal"));
        QVERIFY(!QFile::exists(path + "-shm"));
        db.Close();
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        // The folder must hold nothing but the database, which also rules out a journal or another
        // temporary file.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"places_xx.db3"});
    }

    // A search lists at most the rows asked for and says that more matched; a query that runs
    // past its time limit stops and fails with that reason instead of holding the window.
    void searchesAreBounded()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("places_xx.db3"));
        QList<QVariant> rows;
        for (int i = 0; i < 200000; ++i)
            rows << QVariant(QStringLiteral("P%1,1,10,50").arg(i));
        WriteRawDatabase(path, rows); // no index: a search reads every row
        tPlaceDatabase db;
        QVERIFY(db.Open(path));
        // The row bound is checked apart from the time limit: a loaded machine under the
        // sanitizer can take longer than the window's limit to read 200,000 rows.
        db.QueryTimeLimitMs = 120000;
        const auto some = db.Search(QString(), 100);
        QVERIFY(some.Ok);
        // All 200,000 rows match the empty key, so 100 are returned and Truncated says there are
        // more.
        QCOMPARE(some.FullNames.size(), 100);
        QVERIFY(some.Truncated);
        // A limit equal to the number of matches is not a cut: Truncated must mean that at least
        // one match was left out.
        const auto exact = db.Search(QString(), 200000);
        QVERIFY(exact.Ok && !exact.Truncated);
        QCOMPARE(exact.FullNames.size(), 200000);

        // Zero means no time at all, unlike a row limit of zero, which means no limit.
        db.QueryTimeLimitMs = 0;
        // No key begins with this text and the table has no index, so the search would have to
        // read every row and cannot finish early with a result.
        const auto late = db.Search(QStringLiteral("NOTHERE"));
        QVERIFY(!late.Ok);
        QVERIFY2(late.Error.contains(QStringLiteral("longer")), qPrintable(late.Error));
    }

    // Listing every place ranks them the same whatever order the file stores them in: the
    // writer's ranked order (read as it stands), another order (sorted), and a list cut
    // short (only its head sorted). A place without a key counts as an exact match, a
    // negative population as none.
    void rankingDoesNotDependOnStoredOrder()
    {
        // The values are record, key, population, zone and second-level region. They include a
        // three-way tie at 500, an empty key and a negative population, so each rule of the
        // ranking decides at least one place.
        const QList<QVariantList> places{
            {"Zeta,1,10,50", "ZETA", 500, "Europe/Berlin", ""},   {"Gamma,1,10,50", "GAMMA", -5, "", ""},
            {"Alpha,1,10,50", "ALPHA", 500, "Europe/Berlin", ""}, {"Beta,1,10,50", "BETA", 9000, "", "Kreis"},
            {"-,1,10,50", "", 1, "", ""},                         {"Delta,1,10,50", "DELTA", 0, "", ""},
            {"Epsilon,1,10,50", "EPSILON", 500, "", ""}};
        // "-" comes first as an exact match despite its population of 1, then Beta with 9000.
        // Alpha, Epsilon and Zeta tie at 500 and go by name, as do Delta and Gamma, whose -5
        // counts as 0.
        const QStringList ranked{"-,1,10,50",    "Beta,1,10,50",  "Alpha,1,10,50", "Epsilon,1,10,50",
                                 "Zeta,1,10,50", "Delta,1,10,50", "Gamma,1,10,50"};
        // The raw rows give this place an empty key by hand. This check makes sure the writer
        // gives it the same one, so that all three files hold the same data.
        QCOMPARE(Prepare(QStringLiteral("-")), QString());
        QTemporaryDir dir;
        std::vector<tPlaceRow> rows;
        for (const QVariantList &p : places)
            rows.push_back({p[0].toString(), p[2].toLongLong(), p[3].toString(), p[4].toString(), {}});
        QString error;
        QVERIFY2(WritePlaceDatabaseRows(dir.filePath(QStringLiteral("written.db3")), rows, &error), qPrintable(error));
        WriteRawPlaces(dir.filePath(QStringLiteral("given.db3")), places);
        WriteRawPlaces(dir.filePath(QStringLiteral("reversed.db3")), QList<QVariantList>(places.rbegin(), places.rend()));
        for (const char *file : {"written.db3", "given.db3", "reversed.db3"}) {
            tPlaceDatabase db;
            QVERIFY(db.Open(dir.filePath(QLatin1String(file))));
            // Tries each limit from 0, which lists everything, to 7, which is the exact number of
            // places.
            for (int maxRows = 0; maxRows <= ranked.size(); ++maxRows) {
                const auto found = db.Search(QString(), maxRows);
                QVERIFY(found.Ok);
                const QStringList expected = maxRows == 0 ? ranked : ranked.first(maxRows);
                // QVERIFY2 is used in place of QCOMPARE so that a failure names the file and the
                // row limit it happened with.
                QVERIFY2(found.FullNames == expected, qPrintable(QStringLiteral("%1, %2 rows: %3")
                                                                     .arg(QLatin1String(file)).arg(maxRows)
                                                                     .arg(found.FullNames.join(QLatin1Char(' ')))));
                // True for limits 1 to 6 only: 0 sets no limit, and 7 leaves nothing out.
                QCOMPARE(found.Truncated, maxRows > 0 && maxRows < ranked.size());
                QCOMPARE(found.Hits.size(), size_t(expected.size()));
                if (maxRows == 0) {
                    // Hits run in step with FullNames: 0 is "-", 1 is Beta, 2 is Alpha and 6 is
                    // Gamma, whose negative population is read as 0.
                    QCOMPARE(found.Hits[0].Exact, true);
                    QCOMPARE(found.Hits[1].Detail, QStringLiteral("Kreis"));
                    QCOMPARE(found.Hits[2].Zone, QStringLiteral("Europe/Berlin"));
                    QCOMPARE(found.Hits[6].Population, qint64(0));
                }
            }
        }
    }

    // The limits on the texts of a row count characters, not bytes: a fullname of 1000
    // two-byte letters is used, one of 1001 is skipped; a zone, second-level region or
    // alternate name of more than 200 characters is left out, its place kept.
    void textLimitsCountCharacters()
    {
        const QString e = QString::fromUtf8("\u00e9");
        const QString tail = QStringLiteral(",1,10,50");
        // The tail has 8 characters, so 992 letters bring the record to exactly 1000 characters.
        // At two bytes a letter that is 1992 bytes, well over a limit counted in bytes.
        const QString longest = e.repeated(1000 - int(tail.size())) + tail;
        const QString tooLong = e.repeated(1001 - int(tail.size())) + tail;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("places_xx.db3"));
        // The first and third rows each have one text at the limit of 200 and one just over it,
        // the opposite way round. Populations 3, 2 and 1 fix the order of the results.
        WriteRawPlaces(path, {{longest, "E", 3, e.repeated(200), e.repeated(201)},
                              {tooLong, "E", 2, "", ""},
                              {"Ebb,1,10,50", "EBB", 1, e.repeated(201), QString(200, QLatin1Char('d'))}});
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery q(db);
            // Place 3 is the rowid of Ebb, the third row inserted. It gets one alternate name of
            // 201 characters, too long to show, and one that is fine.
            QVERIFY(q.exec(QStringLiteral("INSERT INTO placenames VALUES (3, 'EBBA', '%1'), (3, 'EBBE', 'Ebbe')")
                               .arg(QString(201, QLatin1Char('a')))));
            QVERIFY(q.exec(QStringLiteral("SELECT length(fullname), length(CAST(fullname AS BLOB)) FROM placesdata "
                                          "ORDER BY rowid LIMIT 1")));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), 1000); // SQLite's own count, against the bytes
            QVERIFY(q.value(1).toInt() > 1900);
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("raw"));
        tPlaceDatabase db;
        QVERIFY(db.Open(path));
        const auto all = db.Search(QString());
        QVERIFY(all.Ok);
        QCOMPARE(all.FullNames, (QStringList{longest, "Ebb,1,10,50"}));
        QCOMPARE(all.Skipped, 1);
        QCOMPARE(all.Hits[0].Zone, e.repeated(200));
        // A text that is too long comes back as null and is not cut to 200 characters.
        QVERIFY(all.Hits[0].Detail.isNull());
        QVERIFY(all.Hits[1].Zone.isNull());
        QCOMPARE(all.Hits[1].Detail, QString(200, QLatin1Char('d')));
        // An alternate name too long to show finds its place as its own name would.
        const auto typed = db.Search(QStringLiteral("EBB"));
        QVERIFY(typed.Ok);
        QCOMPARE(typed.FullNames, QStringList{"Ebb,1,10,50"});
        QVERIFY(typed.Hits[0].AltName.isEmpty());
        QVERIFY(typed.Hits[0].Exact);
        // Only the alternate key equals EBBE, so the hit has to say which name was found.
        const auto byAlternate = db.Search(QStringLiteral("EBBE"));
        QCOMPARE(byAlternate.Hits.size(), size_t(1));
        QCOMPARE(byAlternate.Hits[0].AltName, QStringLiteral("Ebbe"));
    }

    void countryIndex_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("name");
        QTest::newRow("english") << "DE" << "" << "Germany";
        QTest::newRow("german") << "DE" << "_de" << "Deutschland";
        QTest::newRow("lower-case code") << "at" << "_de" << QString::fromUtf8("Österreich");
        // The index has no French text, so an unknown suffix falls back to the English name.
        QTest::newRow("other suffix") << "AT" << "_fr" << "Austria";
        // An empty expected name also means that CountryName must return false.
        QTest::newRow("missing") << "FR" << "" << "";
        QTest::newRow("empty code") << "" << "" << "";
        // A code only counts at the start of a line: "|IT|" in the tail of the Austrian line
        // is no entry.
        QTest::newRow("code in another line's tail") << "IT" << "" << "";
        // The index holds CH twice, and the first line wins.
        QTest::newRow("second line of a code") << "CH" << "" << "Switzerland";
    }
    void countryIndex()
    {
        QFETCH(QString, code);
        QFETCH(QString, suffix);
        QFETCH(QString, name);
        // The text starts with a byte order mark, mixes both kinds of line end and has extra text
        // after the "<" of some lines. DE is found only if the mark before its line is skipped.
        const QString index = QString::fromUtf8("\xEF\xBB\xBF|DE|Germany~Deutschland<x\r\n|AT|Austria~Österreich<|IT|x~y<\n"
                                                "|CH|Switzerland~Schweiz<\n|CH|Other~Andere<\n");
        QString got;
        QCOMPARE(CountryName(ParseCountryIndex(index), code, suffix, got), !name.isEmpty());
        QCOMPARE(got, name);
    }

    void installedCountries()
    {
        QTemporaryDir dir;
        // The files hold just an "x", so a country counts by its file name alone. DE must appear
        // once although two spellings of its file are written, and FR not at all, as neither of
        // its files is a places database.
        for (const char *f : {"places_de.db3", "places_DE.db3", "places_at.db3", "places_ch.db3", "places_xx.db3",
                              "regions_fr.idx", "places_fr.txt"})
            WriteFile(dir.filePath(QLatin1String(f)), "x");
        QStringList codes, names;
        // Without an index every country is listed under its code.
        InstalledCountries(tAtlasFolders{dir.path(), QString()}, "_de", codes, names, QLocale(QLocale::German));
        QCOMPARE(codes, (QStringList{"AT", "CH", "DE", "XX"}));
        QCOMPARE(names, codes);

        WriteFile(dir.filePath(QStringLiteral("countries.idx")),
                  QString::fromUtf8("|DE|Germany~Deutschland<\n|AT|Austria~Österreich<\n|CH|Switzerland~Schweiz<\n").toUtf8());
        InstalledCountries(tAtlasFolders{dir.path(), QString()}, "_de", codes, names, QLocale(QLocale::German));
        // Sorted by the rules of the German locale: Ö goes with O, before Schweiz, where plain
        // character codes would put it after XX. XX has no line in the index and keeps its code as
        // its name.
        QCOMPARE(names, (QStringList{"Deutschland", QString::fromUtf8("Österreich"), "Schweiz", "XX"}));
        // The two lists run in step, so the codes must move along with the sorted names.
        QCOMPARE(codes, (QStringList{"DE", "AT", "CH", "XX"}));
        // The same lists are passed again and must be filled afresh. In English, Austria sorts
        // before Germany, so the codes change their order too.
        InstalledCountries(tAtlasFolders{dir.path(), QString()}, "", codes, names, QLocale(QLocale::English));
        QCOMPARE(names, (QStringList{"Austria", "Germany", "Switzerland", "XX"}));
        QCOMPARE(codes, (QStringList{"AT", "DE", "CH", "XX"}));
    }

    void regionList()
    {
        QTemporaryDir dir;
        // The position of a line is its region number, so the order must be kept. The carriage
        // returns must go, and the final line break must not add an empty region.
        WriteFile(dir.filePath(QStringLiteral("regions_de.idx")), QString::fromUtf8("Baden-Württemberg\r\nBayern\r\n").toUtf8());
        QCOMPARE(LoadRegionList(dir.filePath(QStringLiteral("regions_de.idx"))),
                 (QStringList{QString::fromUtf8("Baden-Württemberg"), "Bayern"}));
        // A missing file gives an empty list, with which places are listed by their bare names.
        QVERIFY(LoadRegionList(dir.filePath(QStringLiteral("regions_xx.idx"))).isEmpty());
    }
};

// Supplies a main with a QCoreApplication and no GUI, so the tests run without a display and
// cannot use widgets. The moc output is included below because the Q_OBJECT class is defined in
// this source and not in a header.
QTEST_GUILESS_MAIN(TestPlaces)
#include "tst_places.moc"
