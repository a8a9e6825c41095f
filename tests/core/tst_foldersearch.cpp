// The folder search: the walk over a generated tree of chart files (subfolders, a link
// back up, a file too large to read, files of no or several charts, a broken chart, names
// that are not UTF-8, a folder without the right to read it, paths beyond the system's
// limit, a cancel part-way), the
// house cusps and the house of a longitude, the position texts, and the placement search
// by sign and by house with its expected hits.

#include "AAF.h"
#include "ChartFolderWalk.h"
#include "PlacementSearch.h"
#include "StoredPositions.h"
#include "helpers_core.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <swephexp.h>

#include <cmath>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using CoreTest::U;

namespace {

QString Fixture(const char *name) { return QStringLiteral(KESTROM_TEST_DATA_DIR "/charts/") + QLatin1String(name); }

// root/leo.aaf, root/broken.aaf, root/huge.aaf (5 MB), root/notes.txt, root/loop -> root,
// root/sub/leo2.aaf, root/sub/deeper/aries.aaf, root/sub/deeper/two.aaf
struct tTree
{
    QTemporaryDir dir;
    QString root;
    tTree()
    {
        root = dir.path() + u'/';
        QDir(root).mkpath(U("sub/deeper"));
        QFile::copy(Fixture("leo.aaf"), root + U("leo.aaf"));
        QFile::copy(Fixture("broken.aaf"), root + U("broken.aaf"));
        QFile::copy(Fixture("leo2.aaf"), root + U("sub/leo2.aaf"));
        QFile::copy(Fixture("aries.aaf"), root + U("sub/deeper/aries.aaf"));
        QFile::copy(Fixture("two.aaf"), root + U("sub/deeper/two.aaf"));
        QFile notes(root + U("notes.txt"));
        notes.open(QIODevice::WriteOnly);
        notes.write("#A93:not a chart file\n");
        QFile huge(root + U("huge.aaf"));
        huge.open(QIODevice::WriteOnly);
        huge.resize(5 * 1024 * 1024);
        QFile::link(root, root + U("loop"));
    }
};

// The files a walk hands over, in the order it hands them.
QList<tChartFileRef> WalkedFiles(const tWalkSource &source, const std::atomic<bool> *cancel = nullptr,
                                 tScanReport *report = nullptr)
{
    QList<tChartFileRef> out;
    const tScanReport r = WalkChartFiles(source, [&out](const tChartFileRef &f) { out.append(f); }, cancel);
    if (report)
        *report = r;
    return out;
}

QStringList Names(const QList<tChartFileRef> &files)
{
    QStringList names;
    for (const tChartFileRef &f : files)
        names.append(f.Folder.isEmpty() ? f.Name : f.Folder + u'/' + f.Name);
    return names;
}

QString KindName(tWalkProblemKind kind)
{
    switch (kind) {
    case tWalkProblemKind::FolderUnreadable: return U("unreadable folder");
    case tWalkProblemKind::PathTooLong: return U("too long");
    case tWalkProblemKind::NameNotUtf8: return U("not UTF-8");
    case tWalkProblemKind::FileMissing: return U("missing");
    case tWalkProblemKind::FileUnreadable: return U("unreadable");
    case tWalkProblemKind::FileTooLarge: return U("too large");
    case tWalkProblemKind::NotChartFile: return U("not a chart file");
    }
    return QString();
}

QStringList Problems(const tScanReport &r)
{
    QStringList out;
    for (const tWalkProblem &p : r.Problems)
        out.append(KindName(p.Kind) + u' ' + p.Path);
    return out;
}

bool CopyNative(const QString &from, const QByteArray &to)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = in.readAll();
    const int fd = ::open(to.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, data.constData(), size_t(data.size())) == ssize_t(data.size());
    ::close(fd);
    return ok;
}

// Removes a tree of any depth, folder by folder through handles (paths may be too long).
bool RemoveAt(int parent, const char *name)
{
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (fd < 0)
        return ::unlinkat(parent, name, 0) == 0;
    DIR *d = ::fdopendir(fd);
    bool ok = d != nullptr;
    while (const dirent *e = d ? ::readdir(d) : nullptr) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            ok = RemoveAt(fd, e->d_name) && ok;
    }
    if (d)
        ::closedir(d);
    return ::unlinkat(parent, name, AT_REMOVEDIR) == 0 && ok;
}
bool RemoveTree(const QByteArray &root)
{
    const int fd = ::open(root.constData(), O_RDONLY | O_DIRECTORY);
    DIR *d = ::fdopendir(fd);
    bool ok = d != nullptr;
    while (const dirent *e = d ? ::readdir(d) : nullptr)
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            ok = RemoveAt(fd, e->d_name) && ok;
    if (d)
        ::closedir(d);
    return ok;
}

// What a scan of a tree met, as lines: each file as "folder/name" with "+" when it can be
// loaded by its path and "-" when not, each problem as in Problems().
struct tWalkOutcome
{
    QStringList Files, Problems;
    int Counted = 0, NoPositions = 0;
    QString Error; // why the scan could not be run as asked
};

tWalkOutcome Scan(const tWalkSource &source)
{
    tWalkOutcome o;
    const tScanReport r = WalkChartFiles(source, [&o](const tChartFileRef &f) {
        // "+" opened by its path, "bytes" only by the path's bytes, "-" by neither.
        QString text;
        const char *mark = f.loadable() && LoadAAFText(f.Path, text).ok() ? " +"
                           : LoadAAFTextAt(f.Native, text).ok() && text.contains(U("#A93:")) ? " bytes"
                                                                                              : " -";
        o.Files.append((f.Folder.isEmpty() ? f.Name : f.Folder + u'/' + f.Name) + QLatin1String(mark));
    });
    const tScanReport read = ScanStoredPositions(source, [](auto &, auto &) {});
    o.Problems = Problems(r);
    o.Counted = read.Counted;
    o.NoPositions = read.NoPositions;
    return o;
}

// The scan run by a user without rights of its own ("nobody") when asked: a child process
// drops root's rights and sends its lines back through a pipe.
tWalkOutcome ScanAs(const tWalkSource &source, bool asNobody)
{
    if (!asNobody)
        return Scan(source);
    const passwd *nobody = ::getpwnam("nobody");
    if (!nobody) {
        tWalkOutcome o;
        o.Error = U("running as root and there is no user \"nobody\" to run the walk without the right to read");
        return o;
    }
    int fds[2];
    if (::pipe(fds) != 0)
        return {{}, {}, 0, 0, U("no pipe")};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0)
            ::_exit(3);
        const tWalkOutcome o = Scan(source);
        const QByteArray out = (o.Files.join(u'|') + u'\n' + o.Problems.join(u'|') + u'\n'
                                + QString::number(o.Counted) + u'\n' + QString::number(o.NoPositions))
                                   .toUtf8();
        const bool ok = ::write(fds[1], out.constData(), size_t(out.size())) == ssize_t(out.size());
        ::_exit(ok ? 0 : 4);
    }
    ::close(fds[1]);
    QByteArray data;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
        data.append(buffer, n);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    tWalkOutcome o;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        o.Error = U("running as root and the walk could not be run as \"nobody\" (exit %1)").arg(WEXITSTATUS(status));
        return o;
    }
    const QStringList parts = QString::fromUtf8(data).split(u'\n');
    if (parts.size() != 4)
        return {{}, {}, 0, 0, U("the child's answer is incomplete")};
    o.Files = parts.at(0).split(u'|', Qt::SkipEmptyParts);
    o.Problems = parts.at(1).split(u'|', Qt::SkipEmptyParts);
    o.Counted = parts.at(2).toInt();
    o.NoPositions = parts.at(3).toInt();
    return o;
}

tStoredPositions Stored(const char *fixture)
{
    tStoredPositions p;
    tStoredPositionsReader().Read(QFile::encodeName(Fixture(fixture)), p);
    return p;
}

} // namespace

class TestFolderSearch : public QObject
{
    Q_OBJECT
private slots:
    void walkTree();
    void walkGroup();
    void walkGroupReportsUnreadableEntries();
    void walkCancelled();
    void walkReportsWhatItCannotSearch();
    void walkBeyondThePathLimit();
    void storedRecords();
    void storedRecordsOfAnyLineEnds_data();
    void storedRecordsOfAnyLineEnds();
    void eventPositionsStayTheEvents_data();
    void eventPositionsStayTheEvents();
    void placementPassesOverEventPositions_data();
    void placementPassesOverEventPositions();
    void houses_data();
    void houses();
    void housesAgreeWithTheLibrary_data();
    void housesAgreeWithTheLibrary();
    void roundedSign_data();
    void roundedSign();
    void placement_data();
    void placement();
    void scanReportsSkipped();
    void scanReadsFilesOfAnySize_data();
    void scanReadsFilesOfAnySize();
};

void TestFolderSearch::walkTree()
{
    tTree t;
    const QList<tChartFileRef> files = WalkedFiles({false, t.root, {}, {}});
    // Files before subfolders, each by name; the link back to the root is not walked again.
    QCOMPARE(Names(files), (QStringList{U("broken"), U("huge"), U("leo"), U("sub/leo2"), U("sub/deeper/aries"),
                                        U("sub/deeper/two")}));
    QCOMPARE(files.at(3).Path, t.root + U("sub/leo2.aaf"));
    QVERIFY(WalkedFiles({false, t.root + U("nowhere/"), {}, {}}).isEmpty());
}

void TestFolderSearch::walkGroup()
{
    tTree t;
    tScanReport report;
    const QList<tChartFileRef> files = WalkedFiles(
        {true, QString(), {U("sub/leo2.aaf"), U("gone.aaf"), t.root + U("leo.aaf"), U("notes.txt")}, t.root}, nullptr,
        &report);
    QCOMPARE(files.size(), 2);
    QCOMPARE(files.at(0).Folder, t.root + U("sub"));
    QCOMPARE(files.at(0).Name, U("leo2"));
    QVERIFY(files.at(0).loadable());
    QCOMPARE(files.at(1).Folder, t.dir.path());
    QCOMPARE(Problems(report), (QStringList{U("missing gone.aaf"), U("not a chart file notes.txt")}));
    QCOMPARE(report.Total, 4);
}

void TestFolderSearch::walkGroupReportsUnreadableEntries()
{
    // A group entry that cannot be read is reported by the walk, with the system's reason,
    // and handed to no tool; one that can is walked.
    QTemporaryDir dir;
    const QString root = dir.path() + u'/';
    QVERIFY(QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                            | QFileDevice::ReadOther | QFileDevice::ExeOther));
    QVERIFY(QFile::copy(Fixture("leo.aaf"), root + U("leo.aaf")));
    QVERIFY(QFile::copy(Fixture("aries.aaf"), root + U("locked.aaf")));
    QVERIFY(QFile::setPermissions(root + U("leo.aaf"), QFileDevice::ReadOwner | QFileDevice::ReadOther));
    QVERIFY(QFile::setPermissions(root + U("locked.aaf"), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const tWalkOutcome o = ScanAs({true, QString(), {U("locked.aaf"), U("leo.aaf"), U("gone.aaf")}, root},
                                  ::geteuid() == 0);
    if (!o.Error.isEmpty())
        QSKIP(qPrintable(o.Error));
    QCOMPARE(o.Files, QStringList{dir.path() + U("/leo +")});
    QCOMPARE(o.Counted, 1);
    QCOMPARE(o.Problems, (QStringList{U("unreadable locked.aaf"), U("missing gone.aaf")}));
}

void TestFolderSearch::walkCancelled()
{
    tTree t;
    std::atomic<bool> cancel{true};
    tScanReport walked;
    QVERIFY(WalkedFiles({false, t.root, {}, {}}, &cancel, &walked).isEmpty());
    QVERIFY(walked.Cancelled);
    QCOMPARE(walked.StoppedIn, QString());
    const tScanReport r = ScanStoredPositions({false, t.root, {}, {}}, [](auto &, auto &) {}, &cancel);
    QVERIFY(r.Cancelled);
    QCOMPARE(r.Files, 0);

    // Cancelled part-way: the report says in which folder, and how many files were met.
    std::atomic<bool> later{false};
    const tScanReport part = WalkChartFiles(
        {false, t.root, {}, {}},
        [&later](const tChartFileRef &f) {
            if (f.Name == U("aries"))
                later = true;
        },
        &later);
    QVERIFY(part.Cancelled);
    QCOMPARE(part.Files, 5);
    QCOMPARE(part.StoppedIn, U("sub/deeper"));
}

void TestFolderSearch::walkReportsWhatItCannotSearch()
{
    // root/caf\xE9.aaf (a Latin-1 name), root/d\xFCr/aries.aaf (a Latin-1 folder),
    // root/nopos.aaf (a chart without stored positions), root/locked/leo2.aaf (a folder
    // without the right to read it)
    QTemporaryDir dir;
    const QString root = dir.path() + u'/';
    const QByteArray nativeRoot = QFile::encodeName(root);
    QVERIFY(QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                            | QFileDevice::ReadOther | QFileDevice::ExeOther));
    QVERIFY(CoreTest::WriteFile(root + U("nopos.aaf"), "#A93:No,Positions,m,1.1.2000,12:00,Here,There\n"));
    QVERIFY(CopyNative(Fixture("leo.aaf"), nativeRoot + "caf\xE9.aaf"));
    QCOMPARE(::mkdir(nativeRoot + "d\xFCr", 0755), 0);
    QVERIFY(CopyNative(Fixture("aries.aaf"), nativeRoot + "d\xFCr/aries.aaf"));
    QVERIFY(QDir(root).mkpath(U("locked")));
    QVERIFY(QFile::copy(Fixture("leo2.aaf"), root + U("locked/leo2.aaf")));
    QVERIFY(QFile::setPermissions(root + U("locked"), {}));

    const tWalkOutcome o = ScanAs({false, root, {}, {}}, ::geteuid() == 0);
    QVERIFY(QFile::setPermissions(root + U("locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                          | QFileDevice::ExeOwner));
    if (!o.Error.isEmpty())
        QSKIP(qPrintable(o.Error));
    // Both charts under names that are not UTF-8 are read and found, and opened by their
    // paths' bytes, as no text names them; the locked folder is reported, not searched.
    QCOMPARE(o.Files, (QStringList{U("caf\\xE9 bytes"), U("nopos +"), U("d\\xFCr/aries bytes")}));
    QCOMPARE(o.Counted, 2);
    QCOMPARE(o.NoPositions, 1);
    QCOMPARE(o.Problems, (QStringList{U("not UTF-8 ") + root + U("caf\\xE9.aaf"), U("not UTF-8 ") + root + U("d\\xFCr"),
                                      U("unreadable folder ") + root + U("locked/")}));
    QVERIFY(RemoveTree(nativeRoot)); // the names that are not UTF-8 are beyond QDir
}

void TestFolderSearch::walkBeyondThePathLimit()
{
    // 500 nested folders of 11 bytes a level, a chart every 50 levels: the deeper ones lie
    // beyond the system's path limit and are reported, not passed over.
    QTemporaryDir dir;
    const QByteArray root = QFile::encodeName(dir.path()) + '/';
    QByteArray chart;
    {
        QFile f(Fixture("leo.aaf"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        chart = f.readAll();
    }
    int fd = ::open(root.constData(), O_RDONLY | O_DIRECTORY);
    QVERIFY(fd >= 0);
    int reachable = 0;
    for (int level = 1; level <= 500; ++level) {
        const QByteArray name = QByteArray("level") + QByteArray::number(level).rightJustified(5, '0');
        QCOMPARE(::mkdirat(fd, name.constData(), 0755), 0);
        const int inner = ::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        fd = inner;
        QVERIFY(fd >= 0);
        if (level % 50 == 0) {
            const int file = ::openat(fd, "chart.aaf", O_WRONLY | O_CREAT, 0644);
            QVERIFY(file >= 0);
            QCOMPARE(::write(file, chart.constData(), size_t(chart.size())), ssize_t(chart.size()));
            ::close(file);
            if (root.size() + 11 * level + 9 < PATH_MAX)
                ++reachable;
        }
    }
    ::close(fd);
    QVERIFY(reachable > 0 && reachable < 10);

    const tScanReport r = ScanStoredPositions({false, QFile::decodeName(root), {}, {}}, [](auto &, auto &) {});
    QCOMPARE(r.Counted, reachable);
    QCOMPARE(r.problems(), 1);
    QCOMPARE(r.Problems.at(0).Kind, tWalkProblemKind::PathTooLong);
    // The first folder whose path (with its "/") reaches the limit is the one not entered.
    int first = 1;
    while (root.size() + 11 * first < PATH_MAX)
        ++first;
    QVERIFY2(r.Problems.at(0).Path.endsWith(U("/level") + QString::number(first).rightJustified(5, u'0')),
             qPrintable(r.Problems.at(0).Path.right(40)));
    QVERIFY(RemoveTree(root));
}

void TestFolderSearch::storedRecords()
{
    const tStoredPositions leo = Stored("leo.aaf");
    // Continuation lines and the axes' record are joined; the relocation is not.
    QCOMPARE(leo.Positions, (QStringList{U("So08le30:00"), U("Mo15ar00:00"), U("Me29cn59:59"), U("Ve01sg01:00"),
                                         U("Ma10ta00:00"), U("Ac10sc00:00"), U("Mc20le00:00")}));
    QCOMPARE(leo.Houses, (QStringList{U("PL"), U("*"), U("10sg00:00"), U("10cp00:00"), U("*"), U("20vi00:00"),
                                      U("10li00:00")}));
    tStoredPositions p;
    QCOMPARE(tStoredPositionsReader().Read(QFile::encodeName(Fixture("two.aaf")), p), tStoredStatus::NotSingleChart);
    QCOMPARE(StoredPositionsFromText(U("#A93:x\n#B93:*,1n00,1e00,0e00,0"), p), tStoredStatus::NoPositions);
    QCOMPARE(tStoredPositionsReader().Read(QFile::encodeName(Fixture("missing.aaf")), p), tStoredStatus::Missing);
}

void TestFolderSearch::storedRecordsOfAnyLineEnds_data()
{
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<bool>("utf16");
    QTest::addColumn<QByteArray>("afterMars"); // bytes after the Mars entry
    QTest::newRow("CR LF") << QByteArray("\r\n") << QByteArray() << false << QByteArray();
    QTest::newRow("CR") << QByteArray("\r") << QByteArray() << false << QByteArray();
    QTest::newRow("byte-order mark") << QByteArray("\n") << QByteArray("\xEF\xBB\xBF") << false << QByteArray();
    QTest::newRow("UTF-16 with its mark") << QByteArray("\r\n") << QByteArray() << true << QByteArray();
    // A line of another program's 8-bit encoding: a Latin-1 no-break space, which trims.
    QTest::newRow("Latin-1 space after an entry") << QByteArray("\n") << QByteArray() << false << QByteArray("\xA0");
    QTest::newRow("UTF-8 space after an entry") << QByteArray("\n") << QByteArray() << false
                                                << QByteArray("\xE2\x80\x83\"");
}

void TestFolderSearch::storedRecordsOfAnyLineEnds()
{
    QFETCH(QByteArray, lineEnd);
    QFETCH(QByteArray, head);
    QFETCH(bool, utf16);
    QFETCH(QByteArray, afterMars);
    QFile source(Fixture("leo.aaf"));
    QVERIFY(source.open(QIODevice::ReadOnly));
    QByteArray bytes = source.readAll();
    QVERIFY(!bytes.contains('\r'));
    bytes.replace("Ma10ta00:00", "Ma10ta00:00" + afterMars);
    bytes = head + bytes.replace("\n", lineEnd);
    if (utf16) {
        const QString text = QString::fromUtf8(bytes);
        bytes = QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("leo.aaf"));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
    out.close();
    tStoredPositions p;
    QCOMPARE(tStoredPositionsReader().Read(QFile::encodeName(path), p), tStoredStatus::Ok);
    QCOMPARE(p.Positions, (QStringList{U("So08le30:00"), U("Mo15ar00:00"), U("Me29cn59:59"), U("Ve01sg01:00"),
                                       U("Ma10ta00:00"), U("Ac10sc00:00"), U("Mc20le00:00")}));
    QCOMPARE(p.Houses, (QStringList{U("PL"), U("*"), U("10sg00:00"), U("10cp00:00"), U("*"), U("20vi00:00"),
                                    U("10li00:00")}));
}

void TestFolderSearch::eventPositionsStayTheEvents_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("positions");
    QTest::addColumn<QStringList>("houses");
    QTest::addColumn<QStringList>("readerPositions"); // the chart reader's: every record of the chart
    QTest::addColumn<int>("relocations");
    // The chart has no birth time, so no houses; its event stores positions and houses of
    // its own. The relocation after the event ends the event: it is the chart's, and so is
    // the position record behind it, which the search does not join to the chart's first.
    const QStringList pisces{U("So10pi49:12"), U("Mo02cn10:00"), U("Me20aq00:00"), U("Ve15ar00:00"), U("Ma28le00:00")};
    QTest::newRow("chart and event with positions")
        << U("event_positions.aaf") << int(tStoredStatus::Ok) << pisces << QStringList{}
        << pisces + QStringList{U("So01ge00:00")} << 2;
    QTest::newRow("only the event with positions")
        << U("event_positions_only.aaf") << int(tStoredStatus::NoPositions) << QStringList{} << QStringList{}
        << QStringList{} << 0;
    // Another program wrote the event first: the chart's positions and houses follow the
    // relocation that ends the event.
    const QStringList later = pisces + QStringList{U("Ac27ge00:00"), U("Mc05pi00:00")};
    QTest::newRow("the chart's records after its event")
        << U("records_after_event.aaf") << int(tStoredStatus::Ok) << later
        << QStringList{U("PL"), U("*"), U("14cn00:00"), U("04le00:00"), U("*"), U("02ar00:00"), U("10ta00:00")}
        << later << 1;
}

void TestFolderSearch::eventPositionsStayTheEvents()
{
    QFETCH(QString, fixture);
    QFETCH(int, status);
    QFETCH(QStringList, positions);
    QFETCH(QStringList, houses);
    QFETCH(QStringList, readerPositions);
    QFETCH(int, relocations);
    tStoredPositions p;
    QCOMPARE(int(tStoredPositionsReader().Read(QFile::encodeName(Fixture(fixture.toLatin1().constData())), p)), status);
    QCOMPARE(p.Positions, positions);
    QCOMPARE(p.Houses, houses);
    // The chart reader takes out the one event, and gives the chart the same records.
    QString text;
    QVERIFY(LoadAAFText(Fixture(fixture.toLatin1().constData()), text).Status == tAAFFileStatus::Ok);
    tAAFChart chart;
    QVERIFY(ReadAAFText(text, chart, CoreTest::AAFTestEnv()).ok());
    QCOMPARE(chart.Events.size(), 1);
    QCOMPARE(chart.Relocations.size(), relocations);
    QCOMPARE(chart.Positions, readerPositions);
    QCOMPARE(chart.HousePositions, houses);
    // The event's own positions are the event's.
    tAAFChart event;
    QVERIFY(ReadAAF(chart.Events.first().Lines, event, CoreTest::AAFTestEnv()).ok());
    QVERIFY(!event.Positions.isEmpty());
    QVERIFY(event.Positions.first().startsWith(U("So")) && !chart.Positions.contains(event.Positions.first()));
}

void TestFolderSearch::placementPassesOverEventPositions_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("criterion");
    QTest::addColumn<QStringList>("hits");
    QTest::newRow("Sun in Pisces, the charts'")
        << U("so") << 11 << QStringList{U("10 pi 49 event_positions"), U("10 pi 49 records_after_event")};
    QTest::newRow("Sun in Gemini, the events'") << U("so") << 2 << QStringList{};
    QTest::newRow("Moon in Virgo, an event's") << U("mo") << 5 << QStringList{};
    QTest::newRow("Moon in Cancer, the charts'")
        << U("mo") << 3 << QStringList{U(" 2 cn 10 event_positions"), U(" 2 cn 10 records_after_event")};
    // Only the chart whose records follow its event stores houses of its own: its Sun
    // (340.8 degrees) lies between the midheaven (5 Pisces, 335) and cusp 11 (2 Aries).
    for (int house = 1; house <= 12; ++house)
        QTest::addRow("Sun in house %d", house)
            << U("so") << 11 + house << (house == 10 ? QStringList{U("10 pi 49 records_after_event")} : QStringList{});
}

void TestFolderSearch::placementPassesOverEventPositions()
{
    QFETCH(QString, body);
    QFETCH(int, criterion);
    QFETCH(QStringList, hits);
    QTemporaryDir dir;
    const QString root = dir.path() + u'/';
    for (const char *name : {"event_positions.aaf", "event_positions_only.aaf", "records_after_event.aaf"})
        QVERIFY(QFile::copy(Fixture(name), root + QLatin1String(name)));
    QStringList found;
    const tScanReport r = ScanStoredPositions({false, root, {}, {}}, [&](const tChartFileRef &f, const tStoredPositions &p) {
        QString pos;
        if (FindMatch(p, body, SearchCriterion(criterion), pos))
            found.append(pos + u' ' + f.Name);
    });
    QCOMPARE(found, hits);
    QCOMPARE(r.Counted, 2);
    QCOMPARE(r.NoPositions, 1);
}

void TestFolderSearch::houses_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<double>("lon");
    QTest::addColumn<int>("house");
    // leo.aaf, four values: cusps 1 220, 2 250, 3 280, 10 140, 11 170, 12 190 and opposites.
    QTest::newRow("Sun 128.5 in 9") << U("leo.aaf") << 128.5 << 9;
    QTest::newRow("Moon 15 in 6") << U("leo.aaf") << 15.0 << 6;
    QTest::newRow("on cusp 7") << U("leo.aaf") << 40.0 << 7;
    QTest::newRow("ascendant in 1") << U("leo.aaf") << 220.0 << 1;
    QTest::newRow("1 degree before cusp 5") << U("leo.aaf") << 349.0 << 5;
    QTest::newRow("3 degrees before cusp 5") << U("leo.aaf") << 347.0 << 4;
    QTest::newRow("across 0 Aries") << U("leo.aaf") << 359.5 << 5;
    // leo2.aaf, equal houses from 0 Aries.
    QTest::newRow("equal: 28 Taurus, next cusp 0 Gemini") << U("leo2.aaf") << 58.0 << 3;
    QTest::newRow("equal: 27 Taurus") << U("leo2.aaf") << 57.0 << 2;
    QTest::newRow("equal: 0 Leo") << U("leo2.aaf") << 120.0 << 5;
    QTest::newRow("equal: 359") << U("leo2.aaf") << 359.0 << 1;
    QTest::newRow("no houses") << U("aries.aaf") << 10.0 << 0;
    QTest::newRow("broken house record") << U("broken.aaf") << 10.0 << 0;
}

void TestFolderSearch::houses()
{
    QFETCH(QString, fixture);
    QFETCH(double, lon);
    QFETCH(int, house);
    tStoredPositions p;
    tStoredPositionsReader().Read(QFile::encodeName(Fixture(fixture.toLatin1().constData())), p);
    QCOMPARE(GetHouse(lon, ParseHouses(p.Houses, p.Positions)), house);
}

void TestFolderSearch::housesAgreeWithTheLibrary_data()
{
    QTest::addColumn<double>("jd");
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("lon");
    QTest::newRow("Berlin 1990") << 2447892.3 << 52.52 << 13.4;
    QTest::newRow("Sydney 1955") << 2435200.9 << -33.87 << 151.2;
    QTest::newRow("Quito 2010") << 2455300.1 << -0.22 << -78.5;
    QTest::newRow("Reykjavik 1975") << 2442500.6 << 64.15 << -21.9;
    QTest::newRow("New York 2000") << 2451545.0 << 40.7 << -74.0;
}

void TestFolderSearch::housesAgreeWithTheLibrary()
{
    // Positions and Placidus cusps stored as a saved chart stores them (the library's values
    // cut to the arc-second; cusps 1 and 10 from the axes); the house of each body is the
    // library's, or the next house when the body is less than 2 degrees before its cusp.
    QFETCH(double, jd);
    QFETCH(double, lat);
    QFETCH(double, lon);
    static const char *const signs[12] = {"ar", "ta", "ge", "cn", "le", "vi", "li", "sc", "sg", "cp", "aq", "pi"};
    const auto text = [](double l) {
        const qint64 s = qint64(std::floor(l * 3600 + 1e-7)) % (360 * 3600);
        return QStringLiteral("%1%2%3:%4")
            .arg(s / 3600 % 30, 2, 10, QLatin1Char('0'))
            .arg(QLatin1String(signs[s / 108000]))
            .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
            .arg(s % 60, 2, 10, QLatin1Char('0'));
    };
    double cusps[13] = {}, ascmc[10] = {}, nut[6] = {};
    char serr[256] = {};
    QVERIFY(swe_houses_ex(jd, 0, lat, lon, 'P', cusps, ascmc) >= 0);
    QVERIFY(swe_calc_ut(jd, SE_ECL_NUT, 0, nut, serr) >= 0);
    tStoredPositions p;
    p.Houses = {U("PL"), U("*"), text(cusps[2]), text(cusps[3]), U("*"), text(cusps[11]), text(cusps[12])};
    p.Positions = {U("AC") + text(ascmc[SE_ASC]), U("MC") + text(ascmc[SE_MC])};
    const tHouseCusps h = ParseHouses(p.Houses, p.Positions);
    QVERIFY(h.valid());
    // The library's house, or the next one when the point is less than 2 degrees before its
    // cusp; -1 on the edge (to the arc-second) of a cusp or of the lead.
    const auto expectedHouse = [&](double stored) {
        double xpin[2] = {stored, 0};
        const int house = int(swe_house_pos(ascmc[SE_ARMC], lat, nut[0], 'P', xpin, serr));
        const double ahead = std::fmod(cusps[house % 12 + 1] - stored + 360, 360);
        const double past = std::fmod(stored - cusps[house] + 360, 360);
        if (std::abs(ahead - 2) < 2.0 / 3600 || past < 2.0 / 3600 || 360 - past < 2.0 / 3600)
            return -1;
        return ahead < 2 ? house % 12 + 1 : house;
    };
    const auto checkAt = [&](double stored, const QString &what) {
        const int expected = expectedHouse(stored);
        if (expected < 0)
            return false;
        const int got = GetHouse(stored, h);
        if (got != expected)
            qWarning("%s at %.4f: house %d, expected %d", qPrintable(what), stored, got, expected);
        return got == expected;
    };
    int checked = 0;
    for (int body = SE_SUN; body <= SE_PLUTO; ++body) {
        double xx[6] = {};
        QVERIFY(swe_calc_ut(jd, body, 0, xx, serr) >= 0);
        const double stored = std::floor(xx[0] * 3600 + 1e-7) / 3600;
        if (expectedHouse(stored) < 0)
            continue;
        QVERIFY(checkAt(stored, QStringLiteral("body %1").arg(body)));
        ++checked;
    }
    QVERIFY(checked >= 8);
    // Points 1 and 3 degrees before each cusp: the lead takes only the first into the house.
    for (int c = 1; c <= 12; ++c)
        for (const double before : {1.0, 3.0}) {
            const double stored = std::fmod(std::floor(cusps[c] * 3600 + 1e-7) / 3600 - before + 360, 360);
            QVERIFY(expectedHouse(stored) != -1);
            QVERIFY(checkAt(stored, QStringLiteral("%1 degrees before cusp %2").arg(before).arg(c)));
        }
}

void TestFolderSearch::roundedSign_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("text");
    QTest::newRow("one digit degree") << U("So05ar12:34") << U(" 5 ar 12");
    QTest::newRow("1 01 00 keeps its minute") << U("Mo01ta01:00") << U(" 1 ta 01");
    QTest::newRow("29 59 59") << U("Me29cn59:59") << U("29 cn 59");
    QTest::newRow("Sagittarius shown sa") << U("Ju05sg10:00") << U(" 5 sa 10");
}

void TestFolderSearch::roundedSign()
{
    QFETCH(QString, entry);
    QFETCH(QString, text);
    QCOMPARE(RoundedSign(entry), text);
}

void TestFolderSearch::placement_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("criterion");
    QTest::addColumn<QStringList>("hits");
    QTest::newRow("Sun in Leo") << U("so") << 4 << QStringList{U(" 8 le 30 leo"), U(" 0 le 00 sub/leo2")};
    QTest::newRow("Sun in Aries") << U("so") << 0 << QStringList{U("10 ar 00 sub/deeper/aries")};
    QTest::newRow("Jupiter in Sagittarius") << U("ju") << 8 << QStringList{U(" 5 sa 10 sub/leo2")};
    QTest::newRow("Venus in Sagittarius") << U("ve") << 8 << QStringList{U(" 1 sa 01 leo")};
    QTest::newRow("Moon in Pisces") << U("mo") << 11 << QStringList{};
    QTest::newRow("Sun in house 9") << U("so") << 20 << QStringList{U(" 8 le 30 leo")};
    QTest::newRow("Sun in house 5") << U("so") << 16 << QStringList{U(" 0 le 00 sub/leo2")};
    QTest::newRow("Moon in house 3") << U("mo") << 14 << QStringList{U("28 ta 00 sub/leo2")};
    QTest::newRow("Mars in house 7") << U("ma") << 18 << QStringList{U("10 ta 00 leo")};
    QTest::newRow("ascendant in house 1") << U("ac") << 12 << QStringList{U("10 sc 00 leo"), U(" 0 ar 00 sub/leo2")};
    QTest::newRow("midheaven in house 10") << U("mc") << 21 << QStringList{U("20 le 00 leo"), U(" 0 cp 00 sub/leo2")};
    QTest::newRow("Chiron nowhere") << U("ch") << 0 << QStringList{};
}

void TestFolderSearch::placement()
{
    QFETCH(QString, body);
    QFETCH(int, criterion);
    QFETCH(QStringList, hits);
    tTree t;
    QStringList found;
    const QString crit = SearchCriterion(criterion);
    ScanStoredPositions({false, t.root, {}, {}}, [&](const tChartFileRef &f, const tStoredPositions &p) {
        QString pos;
        if (FindMatch(p, body, crit, pos))
            found.append(pos + u' ' + (f.Folder.isEmpty() ? f.Name : f.Folder + u'/' + f.Name));
    });
    QCOMPARE(found, hits);
}

void TestFolderSearch::scanReportsSkipped()
{
    tTree t;
    QList<int> progress;
    // The walk writes each file's texts over the last's: what a visitor keeps stays as read.
    QList<std::pair<tChartFileRef, tStoredPositions>> kept;
    const tScanReport r = ScanStoredPositions(
        {false, t.root, {}, {}}, [&](const tChartFileRef &f, const tStoredPositions &p) { kept.append({f, p}); },
        nullptr, [&](int done, int) { progress.append(done); }, 2);
    QCOMPARE(kept.size(), 4);
    for (const auto &[file, positions] : kept) {
        QCOMPARE(file.Path, t.root + (file.Folder.isEmpty() ? QString() : file.Folder + u'/') + file.Name + U(".aaf"));
        tStoredPositions alone;
        QCOMPARE(tStoredPositionsReader().Read(file.Native, alone), tStoredStatus::Ok);
        QCOMPARE(positions.Positions, alone.Positions);
        QCOMPARE(positions.Houses, alone.Houses);
    }
    QCOMPARE(r.Files, 6);
    QCOMPARE(r.Counted, 4); // two.aaf holds two charts
    QCOMPARE(r.NoPositions, 0);
    QCOMPARE(Problems(r), QStringList{U("too large ") + t.root + U("huge.aaf")});
    QCOMPARE(progress, (QList<int>{2, 4, 6, 6}));
    QVERIFY(!r.Cancelled);
}

void TestFolderSearch::scanReadsFilesOfAnySize_data()
{
    // A walk reads a file with one read into the room its buffer has (64 KiB at first), and
    // reads on when that is full: sizes around that room, a larger file, the cap, one over.
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("read");
    for (const qint64 size : {qint64(65535), qint64(65536), qint64(65537), qint64(300000), AAFMaxFileSize})
        QTest::addRow("%lld bytes", size) << size << true;
    QTest::newRow("one byte over the cap") << AAFMaxFileSize + 1 << false;
}

void TestFolderSearch::scanReadsFilesOfAnySize()
{
    QFETCH(qint64, size);
    QFETCH(bool, read);
    // A chart whose long comment puts its positions at the very end of the file.
    const QByteArray head = "#A93:Long,*,f,1.8.1970,12:00:00,Rome,Italy\n#B93:*,41n54,12e30,1e00,0\n#COM:";
    const QByteArray tail = "\n#LPOS:So08le30:00,Mo15ar00:00\n";
    QByteArray text = head;
    const QByteArray line(79, 'x');
    while (text.size() + line.size() + 1 + tail.size() <= size)
        text += line + '\n';
    text += QByteArray(size - text.size() - tail.size(), 'y') + tail;
    QCOMPARE(qint64(text.size()), size);
    QTemporaryDir dir;
    const QString root = dir.path() + u'/';
    QVERIFY(CoreTest::WriteFile(root + U("long.aaf"), text));
    QStringList found;
    const tScanReport r = ScanStoredPositions({false, root, {}, {}}, [&](const tChartFileRef &, const tStoredPositions &p) {
        found = p.Positions;
    });
    QCOMPARE(r.Counted, read ? 1 : 0);
    const QStringList positions = read ? QStringList{U("So08le30:00"), U("Mo15ar00:00")} : QStringList{};
    const QStringList problems = read ? QStringList{} : QStringList{U("too large ") + root + U("long.aaf")};
    QCOMPARE(found, positions);
    QCOMPARE(Problems(r), problems);
}

QTEST_GUILESS_MAIN(TestFolderSearch)
#include "tst_foldersearch.moc"
