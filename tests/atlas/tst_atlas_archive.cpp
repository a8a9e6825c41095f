// Installing a country's atlas archive: a good archive installs all its files; every kind
// of hostile or broken archive installs nothing, leaves the atlas folder as it was and
// names the failure.
#include <QtTest>

#include "download/AtlasArchive.h"
#include "download/ServerIndex.h"
#include "download/ZipWriter.h"
#include "places/PlaceDatabaseWriter.h"

Q_DECLARE_METATYPE(tZipEntry)

namespace {

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The atlas folder's files and their contents, to show that nothing changed.
QMap<QString, QByteArray> Snapshot(const QString &dir)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(dir).relativeFilePath(path), QFileInfo(path).isFile() ? ReadAll(path) : QByteArray("<dir>"));
    }
    return files;
}

} // namespace

class TestAtlasArchive : public QObject
{
    Q_OBJECT

    QTemporaryDir FTmp;
    QByteArray FPlaces; // a real place database for country "XA"

    QString AtlasDir() const { return FTmp.filePath(QStringLiteral("atlas")); }
    QString Zip() const { return FTmp.filePath(QStringLiteral("xa.zip")); }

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
        QVERIFY2(WritePlaceDatabase(db, {QStringLiteral("Alpha,1*xa_zone,10.5,50.25"), QStringLiteral("Beta,2*xa_zone,11,51")},
                                    &error),
                 qPrintable(error));
        FPlaces = ReadAll(db);
        QVERIFY(!FPlaces.isEmpty());
    }

    void init()
    {
        QDir(AtlasDir()).removeRecursively();
        QVERIFY(QDir().mkpath(AtlasDir()));
        // An installed country that must survive every failed installation.
        QFile f(AtlasDir() + QStringLiteral("/places_xb.db3"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old database");
        f.close();
        QFile old(AtlasDir() + QStringLiteral("/regions_xa.idx"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("Old region\n");
    }

    void goodArchiveInstallsEveryFile()
    {
        QString error;
        QVERIFY2(WriteZipArchive(Zip(), GoodEntries(), &error), qPrintable(error));
        const tInstallReport r = InstallAtlasArchive(Zip(), AtlasDir(), QStringLiteral("XA"));
        QVERIFY2(r.Ok, qPrintable(r.Detail));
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
        QTest::newRow("symbolic link") << with({"tz_link.idx", "/etc/passwd", {QByteArray(), 0120777}}) << "link";
        QTest::newRow("encrypted") << with({"tz_a.idx", tz, {QByteArray("secret")}}) << "encrypted";
        QTest::newRow("duplicate") << with({"places_xa.db3", FPlaces}) << "twice";
        QTest::newRow("no place database") << QList<tZipEntry>{{"tz_a.idx", tz}} << "no place database";
        QTest::newRow("database is not one") << QList<tZipEntry>{{"places_xa.db3", "<html>not found</html>"}}
                                             << "no place database";
        QTest::newRow("rule file not UTF-8") << with({"tz_a.idx", QByteArray("\xff\xfe\x00z", 4)}) << "UTF-8";
    }
    void hostileArchiveInstallsNothing()
    {
        QFETCH(QList<tZipEntry>, entries);
        QFETCH(QString, reason);
        QString error;
        QVERIFY2(WriteZipArchive(Zip(), entries, &error), qPrintable(error));
        const auto before = Snapshot(AtlasDir());
        const tInstallReport r = InstallAtlasArchive(Zip(), AtlasDir(), QStringLiteral("XA"));
        QVERIFY(!r.Ok);
        QVERIFY2(r.Detail.contains(reason), qPrintable(r.Detail));
        QCOMPARE(Snapshot(AtlasDir()), before);
    }

    // Archives that are broken as files: damaged data, cut short, not a ZIP at all.
    void brokenFileInstallsNothing_data()
    {
        QTest::addColumn<QString>("damage");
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
            const qsizetype at = bytes.indexOf("North\nSouth");
            QVERIFY(at > 0);
            bytes[at] = 'n';
        } else if (damage == "truncated") {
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

    void limitsAreKept_data()
    {
        QTest::addColumn<int>("maxEntries");
        QTest::addColumn<qint64>("maxEntry");
        QTest::addColumn<qint64>("maxTotal");
        QTest::addColumn<QString>("reason");
        QTest::newRow("too many entries") << 2 << qint64(1) << qint64(1) << "too many";
        QTest::newRow("entry too large") << 100 << qint64(1000) << qint64(1) << "too large";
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
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("two countries") << QByteArray("|DE|Germany~Deutschland<\n|AT|Austria~Österreich<x\n") << true
                                       << QStringList{"DE", "AT"};
        QTest::newRow("bom and crlf") << QByteArray("\xEF\xBB\xBF|DE|Germany~Deutschland<\r\n\r\n") << true
                                      << QStringList{"DE"};
        QTest::newRow("empty body") << QByteArray() << false << QStringList{};
        QTest::newRow("html page") << QByteArray("<html><body>Portal</body></html>\n") << false << QStringList{};
        QTest::newRow("one bad line") << QByteArray("|DE|Germany~Deutschland<\nGarbage\n") << false << QStringList{"DE"};
        QTest::newRow("path as code") << QByteArray("|../../X|Evil~Böse<\n") << false << QStringList{};
        QTest::newRow("lower-case code") << QByteArray("|de|Germany~Deutschland<\n") << false << QStringList{};
        QTest::newRow("cut short") << QByteArray("|DE|Germany~Deutsch") << false << QStringList{};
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

QTEST_GUILESS_MAIN(TestAtlasArchive)
#include "tst_atlas_archive.moc"
