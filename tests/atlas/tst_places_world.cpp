// The world atlas that the build generates (share/kestrom/atlas): the places a newcomer looks
// for first are there with the right zone, and every place of every country can be used.
// Skipped when the build did not generate the atlas.

#include <QtTest>

#include "download/AtlasArchive.h"
#include "tz/TZRuleFile.h"

#include "DateTexts.h"
#include "DegreeTexts.h"
#include "RuleKey.h"
#include "places/AtlasFolders.h"
#include "places/CountryIndex.h"
#include "places/PlaceDatabase.h"
#include "places/PlaceKey.h"
#include "places/PlaceRecord.h"
#include "places/RegionList.h"
#include "tz/TimeZoneRules.h"

#include <QDir>
#include <QSet>
#include <QTimeZone>

namespace {

QString AtlasDir()
{
    return QStringLiteral(KESTROM_SHARE_DIR "/atlas/");
}

} // namespace

class TestPlacesWorld : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (!QFile::exists(AtlasDir() + "countries.idx"))
            QSKIP("the world atlas has not been generated (KESTROM_BUILD_ATLAS=OFF)");
    }

    void famousPlaces_data()
    {
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("zone");
        QTest::newRow("München") << "DE" << QString::fromUtf8("München") << QString::fromUtf8("München") << "Europe/Berlin";
        QTest::newRow("Wien") << "AT" << "Wien" << "Wien" << "Europe/Vienna";
        QTest::newRow("São Paulo") << "BR" << QString::fromUtf8("São Paulo") << QString::fromUtf8("São Paulo") << "America/Sao_Paulo";
        QTest::newRow("Buenos Aires") << "AR" << "buenos aires" << "Buenos Aires" << "America/Argentina/Buenos_Aires";
        QTest::newRow("Москва") << "RU" << QString::fromUtf8("Москва") << QString::fromUtf8("Москва") << "Europe/Moscow";
        QTest::newRow("Springfield IL") << "US" << "Springfield" << "Springfield (IL)" << "America/Chicago";
        QTest::newRow("Kathmandu") << "NP" << "Kathmandu" << "Kathmandu" << "Asia/Kathmandu";
        // Coastal places, whose points may lie just outside the land polygons: the country's
        // zone, never an ocean zone (Croatia +2 in summer, not +1; Venezuela -4:30 in 2010, not -4).
        QTest::newRow("Rovinj") << "HR" << "Rovinj" << "Rovinj" << "Europe/Zagreb";
        QTest::newRow("Dubrovnik") << "HR" << "Dubrovnik" << "Dubrovnik" << "Europe/Zagreb";
        QTest::newRow("La Guaira") << "VE" << "La Guaira" << "La Guaira" << "America/Caracas";
        QTest::newRow("Windhoek") << "NA" << "Windhoek" << "Windhoek" << "Africa/Windhoek";
    }
    void famousPlaces()
    {
        QFETCH(QString, country);
        QFETCH(QString, typed);
        QFETCH(QString, name);
        QFETCH(QString, zone);
        tPlaceDatabase db;
        QVERIFY(db.Open(AtlasDir() + "places_" + country.toLower() + ".db3"));
        const auto found = db.Search(Prepare(typed));
        QVERIFY(found.Ok);
        QCOMPARE(found.Skipped, 0);
        const bool us = IsUSCountry(country);
        const QStringList regions = LoadRegionList(AtlasDir() + "regions_" + country.toLower() + ".idx");
        QString full;
        QSet<QString> lines;
        for (const QString &f : found.FullNames) {
            tPlaceRecord r;
            QVERIFY(ParsePlaceRecord(f, r));
            QString line;
            AppendPlaceDisplayLine(line, f, us, regions);
            lines.insert(line);
            if (full.isEmpty() && PlaceSelectedName(r, us) == name)
                full = f;
        }
        QVERIFY2(!full.isEmpty(), qPrintable(name));
        if (us) // Springfield with its states: one line per state
            QVERIFY2(lines.size() >= 15, qPrintable(QStringList(lines.begin(), lines.end()).join(", ")));

        // Its rule file gives the zone's offset at a summer and a winter moment.
        tPlaceRecord place;
        QVERIFY(ParsePlaceRecord(full, place));
        const QString ruleFile = RuleFileName(PlaceRuleKey(place, country));
        QVERIFY(!ruleFile.isEmpty());
        QFile f(AtlasDir() + ruleFile);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(ruleFile));
        QString text = QString::fromUtf8(f.readAll());
        text.remove(QLatin1Char('\r'));
        const QStringList ruleLines = text.split(QLatin1Char('\n'));
        for (const QDate &date : {QDate(1995, 1, 10), QDate(2010, 7, 10), QDate(2024, 7, 10)}) {
            tTZResult out;
            QString error;
            QVERIFY2(DetermineTimeZone(ruleLines, StringFromDate(date.year(), date.month(), date.day()),
                                       StringFromTime(12, 0, 0), QString(), tTZServices{}, out, &error),
                     qPrintable(error));
            const int z = StrToTZ(out.TZ);
            const int minutes = z / 100 * 60 + z % 100; // daylight saving included
            QCOMPARE(minutes, QDateTime(date, QTime(12, 0), QTimeZone(zone.toLatin1())).offsetFromUtc() / 60);
        }
    }

    // Every country of the folder is named in the index, and every place of every country
    // reads completely and has its rule file.
    void everyPlaceIsUsable()
    {
        QStringList codes, names;
        InstalledCountries(tAtlasFolders{AtlasDir(), QString()}, QString(), codes, names);
        QVERIFY(codes.size() > 200);
        QSet<QString> checkedKeys;
        int places = 0;
        for (int i = 0; i < codes.size(); ++i) {
            QVERIFY2(names[i] != codes[i], qPrintable(codes[i]));
            tPlaceDatabase db;
            QVERIFY(db.Open(AtlasDir() + "places_" + codes[i].toLower() + ".db3"));
            const auto all = db.Search(QString());
            QVERIFY(all.Ok && all.Skipped == 0 && !all.FullNames.isEmpty());
            for (const QString &full : all.FullNames) {
                tPlaceRecord r;
                QVERIFY2(ParsePlaceRecord(full, r), qPrintable(full));
                const QString key = PlaceRuleKey(r, codes[i]);
                // No place keeps an ocean zone (Etc/GMT-1) while its country has a zone of its own.
                QVERIFY2(!key.contains(QLatin1String("etc_")), qPrintable(full));
                if (checkedKeys.contains(key))
                    continue;
                // The rule file is there and passes the reader's checks.
                QStringList lines;
                tTZRuleFile file;
                QString error;
                QVERIFY2(LoadRuleFile(AtlasDir() + RuleFileName(key), lines, &error)
                             && ReadRuleFile(lines, QString(), file, &error),
                         qPrintable(full + ": " + error));
                checkedKeys.insert(key);
            }
            places += all.FullNames.size();
        }
        QVERIFY(places > 150000);
        qInfo("%d places in %d countries, %d rule files", places, int(codes.size()), int(checkedKeys.size()));
    }

    // Every archive of the download tree installs under the installer's checks (its rule
    // files read cleanly and are its own, its places lie in the shipped country's box).
    void everyArchiveInstalls()
    {
        const QDir archives(QStringLiteral(KESTROM_SHARE_DIR "/../../atlas-download/atlas"));
        const QStringList zips = archives.entryList({QStringLiteral("*.zip")}, QDir::Files, QDir::Name);
        if (zips.isEmpty())
            QSKIP("no download tree");
        QTemporaryDir user;
        tArchiveLimits limits;
        limits.ShippedAtlasDir = AtlasDir();
        for (const QString &zip : zips) {
            const QString code = zip.left(zip.size() - 4).toUpper();
            const tInstallReport r = InstallAtlasArchive(archives.filePath(zip), user.path(), code, limits);
            QVERIFY2(r.Ok, qPrintable(code + ": " + r.Detail));
        }
    }
};

QTEST_GUILESS_MAIN(TestPlacesWorld)
#include "tst_places_world.moc"
