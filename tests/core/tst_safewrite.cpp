// Replacing files as a whole, with and without the wait for the disk: the new content
// replaces the old completely, no temporary file stays behind, and a write that cannot
// happen leaves the old file as it was.

#include "SafeWrite.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
QByteArray Read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}
} // namespace

class TestSafeWrite : public QObject
{
    Q_OBJECT
private slots:
    void replaces_data();
    void replaces();
    void failureKeepsOldFile_data();
    void failureKeepsOldFile();
};

void TestSafeWrite::replaces_data()
{
    QTest::addColumn<bool>("synced");
    QTest::newRow("synced") << true;
    QTest::newRow("unsynced") << false;
}

void TestSafeWrite::replaces()
{
    QFETCH(bool, synced);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.aaf"));
    const auto write = [&](const QByteArray &data) {
        return synced ? SafeWriteFile(file, data) : SafeWriteFileUnsynced(file, data);
    };
    QVERIFY(write("first, longer content\n"));
    QVERIFY(write("second\n"));
    SyncFileSystemOf(dir.path());
    QCOMPARE(Read(file), QByteArray("second\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("a.aaf")});
}

void TestSafeWrite::failureKeepsOldFile_data() { replaces_data(); }

void TestSafeWrite::failureKeepsOldFile()
{
    QFETCH(bool, synced);
    QTemporaryDir dir;
    // A folder where the file should be: nothing can replace it.
    const QString target = dir.filePath(QStringLiteral("taken"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("taken")));
    QVERIFY(QFile(target + QStringLiteral("/inside")).open(QIODevice::WriteOnly));
    QString error;
    QVERIFY(!(synced ? SafeWriteFile(target, "x", &error) : SafeWriteFileUnsynced(target, "x", &error)));
    QVERIFY(!error.isEmpty());
    QVERIFY(QFileInfo(target).isDir());
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("taken")});
    // A folder that does not exist.
    QVERIFY(!(synced ? SafeWriteFile(dir.filePath(QStringLiteral("no/x")), "x")
                     : SafeWriteFileUnsynced(dir.filePath(QStringLiteral("no/x")), "x")));
}

QTEST_GUILESS_MAIN(TestSafeWrite)
#include "tst_safewrite.moc"
