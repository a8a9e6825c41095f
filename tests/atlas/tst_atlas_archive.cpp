// Installing a country's atlas archive: a good archive installs all its files; every kind
// of hostile or broken archive installs nothing, leaves the atlas folder as it was and
// names the failure.
#include <QtTest>

#include "download/AtlasArchive.h"
#include "download/ServerIndex.h"
#include "download/ZipWriter.h"
#include "places/PlaceDatabase.h"
#include "places/PlaceDatabaseWriter.h"

#include <QProcess>
#include <QThread>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <csignal>
#include <cstdio>
#include <zlib.h>

// Lets QVariant carry tZipEntry, so that the data tables below can use QList<tZipEntry> as a
// column type and QFETCH can take it out again.
Q_DECLARE_METATYPE(tZipEntry)

namespace {

// A file that cannot be opened and an empty file both give an empty array, so a caller that needs
// to tell them apart must check separately.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The atlas folder's files and their contents, to show that nothing changed.
QMap<QString, QByteArray> Snapshot(const QString &dir)
{
    QMap<QString, QByteArray> files;
    // Hidden and system entries are listed too; otherwise a working folder left under a dot name
    // would escape the comparison.
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // A folder gets a fixed marker instead of contents, so even a new empty folder makes two
        // snapshots differ.
        files.insert(QDir(dir).relativeFilePath(path), QFileInfo(path).isFile() ? ReadAll(path) : QByteArray("<dir>"));
    }
    return files;
}

// Appends the lowest byte first, as ZIP stores its numbers: 0x04034b50 in 4 bytes becomes 50 4b 03
// 04, the "PK" signature. Bits above the given byte count are dropped.
void PutLE(QByteArray &out, quint64 v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((v >> (8 * i)) & 0xff));
}

// A ZIP archive of stored entries written byte by byte, for the forms the writer library
// never makes: zip64 sizes in the directory (as "zip -fz" writes them), or a directory
// record pointing at another entry's data.
struct tRawEntry
{
    QByteArray Name;
    // Not used when DataOf is set: size and checksum then come from the entry pointed at.
    QByteArray Data;
    int DataOf = -1;    // >= 0: the record points at that entry's local header and data
    bool Zip64 = false; // sizes given in the zip64 extra field
};

// Works in two passes, because a directory record needs the position of a local header that is
// already written. The first pass writes headers and data and notes the offsets, the second builds
// the directory, and the end record closes the file.
QByteArray RawZip(const QList<tRawEntry> &entries)
{
    QByteArray out, directory;
    QList<quint64> offsets;
    for (const tRawEntry &e : entries) {
        // Noted before the skip below, so that offsets keeps one item per entry and the same index
        // fits both lists. The value noted for a sharing entry is never used.
        offsets.append(out.size());
        if (e.DataOf >= 0)
            continue;
        const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(e.Data.constData()), uInt(e.Data.size())));
        PutLE(out, 0x04034b50, 4);
        // The version needed to unpack: 45 stands for zip64, 20 for the plain format.
        PutLE(out, e.Zip64 ? 45 : 20, 2);
        // Flags, method 0 (stored), time and date. The date 0x21 is 1 << 5 | 1, month 1 and day 1
        // of year 0, which ZIP counts from 1980.
        PutLE(out, 0, 2), PutLE(out, 0, 2), PutLE(out, 0, 2), PutLE(out, 0x21, 2);
        PutLE(out, crc, 4);
        // All ones in a size field tells the reader to take the real size from the zip64 extra
        // field.
        PutLE(out, e.Zip64 ? 0xffffffffu : quint64(e.Data.size()), 4);
        PutLE(out, e.Zip64 ? 0xffffffffu : quint64(e.Data.size()), 4);
        PutLE(out, quint64(e.Name.size()), 2);
        // 20 bytes of extra field: 2 for the id, 2 for the length and two sizes of 8 bytes each.
        // It must agree with what is written after the name, or the data would seem to start at
        // the wrong place.
        PutLE(out, e.Zip64 ? 20 : 0, 2);
        out += e.Name;
        if (e.Zip64) {
            // Id 1 marks zip64 and 16 is the length of what follows. Unpacked and packed size are
            // equal here because the data is stored.
            PutLE(out, 1, 2), PutLE(out, 16, 2);
            PutLE(out, quint64(e.Data.size()), 8), PutLE(out, quint64(e.Data.size()), 8);
        }
        out += e.Data;
    }
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const tRawEntry &e = entries[i];
        // A sharing record keeps its own name and zip64 flag but describes the other entry's data,
        // so its size and checksum are right and only the shared position is wrong with it.
        const tRawEntry &d = e.DataOf >= 0 ? entries[e.DataOf] : e;
        const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(d.Data.constData()), uInt(d.Data.size())));
        PutLE(directory, 0x02014b50, 4);
        // The high byte 3 says the archive was made on Unix, which gives the mode bits written
        // further down their meaning.
        PutLE(directory, 3 << 8 | 45, 2), PutLE(directory, e.Zip64 ? 45 : 20, 2);
        PutLE(directory, 0, 2), PutLE(directory, 0, 2), PutLE(directory, 0, 2), PutLE(directory, 0x21, 2);
        PutLE(directory, crc, 4);
        // As "zip -fz" writes it: the packed size in place, the unpacked one in the extra field.
        PutLE(directory, quint64(d.Data.size()), 4);
        PutLE(directory, e.Zip64 ? 0xffffffffu : quint64(d.Data.size()), 4);
        PutLE(directory, quint64(e.Name.size()), 2);
        // 12 bytes here against 20 in the local header: 2 for the id, 2 for the length and a
        // single size of 8. Only a field set to all ones has its value in the extra field, and in
        // the directory that is the unpacked size alone.
        PutLE(directory, e.Zip64 ? 12 : 0, 2);
        PutLE(directory, 0, 2), PutLE(directory, 0, 2), PutLE(directory, 0, 2);
        // The upper half of the external attributes holds the Unix mode, here a regular file with
        // rights 0644.
        PutLE(directory, quint64(0100644) << 16, 4);
        // A sharing record gets the offset of the other entry's local header, so two directory
        // records lead to one stream.
        PutLE(directory, offsets[e.DataOf >= 0 ? e.DataOf : i], 4);
        directory += e.Name;
        if (e.Zip64) {
            PutLE(directory, 1, 2), PutLE(directory, 8, 2);
            PutLE(directory, quint64(d.Data.size()), 8);
        }
    }
    // Must be taken before the directory is appended, since the end record gives the place where
    // the directory starts.
    const quint64 dirAt = out.size();
    out += directory;
    PutLE(out, 0x06054b50, 4);
    PutLE(out, 0, 2), PutLE(out, 0, 2);
    // The count appears twice, for this disk and for the whole archive. Sharing records count as
    // well, although they have no local header of their own.
    PutLE(out, quint64(entries.size()), 2), PutLE(out, quint64(entries.size()), 2);
    PutLE(out, quint64(directory.size()), 4), PutLE(out, dirAt, 4), PutLE(out, 0, 2);
    return out;
}

// QVERIFY and QCOMPARE return from this helper only: a failure marks the test as failed, but the
// calling test goes on running.
void WriteFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(data), data.size());
}

const QByteArray kRules = "<zone.desc>\nTest zone\n<zone.start>\n1900,1,1,1:00,CET,MEZ\n</zone.start>\n";

} // namespace

// Most tests write an archive to Zip(), run InstallAtlasArchive on AtlasDir() and compare the
// folder before and after. The archive normally lies beside the atlas folder, not in it, so it
// does not show up in a snapshot. The databases are made once, while the atlas folder is rebuilt
// before each test row.
class TestAtlasArchive : public QObject
{
    Q_OBJECT

    QTemporaryDir FTmp;
    QByteArray FPlaces;    // a real place database for country "XA"
    // Holds one place where FPlaces holds two, so the bytes differ and the kill test can tell the
    // old country from the new one.
    QByteArray FOldPlaces; // an earlier one

    QString AtlasDir() const { return FTmp.filePath(QStringLiteral("atlas")); }
    QString Zip() const { return FTmp.filePath(QStringLiteral("xa.zip")); }

    // The order matters: rawArchives uses index 2 for the rule file. That file's name contains
    // xa_zone, the rule key that the places in FPlaces refer to, as a country may bring only rule
    // files its places use.
    QList<tZipEntry> GoodEntries() const
    {
        return {{"places_xa.db3", FPlaces},
                {"regions_xa.idx", "North\nSouth\n"},
                {"tz_xa_zone.idx", "<zone.desc>\nTest zone\n<zone.start>\n1900,1,1,1:00,CET,MEZ\n</zone.start>\n"}};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(FTmp.isValid());
        const QString db = FTmp.filePath(QStringLiteral("seed.db3"));
        QString error;
        // Longitude comes before latitude in a place line. The two places span 10.5 to 11 and
        // 50.25 to 51, the box that badPlacesInstallNothing measures against.
        QVERIFY2(WritePlaceDatabase(db, {QStringLiteral("Alpha,1*xa_zone,10.5,50.25"), QStringLiteral("Beta,2*xa_zone,11,51")},
                                    &error),
                 qPrintable(error));
        FPlaces = ReadAll(db);
        QVERIFY(!FPlaces.isEmpty());
        const QString old = FTmp.filePath(QStringLiteral("old.db3"));
        QVERIFY(WritePlaceDatabase(old, {QStringLiteral("Alpha,1*xa_zone,10.5,50.25")}, &error));
        FOldPlaces = ReadAll(old);
    }

    // Qt Test calls this before every test function and again for every data row, so no row sees
    // files that an earlier one installed.
    void init()
    {
        QDir(AtlasDir()).removeRecursively();
        QVERIFY(QDir().mkpath(AtlasDir()));
        // An installed country that must survive every failed installation.
        QFile f(AtlasDir() + QStringLiteral("/places_xb.db3"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old database");
        f.close();
        // An older file of the country being installed: a good archive must replace it and a
        // refused one must leave it as it is.
        QFile old(AtlasDir() + QStringLiteral("/regions_xa.idx"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("Old region\n");
    }

    // Four entries are expected at the end: the three installed files and places_xb.db3. The old
    // regions_xa.idx is overwritten and so adds nothing to the count.
    void goodArchiveInstallsEveryFile()
    {
        QString error;
        QVERIFY2(WriteZipArchive(Zip(), GoodEntries(), &error), qPrintable(error));
        const tInstallReport r = InstallAtlasArchive(Zip(), AtlasDir(), QStringLiteral("XA"));
        QVERIFY2(r.Ok, qPrintable(r.Detail));
        // Compared as sets, so the order in which the files are installed does not matter.
        QCOMPARE(QSet<QString>(r.Installed.begin(), r.Installed.end()),
                 (QSet<QString>{"places_xa.db3", "regions_xa.idx", "tz_xa_zone.idx"}));
        QCOMPARE(ReadAll(AtlasDir() + "/places_xa.db3"), FPlaces);
        QCOMPARE(ReadAll(AtlasDir() + "/regions_xa.idx"), QByteArray("North\nSouth\n")); // replaced
        QCOMPARE(ReadAll(AtlasDir() + "/places_xb.db3"), QByteArray("old database"));
        // No working folder left behind.
        QCOMPARE(QDir(AtlasDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 4);
    }

    void hostileArchiveInstallsNothing_data()
    {
        QTest::addColumn<QList<tZipEntry>>("entries");
        QTest::addColumn<QString>("reason"); // a word the report must contain
        const QByteArray tz = "<zone.start>\n1900,1,1,1:00,CET,MEZ\n</zone.start>\n";
        // Puts a good place database in front of the extra entry, so that a row fails because of
        // that entry and not for want of a database.
        auto with = [&](tZipEntry extra) {
            QList<tZipEntry> e = {{"places_xa.db3", FPlaces}};
            e.append(extra);
            return e;
        };
        QTest::newRow("parent path") << with({"../evil.idx", "x"}) << "unexpected";
        QTest::newRow("parent path to a tz name") << with({"../tz_a.idx", tz}) << "unexpected";
        QTest::newRow("absolute") << with({"/tmp/tz_a.idx", tz}) << "unexpected";
        QTest::newRow("backslash") << with({"..\\tz_a.idx", tz}) << "unexpected";
        QTest::newRow("sub-folder") << with({"sub/tz_a.idx", tz}) << "unexpected";
        QTest::newRow("drive letter") << with({"C:tz_a.idx", tz}) << "unexpected";
        QTest::newRow("folder entry") << with({"tz_a/", ""}) << "unexpected";
        QTest::newRow("other country's database") << with({"places_xb.db3", FPlaces}) << "unexpected";
        QTest::newRow("program file") << with({"kestrom.ini", "[x]"}) << "unexpected";
        QTest::newRow("bad rule key") << with({"tz_A-B.idx", tz}) << "unexpected";
        // 0120777 is the Unix mode of a symbolic link, and the content of such an entry is the
        // link's target. The name itself would pass as a rule file, so the mode must be what gets
        // it refused.
        QTest::newRow("symbolic link") << with({"tz_link.idx", "/etc/passwd", {QByteArray(), 0120777}}) << "link";
        QTest::newRow("encrypted") << with({"tz_a.idx", tz, {QByteArray("secret")}}) << "encrypted";
        // The helper has already put in this name, so the archive holds it twice, with the same
        // contents.
        QTest::newRow("duplicate") << with({"places_xa.db3", FPlaces}) << "twice";
        // This row and the next build their own lists, because the helper would supply the very
        // database that must be lacking.
        QTest::newRow("no place database") << QList<tZipEntry>{{"tz_a.idx", tz}} << "no place database";
        QTest::newRow("database is not one") << QList<tZipEntry>{{"places_xa.db3", "<html>not found</html>"}}
                                             << "no place database";
        // The length is given because the text contains a NUL, at which the constructor would
        // otherwise stop. A byte 0xff never occurs in UTF-8.
        QTest::newRow("rule file not UTF-8") << with({"tz_a.idx", QByteArray("\xff\xfe\x00z", 4)}) << "UTF-8";
        // Rule files are read by the program's own reader before anything is installed, and
        // a country brings only the rule files its own places use.
        QTest::newRow("rule file of another country") << with({"tz_europe_berlin.idx", kRules}) << "no place";
        QTest::newRow("rule file with month 13")
            << with({"tz_xa_zone.idx", kRules + "<dst1.start>\n1950,13,1,2\n</dst1.start>\n"}) << "line 7";
        // Here too the length carries the text past its NUL; without it the content would end
        // after the C.
        QTest::newRow("rule file with NUL")
            << with({"tz_xa_zone.idx", QByteArray("<zone.start>\n1900,1,1,1:00,C\0ET,MEZ\n</zone.start>\n", 49)})
            << "control";
        // 10 << 20 is 10,485,760 characters in one message line, inside a rule file whose name and
        // key are otherwise right.
        QTest::newRow("rule file with a 10 MiB line")
            << with({"tz_xa_zone.idx", kRules + "<messages>\n-1,-1|" + QByteArray(10 << 20, 'x') + "|y\n</messages>\n"})
            << "too large";
        QTest::newRow("regions file of 15 MB") << with({"regions_xa.idx", QByteArray(15'000'000, 'a')}) << "too large";
    }
    void hostileArchiveInstallsNothing()
    {
        QFETCH(QList<tZipEntry>, entries);
        QFETCH(QString, reason);
        QString error;
        QVERIFY2(WriteZipArchive(Zip(), entries, &error), qPrintable(error));
        // Taken after the archive is written and just before the call, so any difference later
        // comes from the installation.
        const auto before = Snapshot(AtlasDir());
        const tInstallReport r = InstallAtlasArchive(Zip(), AtlasDir(), QStringLiteral("XA"));
        QVERIFY(!r.Ok);
        // Checking the word as well as the failure shows that the archive was refused for the
        // reason under test and not for some other fault.
        QVERIFY2(r.Detail.contains(reason), qPrintable(r.Detail));
        QCOMPARE(Snapshot(AtlasDir()), before);
    }

    // Archives that are broken as files: damaged data, cut short, not a ZIP at all.
    void brokenFileInstallsNothing_data()
    {
        QTest::addColumn<QString>("damage");
        // Tells a file that cannot be read as a ZIP from a readable ZIP with damaged content. Only
        // the flipped byte leaves the structure whole, so only that row expects false.
        QTest::addColumn<bool>("notAZip");
        QTest::newRow("crc") << "crc" << false;
        QTest::newRow("truncated") << "truncated" << true;
        QTest::newRow("html page") << "html" << true;
        QTest::newRow("empty file") << "empty" << true;
    }
    void brokenFileInstallsNothing()
    {
        QFETCH(QString, damage);
        QFETCH(bool, notAZip);
        // Stored entries, so that a flipped byte is a flipped byte of the content.
        QList<tZipEntry> entries = GoodEntries();
        for (tZipEntry &e : entries)
            e.Options.Stored = true;
        QVERIFY(WriteZipArchive(Zip(), entries));
        QByteArray bytes = ReadAll(Zip());
        if (damage == "crc") {
            // Must be above 0, since a local header always comes before the content. A result of
            // -1 would mean the text is not there as plain bytes.
            const qsizetype at = bytes.indexOf("North\nSouth");
            QVERIFY(at > 0);
            // Changes one letter and no length, so every header still fits and only the checksum
            // can show the damage.
            bytes[at] = 'n';
        } else if (damage == "truncated") {
            // A ZIP is read from the end record backwards, and cutting off the last third takes
            // that record away.
            bytes.truncate(bytes.size() * 2 / 3);
        } else if (damage == "html") {
            bytes = "<!DOCTYPE html><html><body>Login required</body></html>";
        } else {
            bytes.clear();
        }
        QFile f(Zip());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        const auto before = Snapshot(AtlasDir());
        const tInstallReport r = InstallAtlasArchive(Zip(), AtlasDir(), QStringLiteral("XA"));
        QVERIFY(!r.Ok);
        QCOMPARE(r.NotAZip, notAZip);
        QVERIFY(!r.Detail.isEmpty());
        QCOMPARE(Snapshot(AtlasDir()), before);
    }

    // Databases that would run code, hold nothing, or hold places of another country.
    void badPlacesInstallNothing_data()
    {
        // Statements run in order on a new, empty database file, which then goes into the archive
        // as places_xa.db3.
        QTest::addColumn<QStringList>("sql");
        QTest::addColumn<QString>("reason");
        const QString table = "CREATE TABLE placesdata (fullname TEXT, searchname TEXT)";
        // The recursion has no LIMIT, so reading this view would never finish. It must be
        // recognised as a view before any row is asked for. Creating it is harmless, as that does
        // not run the query.
        QTest::newRow("endless view") << QStringList{
            "CREATE VIEW placesdata AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
            "SELECT 'X,1*xa_zone,10.5,50.5' AS fullname, 'X' AS searchname FROM n"} << "view";
        QTest::newRow("trigger") << QStringList{table, "CREATE TABLE t (x)",
                                                "CREATE TRIGGER g AFTER INSERT ON t BEGIN SELECT 1; END"}
                                 << "trigger";
        QTest::newRow("empty table") << QStringList{table} << "number of places";
        // Alpha at 10.5, 50.5 lies inside the shipped box; Paris at 2.35, 48.85 lies outside it in
        // both directions. One such place is enough to refuse the whole database.
        QTest::newRow("French place in the German box")
            << QStringList{table, "INSERT INTO placesdata VALUES ('Alpha,1*xa_zone,10.5,50.5', 'ALPHA')",
                           "INSERT INTO placesdata VALUES ('Paris,1*xa_zone,2.35,48.85', 'PARIS')"}
            << "outside";
        // The word "east" stands where the longitude should be a number.
        QTest::newRow("place that cannot be read")
            << QStringList{table, "INSERT INTO placesdata VALUES ('Alpha,1*xa_zone,east,50.5', 'ALPHA')"} << "cannot be read";
        // LIMIT ends the recursion after 1100 rows. Each is readable and inside the box, so only
        // their number can be objected to, against two places in the shipped country.
        QTest::newRow("far too many places")
            << QStringList{table, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n LIMIT 1100) "
                                  "INSERT INTO placesdata SELECT 'P,1*xa_zone,10.5,50.5', 'P' FROM n"}
            << "number of places";
    }
    void badPlacesInstallNothing()
    {
        QFETCH(QStringList, sql);
        QFETCH(QString, reason);
        const QString path = FTmp.filePath(QStringLiteral("bad.db3"));
        // The file of the row before must go, or CREATE TABLE placesdata would fail on a table
        // that already exists.
        QFile::remove(path);
        {
            // The block ends the life of both the connection object and the query before
            // removeDatabase, which otherwise warns that the connection is still in use.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bad"));
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery q(db);
            for (const QString &line : sql)
                QVERIFY2(q.exec(line), qPrintable(line));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bad"));
        QVERIFY(WriteZipArchive(Zip(), {{"places_xa.db3", ReadAll(path)}, {"tz_xa_zone.idx", kRules}}));
        // The shipped country: two places, so that its box is 10.5..11 by 50.25..51.
        const QString shipped = FTmp.filePath(QStringLiteral("shipped"));
        QDir().mkpath(shipped);
        WriteFile(shipped + QStringLiteral("/places_xa.db3"), FPlaces);
        tArchiveLimits limits;
        // Gives the installer the country to compare with; the tests for place count and position
        // depend on it.
        limits.ShippedAtlasDir = shipped;
        const auto before = Snapshot(AtlasDir());
        const tInstallReport r = InstallAtlasArchive(Zip(), AtlasDir(), QStringLiteral("XA"), limits);
        QVERIFY(!r.Ok);
        QVERIFY2(r.Detail.contains(reason), qPrintable(r.Detail));
        QCOMPARE(Snapshot(AtlasDir()), before);
    }

    // Two directory records sharing one stream would unpack it twice; zip64 sizes (written by
    // "zip -fz" and other tools for large files) are read, not taken as 4 GiB.
    void rawArchives_data()
    {
        QTest::addColumn<bool>("zip64");
        QTest::addColumn<bool>("shared");
        QTest::addColumn<QString>("reason"); // empty: installs
        // A control row: it shows that the hand-made archive is accepted as such, so the refusals
        // below are due to the sharing.
        QTest::newRow("plain") << false << false << "";
        QTest::newRow("zip64 sizes") << true << false << "";
        QTest::newRow("shared stream") << false << true << "overlap";
        QTest::newRow("shared stream, zip64") << true << true << "overlap";
    }
    void rawArchives()
    {
        QFETCH(bool, zip64);
        QFETCH(bool, shared);
        QFETCH(QString, reason);
        QList<tRawEntry> entries;
        for (const tZipEntry &e : GoodEntries())
            entries.append({e.Name, e.Data, -1, zip64});
        // The new record, at index 3, points at entry 2, tz_xa_zone.idx. Both names have 14
        // characters.
        if (shared) // same name length as the rule file, so the local header matches
            entries.append({"tz_xb_zone.idx", QByteArray(), 2, zip64});
        WriteFile(Zip(), RawZip(entries));
        const auto before = Snapshot(AtlasDir());
        const tInstallReport r = InstallAtlasArchive(Zip(), AtlasDir(), QStringLiteral("XA"));
        if (reason.isEmpty()) {
            QVERIFY2(r.Ok, qPrintable(r.Detail));
            QCOMPARE(ReadAll(AtlasDir() + "/places_xa.db3"), FPlaces);
            QCOMPARE(ReadAll(AtlasDir() + "/tz_xa_zone.idx"), GoodEntries()[2].Data);
        } else {
            QVERIFY(!r.Ok);
            QVERIFY2(r.Detail.contains(reason), qPrintable(r.Detail));
            QCOMPARE(Snapshot(AtlasDir()), before);
        }
    }

    // A kill at any step of an installation leaves the country old or new, whole, once the
    // next start has tidied the folder; nothing of the installation stays behind.
    void killedInstallationIsWholeAtNextStart_data()
    {
        QTest::addColumn<int>("step");
        // 1: checked, not committed; 2: committed; 3-5: after each file moved; 6: none.
        for (int step = 1; step <= 6; ++step)
            QTest::addRow("kill after step %d", step) << step;
    }
    void killedInstallationIsWholeAtNextStart()
    {
        QFETCH(int, step);
        // The old country, whole.
        const QMap<QString, QByteArray> oldFiles{{"places_xa.db3", FOldPlaces},
                                                 {"regions_xa.idx", "Old region\n"},
                                                 {"tz_xa_zone.idx", kRules + "<messages>\n-1,-1|old|alt\n</messages>\n"}};
        // Also overwrites the regions file that init() wrote, so all three files belong to one
        // known old state.
        for (auto it = oldFiles.begin(); it != oldFiles.end(); ++it)
            WriteFile(AtlasDir() + QLatin1Char('/') + it.key(), it.value());
        QMap<QString, QByteArray> newFiles;
        for (const tZipEntry &e : GoodEntries())
            newFiles.insert(QString::fromUtf8(e.Name), e.Data);
        // Here the archive lies inside the atlas folder, so the tidying at the next start has to
        // remove it as well.
        const QString zip = AtlasDir() + QStringLiteral("/xa.zip");
        QVERIFY(WriteZipArchive(zip, GoodEntries()));

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child splits this at the bars into archive, folder and step, so neither path may
        // contain a bar itself.
        env.insert(QStringLiteral("KESTROM_INSTALL_CHILD"), QStringLiteral("%1|%2|%3").arg(zip, AtlasDir()).arg(step));
        child.setProcessEnvironment(env);
        // Starts this same test program again; main() sees the variable and installs instead of
        // running tests.
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(30000));
        // Steps 1 to 5 end in SIGKILL, which Qt reports as a crash. Step 6 matches no step of the
        // installation, so the child runs to its end and returns 0.
        if (step <= 5)
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        else
            QCOMPARE(child.exitCode(), 0);

        // The next start.
        RecoverAtlasFolder(AtlasDir(), true);
        // The old and the new country have the same three file names, so one reading can be
        // compared with both. A missing file reads as empty and matches neither.
        QMap<QString, QByteArray> now;
        for (auto it = oldFiles.begin(); it != oldFiles.end(); ++it)
            now.insert(it.key(), ReadAll(AtlasDir() + QLatin1Char('/') + it.key()));
        const bool isOld = now == oldFiles, isNew = now == newFiles;
        QVERIFY2(isOld || isNew, "the country is mixed");
        // Step 1 must give the old country and steps 2 to 6 the new one: once committed, an
        // interrupted installation is completed at the next start, not undone.
        QCOMPARE(isNew, step >= 2); // committed means installed
        // Only the two countries' files: no private folder, no archive.
        QCOMPARE(QDir(AtlasDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{"places_xa.db3", "places_xb.db3", "regions_xa.idx", "tz_xa_zone.idx"}));
        tPlaceDatabase db;
        QVERIFY(db.Open(AtlasDir() + "/places_xa.db3"));
    }

    // Two instances on one atlas folder: while another process holds the folder's lock, a
    // start's tidying leaves its download alone and no download of this one begins; once
    // that process is gone (even killed), its lock is taken over.
    void anotherInstancesDownloadIsLeftAlone()
    {
        WriteFile(AtlasDir() + "/xa.zip", "PK\x03\x04 being downloaded");
        QProcess other;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KESTROM_LOCK_CHILD"), AtlasDir());
        other.setProcessEnvironment(env);
        other.start(QCoreApplication::applicationFilePath(), {});
        // Waits for output and not merely for the start, because the child prints only after it
        // has tried to take the lock.
        QVERIFY(other.waitForReadyRead(30000));
        QCOMPARE(other.readAll().trimmed(), QByteArray("locked"));
        const QStringList tidied = RecoverAtlasFolder(AtlasDir(), true);
        QVERIFY2(tidied.size() == 1 && tidied.first().contains("another instance"), qPrintable(tidied.join('|')));
        QCOMPARE(ReadAll(AtlasDir() + "/xa.zip"), QByteArray("PK\x03\x04 being downloaded"));
        // A null pointer means the lock was not obtained.
        QVERIFY(!LockAtlasFolder(AtlasDir()));
        // On Unix this is SIGKILL, so the child gets no chance to release its lock and leaves it
        // behind.
        other.kill();
        QVERIFY(other.waitForFinished(30000));
        // Killed: its lock is stale and taken over; the next start tidies.
        QVERIFY(RecoverAtlasFolder(AtlasDir(), true).contains("removed xa.zip"));
        QVERIFY(!QFile::exists(AtlasDir() + "/xa.zip"));
        // Also shows that the tidying gave its own lock back. The lock taken here is released at
        // once, as nothing keeps the returned pointer.
        QVERIFY(LockAtlasFolder(AtlasDir()));
    }

    // An archive that another program removed before it could be installed says so.
    void vanishedArchiveIsNamed()
    {
        // No archive was ever written to this path; init() leaves only two files in the folder.
        const tInstallReport r = InstallAtlasArchive(AtlasDir() + "/xa.zip", AtlasDir(), QStringLiteral("XA"));
        // NotAZip stays false, so a missing file is reported differently from one with the wrong
        // contents.
        QVERIFY(!r.Ok && !r.NotAZip);
        QVERIFY2(r.Detail.contains("gone") && r.Detail.contains("xa.zip"), qPrintable(r.Detail));
        QCOMPARE(ReadAll(AtlasDir() + "/places_xb.db3"), QByteArray("old database"));
    }

    void limitsAreKept_data()
    {
        QTest::addColumn<int>("maxEntries");
        // In this column and the next, 1 is no real limit but means that the default is kept, so
        // each row tightens a single limit.
        QTest::addColumn<qint64>("maxEntry");
        QTest::addColumn<qint64>("maxTotal");
        QTest::addColumn<QString>("reason");
        // The archive has four entries, the three good ones and the block of zeros, against a
        // limit of 2.
        QTest::newRow("too many entries") << 2 << qint64(1) << qint64(1) << "too many";
        QTest::newRow("entry too large") << 100 << qint64(1000) << qint64(1) << "too large";
        // The block of 15000 alone would fit into 20000; it is the sum with the other entries that
        // must be refused.
        QTest::newRow("total too large") << 100 << qint64(1) << qint64(20000) << "too large";
    }
    void limitsAreKept()
    {
        QFETCH(int, maxEntries);
        QFETCH(qint64, maxEntry);
        QFETCH(qint64, maxTotal);
        QFETCH(QString, reason);
        // A block of zeros that deflates to almost nothing: sizes are judged unpacked.
        QList<tZipEntry> entries = GoodEntries();
        // No place uses this rule file, so it would be refused for that as well. The expected
        // reasons therefore require the limits to be checked first.
        entries.append({"tz_zeros.idx", QByteArray(15000, '0')});
        QVERIFY(WriteZipArchive(Zip(), entries));
        tArchiveLimits limits;
        limits.MaxEntries = maxEntries;
        limits.MaxEntryBytes = maxEntry == 1 ? limits.MaxEntryBytes : maxEntry;
        limits.MaxTotalBytes = maxTotal == 1 ? limits.MaxTotalBytes : maxTotal;
        const auto before = Snapshot(AtlasDir());
        const tInstallReport r = InstallAtlasArchive(Zip(), AtlasDir(), QStringLiteral("XA"), limits);
        QVERIFY(!r.Ok);
        QVERIFY2(r.Detail.contains(reason), qPrintable(r.Detail));
        QCOMPARE(Snapshot(AtlasDir()), before);
    }

    void serverIndex_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("valid");
        // The codes are read without regard to validity: an index with one bad line is invalid as
        // a whole, yet still yields DE.
        QTest::addColumn<QStringList>("codes");
        // A line holds the code between bars, then two names parted by a tilde and closed by "<".
        // Text after that sign, like the x here, is allowed.
        QTest::newRow("two countries") << QByteArray("|DE|Germany~Deutschland<\n|AT|Austria~Österreich<x\n") << true
                                       << QStringList{"DE", "AT"};
        // A leading byte order mark, CRLF line ends and an empty line must neither spoil the index
        // nor get into the code.
        QTest::newRow("bom and crlf") << QByteArray("\xEF\xBB\xBF|DE|Germany~Deutschland<\r\n\r\n") << true
                                      << QStringList{"DE"};
        QTest::newRow("empty body") << QByteArray() << false << QStringList{};
        QTest::newRow("html page") << QByteArray("<html><body>Portal</body></html>\n") << false << QStringList{};
        QTest::newRow("one bad line") << QByteArray("|DE|Germany~Deutschland<\nGarbage\n") << false << QStringList{"DE"};
        QTest::newRow("path as code") << QByteArray("|../../X|Evil~Böse<\n") << false << QStringList{};
        QTest::newRow("lower-case code") << QByteArray("|de|Germany~Deutschland<\n") << false << QStringList{};
        // Without the closing "<" the line is incomplete and gives no code, which is how a
        // broken-off download shows.
        QTest::newRow("cut short") << QByteArray("|DE|Germany~Deutsch") << false << QStringList{};
        // The byte 0xe4 followed by "n" is not valid UTF-8. Decoding puts a replacement character
        // into the name only, so the code can still be read.
        QTest::newRow("not utf-8") << QByteArray("|DE|Germany~Deutschl\xe4nd<\n") << false << QStringList{"DE"};
    }
    void serverIndex()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, valid);
        QFETCH(QStringList, codes);
        QCOMPARE(IsValidCountryIndex(data), valid);
        QCOMPARE(IndexCountryCodes(QString::fromUtf8(data)), codes);
    }
};

// Run as "KESTROM_INSTALL_CHILD=zip|atlas|step", the test program is the child the kill test
// stops: it installs the archive and kills itself after the given step.
int main(int argc, char **argv)
{
    // The program has its own main() because the two child roles must branch off before any test
    // runs. The application object comes first, as the tests ask it for the program's path.
    QCoreApplication app(argc, argv);
    // Run as "KESTROM_LOCK_CHILD=atlas", it is another instance holding the folder's lock
    // until it is killed.
    const QString locker = qEnvironmentVariable("KESTROM_LOCK_CHILD");
    if (!locker.isEmpty()) {
        // Held by this block, which the endless loop never leaves, so the lock lasts until the
        // process is killed.
        const std::unique_ptr<QLockFile> lock = LockAtlasFolder(locker);
        std::fputs(lock ? "locked\n" : "not locked\n", stdout);
        // Output to a pipe is buffered, and without the flush the waiting parent would not see the
        // line.
        std::fflush(stdout);
        for (;;)
            QThread::sleep(1);
    }
    const QString child = qEnvironmentVariable("KESTROM_INSTALL_CHILD");
    if (!child.isEmpty()) {
        const QStringList a = child.split(QLatin1Char('|'));
        tArchiveLimits limits;
        // A missing or unreadable number gives 0, and the child then stops at no step from 1 to 6.
        const int killAt = a.value(2).toInt();
        // Called by the installer with the number of the step just done. SIGKILL cannot be caught,
        // so no destructor or cleanup runs and the folder stays exactly as that step left it.
        limits.AfterStep = [killAt](int step) {
            if (step == killAt)
                std::raise(SIGKILL);
        };
        return InstallAtlasArchive(a.value(0), a.value(1), QStringLiteral("XA"), limits).Ok ? 0 : 1;
    }
    TestAtlasArchive test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_atlas_archive.moc"
