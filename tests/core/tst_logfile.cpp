// The log file: warnings of the program's categories pass by default and land in the file
// as one line each, the file is opened only when the first message comes, it is moved
// aside at its bound so that it never grows past twice that, and the home folder is
// written as "~".

#include "Log.h"
#include "LogFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

class TestLogFile : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void warningsPassByDefault();
    void fileOpenedAtTheFirstMessage();
    void oneLinePerMessage();
    void rotatedAtItsBound();
    void homeFolderIsNotWritten();
    void noFolderKeepsTheTerminalOnly();

private:
    QTemporaryDir *FDir = nullptr;
    QString Folder() const { return FDir->path() + QStringLiteral("/Settings/"); }
    QString LogPath() const { return Folder() + QLatin1String(LogFileName); }
};

void TestLogFile::init()
{
    FDir = new QTemporaryDir;
    QVERIFY(FDir->isValid());
}

void TestLogFile::cleanup()
{
    // The file is let go as the program lets it go when a folder is given no more.
    InstallLogFile([] { return QString(); });
    delete FDir;
    FDir = nullptr;
}

void TestLogFile::warningsPassByDefault()
{
    QVERIFY(lcCore().isWarningEnabled());
    QVERIFY(lcCore().isCriticalEnabled());
    QVERIFY(!lcCore().isDebugEnabled());
    const QString folder = Folder();
    InstallLogFile([folder] { return folder; });
    qCWarning(lcCore) << "a warning";
    qCDebug(lcCore) << "a debug message";
    const QString text = ReadAll(LogPath());
    QVERIFY2(text.contains(QLatin1String(" warning kestrom.core: a warning\n")), qPrintable(text));
    QVERIFY(!text.contains(QLatin1String("debug message")));
}

void TestLogFile::fileOpenedAtTheFirstMessage()
{
    int asked = 0;
    const QString folder = Folder();
    InstallLogFile([&asked, folder] {
        ++asked;
        return folder;
    });
    QCOMPARE(asked, 0);
    QVERIFY(!QFileInfo::exists(folder)); // nothing made before a message comes
    qCWarning(lcCore) << "first";
    qCWarning(lcCore) << "second";
    QCOMPARE(asked, 1);
    const QString text = ReadAll(LogPath());
    QVERIFY(text.indexOf(QLatin1String("first")) < text.indexOf(QLatin1String("second")));
    // A second start appends: the file of the last run is still there to attach.
    InstallLogFile([folder] { return folder; });
    qCWarning(lcCore) << "third";
    QCOMPARE(ReadAll(LogPath()).count(u'\n'), 3);
}

void TestLogFile::oneLinePerMessage()
{
    const QString folder = Folder();
    InstallLogFile([folder] { return folder; });
    qCWarning(lcCore).noquote() << "two\nlines";
    qCritical("plain critical");
    const QStringList lines = ReadAll(LogPath()).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    // UTC time to the millisecond, level, category, text; a second line is indented.
    const QRegularExpression head(QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z warning kestrom\.core: two$)"));
    QVERIFY2(head.match(lines[0]).hasMatch(), qPrintable(lines[0]));
    QCOMPARE(lines[1], QStringLiteral("    lines"));
    QVERIFY2(lines[2].endsWith(QLatin1String(" critical default: plain critical")), qPrintable(lines[2]));
}

void TestLogFile::rotatedAtItsBound()
{
    const qint64 bound = 2000;
    const QString folder = Folder();
    InstallLogFile([folder] { return folder; }, bound);
    const QString old = Folder() + QLatin1String(OldLogFileName);
    for (int i = 0; i < 200; ++i) {
        qCWarning(lcCore) << "message" << i;
        QVERIFY(QFileInfo(LogPath()).size() <= bound);
        QVERIFY(!QFileInfo::exists(old) || QFileInfo(old).size() <= bound);
    }
    // The newest message is in the file, the ones just before it in the older part, the
    // first ones gone.
    const QString now = ReadAll(LogPath());
    const QString before = ReadAll(old);
    QVERIFY(now.contains(QLatin1String("message 199\n")));
    QVERIFY(!before.isEmpty());
    QVERIFY(!now.contains(QLatin1String("message 0\n")) && !before.contains(QLatin1String("message 0\n")));
    // Nothing lost between the two parts.
    const int first = before.section(u'\n', 0, 0).section(u' ', -1).toInt();
    const int count = before.count(u'\n') + now.count(u'\n');
    QCOMPARE(first + count, 200);
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 2);
}

void TestLogFile::homeFolderIsNotWritten()
{
    const QString folder = Folder();
    InstallLogFile([folder] { return folder; });
    const QString home = QDir::homePath();
    QVERIFY(home.size() > 1);
    qCWarning(lcCore).noquote() << "cannot read" << home + QStringLiteral("/Kestrom/Ephemeris/x.se1");
    const QString text = ReadAll(LogPath());
    QVERIFY2(text.contains(QLatin1String("cannot read ~/Kestrom/Ephemeris/x.se1")), qPrintable(text));
    QVERIFY(!text.contains(home + u'/'));
}

void TestLogFile::noFolderKeepsTheTerminalOnly()
{
    InstallLogFile([] { return QString(); });
    qCWarning(lcCore) << "to the terminal";
    QVERIFY(QDir(FDir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    // A folder that cannot be made: the program goes on.
    QFile blocker(FDir->path() + QStringLiteral("/file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString under = blocker.fileName() + QStringLiteral("/Settings/");
    InstallLogFile([under] { return under; });
    qCWarning(lcCore) << "still to the terminal";
    QVERIFY(!QFileInfo::exists(under));
}

QTEST_GUILESS_MAIN(TestLogFile)
#include "tst_logfile.moc"
