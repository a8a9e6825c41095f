// Chart groups: names made from imported content, group entries and group files, the
// splitting of files of several charts, and importing and exporting whole groups through
// real files in a temporary data folder.

#include "AAF.h"
#include "ChartFolderWalk.h"
#include "ChartGroups.h"
#include "ChartInput.h"
#include "DegreeTexts.h"
#include "Ephemeris.h"
#include "SafeWrite.h"
#include "StoredPositions.h"
#include "GroupTransfer.h"
#include "LangData.h"
#include "PlacementSearch.h"
#include "QCK.h"
#include "helpers_core.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <swephexp.h>

#include <cmath>

using CoreTest::ReadFile;
using CoreTest::U;
using CoreTest::WriteFile;

namespace {

const char *kChartA = "#: Created by Kestrom 4.1\n#A93:Miller,Anna,f,12.3.1956,14:30:15,Berlin,Germany\n"
                      "#B93:*,52n31,13e24:36,1e00,0\n#ZNAM:CET\n#LPOS:So21pi50:10\n";
const char *kChartB = "#A93:Rao,*,m,2.10.1969,6:05:00,Bombay,India\n#B93:*,18n58,72e50,5e30,0\n";

// Julian day number of a date of the Julian and of the Gregorian calendar (the usual
// integer formulas, independent of the program's calendar code).
qint64 JdnJulian(int y, int m, int d)
{
    const int a = (14 - m) / 12, yy = y + 4800 - a, mm = m + 12 * a - 3;
    return d + (153 * mm + 2) / 5 + 365LL * yy + yy / 4 - 32083;
}
qint64 JdnGregorian(int y, int m, int d)
{
    const int a = (14 - m) / 12, yy = y + 4800 - a, mm = m + 12 * a - 3;
    return d + (153 * mm + 2) / 5 + 365LL * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
}

QByteArray Bom(const char *text) { return QByteArray("\xEF\xBB\xBF") + text; }

QStringList FileLines(const QString &path)
{
    QString text;
    LoadAAFText(path, text);
    return tLangData::SplitLines(text);
}

} // namespace

class TestChartGroups : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(SetEphemerisPath(QString())); }
    void importOtherProgramsFile_data();
    void importOtherProgramsFile();
    void importSameNames();
    void exportKeepsWholeCharacters();
    void exportNamesWhatIsLost();
    void staleTempFilesRemoved();
    void longNameImported();
    void importedNames_data();
    void importedNames();
    void chartBlockNames_data();
    void chartBlockNames();
    void addToGroup();
    void resolveEntries();
    void groupFileRoundTrip();
    void groupAtAndOverTheLimit();
    void importMultipleChartFile();
    void importQCKFile();
    void importExportOfACollection();
    void importedCollectionFoundBySearch();
    void importKeepsEventsTheirPositions();
    void exportGroup();
    void exportToQCKAndBack();
    void lineEnds_data();
    void lineEnds();
};

void TestChartGroups::importedNames_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << U("Miller,Anna") << U("Miller,Anna");
    QTest::newRow("ten illegal characters") << U("a<b>c:d;e?f/g\"h*i\\j|k") << U("abcdefghijk");
    QTest::newRow("path climbing") << U("../../etc/passwd") << U("etcpasswd");
    QTest::newRow("leading dots") << U("..hidden") << U("hidden");
    QTest::newRow("control characters") << U("Ann\x01\ta\n") << U("Anna");
    QTest::newRow("empty gives the fallback") << U(" */ ") << U("Chart 7");
    QTest::newRow("only dots") << U("...") << U("Chart 7");
    QTest::newRow("umlauts kept") << U("Müller") << U("Müller");
}

void TestChartGroups::importedNames()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(ImportedChartName(text, U("Chart 7")), expected);
}

void TestChartGroups::chartBlockNames_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("expected");
    QTest::newRow("name and first name") << U("#A93:Miller,Anna,f,1.1.2000,*,P,*") << U("Miller,Anna");
    QTest::newRow("first name star") << U("#A93:Miller,*,f,1.1.2000,*,P,*") << U("Miller");
    QTest::newRow("name star") << U("#A93:*,Anna,f,1.1.2000,*,P,*") << U("Anna");
    QTest::newRow("fewer than two commas") << U("#A93:Solo") << U("Solo");
    QTest::newRow("UTF-8 read as Latin-1") << U("#A93:MÃ¼ller,*,m,1.1.2000") << U("Müller");
}

void TestChartGroups::chartBlockNames()
{
    QFETCH(QString, line);
    QFETCH(QString, expected);
    QCOMPARE(ChartBlockName(line), expected);
}

void TestChartGroups::addToGroup()
{
    QStringList group;
    QCOMPARE(AddToGroup(group, {U("/data/sub/anna.aaf")}, U("/data/")), 1);
    QCOMPARE(AddToGroup(group, {U("/data/sub/anna.aaf")}, U("/data/")), 0);
    // Linux names are case-sensitive: another file. A path twice in one call goes in once.
    QCOMPARE(AddToGroup(group, {U("/data/sub/Anna.aaf"), U("/elsewhere/x.aaf"), U("/data/sub/Anna.aaf")}, U("/data/")),
             2);
    QCOMPARE(group, (QStringList{U("sub/anna.aaf"), U("sub/Anna.aaf"), U("/elsewhere/x.aaf")}));
}

void TestChartGroups::resolveEntries()
{
    QTemporaryDir data, outside;
    const QString d = data.path() + u'/';
    QVERIFY(QDir(d).mkpath(U("sub")));
    QVERIFY(WriteFile(d + U("sub/a.aaf"), kChartA));
    QVERIFY(WriteFile(outside.path() + U("/b.aaf"), kChartB));
    QVERIFY(WriteFile(outside.path() + U("/secret.txt"), "key"));
    QVERIFY(QFile::link(outside.path() + U("/secret.txt"), d + U("disguised.aaf")));

    const tGroupEntry rel = ResolveGroupEntry(U("sub/a.aaf"), d);
    QVERIFY(rel.ok());
    QCOMPARE(rel.Path, d + U("sub/a.aaf"));
    QCOMPARE(rel.Folder, d + U("sub/"));

    const tGroupEntry abs = ResolveGroupEntry(outside.path() + U("/b.aaf"), d);
    QVERIFY(abs.ok());
    QCOMPARE(abs.Folder, outside.path() + u'/');

    // Relative entries that climb out of the data folder are still only read as chart files.
    const QString climb = U("../") + QFileInfo(outside.path()).fileName() + U("/b.aaf");
    QVERIFY(ResolveGroupEntry(climb, d).ok());
    const QString climbSecret = U("../") + QFileInfo(outside.path()).fileName() + U("/secret.txt");
    QCOMPARE(ResolveGroupEntry(climbSecret, d).Status, tGroupEntryStatus::NotChartFile);

    QCOMPARE(ResolveGroupEntry(U("sub/gone.aaf"), d).Status, tGroupEntryStatus::Missing);
    QCOMPARE(ResolveGroupEntry(U("sub"), d).Status, tGroupEntryStatus::NotChartFile);
    QCOMPARE(ResolveGroupEntry(U("disguised.aaf"), d).Status, tGroupEntryStatus::NotChartFile);
    QCOMPARE(ResolveGroupEntry(U("/etc/passwd"), d).Status, tGroupEntryStatus::NotChartFile);
}

void TestChartGroups::groupFileRoundTrip()
{
    QTemporaryDir dir;
    const QString file = dir.path() + U("/g.kqg");
    const QStringList entries{U("sub/a.aaf"), U("Müller.aaf"), U("/abs/c.aaf")};
    QVERIFY(SaveGroupFile(file, entries));
    QVERIFY(ReadFile(file).startsWith("\xEF\xBB\xBFsub/a.aaf\n"));
    QStringList back;
    QVERIFY(LoadGroupFile(file, back));
    QCOMPARE(back, entries);

    // Written elsewhere: CR LF, blank lines, no byte-order mark.
    QVERIFY(WriteFile(file, "x.aaf\r\n\r\n  y.aaf  \r\n"));
    QVERIFY(LoadGroupFile(file, back));
    QCOMPARE(back, (QStringList{U("x.aaf"), U("y.aaf")}));
    QVERIFY(!LoadGroupFile(dir.path() + U("/missing.kqg"), back));
}

void TestChartGroups::importOtherProgramsFile_data()
{
    // The fixture is written as another common program writes Quick*Chart files: columns
    // padded in bytes of UTF-8, places of three parts, a place and a name cut inside a
    // character, one line in Latin-1 and one padded in characters, local mean time,
    // half-hour and quarter-hour zones, the 12-hour clock. The true data of each chart:
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("person");
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("country");
    QTest::addColumn<QList<int>>("ymdhms");
    QTest::addColumn<bool>("julian");
    QTest::addColumn<int>("zoneEast"); // minutes east; 9999 local mean time
    QTest::addColumn<double>("lon");
    QTest::addColumn<double>("lat");
    QTest::addColumn<QStringList>("notes"); // what the import says it changed
    const QStringList commas{U("qckPlaceCommas")}, none;
    const auto dms = [](int d, int m, int s) { return d + m / 60.0 + s / 3600.0; };
    QTest::newRow("byte-padded name, two commas") << 1 << U("José Ñúñez") << U("Washington - DC") << U("USA")
        << QList<int>{1962, 1, 15, 8, 45, 0} << false << -300 << -dms(77, 2, 15) << dms(38, 53, 42) << commas;
    QTest::newRow("Seattle, WA, USA") << 2 << U("Hendrix, Jimi") << U("Seattle - WA") << U("USA")
        << QList<int>{1942, 11, 27, 10, 15, 0} << false << -420 << -dms(122, 19, 57) << dms(47, 36, 23) << commas;
    QTest::newRow("place cut inside a character") << 3 << U("Müller, Jürgen") << U("Łódź") << U("Województwo Ł")
        << QList<int>{1975, 5, 3, 23, 20, 0} << false << 60 << dms(19, 28, 0) << dms(51, 46, 0) << QStringList{U("qckCutChar")};
    QTest::newRow("local mean time, 12:30 PM") << 4 << U("Goethe, Johann Wolfgang") << U("Frankfurt am Main") << U("DE")
        << QList<int>{1749, 8, 28, 12, 30, 0} << false << 9999 << dms(8, 41, 0) << dms(50, 7, 0) << none;
    QTest::newRow("half-hour zone east") << 5 << U("Rao, Priya") << U("Mumbai - MH") << U("India")
        << QList<int>{1969, 10, 2, 6, 5, 0} << false << 330 << dms(72, 50, 0) << dms(18, 58, 0) << commas;
    QTest::newRow("half-hour zone west, 12 PM") << 6 << U("O'Brien, Siobhán") << U("St. John's - NL") << U("Canada")
        << QList<int>{1980, 7, 1, 12, 0, 0} << false << -210 << -dms(52, 42, 0) << dms(47, 34, 0) << commas;
    QTest::newRow("12:10 AM, three-byte place") << 7 << U("Ōta, Hiroshi") << U("東京") << U("Japan")
        << QList<int>{1988, 2, 29, 0, 10, 0} << false << 540 << dms(139, 41, 30) << dms(35, 41, 22) << none;
    QTest::newRow("quarter-hour zone, 11:59:59 PM") << 8 << U("Shrestha") << U("Kathmandu") << U("Nepal")
        << QList<int>{1999, 12, 31, 23, 59, 59} << false << 345 << dms(85, 19, 0) << dms(27, 42, 0) << none;
    QTest::newRow("Julian date, local mean time") << 9 << U("Kepler, Johannes") << U("Weil der Stadt - BW") << U("DE")
        << QList<int>{1571, 12, 27, 14, 30, 0} << true << 9999 << dms(8, 52, 0) << dms(48, 45, 0) << commas;
    QTest::newRow("name cut inside a character") << 10 << U("Dimitrios Παπαδό") << U("Αθήνα") << U("Greece")
        << QList<int>{1950, 3, 25, 3, 0, 0} << false << 120 << dms(23, 43, 0) << dms(37, 58, 0) << QStringList{U("qckCutChar")};
    QTest::newRow("a Latin-1 line") << 11 << U("Guðmundsdóttir, Björk") << U("Reykjavík") << U("Iceland")
        << QList<int>{1965, 11, 21, 8, 0, 0} << false << 0 << -dms(21, 56, 0) << dms(64, 9, 0) << none;
    QTest::newRow("a line padded in characters") << 12 << U("Zoë, Anna") << U("Zürich - ZH") << U("Schweiz")
        << QList<int>{2001, 4, 30, 19, 7, 7} << false << 120 << dms(8, 32, 0) << dms(47, 22, 0) << commas;
    QTest::newRow("south, west, local mean time") << 13 << U("Borges, Jorge Luis") << U("Buenos Aires") << U("Argentina")
        << QList<int>{1899, 8, 24, 4, 0, 0} << false << 9999 << -dms(58, 22, 0) << -dms(34, 36, 0) << none;
}

void TestChartGroups::importOtherProgramsFile()
{
    QFETCH(int, line);
    QFETCH(QString, person);
    QFETCH(QString, place);
    QFETCH(QString, country);
    QFETCH(QList<int>, ymdhms);
    QFETCH(bool, julian);
    QFETCH(int, zoneEast);
    QFETCH(double, lon);
    QFETCH(double, lat);
    QFETCH(QStringList, notes);

    QTemporaryDir data;
    const QString d = data.path() + u'/';
    QVERIFY(QFile::copy(QStringLiteral(KESTROM_TEST_DATA_DIR "/qck/other_program.qck"), d + U("export.qck")));
    const tImportReport r = ImportCharts(d + U("export.qck"));
    QVERIFY(r.FileRead);
    QVERIFY2(r.Problems.isEmpty(), qPrintable(r.Problems.value(0).MessageKey + u' ' + r.Problems.value(0).Detail));
    QCOMPARE(r.Charts, 13);
    const QString path = r.Written.at(line - 1);
    QStringList told;
    for (const tTransferProblem &p : r.Changes)
        if (p.Line == line)
            told.append(p.MessageKey);
    QCOMPARE(told, notes);

    tAAFChart c;
    QVERIFY(ReadAAF(FileLines(path), c).ok());
    QCOMPARE(c.Person, person);
    QCOMPARE(c.Place, place);
    QCOMPARE(c.Country, country);
    double readLon = 0, readLat = 0;
    QVERIFY(GetLatLon(c.Lon, c.Lat, readLon, readLat));
    QVERIFY(std::abs(readLon - lon) < 1e-9);
    QVERIFY(std::abs(readLat - lat) < 1e-9);
    QCOMPARE(c.Zone == u"L", zoneEast == 9999);

    // The moment the program computes with, against the day number of the true date.
    const qint64 jdn = julian ? JdnJulian(ymdhms[0], ymdhms[1], ymdhms[2]) : JdnGregorian(ymdhms[0], ymdhms[1], ymdhms[2]);
    const double offsetDays = zoneEast == 9999 ? lon / 360.0 : zoneEast / 1440.0;
    const double expected = double(jdn) - 0.5 + (ymdhms[3] + ymdhms[4] / 60.0 + ymdhms[5] / 3600.0) / 24.0 - offsetDays;
    const tInboxMoment m = DateTimeFromInbox(c.Date, c.Time, c.Zone, readLon);
    QVERIFY2(std::abs(m.JD - expected) < 1e-7, qPrintable(QString::number(m.JD - expected) + u' ' + c.Date));

    // Stored positions, so that the folder search finds it.
    tStoredPositions stored;
    QCOMPARE(tStoredPositionsReader().Read(QFile::encodeName(path), stored), tStoredStatus::Ok);
    QVERIFY(stored.Positions.size() >= 10);
}

void TestChartGroups::importSameNames()
{
    // Names the other program cut to the same 23 characters, the same name twice, and two
    // charts of one name in a file of several charts: each gets a file of its own.
    QTemporaryDir data;
    const QString d = data.path() + u'/';
    const QByteArray tail = "JUL 04, 197603:15:00 PM EDT+04:00074W00:23\"40N42:51\"New York,USA\r\n";
    QVERIFY(WriteFile(d + U("same.qck"), QByteArray("Johannes Sebastian Bach") + tail + "Johannes Sebastian Bach" + tail
                                              + "Smith,John             " + tail + "Smith,John             " + tail));
    const tImportReport r = ImportCharts(d + U("same.qck"));
    QCOMPARE(r.Charts, 4);
    QCOMPARE(r.Written, (QStringList{d + U("same/Johannes Sebastian Bach.aaf"), d + U("same/Johannes Sebastian Bach (2).aaf"),
                                     d + U("same/Smith,John.aaf"), d + U("same/Smith,John (2).aaf")}));
    for (const QString &path : r.Written)
        QVERIFY(QFile::exists(path));
    QCOMPARE(r.Changes.size(), 2);
    QCOMPARE(r.Changes.at(0).Line, 2);
    QCOMPARE(r.Changes.at(0).MessageKey, U("grpRenamed"));
    QCOMPARE(r.Changes.at(0).Detail, U("Johannes Sebastian Bach (2).aaf"));

    // Importing the file again replaces the same files; nothing doubles.
    const tImportReport again = ImportCharts(d + U("same.qck"));
    QCOMPARE(again.Written, r.Written);
    QCOMPARE(QDir(d + U("same")).entryList(QDir::Files).size(), 4);

    QVERIFY(WriteFile(d + U("two.aaf"), "#A93:Rao,*,m,2.10.1969,6:05:00,Bombay,India\n#B93:*,18n58,72e50,5e30,0\n"
                                        "#A93:Rao,*,f,3.10.1969,6:05:00,Bombay,India\n#B93:*,18n58,72e50,5e30,0\n"));
    const tImportReport aaf = ImportCharts(d + U("two.aaf"));
    QCOMPARE(aaf.Written, (QStringList{d + U("two/Rao.aaf"), d + U("two/Rao (2).aaf")}));
    QVERIFY(FileLines(aaf.Written.at(1)).value(0).contains(U("3.10.1969")));
}

void TestChartGroups::exportKeepsWholeCharacters()
{
    // Characters beyond 16 bits are one column each and never cut in two.
    QTemporaryDir data;
    const QString d = data.path() + u'/';
    const QString name = U("𝔄𝔟𝔠𝔡𝔢𝔣𝔤𝔥𝔦𝔧𝔨𝔩𝔪𝔫𝔬𝔭𝔮𝔯𝔰𝔱𝔲𝔳𝔴𝔵𝔶");
    QVERIFY(WriteFile(d + U("a.aaf"), (U("#A93:") + name + U(",*,m,1.1.2000,12:00:00,😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀,*\n"
                                                               "#B93:*,52n31,13e24,1e00,0\n")).toUtf8()));
    const tExportReport out = ExportGroup({U("a.aaf")}, d, true);
    QCOMPARE(out.Charts, 1);
    QVERIFY(!out.Lines.first().contains(u'?'));
    QCOMPARE(CharacterCount(out.Lines.first()), QCKLineLength);
    QVERIFY(SaveAAFLines(d + U("out.qck"), out.Lines).ok());
    const tImportReport back = ImportCharts(d + U("out.qck"));
    QCOMPARE(back.Charts, 1);
    tAAFChart c;
    QVERIFY(ReadAAF(FileLines(back.Written.first()), c).ok());
    QCOMPARE(c.Person, name.left(46)); // 23 characters of two units each
    QCOMPARE(c.Place, U("😀").repeated(25));
    QVERIFY(back.Changes.isEmpty());
}

void TestChartGroups::exportNamesWhatIsLost()
{
    QTemporaryDir data;
    const QString d = data.path() + u'/';
    QVERIFY(WriteFile(d + U("full.aaf"), "#A93:Miller,Anna,f,12.7.1956,*,Berlin,Germany\n#B93:*,52n31,13e24,1e00,1\n"
                                         "#ZNAM:CEST\n#COM:a note\n#VIA:Rodden\n"));
    QVERIFY(WriteFile(d + U("plain.aaf"), "#A93:Rao,*,e,2.10.1969,6:05:00,Bombay,India\n#B93:*,18n58,72e50,5e30,0\n#ZNAM:IST\n"));
    QVERIFY(WriteFile(d + U("lmtx.aaf"), "#A93:Fixed,*,e,2.10.1969,6:05:00,Berlin,*\n#B93:*,52n31,13e24,0e54,0\n#ZNAM:LMTX\n"));
    const tExportReport r = ExportGroup({U("full.aaf"), U("plain.aaf"), U("lmtx.aaf")}, d, true);
    QCOMPARE(r.Charts, 3);
    const QMap<QString, int> expected{{U("qckLostKind"), 1},    {U("qckLostDST"), 1},     {U("qckLostTime"), 1},
                                      {U("qckLostZoneName"), 2}, {U("qckLostComment"), 1}, {U("qckLostVia"), 1}};
    QCOMPARE(r.Losses, expected);
    // The zone name cut to "LMT" would come back as local mean time: it is left out.
    QCOMPARE(r.Lines.at(2).mid(47, 4), U("   -"));
}

void TestChartGroups::staleTempFilesRemoved()
{
    // A kill during an import leaves "<name>.aaf.<pid>-<n>.tmp"; the next import into that
    // folder removes those of processes that no longer run, and nothing else.
    QTemporaryDir data;
    const QString d = data.path() + u'/';
    QVERIFY(QDir(d).mkpath(U("old")));
    QProcess gone;
    gone.start(U("true"), {});
    QVERIFY(gone.waitForFinished());
    const qint64 deadPid = gone.processId() > 0 ? gone.processId() : 999999;
    const QString stale = d + U("old/Smith.aaf.%1-3.tmp").arg(deadPid);
    const QString live = d + U("old/Rao.aaf.%1-1.tmp").arg(QCoreApplication::applicationPid());
    const QString user = d + U("old/notes.2024-01.tmp");
    for (const QString &f : {stale, live, user})
        QVERIFY(WriteFile(f, ""));
    QVERIFY(WriteFile(d + U("old.qck"), "Smith,John             JUL 04, 197603:15:00 PM EDT+04:00074W00:23\"40N42:51\"New York\n"));
    QCOMPARE(ImportCharts(d + U("old.qck")).Charts, 1);
    QVERIFY(!QFile::exists(stale));
    QVERIFY(QFile::exists(live));
    QVERIFY(QFile::exists(user));
}

void TestChartGroups::longNameImported()
{
    // A name of more than a million characters without a comma (the whole line is its
    // name) becomes a file name of at most 200 bytes, in one pass over it.
    QTemporaryDir data;
    const QString d = data.path() + u'/';
    const QByteArray name = QByteArray(3, '.') + QString(U("ü")).repeated(600000).toUtf8();
    QVERIFY(WriteFile(d + U("long.aaf"), "#A93:" + name + "\n#B93:*,52n31,13e24,1e00,0\n"));
    const tImportReport r = ImportCharts(d + U("long.aaf"));
    QCOMPARE(r.Charts, 1);
    QCOMPARE(r.Written, QStringList{d + U("long/") + U("ü").repeated(100) + U(".aaf")});
}

void TestChartGroups::groupAtAndOverTheLimit()
{
    // A group exactly as large as a group file may be is saved and loaded again; one byte
    // more is refused when saving, with the reason in words, and the old file stays.
    tLangData lang;
    QVERIFY(lang.LoadLangFile(QStringLiteral(KESTROM_SHARE_DIR "/res.lng")));
    SetAppLanguage(&lang);
    const auto restore = qScopeGuard([] { SetAppLanguage(nullptr); });
    QTemporaryDir dir;
    const QString file = dir.path() + U("/big.kqg");
    const QString entry = U("Folder/") + QString(992, u'x') + U(".aaf"); // 1003 bytes, 1004 with its line end
    const qint64 room = GroupMaxFileSize - 3;                           // less the byte-order mark
    QStringList entries(room / 1004, entry);
    entries.append(U("Folder/") + QString(room % 1004 - 1 - 11, u'y') + U(".aaf"));
    QVERIFY(SaveGroupFile(file, entries));
    QCOMPARE(QFileInfo(file).size(), GroupMaxFileSize);
    QStringList back;
    QString error;
    QVERIFY2(LoadGroupFile(file, back, &error), qPrintable(error));
    QCOMPARE(back.size(), entries.size());
    QCOMPARE(back, entries);

    entries.last() += u'z';
    QVERIFY(!SaveGroupFile(file, entries, &error));
    QVERIFY2(error.contains(U("64 MB")) && !error.contains(U("Err")), qPrintable(error));
    QCOMPARE(QFileInfo(file).size(), GroupMaxFileSize);

    // A file over the limit written by another program is refused in words too.
    QFile grown(file);
    QVERIFY(grown.open(QIODevice::Append) && grown.write("z\n") == 2);
    grown.close();
    QVERIFY(!LoadGroupFile(file, back, &error));
    QVERIFY2(error.contains(U("64 MB")) && !error.contains(U("Err")), qPrintable(error));
}

void TestChartGroups::importMultipleChartFile()
{
    QTemporaryDir data;
    const QString d = data.path() + u'/';
    const QByteArray multi = Bom("#: Exported from Kestrom 4.1\n#A93:Miller,Anna,f,12.3.1956,14:30:15,Berlin,Germany\n"
                                 "#B93:*,52n31,13e24:36,1e00,0\n\n#A93:Rao,*,m,2.10.1969,6:05:00,Bombay,India\n"
                                 "#B93:*,18n58,72e50,5e30,0\n\n#A93:../evil,*,m,1.1.2000,*,P,*\n#B93:*,1n00,1e00,0e00,0\n");
    QVERIFY(WriteFile(d + U("people.aaf"), multi));
    const tImportReport r = ImportCharts(d + U("people.aaf"));
    QVERIFY(r.FileRead);
    QCOMPARE(r.TargetDir, d + U("people/"));
    QCOMPARE(r.Charts, 3);
    QCOMPARE(r.Written, (QStringList{d + U("people/Miller,Anna.aaf"), d + U("people/Rao.aaf"),
                                     d + U("people/evil.aaf")}));
    // The chart's lines, unchanged, followed by the positions it did not store; the
    // byte-order mark of the source is not carried into them.
    const QStringList rao = FileLines(d + U("people/Rao.aaf"));
    QCOMPARE(rao.mid(0, 2), (QStringList{U("#A93:Rao,*,m,2.10.1969,6:05:00,Bombay,India"), U("#B93:*,18n58,72e50,5e30,0")}));
    QVERIFY(rao.value(2).startsWith(U("#LPOS:So")));
    // The blank line that parted it from the next chart is not carried into it.
    QVERIFY(!rao.last().isEmpty());
    QVERIFY(!AAFIsMultiple(d + U("people/Miller,Anna.aaf")));

    QVERIFY(WriteFile(d + U("none.aaf"), "no chart here\n"));
    const tImportReport none = ImportCharts(d + U("none.aaf"));
    QCOMPARE(none.Charts, 0);
    QVERIFY(!ImportCharts(d + U("missing.aaf")).FileRead);
}

void TestChartGroups::importQCKFile()
{
    QTemporaryDir data;
    const QString d = data.path() + u'/';
    const QByteArray qck =
        Bom("Smith,John             JUL 04, 197603:15:00 PM EDT+04:00074W00:23\"40N42:51\"New York,USA\r\n"
            "\r\n"
            "Broken                 JUL 34, 197603:15:00 PM EDT+04:00074W00:23\"40N42:51\"New York,USA\r\n"
            "Short line\r\n"
            "Smith,John             JUL 05, 197603:15:00 PM EDT+04:00074W00:23\"40N42:51\"New York,USA\r\n");
    QVERIFY(WriteFile(d + U("old.qck"), qck));
    const tImportReport r = ImportCharts(d + U("old.qck"));
    QVERIFY(r.FileRead);
    // Two lines of the same name make two files, the later under a free name.
    QCOMPARE(r.Written, (QStringList{d + U("old/Smith,John.aaf"), d + U("old/Smith,John (2).aaf")}));
    QCOMPARE(r.Charts, 2);

    QCOMPARE(r.Problems.size(), 2);
    QCOMPARE(r.Problems.at(0).Line, 3);
    QCOMPARE(r.Problems.at(0).MessageKey, U("qckBadDate"));
    QCOMPARE(r.Problems.at(1).Line, 4);
    QCOMPARE(r.Problems.at(1).MessageKey, U("qckShortLine"));
    const QStringList lines = FileLines(d + U("old/Smith,John.aaf"));
    QCOMPARE(lines.value(0), AAFConvertedLine);
    QCOMPARE(lines.value(1), U("#A93:Smith,John,e,4.7.1976,15:15:00,New York,USA"));
    QCOMPARE(FileLines(d + U("old/Smith,John (2).aaf")).value(1), U("#A93:Smith,John,e,5.7.1976,15:15:00,New York,USA"));
    QVERIFY(!QFile::exists(d + U("old/Broken.aaf")));
}

void TestChartGroups::importExportOfACollection()
{
    // An export of a whole collection may be larger than one chart file may be; it is read
    // whole, and each of its charts comes out complete.
    QTemporaryDir data;
    const QString d = data.path() + u'/';
    const QString commentLine = QString(70, u'x');
    const int commentLines = 2000;
    QByteArray multi = Bom("#: Exported from Kestrom 4.1\n");
    int charts = 0;
    while (multi.size() <= AAFMaxFileSize + 100000) {
        ++charts;
        multi += "#A93:Person " + QByteArray::number(charts) + ",*,m,1.1.2000,12:00,Berlin,DE\n#B93:*,52n31,13e24,1e00,0\n#COM:";
        for (int i = 0; i < commentLines; ++i)
            multi += commentLine.toLatin1() + QByteArray::number(i) + '\n';
        multi += '\n';
    }
    QVERIFY(WriteFile(d + U("collection.aaf"), multi));
    const tImportReport r = ImportCharts(d + U("collection.aaf"));
    QVERIFY(r.FileRead);
    QCOMPARE(r.Charts, charts);
    QCOMPARE(r.Written.size(), charts);
    tAAFChart last;
    QVERIFY(ReadAAF(FileLines(r.Written.last()), last).ok());
    QCOMPARE(last.Person, U("Person %1").arg(charts));
    // The comment whole; the empty line that ends a chart of the export may follow it.
    QVERIFY(last.Comment.size() >= commentLines);
    QCOMPARE(last.Comment.first(), commentLine + u'0');
    QCOMPARE(last.Comment.at(commentLines - 1), commentLine + QString::number(commentLines - 1));

    // Beyond the import limit the file is refused before it is read.
    QFile huge(d + U("huge.aaf"));
    QVERIFY(huge.open(QIODevice::WriteOnly));
    QVERIFY(huge.resize(AAFMaxImportSize + 1)); // sparse
    huge.close();
    const tImportReport refused = ImportCharts(d + U("huge.aaf"));
    QVERIFY(!refused.FileRead);
    QCOMPARE(refused.MessageKey, U("ErrFileTooLarge"));
    QVERIFY(!QDir(d + U("huge")).exists());
}

namespace {

// The longitude of a stored entry ("So05ar12:34", "AC10le45:00"), read here on its own.
double EntryLongitude(const QString &entry)
{
    static const QStringList signs{U("ar"), U("ta"), U("ge"), U("cn"), U("le"), U("vi"),
                                   U("li"), U("sc"), U("sg"), U("cp"), U("aq"), U("pi")};
    const qsizetype sign = signs.indexOf(entry.mid(4, 2).toLower());
    if (entry.size() != 11 || sign < 0 || entry.at(8) != u':')
        return -1;
    return sign * 30 + entry.mid(2, 2).toInt() + entry.mid(6, 2).toInt() / 60.0 + entry.mid(9, 2).toInt() / 3600.0;
}

// The stored entry of a body, found by its two-letter code in any case; empty when none.
QString StoredEntry(const QStringList &positions, const QString &code)
{
    for (const QString &e : positions)
        if (e.left(2).compare(code, Qt::CaseInsensitive) == 0)
            return e;
    return QString();
}

} // namespace

void TestChartGroups::importedCollectionFoundBySearch()
{
    // A collection as another program exports it (line ends CR LF, no byte-order mark, one
    // line in Latin-1, no stored positions but for one chart, an empty position record,
    // local mean time, daylight saving, a birth time unknown, a relocation, an event). Every
    // chart is imported, gets stored positions and is found by the folder search; the
    // positions are the library's for the true moment; the chart's own lines stay.
    struct tTrue
    {
        const char *file;
        int y, m, d;
        double hour;
        double eastHours; // 99: local mean time
        double lon, lat;
    };
    const tTrue charts[] = {
        {"Curie,Marie", 1867, 11, 7, 12.0, 99, 21 + 1 / 60.0, 52 + 14 / 60.0},
        {"Einstein,Albert", 1879, 3, 14, 11.5, 1, 9 + 59 / 60.0, 48 + 24 / 60.0},
        {"Unknown", 1947, 8, 15, 12.0, 5.5, 77 + 13 / 60.0, 28 + 39 / 60.0}, // unknown time: noon
        {"Rao,Priya", 1969, 10, 2, 6 + 5 / 60.0, 5.5, 72 + 50 / 60.0, 18 + 58 / 60.0},
        {"Hendrix,Jimi", 1942, 11, 27, 10.25, -7, -(122 + 20 / 60.0), 47 + 36 / 60.0},
        {"Müller,Jürgen", 1975, 5, 3, 23 + 20 / 60.0, 2, 6 + 57 / 60.0, 50 + 56 / 60.0},
        {"Borges,Jorge Luis", 1899, 8, 24, 4.0, 99, -(58 + 22 / 60.0), -(34 + 36 / 60.0)},
    };
    QTemporaryDir data;
    const QString d = data.path() + u'/';
    QVERIFY(QFile::copy(QStringLiteral(KESTROM_TEST_DATA_DIR "/aaf/other_program_collection.aaf"),
                        d + U("collection.aaf")));
    const tImportReport r = ImportCharts(d + U("collection.aaf"));
    QVERIFY(r.FileRead);
    QCOMPARE(r.Charts, 8);
    QVERIFY2(r.Changes.isEmpty(), qPrintable(r.Changes.value(0).Entry + u' ' + r.Changes.value(0).MessageKey));

    // Each chart's lines as the source holds them.
    QString source;
    QVERIFY(LoadAAFText(d + U("collection.aaf"), source, AAFMaxImportSize).ok());
    QHash<QString, QString> blocks;
    for (const tChartBlock &b : SplitChartBlocks(source))
        blocks.insert(b.Name, b.Text);
    QCOMPARE(blocks.size(), 8);
    // A chart that stores positions of its own is written as it stands.
    QCOMPARE(ReadFile(r.TargetDir + U("Kept,Anna.aaf")), "\xEF\xBB\xBF" + blocks.value(U("Kept,Anna")).toUtf8() + '\n');

    // The folder search walks the import's folder: every chart is searched.
    QHash<QString, tStoredPositions> found;
    const tScanReport scan = ScanStoredPositions({false, r.TargetDir, {}, {}},
                                                 [&](const tChartFileRef &f, const tStoredPositions &p) {
                                                     found.insert(f.Name, p);
                                                 });
    QCOMPARE(scan.Files, 8);
    QCOMPARE(scan.Counted, 8);
    QCOMPARE(scan.NoPositions, 0);
    QCOMPARE(scan.problems(), 0);

    static const std::pair<const char *, int> bodies[] = {
        {"so", SE_SUN},    {"mo", SE_MOON},   {"me", SE_MERCURY}, {"ve", SE_VENUS},   {"ma", SE_MARS},
        {"ju", SE_JUPITER}, {"sa", SE_SATURN}, {"ur", SE_URANUS},  {"ne", SE_NEPTUNE}, {"pl", SE_PLUTO}};
    const auto near = [](double a, double b) { return std::abs(std::remainder(a - b, 360.0)) < 2.0 / 3600; };
    for (const tTrue &t : charts) {
        const QString name = U(t.file);
        QVERIFY2(found.contains(name), t.file);
        const tStoredPositions &p = found.value(name);
        const double offset = t.eastHours == 99 ? t.lon / 15 : t.eastHours;
        const double jd = double(JdnGregorian(t.y, t.m, t.d)) - 0.5 + (t.hour - offset) / 24;
        for (const auto &[code, body] : bodies) {
            double xx[6] = {};
            char serr[256] = {};
            QVERIFY(swe_calc_ut(jd, body, SEFLG_SPEED, xx, serr) >= 0);
            const QString entry = StoredEntry(p.Positions, U(code));
            QVERIFY2(near(EntryLongitude(entry), xx[0]),
                     qPrintable(name + u' ' + entry + u' ' + QString::number(xx[0], 'f', 5)));
            // The placement search finds it with the body in the library's sign.
            QString shown;
            QVERIFY2(FindMatch(p, U(code), SearchCriterion(int(xx[0] / 30)), shown), qPrintable(name + u' ' + code));
        }
        // Axes and house cusps, when the birth time is known: Placidus, as the settings say.
        double cusps[13] = {}, ascmc[10] = {};
        QVERIFY(swe_houses_ex(jd, 0, t.lat, t.lon, 'P', cusps, ascmc) >= 0);
        const bool timeKnown = name != U("Unknown");
        QCOMPARE(p.Houses.value(0), timeKnown ? U("PL") : QString());
        if (timeKnown) {
            QVERIFY2(near(EntryLongitude(StoredEntry(p.Positions, U("ac"))), ascmc[SE_ASC]), qPrintable(name));
            QVERIFY2(near(EntryLongitude(StoredEntry(p.Positions, U("mc"))), ascmc[SE_MC]), qPrintable(name));
            const tHouseCusps h = ParseHouses(p.Houses, p.Positions);
            QVERIFY(h.valid());
            for (int c = 1; c <= 12; ++c)
                QVERIFY2(std::abs(std::remainder(h.Cusp[c] - cusps[c], 360.0)) < 2.0 / 3600,
                         qPrintable(name + QStringLiteral(" cusp %1").arg(c)));
        }

        // The chart reads as its source lines read: only the positions are new.
        tAAFChart imported, original;
        QVERIFY(ReadAAF(FileLines(r.TargetDir + name + U(".aaf")), imported).ok());
        QVERIFY(ReadAAF(blocks.value(name).split(u'\n'), original).ok());
        imported.Positions.clear();
        imported.HousePositions.clear();
        original.Positions.clear();
        original.HousePositions.clear();
        QCOMPARE(imported, original);
    }
    // The relocation and the event are still there, after the positions.
    const QStringList rao = FileLines(r.TargetDir + U("Rao,Priya.aaf"));
    QCOMPARE(rao.filter(U("#LPOS:")).size(), 2);
    QVERIFY(rao.indexOf(U("#HPOS:PL,")) < rao.indexOf(U("#SUB1_OH:^,^,^,^,^,Paris,France")));
    const QStringList jimi = FileLines(r.TargetDir + U("Hendrix,Jimi.aaf"));
    QVERIFY(jimi.indexOf(U("#HPOS:PL,")) < jimi.indexOf(U("#SUB1_EV:Woodstock,*,e,18.8.1969,9:00:00,Bethel,USA")));

    // Without stored positions asked for, every chart is written as it stands.
    tImportOptions plain;
    plain.StorePositions = false;
    const tImportReport asIs = ImportCharts(d + U("collection.aaf"), plain);
    QCOMPARE(asIs.Charts, 8);
    QCOMPARE(ReadFile(asIs.TargetDir + U("Unknown.aaf")), "\xEF\xBB\xBF" + blocks.value(U("Unknown")).toUtf8() + '\n');
}

void TestChartGroups::importKeepsEventsTheirPositions()
{
    // Charts whose events store positions of their own: a chart with positions, one
    // without, one with an empty position record, a relocation and two events. The chart's
    // records stay the chart's and the events' stay the events'.
    QTemporaryDir data;
    const QString d = data.path() + u'/';
    QVERIFY(QFile::copy(QStringLiteral(KESTROM_TEST_DATA_DIR "/aaf/events_with_positions.aaf"), d + U("events.aaf")));
    const tImportReport r = ImportCharts(d + U("events.aaf"));
    QCOMPARE(r.Charts, 3);
    QVERIFY(r.Changes.isEmpty());
    QString source;
    QVERIFY(LoadAAFText(d + U("events.aaf"), source).ok());
    QHash<QString, QString> blocks;
    for (const tChartBlock &b : SplitChartBlocks(source))
        blocks.insert(b.Name, b.Text);
    // A chart with positions of its own is written as it stands.
    QCOMPARE(ReadFile(r.TargetDir + U("Pisces,Paula.aaf")), "\xEF\xBB\xBF" + blocks.value(U("Pisces,Paula")).toUtf8() + '\n');

    // The Sun of 1 March 1950, 11:00 UT, as the library has it: in Pisces.
    double sun[6] = {};
    char serr[256] = {};
    QVERIFY(swe_calc_ut(double(JdnGregorian(1950, 3, 1)) - 0.5 + 11.0 / 24, SE_SUN, 0, sun, serr) >= 0);
    for (const char *name : {"Pisces,Paula", "Nopos,Nora", "Emptypos,Emil"}) {
        const QStringList lines = FileLines(r.TargetDir + U(name) + U(".aaf"));
        tAAFChart imported, original;
        QVERIFY(ReadAAF(lines, imported).ok());
        QVERIFY(ReadAAF(blocks.value(U(name)).split(u'\n'), original).ok());
        // Every event keeps its own lines, its positions among them.
        QCOMPARE(imported.Events, original.Events);
        QVERIFY(!imported.Events.isEmpty());
        // The chart's own positions come before its relocations and events.
        const QString so = imported.Positions.value(0);
        QVERIFY2(so.startsWith(U("So")) && std::abs(std::remainder(EntryLongitude(so) - sun[0], 360.0)) < 1.0 / 60,
                 qPrintable(U(name) + u' ' + so));
        const qsizetype firstSub = lines.indexOf(QRegularExpression(U("#SUB1_.*")));
        QVERIFY(firstSub > 0);
        QCOMPARE(lines.mid(0, firstSub).filter(QRegularExpression(U("^#HPOS:PL,"))).size(), 1);
        // Nothing else of the chart changed.
        imported.Positions.clear();
        imported.HousePositions.clear();
        original.Positions.clear();
        original.HousePositions.clear();
        QCOMPARE(imported, original);
    }
    // The folder search over the imported charts finds each under its own Sun (Pisces),
    // none under its events' (Gemini).
    for (const auto &[sign, hits] : {std::pair{U("pi"), 3}, std::pair{U("ge"), 0}}) {
        int found = 0;
        const auto match = [&](const tChartFileRef &, const tStoredPositions &p) {
            QString pos;
            found += FindMatch(p, U("so"), sign, pos);
        };
        const tScanReport scan = ScanStoredPositions({false, r.TargetDir, {}, {}}, match);
        QCOMPARE(scan.Counted, 3);
        QCOMPARE(found, hits);
    }
    // The event that stores only houses keeps them; the empty position record is filled.
    const QStringList emil = FileLines(r.TargetDir + U("Emptypos,Emil.aaf"));
    QCOMPARE(emil.filter(U("#LPOS:")).size(), 4);
    QVERIFY(!emil.contains(U("#LPOS:")));
    QCOMPARE(emil.filter(U("#HPOS:PL,")).size(), 3);
}

void TestChartGroups::exportGroup()
{
    QTemporaryDir data;
    const QString d = data.path() + u'/';
    QVERIFY(QDir(d).mkpath(U("sub")));
    QVERIFY(WriteFile(d + U("sub/a.aaf"), Bom(kChartA)));
    QVERIFY(WriteFile(d + U("b.aaf"), "#: no trailing empty line\n#A93:Rao,*,m,2.10.1969,6:05:00,Bombay,India\n"
                                      "#B93:*,18n58,72e50,5e30,0"));
    QVERIFY(WriteFile(d + U("nochart.aaf"), "nothing\n"));
    QVERIFY(WriteFile(d + U("notes.txt"), "#A93:x\n"));
    const tExportReport r =
        ExportGroup({U("sub/a.aaf"), U("gone.aaf"), d + U("b.aaf"), U("nochart.aaf"), U("notes.txt")}, d, false);
    QCOMPARE(r.Charts, 2);
    // The output as written: one line per entry, a chart's lines joined by line feeds.
    QCOMPARE(r.Lines.join(u'\n').split(u'\n'),
             (QStringList{AAFExportedLine, U("#A93:Miller,Anna,f,12.3.1956,14:30:15,Berlin,Germany"),
                          U("#B93:*,52n31,13e24:36,1e00,0"), U("#ZNAM:CET"), U("#LPOS:So21pi50:10"), QString(),
                          U("#A93:Rao,*,m,2.10.1969,6:05:00,Bombay,India"), U("#B93:*,18n58,72e50,5e30,0"), QString()}));
    QCOMPARE(r.Problems.size(), 3);
    QCOMPARE(r.Problems.at(0).Entry, U("gone.aaf"));
    QCOMPARE(r.Problems.at(0).MessageKey, U("File not found"));
    QCOMPARE(r.Problems.at(1).MessageKey, U("grpNoChart"));
    QCOMPARE(r.Problems.at(2).MessageKey, U("grpNotChartFile"));
}

void TestChartGroups::exportToQCKAndBack()
{
    QTemporaryDir data;
    const QString d = data.path() + u'/';
    QVERIFY(WriteFile(d + U("a.aaf"), Bom(kChartA)));
    QVERIFY(WriteFile(d + U("b.aaf"), kChartB));
    const tExportReport r = ExportGroup({U("a.aaf"), U("b.aaf")}, d, true);
    QCOMPARE(r.Charts, 2);
    QVERIFY(r.Problems.isEmpty());
    QVERIFY(SaveAAFLines(d + U("group.qck"), r.Lines).ok());
    const tImportReport back = ImportCharts(d + U("group.qck"));
    QCOMPARE(back.Written, (QStringList{d + U("group/Miller,Anna.aaf"), d + U("group/Rao.aaf")}));
    QCOMPARE(FileLines(back.Written.at(1)).mid(1, 2),
             (QStringList{U("#A93:Rao,*,e,2.10.1969,6:05:00,Bombay,India"), U("#B93:*,18n58,72e50,5e30,0")}));
}

void TestChartGroups::lineEnds_data()
{
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::addColumn<bool>("finalLineEnd");
    QTest::addColumn<bool>("bom");
    QTest::newRow("LF") << QByteArray("\n") << true << false;
    QTest::newRow("CR LF") << QByteArray("\r\n") << true << false;
    QTest::newRow("CR") << QByteArray("\r") << true << false;
    QTest::newRow("no final line end") << QByteArray("\n") << false << false;
    QTest::newRow("CR LF with byte-order mark") << QByteArray("\r\n") << true << true;
}

void TestChartGroups::lineEnds()
{
    // Files of any line ends are split into the same lines by the group file reader, the
    // import and the export, and the files they write are those of the line-feed form.
    QFETCH(QByteArray, lineEnd);
    QFETCH(bool, finalLineEnd);
    QFETCH(bool, bom);
    const auto file = [&](const QList<QByteArray> &lines) {
        QByteArray bytes = bom ? QByteArray("\xEF\xBB\xBF") : QByteArray();
        for (qsizetype i = 0; i < lines.size(); ++i) {
            bytes += lines.at(i);
            if (i + 1 < lines.size() || finalLineEnd)
                bytes += lineEnd;
        }
        return bytes;
    };
    QTemporaryDir data;
    const QString d = data.path() + u'/';

    QVERIFY(WriteFile(d + U("g.kqg"), file({"sub/a.aaf", "", "  Müller.aaf "})));
    QStringList entries;
    QVERIFY(LoadGroupFile(d + U("g.kqg"), entries));
    QCOMPARE(entries, (QStringList{U("sub/a.aaf"), U("Müller.aaf")}));

    // A file of two charts, the second with a comment of an empty line.
    QVERIFY(WriteFile(d + U("two.aaf"), file({"#: Exported from Kestrom 4.1", "#A93:Rao,*,m,2.10.1969,6:05:00,Bombay,India",
                                              "#B93:*,18n58,72e50,5e30,0", "#A93:Müller,Anna,f,12.3.1956,*,Berlin,*",
                                              "#B93:*,52n31,13e24:36,1e00,0", "#COM:first", "", "third"})));
    tImportOptions asTheyStand;
    asTheyStand.StorePositions = false;
    const tImportReport imported = ImportCharts(d + U("two.aaf"), asTheyStand);
    QCOMPARE(imported.Written, (QStringList{d + U("two/Rao.aaf"), d + U("two/Müller,Anna.aaf")}));
    QCOMPARE(ReadFile(d + U("two/Rao.aaf")),
             QByteArray("\xEF\xBB\xBF#A93:Rao,*,m,2.10.1969,6:05:00,Bombay,India\n#B93:*,18n58,72e50,5e30,0\n"));
    QCOMPARE(ReadFile(d + U("two/Müller,Anna.aaf")),
             QByteArray("\xEF\xBB\xBF#A93:Müller,Anna,f,12.3.1956,*,Berlin,*\n#B93:*,52n31,13e24:36,1e00,0\n"
                        "#COM:first\n\nthird\n"));

    QVERIFY(WriteFile(d + U("a.aaf"), file({"#: Created by Kestrom 4.1", "#A93:Miller,Anna,f,12.3.1956,14:30:15,Berlin,Germany",
                                            "#B93:*,52n31,13e24:36,1e00,0", "#ZNAM:CET", "#COM:one", "", "#LPOS:So21pi50:10"})));
    const tExportReport toAAF = ExportGroup({U("a.aaf"), U("two/Rao.aaf")}, d, false);
    QCOMPARE(toAAF.Charts, 2);
    QVERIFY(SaveAAFLines(d + U("out.aaf"), toAAF.Lines).ok());
    QCOMPARE(ReadFile(d + U("out.aaf")),
             QByteArray("\xEF\xBB\xBF#: Exported from Kestrom 4.1\n#A93:Miller,Anna,f,12.3.1956,14:30:15,Berlin,Germany\n"
                        "#B93:*,52n31,13e24:36,1e00,0\n#ZNAM:CET\n#COM:one\n\n#LPOS:So21pi50:10\n\n"
                        "#A93:Rao,*,m,2.10.1969,6:05:00,Bombay,India\n#B93:*,18n58,72e50,5e30,0\n\n"));

    const tExportReport toQCK = ExportGroup({U("a.aaf")}, d, true);
    QCOMPARE(toQCK.Lines, QStringList{U("Miller,Anna            MAR 12, 195602:30:15 PM CET-01:00013E24:36\"52N31:00\""
                                        "Berlin,Germany            ")});
}

QTEST_GUILESS_MAIN(TestChartGroups)
#include "tst_chartgroups.moc"
