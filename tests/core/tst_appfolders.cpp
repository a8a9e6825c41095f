/*
 * Runs the folder setup of the program against throwaway installations and checks what ends up on
 * disk and in the report. A test builds a temporary share folder and an empty home, may spoil one
 * part of them, then calls Prepare() or ReadDirs() and compares folders, files and report fields.
 * ReadDirs() is used where only the paths from dirs.ini matter, Prepare() where folders must also
 * be made and filled. Two tests call the path and copy helpers directly, and one works out the
 * folders from the real program location and HOME.
 */
#include "AppFolders.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {

// Makes the parent folders first and replaces what an existing file held. The result is true only
// if the file opened and took all the bytes.
bool writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // The marker keeps a file that cannot be read apart from one that is empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Every entry below a folder (links not followed) with its kind, time and content.
QMap<QString, QString> snapshot(const QString &root)
{
    QMap<QString, QString> result;
    // Hidden and System bring in dot files and broken links, so a stray entry of either kind also
    // shows up as a difference.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo fi = it.fileInfo();
        // The link test comes first because isDir() looks at the target, and a link to a folder
        // would otherwise be listed as a folder.
        QString state = fi.isSymLink() ? QStringLiteral("link") : fi.isDir() ? QStringLiteral("dir") : QStringLiteral("file");
        state += u' ' + QString::number(fi.lastModified().toMSecsSinceEpoch());
        // Hex keeps every byte of a binary file distinct in the string.
        if (fi.isFile() && !fi.isSymLink())
            state += u' ' + QString::fromLatin1(readFile(fi.filePath()).toHex());
        result.insert(QDir(root).relativeFilePath(fi.filePath()), state);
    }
    return result;
}

// A prefix with share/kestrom/ holding the real shipped settings files and small
// data, ephe and atlas trees; and an empty home folder.
struct Install
{
    // Declared first, so it exists before the paths are built from it and is removed after the
    // other members are gone.
    QTemporaryDir tmp;
    QString share;
    QString home;
    tAppFolders folders;

    Install()
    {
        // The trailing slash matters, since names are appended directly; home has none. No help
        // folder is made here, which lets a test check that the program does not create one.
        share = tmp.filePath("prefix/share/kestrom/");
        home = tmp.filePath("home");
        QDir().mkpath(home);
        const QString shipped = QStringLiteral(KESTROM_SOURCE_DIR "/data/settings/");
        QDir().mkpath(share + "settings");
        QFile::copy(shipped + "dirs.ini", share + "settings/dirs.ini");
        QFile::copy(shipped + "kestrom.ini", share + "settings/kestrom.ini");
        writeFile(share + "data/Einstein.aaf", "#A93:Einstein\n");
        writeFile(share + "data/groups/famous.kqg", "Einstein.aaf\n");
        writeFile(share + "data/.hidden", "h");
        writeFile(share + "ephe/seas_18.se1", QByteArray(64, '\x07'));
        writeFile(share + "atlas/countries.idx", "DE\n");
        // Sets both roots by hand, so that neither HOME nor the location of the test program has a
        // say.
        folders.SetFixed(share, home);
    }

    QString base() const { return home + "/Kestrom/"; }
    void setDirs(const QByteArray &content)
    {
        // QFile::copy also copies permissions, so a dirs.ini taken from a read-only source could
        // not be opened for writing. Removing it first gives a new file with ordinary permissions.
        QFile::remove(folders.DirsFile());
        writeFile(folders.DirsFile(), content);
    }
};

} // namespace

// A test that needs an installation builds its own Install on the stack, so none depends on
// folders that another left behind.
class TestAppFolders : public QObject
{
    Q_OBJECT
private slots:
    void checkAbs_data();
    void checkAbs();
    void fixedFolders();
    void firstStartCreatesAndFills();
    void secondStartChangesNothing();
    void removedFolderIsRefilled();
    void unusableDirsIniGivesShippedNames_data();
    void unusableDirsIniGivesShippedNames();
    void missingKeyIsTheBaseFolder();
    void relativeFoldersLieInTheUserFolder();
    void emptySettingsDirStillSeesFirstRun();
    void linksAreNotFollowed();
    void copyNeverOverwrites();
    void unwritableTargetIsReported();
    void missingDefaultSettingsIsReported();
    void tooLongEphemerisPathIsReported();
};

// The expected paths end in exactly one slash, because file names are appended to them without a
// separator. Only a leading slash makes a value absolute; a slash further in still means a path
// below the base folder.
void TestAppFolders::checkAbs_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("expected");
    QTest::newRow("name in the base folder") << "Charts" << "/home/u/Kestrom/" << "/home/u/Kestrom/Charts/";
    QTest::newRow("absolute, slash appended") << "/Volumes/Data/Charts" << "/b/" << "/Volumes/Data/Charts/";
    QTest::newRow("absolute with slash") << "/x/y/" << "/b/" << "/x/y/";
    QTest::newRow("slash inside: in the base folder") << "sub/Charts" << "/b/" << "/b/sub/Charts/";
    QTest::newRow("trailing slash: in the base folder") << "Settings/" << "/b/" << "/b/Settings/";
    QTest::newRow("dot: the base folder") << "./" << "/home/u/Kestrom/" << "/home/u/Kestrom/";
    QTest::newRow("dot-dot inside") << "a/../Charts" << "/b/" << "/b/Charts/";
    QTest::newRow("empty: the base folder") << "" << "/b/" << "/b/";
    QTest::newRow("blank inside a name") << "My Charts" << "/b/" << "/b/My Charts/";
}

void TestAppFolders::checkAbs()
{
    QFETCH(QString, value);
    QFETCH(QString, base);
    QFETCH(QString, expected);
    QCOMPARE(CheckAbs(value, base), expected);
}

void TestAppFolders::fixedFolders()
{
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    // HOME belongs to the whole process. It is put back right after the call and before the first
    // check, because a failing check returns from the test at once.
    qputenv("HOME", QFile::encodeName(home.path()));
    tAppFolders f;
    f.SetFixedFromApplication();
    qputenv("HOME", oldHome);

    // cleanPath resolves the ".." and drops a trailing slash, which is why one is added again:
    // /b/bin/../share/kestrom becomes /b/share/kestrom/.
    const QString expectedShare = QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/kestrom") + '/';
    QCOMPARE(f.CurrDir, expectedShare);
    QCOMPARE(f.ResDir, expectedShare);
    QCOMPARE(f.DirsDir, expectedShare + "settings/");
    // Canonical paths are compared so that a share folder reached through a link still counts as
    // the same file.
    QCOMPARE(f.UserBaseDir, home.path() + "/Kestrom/");
    // The build tree is laid out like an installation: the data folder is found.
    QCOMPARE(QFileInfo(f.DirsFile()).canonicalFilePath(),
             QFileInfo(QStringLiteral(KESTROM_SHARE_DIR "/settings/dirs.ini")).canonicalFilePath());
}

void TestAppFolders::firstStartCreatesAndFills()
{
    Install in;
    const tFolderReport r = in.folders.Prepare();
    QVERIFY2(r.Ok(), qPrintable(r.Failures.join('\n') + r.DirsError));
    QVERIFY(!r.DirsDefaults);
    QVERIFY(r.FirstRun);
    QVERIFY(r.SettingsCopied);

    const tAppFolders &f = in.folders;
    QCOMPARE(f.SettingsDir, in.base() + "Settings/");
    QCOMPARE(f.DataDir, in.base() + "Charts/");
    QCOMPARE(f.EphDir, in.base() + "Ephemeris/");
    QCOMPARE(f.AtlasDir, in.base() + "Atlas/");
    QCOMPARE(f.HelpDir, in.share + "help/");
    QCOMPARE(f.ImgDir, in.share + "help/img/");
    QCOMPARE(f.DefSearchDir, f.DataDir);
    QCOMPARE(f.DefIncSearchDir, f.DataDir);
    // Compared as sets, since the order of creation is not promised. The base folder has to be
    // made as well but is not listed.
    QCOMPARE(QSet<QString>(r.Created.begin(), r.Created.end()),
             QSet<QString>({f.DataDir, f.EphDir, f.AtlasDir, f.SettingsDir}));

    QCOMPARE(readFile(f.DataDir + "Einstein.aaf"), QByteArray("#A93:Einstein\n"));
    QCOMPARE(readFile(f.DataDir + "groups/famous.kqg"), QByteArray("Einstein.aaf\n"));
    QCOMPARE(readFile(f.DataDir + ".hidden"), QByteArray("h"));
    QCOMPARE(readFile(f.EphDir + "seas_18.se1"), QByteArray(64, '\x07'));
    // The shipped atlas is read in place: the user's atlas folder starts empty.
    QVERIFY(QDir(f.AtlasDir).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    QCOMPARE(f.ShippedAtlasDir(), in.share + "atlas/");
    QCOMPARE(readFile(f.SettingsFile()), readFile(f.DefaultSettingsFile()));
    QVERIFY(!readFile(f.SettingsFile()).isEmpty());
    // Nothing is ever written into the program's own folder.
    QVERIFY(!QFileInfo::exists(in.share + "help"));
}

void TestAppFolders::secondStartChangesNothing()
{
    Install in;
    QVERIFY(in.folders.Prepare().Ok());
    // The user edits a chart and removes another; the settings file is theirs too.
    QVERIFY(writeFile(in.folders.DataDir + "Einstein.aaf", "edited\n"));
    // The groups folder itself stays, so a start that filled in missing files one by one would
    // bring this chart back and change the snapshot.
    QVERIFY(QFile::remove(in.folders.DataDir + "groups/famous.kqg"));
    QVERIFY(writeFile(in.folders.SettingsFile(), "[Zodiac]\nMode=1\n"));
    const QMap<QString, QString> before = snapshot(in.base());
    QTest::qWait(20); // a rewritten file would get a later time

    // A new object, so that whatever the second start knows comes from the disk and not from the
    // first run.
    tAppFolders again;
    again.SetFixed(in.share, in.home);
    const tFolderReport r = again.Prepare();
    QVERIFY(r.Ok());
    QVERIFY(!r.FirstRun);
    QVERIFY(!r.SettingsCopied);
    QVERIFY(r.Created.isEmpty());
    QCOMPARE(snapshot(in.base()), before);
}

void TestAppFolders::removedFolderIsRefilled()
{
    Install in;
    QVERIFY(in.folders.Prepare().Ok());
    QVERIFY(QDir(in.folders.AtlasDir).removeRecursively());
    const tFolderReport r = in.folders.Prepare();
    QVERIFY(r.Ok());
    // The settings file is still there, and that decides about a first run, not whether some
    // folder had to be made.
    QVERIFY(!r.FirstRun);
    // Only the removed folder is listed. The atlas starts empty, so its existence is all there is
    // to check.
    QCOMPARE(r.Created, QStringList{in.folders.AtlasDir});
    QVERIFY(QFileInfo(in.folders.AtlasDir).isDir());
}

void TestAppFolders::unusableDirsIniGivesShippedNames_data()
{
    QTest::addColumn<QByteArray>("content"); // "<none>": no file
    QTest::addColumn<tIniStatus>("status");
    QTest::newRow("missing") << QByteArray("<none>") << tIniStatus::Missing;
    QTest::newRow("empty") << QByteArray("\n\n") << tIniStatus::Empty;
    // The length is given because a QByteArray made from a plain literal would end at the first
    // NUL, here at once. It counts 3 control bytes, a blank and 13 characters, 17 in all.
    QTest::newRow("garbled") << QByteArray("\x00\x01\x02 DataDir=Other", 17) << tIniStatus::Garbled;
    QTest::newRow("no Directories section") << QByteArray("[Folders]\nDataDir=Other\n") << tIniStatus::Garbled;
    // Going up with ".." out of the user folder or the shipped folder makes the file unusable as a
    // whole, not just that one value. Absolute paths elsewhere are allowed.
    QTest::newRow("settings above the user folder") << QByteArray("[Directories]\nSettingsDir=../../..\n")
                                                    << tIniStatus::Garbled;
    QTest::newRow("help above the shipped folder") << QByteArray("[Directories]\nHelpDir=../x\n") << tIniStatus::Garbled;
    // A NUL would cut the folder's path where the system reads it.
    QTest::newRow("NUL in a folder") << QByteArray("[Directories]\nDataDir=Ch\0arts\n", 30) << tIniStatus::Garbled;
    QTest::newRow("NUL in an absolute folder") << QByteArray("[Directories]\nAtlasDir=/tmp/\0x\n", 31)
                                               << tIniStatus::Garbled;
}

void TestAppFolders::unusableDirsIniGivesShippedNames()
{
    QFETCH(QByteArray, content);
    QFETCH(tIniStatus, status);
    Install in;
    QFile::remove(in.folders.DirsFile());
    if (content != "<none>")
        QVERIFY(writeFile(in.folders.DirsFile(), content));

    const tFolderReport r = in.folders.Prepare();
    QCOMPARE(r.DirsStatus, status);
    QVERIFY(!r.DirsError.isEmpty());
    QVERIFY(r.DirsDefaults);
    // An unusable dirs.ini alone makes the report not Ok, although no folder failed. The program
    // can still start, as the folders are made and filled under their shipped names.
    QVERIFY(!r.Ok());
    QVERIFY(r.Failures.isEmpty());
    QVERIFY(r.FirstRun);
    // These names also show that the file was dropped entirely: a dirs.ini that is accepted but
    // lacks SettingsDir gives the base folder, not Settings/.
    QCOMPARE(in.folders.SettingsDir, in.base() + "Settings/");
    QCOMPARE(in.folders.DataDir, in.base() + "Charts/");
    QCOMPARE(in.folders.EphDir, in.base() + "Ephemeris/");
    QCOMPARE(in.folders.AtlasDir, in.base() + "Atlas/");
    QCOMPARE(in.folders.HelpDir, in.share + "help/");
    QVERIFY(QFileInfo::exists(in.folders.SettingsFile()));
    QVERIFY(QFileInfo::exists(in.folders.DataDir + "Einstein.aaf"));
}

void TestAppFolders::missingKeyIsTheBaseFolder()
{
    Install in;
    // Section and key are matched without regard to case, and blanks around the value are cut off.
    // SettingsDir and AtlasDir are missing and HelpDir is empty, which comes to the same thing.
    in.setDirs("[directories]\ndatadir = MyCharts \nEpheDir=/opt/ephe\nHelpDir=\n");
    // Prepare() would go on to create /opt/ephe on the machine that runs the test.
    const tFolderReport r = in.folders.ReadDirs();
    QCOMPARE(r.DirsStatus, tIniStatus::Ok);
    QVERIFY(!r.DirsDefaults);
    QCOMPARE(in.folders.SettingsDir, in.base());
    QCOMPARE(in.folders.DataDir, in.base() + "MyCharts/");
    QCOMPARE(in.folders.EphDir, QStringLiteral("/opt/ephe/"));
    // The base for the help folder is the shipped folder, not the user's, and ImgDir follows from
    // HelpDir.
    QCOMPARE(in.folders.HelpDir, in.share);
    QCOMPARE(in.folders.ImgDir, in.share + "img/");
    QCOMPARE(in.folders.AtlasDir, in.base());
}

// Folders written with a "/" but not absolute are made in the user folder, whatever the
// working folder of the program is.
void TestAppFolders::relativeFoldersLieInTheUserFolder()
{
    Install in;
    in.setDirs("[Directories]\nSettingsDir=Settings/\nDataDir=sub/Charts\nEpheDir=./Ephemeris\nAtlasDir=Atlas\n");
    QTemporaryDir work;
    const QString oldWork = QDir::currentPath();
    QVERIFY(QDir::setCurrent(work.path()));
    const tFolderReport r = in.folders.Prepare();
    // Put back before any check can end the test, and before the temporary folder that is the
    // working folder gets deleted.
    QDir::setCurrent(oldWork);
    QVERIFY(r.Ok());
    QCOMPARE(in.folders.SettingsDir, in.base() + "Settings/");
    QCOMPARE(in.folders.DataDir, in.base() + "sub/Charts/");
    QCOMPARE(in.folders.EphDir, in.base() + "Ephemeris/");
    QVERIFY(QFileInfo::exists(in.base() + "Settings/kestrom.ini"));
    QVERIFY(QFileInfo::exists(in.base() + "sub/Charts/Einstein.aaf"));
    // A folder resolved against the working folder would have left something here.
    QCOMPARE(QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void TestAppFolders::emptySettingsDirStillSeesFirstRun()
{
    // The settings folder is the base folder, which creating the data folder makes;
    // the first run is still seen because the settings file is missing.
    Install in;
    in.setDirs("[Directories]\nSettingsDir=\nDataDir=Charts\nEpheDir=Ephemeris\nAtlasDir=Atlas\n");
    const tFolderReport r = in.folders.Prepare();
    QVERIFY(r.Ok());
    QVERIFY(r.FirstRun);
    QVERIFY(r.SettingsCopied);
    QCOMPARE(in.folders.SettingsFile(), in.base() + "kestrom.ini");
    QCOMPARE(readFile(in.folders.SettingsFile()), readFile(in.folders.DefaultSettingsFile()));
}

void TestAppFolders::linksAreNotFollowed()
{
    Install in;
    const QString outside = in.tmp.filePath("outside");
    QVERIFY(writeFile(outside + "/secret.txt", "secret"));
    // The four links cover a file, a folder, a loop and a missing target. Following the loop would
    // copy data into itself without end.
    QVERIFY(QFile::link(outside + "/secret.txt", in.share + "data/secret-link.txt"));
    QVERIFY(QFile::link(outside, in.share + "data/outside-dir"));
    QVERIFY(QFile::link(in.share + "data", in.share + "data/groups/loop"));
    QVERIFY(QFile::link(in.tmp.filePath("nowhere"), in.share + "data/dangling"));

    const tFolderReport r = in.folders.Prepare();
    // Skipped links do not count as failures.
    QVERIFY2(r.Ok(), qPrintable(r.Failures.join('\n')));
    const QString data = in.folders.DataDir;
    QVERIFY(QFileInfo::exists(data + "Einstein.aaf"));
    QVERIFY(QFileInfo::exists(data + "groups/famous.kqg"));
    for (const char *name : {"secret-link.txt", "outside-dir", "groups/loop", "dangling"}) {
        const QFileInfo fi(data + name);
        // exists() looks at the target, so a copied dangling link would seem absent. isSymLink()
        // sees the link itself.
        QVERIFY2(!fi.exists() && !fi.isSymLink(), name);
    }
}

void TestAppFolders::copyNeverOverwrites()
{
    QTemporaryDir tmp;
    const QString from = tmp.filePath("from/");
    const QString to = tmp.filePath("to/");
    QVERIFY(writeFile(from + "a.aaf", "shipped a"));
    QVERIFY(writeFile(from + "sub/b.aaf", "shipped b"));
    QVERIFY(writeFile(to + "a.aaf", "mine"));
    QVERIFY(QDir().mkpath(to + "sub"));
    // The target of this link does not exist, so a test with exists() alone would take the name as
    // free, and writing to it would create the file at the other end.
    QVERIFY(QFile::link(tmp.filePath("nowhere"), to + "sub/b.aaf"));
    QStringList failures;
    // Leaving an existing entry alone counts as success and adds nothing to the failures.
    QVERIFY(CopyFolderTree(from, to, &failures));
    QVERIFY(failures.isEmpty());
    QCOMPARE(readFile(to + "a.aaf"), QByteArray("mine"));
    QVERIFY(QFileInfo(to + "sub/b.aaf").isSymLink());          // the user's link stays
    QVERIFY(!QFileInfo::exists(tmp.filePath("nowhere")));       // and is not written through
}

void TestAppFolders::unwritableTargetIsReported()
{
    // A file where the base folder should be: nothing can be created below it, and
    // this holds for root as well.
    Install in;
    QVERIFY(writeFile(in.home + "/Kestrom", "in the way"));
    const tFolderReport r = in.folders.Prepare();
    QVERIFY(!r.Ok());
    QVERIFY(r.FirstRun);
    QVERIFY(!r.SettingsCopied);
    QVERIFY(r.Created.isEmpty());
    // The path of the settings file contains that of its folder, so a second line about the failed
    // copy would be counted too. One broken folder must give one line.
    for (const QString &folder : {in.folders.DataDir, in.folders.EphDir, in.folders.AtlasDir, in.folders.SettingsDir})
        QVERIFY2(r.Failures.filter(folder).size() == 1, qPrintable(folder + "\n" + r.Failures.join('\n')));
    QCOMPARE(readFile(in.home + "/Kestrom"), QByteArray("in the way"));

    // A file with the name of one user folder: reported, the others are made.
    Install other;
    // writeFile makes the base folder on the way, so here only the atlas folder is blocked.
    QVERIFY(writeFile(other.base() + "Atlas", "a file"));
    const tFolderReport r2 = other.folders.Prepare();
    QCOMPARE(r2.Failures.size(), 1);
    QVERIFY(r2.Failures.first().startsWith(other.folders.AtlasDir));
    QVERIFY(QFileInfo::exists(other.folders.DataDir + "Einstein.aaf"));
    QVERIFY(r2.SettingsCopied);

    // A read-only home (root may write anyway).
    if (geteuid() != 0) {
        Install ro;
        QVERIFY(QFile::setPermissions(ro.home, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        const tFolderReport r3 = ro.folders.Prepare();
        // One line for each of the four user folders; the settings folder and its file again share
        // one.
        QCOMPARE(r3.Failures.size(), 4);
        QFile::setPermissions(ro.home, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

void TestAppFolders::missingDefaultSettingsIsReported()
{
    Install in;
    QVERIFY(QFile::remove(in.folders.DefaultSettingsFile()));
    const tFolderReport r = in.folders.Prepare();
    // FirstRun says only that the user had no settings file, SettingsCopied whether one was put
    // there. The two differ when the copy fails.
    QVERIFY(r.FirstRun);
    QVERIFY(!r.SettingsCopied);
    QCOMPARE(r.Failures.size(), 1);
    // The line begins with the file that could not be made, not with the missing source.
    QVERIFY(r.Failures.first().startsWith(in.folders.SettingsFile()));
    QVERIFY(QFileInfo(in.folders.SettingsDir).isDir());
}

void TestAppFolders::tooLongEphemerisPathIsReported()
{
    Install in;
    // Each name has 120 characters, which a file system normally accepts, so the whole path is
    // what is too long: 5 + 120 + 1 + 120 = 246, and 247 with the final slash.
    const QString longDir = "/tmp/" + QString(120, u'e') + '/' + QString(120, u'f');
    in.setDirs("[Directories]\nEpheDir=" + longDir.toUtf8() + "\nDataDir=Charts\n");
    const tFolderReport r = in.folders.ReadDirs();
    QCOMPARE(r.Failures.size(), 1);
    QVERIFY(r.Failures.first().startsWith(longDir + '/'));

    // 106 characters with the final slash are accepted, so the limit lies between the two lengths.
    in.setDirs("[Directories]\nEpheDir=/tmp/" + QByteArray(100, 'e') + "\n");
    QVERIFY(in.folders.ReadDirs().Failures.isEmpty());
}

// Needs no display, but does create the QCoreApplication that applicationDirPath() in
// fixedFolders() relies on.
QTEST_GUILESS_MAIN(TestAppFolders)
#include "tst_appfolders.moc"
