// Chart groups: names made from imported content, group entries and group files, the
// splitting of files of several charts, and importing and exporting whole groups through
// real files in a temporary data folder.

#include "AAF.h"
#include "ChartGroups.h"
#include "GroupTransfer.h"
#include "QCK.h"
#include "helpers_core.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using CoreTest::ReadFile;
using CoreTest::U;
using CoreTest::WriteFile;

namespace {

const char *kChartA = "#: Created by Kestrom 4.1\n#A93:Miller,Anna,f,12.3.1956,14:30:15,Berlin,Germany\n"
                      "#B93:*,52n31,13e24:36,1e00,0\n#ZNAM:CET\n#LPOS:So21pi50:10\n";
const char *kChartB = "#A93:Rao,*,m,2.10.1969,6:05:00,Bombay,India\n#B93:*,18n58,72e50,5e30,0\n";

QByteArray Bom(const char *text) { return QByteArray("\xEF\xBB\xBF") + text; }

QStringList FileLines(const QString &path)
{
    QStringList lines;
    LoadAAFLines(path, lines);
    return lines;
}

} // namespace

class TestChartGroups : public QObject
{
    Q_OBJECT
private slots:
    void importedNames_data();
    void importedNames();
    void chartBlockNames_data();
    void chartBlockNames();
    void addToGroup();
    void resolveEntries();
    void groupFileRoundTrip();
    void importMultipleChartFile();
    void importQCKFile();
    void importExportOfACollection();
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
    QVERIFY(AddToGroup(group, U("/data/sub/anna.aaf"), U("/data/")));
    QVERIFY(!AddToGroup(group, U("/data/sub/anna.aaf"), U("/data/")));
    // Linux names are case-sensitive: another file.
    QVERIFY(AddToGroup(group, U("/data/sub/Anna.aaf"), U("/data/")));
    QVERIFY(AddToGroup(group, U("/elsewhere/x.aaf"), U("/data/")));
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
    // The chart's lines, unchanged; the byte-order mark of the source is not carried into them.
    QCOMPARE(FileLines(d + U("people/Rao.aaf")),
             (QStringList{U("#A93:Rao,*,m,2.10.1969,6:05:00,Bombay,India"), U("#B93:*,18n58,72e50,5e30,0"), QString()}));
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
    // Two lines of the same name make one file; the later one wins.
    QCOMPARE(r.Written, QStringList{d + U("old/Smith,John.aaf")});
    QCOMPARE(r.Charts, 1); // the message counts files, not lines

    QCOMPARE(r.Problems.size(), 2);
    QCOMPARE(r.Problems.at(0).Line, 3);
    QCOMPARE(r.Problems.at(0).MessageKey, U("qckBadDate"));
    QCOMPARE(r.Problems.at(1).Line, 4);
    QCOMPARE(r.Problems.at(1).MessageKey, U("qckShortLine"));
    const QStringList lines = FileLines(d + U("old/Smith,John.aaf"));
    QCOMPARE(lines.value(0), AAFConvertedLine);
    QCOMPARE(lines.value(1), U("#A93:Smith,John,e,5.7.1976,15:15:00,New York,USA"));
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
    const tImportReport imported = ImportCharts(d + U("two.aaf"));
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
