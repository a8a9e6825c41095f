// Replacing files as a whole, with and without the wait for the disk: the new content
// replaces the old completely, no temporary file stays behind, a write that cannot
// happen leaves the old file as it was, and what a killed write left is removed by the
// next write into its folder.

#include "SafeWrite.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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
    void killedWriteLeftoverRemoved();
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

void TestSafeWrite::killedWriteLeftoverRemoved()
{
    // A process saving the settings over and over is killed at a random moment until a kill
    // falls between writing the new file and renaming it. The target is whole every time;
    // the next write into the folder removes the leftover.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("kestrom.ini"));
    const QByteArray a(8 << 20, 'a'), b(8 << 20, 'b');
    {
        // Written without SafeWriteFile: this process's first write into the folder comes
        // after the kills.
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(a) == a.size());
    }
    const auto leftovers = [&] {
        return QDir(dir.path()).entryList({QStringLiteral("*.kestrom-new")}, QDir::Files | QDir::Hidden);
    };
    int kills = 0;
    for (; kills < 40 && leftovers().isEmpty(); ++kills) {
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            for (int i = 0;; ++i)
                SafeWriteFile(file, i % 2 ? a : b);
        }
        ::usleep(useconds_t(2000 + QRandomGenerator::global()->bounded(20000)));
        ::kill(child, SIGKILL);
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        const QByteArray now = [&] {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        QVERIFY2(now == a || now == b, qPrintable(QStringLiteral("after kill %1: %2 bytes").arg(kills).arg(now.size())));
    }
    if (leftovers().isEmpty()) {
        // No kill fell between the steps (a slow or busy machine): leave the leftover as a
        // killed save would, under the name of a process that has ended.
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            QFile f(file + QStringLiteral(".%1-1.kestrom-new").arg(::getpid()));
            ::_exit(f.open(QIODevice::WriteOnly) && f.write(a) == a.size() ? 0 : 1);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    QCOMPARE(leftovers().size(), 1);
    qInfo() << "leftover after" << kills << "kills:" << leftovers();

    // A leftover of a process that still runs is not touched.
    const QString running = file + QStringLiteral(".1-7.kestrom-new");
    QVERIFY(QFile(running).open(QIODevice::WriteOnly));
    QVERIFY(SafeWriteFile(file, "new\n"));
    QCOMPARE(leftovers(), QStringList{QStringLiteral("kestrom.ini.1-7.kestrom-new")});
    QCOMPARE(Read(file), QByteArray("new\n"));
}

QTEST_GUILESS_MAIN(TestSafeWrite)
#include "tst_safewrite.moc"
