// The atlas is read where the program installed it; the user's atlas folder holds only the
// countries downloaded later. A first start copies no atlas, so neither a kill nor a full
// disk can leave one half-copied, and the next start finds Berlin's rules.
#include <QtTest>

#include "AppFolders.h"
#include "places/AtlasFolders.h"
#include "places/CountryIndex.h"
#include "places/PlaceDatabase.h"
#include "places/PlaceDatabaseWriter.h"
#include "places/PlaceRecord.h"
#include "RuleKey.h"
#include "tz/TimeZoneRules.h"

#include <QProcess>

#include <cerrno>
#include <cstring>

namespace {

bool WriteFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

const QByteArray kBerlinRules = "<zone.desc>\nEurope/Berlin\n<zone.start>\n1893,4,1,+1,CET,MEZ\n</zone.start>\n"
                                "<dst1.start>\n1980,3,-5,2\n</dst1.start>\n<dst1.end>\n1980,10,-5,3\n</dst1.end>\n";

// A program installation with a shipped atlas holding Germany, and an empty home.
struct tInstall
{
    QTemporaryDir Tmp;
    QString Share, Home;
    tAppFolders Folders;

    explicit tInstall(const QString &home = QString())
    {
        Share = Tmp.filePath(QStringLiteral("share/kestrom/"));
        Home = home.isEmpty() ? Tmp.filePath(QStringLiteral("home")) : home;
        QDir().mkpath(Home);
        QDir().mkpath(Share + "settings");
        QFile::copy(QStringLiteral(KESTROM_SOURCE_DIR "/data/settings/dirs.ini"), Share + "settings/dirs.ini");
        QFile::copy(QStringLiteral(KESTROM_SOURCE_DIR "/data/settings/kestrom.ini"), Share + "settings/kestrom.ini");
        QString error;
        QDir().mkpath(Share + "atlas");
        WritePlaceDatabase(Share + "atlas/places_de.db3",
                           {QStringLiteral("Berlin,0*europe_berlin,13.4,52.52"), QStringLiteral("Bonn,0*europe_berlin,7.1,50.73")},
                           &error);
        WriteFile(Share + "atlas/tz_europe_berlin.idx", kBerlinRules);
        WriteFile(Share + "atlas/countries.idx", "|DE|Germany~Deutschland<\n");
        Folders.SetFixed(Share, Home);
    }
    tAtlasFolders Atlas() const { return {Folders.AtlasDir, Folders.ShippedAtlasDir()}; }
};

// Berlin as the atlas dialog finds it: its place, its rule file, its zone in July 2000.
QString BerlinZone(const tAtlasFolders &atlas)
{
    tPlaceDatabase db;
    if (!db.Open(atlas.PlacesFile(QStringLiteral("DE"))))
        return QStringLiteral("no database");
    const auto found = db.Search(QStringLiteral("BERLIN"));
    tPlaceRecord place;
    if (found.FullNames.size() != 1 || !ParsePlaceRecord(found.FullNames[0], place))
        return QStringLiteral("no Berlin");
    const QString path = atlas.RuleFile(RuleFileName(PlaceRuleKey(place, QStringLiteral("DE"))), QStringLiteral("DE"));
    QStringList lines;
    QString error;
    if (path.isEmpty() || !LoadRuleFile(path, lines, &error))
        return QStringLiteral("no rules ") + error;
    tTZResult zone;
    if (!DetermineTimeZone(lines, QStringLiteral("01.07.2000"), QStringLiteral("12:00"), QString(), {}, zone, &error))
        return error;
    return zone.TZName + QLatin1Char(' ') + zone.DST;
}

QStringList Entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

class TestAtlasFolders : public QObject
{
    Q_OBJECT
private slots:
    void firstStartCopiesNoAtlas()
    {
        tInstall in;
        const tFolderReport r = in.Folders.Prepare();
        QVERIFY2(r.Ok(), qPrintable(r.Failures.join('\n')));
        QVERIFY(QFileInfo(in.Folders.AtlasDir).isDir());
        QCOMPARE(Entries(in.Folders.AtlasDir), QStringList());
        QCOMPARE(BerlinZone(in.Atlas()), QStringLiteral("CET 1"));
        QStringList codes, names;
        InstalledCountries(in.Atlas(), QString(), codes, names);
        QCOMPARE(codes, QStringList{"DE"});
        QCOMPARE(names, QStringList{"Germany"});
    }

    // A downloaded country is used as a whole, with its own rule files; a rule file it does
    // not bring comes from the shipped atlas; the fetched index names the countries.
    void downloadedCountryWins()
    {
        tInstall in;
        QVERIFY(in.Folders.Prepare().Ok());
        QString error;
        QVERIFY(WritePlaceDatabase(in.Folders.AtlasDir + "places_de.db3",
                                   {QStringLiteral("Berlin,0*de_new,13.4,52.52")}, &error));
        QVERIFY(WriteFile(in.Folders.AtlasDir + "tz_de_new.idx",
                          QByteArray(kBerlinRules).replace("CET,MEZ", "NEWT,NEUZ")));
        QVERIFY(WriteFile(in.Folders.AtlasDir + "countries.idx", "|DE|Germany (new)~Deutschland<\n"));
        const tAtlasFolders atlas = in.Atlas();
        QCOMPARE(atlas.CountryDir("DE"), in.Folders.AtlasDir);
        QCOMPARE(BerlinZone(atlas), QStringLiteral("NEWT 1"));
        QCOMPARE(atlas.RuleFile("tz_europe_berlin.idx", "DE"), in.Folders.ShippedAtlasDir() + "tz_europe_berlin.idx");
        QStringList codes, names;
        InstalledCountries(atlas, QString(), codes, names);
        QCOMPARE(names, QStringList{"Germany (new)"});
    }

    // What an interrupted copy of an earlier version left (a place database without its
    // rule files) no longer breaks Berlin: the rule file is found in the shipped atlas.
    void halfCopiedFolderOfAnEarlierVersion()
    {
        tInstall in;
        QVERIFY(in.Folders.Prepare().Ok());
        QVERIFY(QFile::copy(in.Share + "atlas/places_de.db3", in.Folders.AtlasDir + "places_de.db3"));
        QCOMPARE(BerlinZone(in.Atlas()), QStringLiteral("CET 1"));
    }

    // First starts killed at different moments, then a normal start.
    void killedFirstStartThenNormalStart_data()
    {
        QTest::addColumn<int>("delayMs");
        for (int ms : {0, 1, 3, 10})
            QTest::addRow("kill after %d ms", ms) << ms;
    }
    void killedFirstStartThenNormalStart()
    {
        QFETCH(int, delayMs);
        tInstall in;
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KESTROM_PREPARE_CHILD"), in.Share + QLatin1Char('|') + in.Home);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted());
        QThread::msleep(delayMs);
        child.kill();
        QVERIFY(child.waitForFinished(10000));

        const tFolderReport r = in.Folders.Prepare();
        QVERIFY2(r.Failures.isEmpty(), qPrintable(r.Failures.join('\n')));
        QCOMPARE(Entries(in.Folders.AtlasDir), QStringList());
        QCOMPARE(BerlinZone(in.Atlas()), QStringLiteral("CET 1"));
    }

    // A full disk at the first start: the failure names the disk-full reason, the atlas is
    // untouched, and the next start (with room again) works and finds Berlin.
    void fullDiskAtFirstStart()
    {
        QTemporaryDir mount;
        if (QProcess::execute(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=64k", "tmpfs", mount.path()}) != 0)
            QSKIP("no small file system can be mounted here (needs root)");
        const auto unmount = qScopeGuard([&] { QProcess::execute(QStringLiteral("umount"), {mount.path()}); });
        tInstall in(mount.path());
        // Fill the disk.
        QFile filler(mount.filePath(QStringLiteral("filler")));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        filler.close();

        const tFolderReport full = in.Folders.Prepare();
        QVERIFY(!full.Ok());
        const QString failures = full.Failures.join('\n');
        QVERIFY2(failures.contains(QString::fromLocal8Bit(strerror(ENOSPC))), qPrintable(failures));
        QVERIFY2(!failures.contains(QStringLiteral("Unknown error")), qPrintable(failures));

        QVERIFY(QFile::remove(mount.filePath(QStringLiteral("filler"))));
        const tFolderReport next = in.Folders.Prepare();
        QVERIFY2(next.Ok(), qPrintable(next.Failures.join('\n')));
        QVERIFY(QFileInfo::exists(in.Folders.SettingsFile()));
        QCOMPARE(BerlinZone(in.Atlas()), QStringLiteral("CET 1"));
    }

    // The installed countries are the place databases of a folder, named as the program and
    // other tools write them: Qt's own name filter "places_*.db3" (files only) is the reference.
    void placeDatabasesOfAFolder()
    {
        QTemporaryDir tmp;
        const QString dir = tmp.path() + QLatin1Char('/');
        for (const char *name : {"places_de.db3", "PLACES_FR.DB3", "Places_nz.Db3", "places_.db3", "places_it.db3.bak",
                                 "other.db3", "places_es.db3x", "tz_places_pt.db3", "places_gb.sqlite"})
            QVERIFY(WriteFile(dir + QLatin1String(name), "x"));
        QVERIFY(QDir().mkpath(dir + "places_ch.db3"));                                          // a folder
        QVERIFY(QFile::link(dir + "places_de.db3", dir + "places_at.db3"));                     // a link to a file
        QVERIFY(QFile::link(dir + "places_gone.db3.missing", dir + "places_xx.db3"));           // a broken link
        QVERIFY(QFile::link(dir + "places_ch.db3", dir + "places_li.db3"));                     // a link to a folder

        const QStringList expected{"FR", "NZ", "AT", "DE"}; // by file name, capitals first
        QCOMPARE(PlaceDatabaseCodes(dir), expected);
        QStringList byQt;
        for (const QString &file : QDir(dir).entryList({QStringLiteral("places_*.db3")}, QDir::Files, QDir::Name))
            if (file.size() > 11)
                byQt.append(file.mid(7, file.size() - 11).toUpper());
        QCOMPARE(PlaceDatabaseCodes(dir), byQt);

        QCOMPARE(PlaceDatabaseCodes(dir + "missing/"), QStringList());
        QCOMPARE(PlaceDatabaseCodes(QString()), QStringList());
    }
};

// Run with KESTROM_PREPARE_CHILD="share|home", the test program is the first start that the
// kill test stops: it prepares the folders over and over until it is killed.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString child = qEnvironmentVariable("KESTROM_PREPARE_CHILD");
    if (!child.isEmpty()) {
        const QStringList a = child.split(QLatin1Char('|'));
        tAppFolders folders;
        folders.SetFixed(a.value(0), a.value(1));
        for (int i = 0; i < 1000; ++i)
            folders.Prepare();
        return 0;
    }
    TestAtlasFolders test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_atlas_folders.moc"
