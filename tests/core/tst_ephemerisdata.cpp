// Which bodies the ephemeris folders hold data for: found once per state of the folders,
// found again when the path list changes or a file appears in a folder (or in the library's
// asteroid subfolder of a body), and with the real library and Debian's data: the four far
// bodies without files fail at once with the name of the file they need.

#include "Ephemeris.h"
#include "EphemerisData.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A probe that finds a body's file in the folders of a path list the way the library
// looks for it: in the folder itself or in the body's asteroid subfolder.
struct tFakeLibrary
{
    QByteArray Path;
    bool operator()(int code) const
    {
        for (const tBodyDataFile &f : BodyDataFiles) {
            if (f.Code != code)
                continue;
            for (const QByteArray &folder : Path.split(':')) {
                const QString dir = QFile::decodeName(folder);
                if (QFile::exists(dir + u'/' + QLatin1String(f.File)))
                    return true;
                if (f.SubFolder && QFile::exists(dir + u'/' + QLatin1String(f.SubFolder) + u'/' + QLatin1String(f.File)))
                    return true;
            }
        }
        return false;
    }
};

bool Touch(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
}

} // namespace

class TestEphemerisData : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void foldersAreAskedOncePerState();
    void aFileThatAppearsIsSeen_data();
    void aFileThatAppearsIsSeen();
    void recheckIntervalKeepsTheAnswer();
    void systemFoldersLackTheFarBodies_data();
    void systemFoldersLackTheFarBodies();
};

void TestEphemerisData::initTestCase()
{
    QVERIFY(SetEphemerisPath(QString()));
}

void TestEphemerisData::foldersAreAskedOncePerState()
{
    QTemporaryDir a, b;
    QVERIFY(a.isValid() && b.isValid());
    auto lib = std::make_shared<tFakeLibrary>();
    lib->Path = QFile::encodeName(a.path());
    tBodyDataIndex index([lib](int code) { return (*lib)(code); }, std::chrono::milliseconds(0));

    // Bodies without a file of their own are never asked about.
    QVERIFY(index.HasData(0, lib->Path));
    QVERIFY(index.HasData(11, lib->Path));
    QCOMPARE(index.Probes(), 0);

    QVERIFY(!index.HasData(100377, lib->Path));
    QVERIFY(!index.HasData(17066, lib->Path));
    QVERIFY(!index.HasData(15, lib->Path));
    QCOMPARE(index.Probes(), 1);
    for (int i = 0; i < 100; ++i)
        QVERIFY(!index.HasData(60000, lib->Path));
    QCOMPARE(index.Probes(), 1);

    // Another path list is asked about anew.
    QVERIFY(Touch(b.filePath(QStringLiteral("se50000s.se1"))));
    lib->Path = QFile::encodeName(a.path()) + ':' + QFile::encodeName(b.path());
    QVERIFY(index.HasData(60000, lib->Path));
    QVERIFY(!index.HasData(100377, lib->Path));
    QCOMPARE(index.Probes(), 2);
}

void TestEphemerisData::aFileThatAppearsIsSeen_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("file");
    QTest::newRow("Sedna, in the folder") << 100377 << QStringLiteral("se90377s.se1");
    QTest::newRow("Nessus, in its subfolder") << 17066 << QStringLiteral("ast7/se07066s.se1");
    QTest::newRow("Quaoar, in its subfolder") << 60000 << QStringLiteral("ast50/se50000s.se1");
}

void TestEphemerisData::aFileThatAppearsIsSeen()
{
    QFETCH(int, code);
    QFETCH(QString, file);
    QTemporaryDir own;
    QVERIFY(own.isValid());
    // The subfolder exists before the file comes: only the subfolder's time changes then.
    if (file.contains(u'/'))
        QVERIFY(QDir(own.path()).mkpath(file.section(u'/', 0, 0)));
    auto lib = std::make_shared<tFakeLibrary>();
    lib->Path = QFile::encodeName(own.path()) + ':' + KESTROM_SWE_EPHEDIR;
    tBodyDataIndex index([lib](int c) { return (*lib)(c); }, std::chrono::milliseconds(0));
    QVERIFY(!index.HasData(code, lib->Path));
    QVERIFY(Touch(own.filePath(file)));
    QVERIFY(index.HasData(code, lib->Path));
    QCOMPARE(index.Probes(), 2);
    // And goes again.
    QVERIFY(QFile::remove(own.filePath(file)));
    QVERIFY(!index.HasData(code, lib->Path));
}

void TestEphemerisData::recheckIntervalKeepsTheAnswer()
{
    QTemporaryDir own;
    QVERIFY(own.isValid());
    auto lib = std::make_shared<tFakeLibrary>();
    lib->Path = QFile::encodeName(own.path());
    tBodyDataIndex index([lib](int c) { return (*lib)(c); }, std::chrono::hours(1));
    QVERIFY(!index.HasData(100377, lib->Path));
    QVERIFY(Touch(own.filePath(QStringLiteral("se90377s.se1"))));
    // Within the interval the folders are not looked at ...
    QVERIFY(!index.HasData(100377, lib->Path));
    // ... unless asked to.
    index.Recheck();
    QVERIFY(index.HasData(100377, lib->Path));
    QCOMPARE(index.Probes(), 2);
}

void TestEphemerisData::systemFoldersLackTheFarBodies_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("file"); // "" for a body with data
    QTest::newRow("Sun") << 0 << QString();
    QTest::newRow("Moon") << 1 << QString();
    QTest::newRow("true node") << 11 << QString();
    QTest::newRow("Chiron") << 15 << QString();
    QTest::newRow("Pholus") << 16 << QString();
    QTest::newRow("Ceres") << 17 << QString();
    QTest::newRow("Nessus") << 17066 << QStringLiteral("se07066s.se1");
    QTest::newRow("Asbolus") << 18405 << QStringLiteral("se08405s.se1");
    QTest::newRow("Quaoar") << 60000 << QStringLiteral("se50000s.se1");
    QTest::newRow("Sedna") << 100377 << QStringLiteral("se90377s.se1");
}

void TestEphemerisData::systemFoldersLackTheFarBodies()
{
    QFETCH(int, code);
    QFETCH(QString, file);
    // Debian's data with an empty folder of the user's in front of it.
    QTemporaryDir own;
    QVERIFY(own.isValid());
    QVERIFY(SetEphemerisPath(own.path()));
    QCOMPARE(BodyHasData(code), file.isEmpty());
    QCOMPARE(MissingDataFile(code), file);
    txx xx, eq;
    xx.fill(7);
    eq.fill(7);
    tSweError err{};
    const int both = swe_calc_both(code, SpeedFlag, xx, 2451545.0, eq, &err);
    if (file.isEmpty()) {
        QCOMPARE(both, 0);
        QVERIFY(xx[0] != 0);
    } else {
        QCOMPARE(both, -1);
        QCOMPARE(xx, txx{});
        QCOMPARE(eq, txx{});
        // The text names the file and the folders it was looked for in.
        const QString text = QString::fromUtf8(err.data());
        QVERIFY2(text.contains(file) && text.contains(own.path()), qPrintable(text));
        tSweError err2{};
        QVERIFY(SweCalcUt(2451545.0, code, SpeedFlag, xx, &err2) < 0);
        QCOMPARE(QString::fromUtf8(err2.data()), text);
    }
    QVERIFY(SetEphemerisPath(QString()));
}

QTEST_GUILESS_MAIN(TestEphemerisData)
#include "tst_ephemerisdata.moc"
