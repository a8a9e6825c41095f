/*
 * Exercises the INI class from parsing through editing to saving, mostly in memory with LoadBytes
 * and ToBytes, and with real files where Load and Save report errors. The rules under test are
 * that names match without regard to case, the first of repeated keys wins, and lines not written
 * to keep their exact bytes. Table tests get their rows from the _data slot of the same name. The
 * last test provokes failing saves in four ways and, where a target existed, checks that its old
 * content survives.
 */
#include "IniFile.h"
#include "helpers_core.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using CoreTest::ReadFile;
using CoreTest::WriteFile;

namespace {

// A file as users and older versions leave it: BOM, CR LF, comments, blanks around
// names, an unknown section, a Latin-1 line, repeated keys, no final line end.
const QByteArray kMessy = "\xEF\xBB\xBF; written by hand\r\n"
                          "stray=before any section\r\n"
                          "[Default Location]\r\n"
                          "  Lon Deg = 13\r\n"
                          "Place=K\xF6ln\r\n"
                          "Place=second\r\n"
                          "\r\n"
                          "[Actions]\r\n"
                          "Action0=)]1, -, 0, 1, 0, 2, 0\r\n"
                          "Action1=\"quoted\", x\r\n"
                          "\r\n"
                          "[Unknown]\r\n"
                          "key without equals\r\n"
                          "a=b=c ";

} // namespace

class TestIniFile : public QObject
{
    Q_OBJECT
private slots:
    void read_data();
    void read();
    void numbers_data();
    void numbers();
    void statusOfContent_data();
    void statusOfContent();
    void statusOfFiles();
    void untouchedFileIsWrittenBackByteForByte();
    void writeChangesOnlyItsLine();
    void writeAddsKeysAndSections_data();
    void writeAddsKeysAndSections();
    void writeRefusesUnwritableNames_data();
    void writeRefusesUnwritableNames();
    void valueCannotInjectLines();
    void failedSaveKeepsOldFile();
};

void TestIniFile::read_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected"); // "<none>" for a missing key

    QTest::newRow("names ignore case") << QByteArray("[Default Location]\nLon Deg=13\n")
                                       << "default LOCATION" << "lon deg" << "13";
    // Blanks are trimmed from section and key names but not from the value: everything after the
    // equals sign comes back, here with two blanks in front and one behind.
    QTest::newRow("blanks around names ignored, value verbatim")
        << QByteArray("[ Orbs ]\n  4 =  10 \n") << "Orbs" << "4" << "  10 ";
    QTest::newRow("value is the text after the first equals")
        << QByteArray("[S]\nK=a=b\n") << "S" << "K" << "a=b";
    QTest::newRow("comma value kept whole") << QByteArray("[Actions]\nAction0=)]1, -, 0, 1, 0, 2, 0\n")
                                            << "Actions" << "Action0" << ")]1, -, 0, 1, 0, 2, 0";
    QTest::newRow("quotes are part of the value") << QByteArray("[S]\nK=\"a, b\"\n") << "S" << "K" << "\"a, b\"";
    QTest::newRow("empty value") << QByteArray("[S]\nK=\n") << "S" << "K" << "";
    QTest::newRow("first key wins") << QByteArray("[S]\nK=1\nk=2\n") << "S" << "K" << "1";
    // Sections whose names differ only in case act as one when read, searched from the top: A is 1
    // from [S], not 3 from [s].
    QTest::newRow("first key wins across repeated sections")
        << QByteArray("[S]\nA=1\n[T]\nK=t\n[s]\nK=2\nA=3\n") << "S" << "A" << "1";
    QTest::newRow("key only in repeated section") << QByteArray("[S]\nA=1\n[T]\n[s]\nK=2\n") << "S" << "K" << "2";
    QTest::newRow("key of another section") << QByteArray("[S]\nA=1\n[T]\nK=t\n") << "S" << "K" << "<none>";
    QTest::newRow("key before any section") << QByteArray("K=1\n[S]\n") << "S" << "K" << "<none>";
    QTest::newRow("comment") << QByteArray("[S]\n;K=1\n") << "S" << "K" << "<none>";
    QTest::newRow("CR line ends") << QByteArray("[S]\rA=1\rK=2\r") << "S" << "K" << "2";
    QTest::newRow("CRLF line ends") << QByteArray("[S]\r\nK=2\r\n") << "S" << "K" << "2";
    // The mark has to be taken off before parsing, or the first line would not begin with a
    // bracket and the section would be lost.
    QTest::newRow("BOM") << QByteArray("\xEF\xBB\xBF[S]\nK=2") << "S" << "K" << "2";
    QTest::newRow("UTF-8 text") << QByteArray("[S]\nPlace=K\xC3\xB6ln\n") << "S" << "Place" << "Köln";
    // The byte F6 followed by an ASCII letter is not valid UTF-8, so the line is read as Latin-1
    // and gives the same text as the row above.
    QTest::newRow("Latin-1 line") << QByteArray("[S]\nPlace=K\xF6ln\n") << "S" << "Place" << "Köln";
    QTest::newRow("umlaut names ignore case")
        << QByteArray("[\xC3\x84nderung]\n\xC3\x96l=1\n") << "änderung" << "öl" << "1";
}

void TestIniFile::read()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    tIniFile ini;
    ini.LoadBytes(file);
    // The marker separates a missing key from one with an empty value, for which the table expects
    // an empty string.
    if (expected == QLatin1String("<none>")) {
        QVERIFY(!ini.ValueExists(section, key));
        QCOMPARE(ini.ReadString(section, key, QStringLiteral("dflt")), QStringLiteral("dflt"));
    } else {
        // An existing key never yields the default, even when its value is empty.
        QVERIFY(ini.ValueExists(section, key));
        QCOMPARE(ini.ReadString(section, key, QStringLiteral("dflt")), expected);
    }
}

void TestIniFile::numbers_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("expected"); // with default 7

    QTest::newRow("plain") << QByteArray("N=13") << 13;
    // Blanks that ReadString would return are ignored when the value is read as a number.
    QTest::newRow("blanks around") << QByteArray("N= 5 ") << 5;
    QTest::newRow("negative") << QByteArray("N=-3") << -3;
    QTest::newRow("leading zero") << QByteArray("N=05") << 5;
    QTest::newRow("empty") << QByteArray("N=") << 7;
    QTest::newRow("missing") << QByteArray("M=1") << 7;
    QTest::newRow("letters") << QByteArray("N=W") << 7;
    QTest::newRow("trailing letters") << QByteArray("N=5x") << 7;
    QTest::newRow("fraction") << QByteArray("N=1.5") << 7;
    QTest::newRow("hex is not decimal") << QByteArray("N=0x10") << 7;
    // The value exceeds the largest 32-bit int, 2147483647; it has to count as no number rather
    // than wrap around.
    QTest::newRow("beyond int") << QByteArray("N=99999999999") << 7;
}

void TestIniFile::numbers()
{
    QFETCH(QByteArray, line);
    QFETCH(int, expected);
    tIniFile ini;
    ini.LoadBytes("[S]\n" + line + "\n");
    const std::optional<int> n = ini.ReadNumber(QStringLiteral("S"), QStringLiteral("N"));
    QCOMPARE(n.value_or(7), expected);
    // 7 stands for "no number" in the table, so a row whose line really holds 7 would fail here.
    QCOMPARE(n.has_value(), expected != 7);
}

void TestIniFile::statusOfContent_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<tIniStatus>("status");

    QTest::newRow("nothing") << QByteArray() << tIniStatus::Empty;
    // Blanks, tabs and line ends alone count as Empty; Garbled needs some other content without a
    // section header.
    QTest::newRow("blank lines") << QByteArray(" \r\n\n\t\r") << tIniStatus::Empty;
    QTest::newRow("BOM only") << QByteArray("\xEF\xBB\xBF") << tIniStatus::Empty;
    QTest::newRow("text without sections") << QByteArray("Lon Deg=13\nhello\n") << tIniStatus::Garbled;
    // Zero bytes are not blanks, so a file full of them is Garbled and not Empty.
    QTest::newRow("zero bytes") << QByteArray(4096, '\0') << tIniStatus::Garbled;
    QTest::newRow("half a header") << QByteArray("[Orbs\n4=10\n") << tIniStatus::Garbled;
    QTest::newRow("section") << QByteArray("[Orbs]\n") << tIniStatus::Ok;
    // One readable header is enough for Ok, whatever surrounds it.
    QTest::newRow("zero bytes around a section") << (QByteArray(10, '\0') + "\n[S]\nK=1\n" + QByteArray(10, '\0'))
                                                 << tIniStatus::Ok;
}

void TestIniFile::statusOfContent()
{
    QFETCH(QByteArray, data);
    QFETCH(tIniStatus, status);
    tIniFile ini;
    QCOMPARE(ini.LoadBytes(data), status);
}

void TestIniFile::statusOfFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    struct Case { QString name; tIniStatus status; };
    QVERIFY(WriteFile(dir.filePath("ok.ini"), "[S]\nK=v\n"));
    QVERIFY(WriteFile(dir.filePath("empty.ini"), ""));
    QVERIFY(WriteFile(dir.filePath("garbled.ini"), QByteArray(100, '\x01')));
    // The header line adds 4 bytes to MaxFileSize bytes of filling, so the file is just over the
    // limit.
    QVERIFY(WriteFile(dir.filePath("large.ini"), "[S]\n" + QByteArray(tIniFile::MaxFileSize, 'x')));
    QVERIFY(QDir(dir.path()).mkdir("folder.ini"));
    // The link itself exists but its target does not; the expected status is Missing, as for a
    // path with nothing there.
    QVERIFY(QFile::link(dir.filePath("nowhere"), dir.filePath("dangling.ini")));
    const Case cases[] = {
        {"ok.ini", tIniStatus::Ok},           {"empty.ini", tIniStatus::Empty},
        {"garbled.ini", tIniStatus::Garbled}, {"large.ini", tIniStatus::TooLarge},
        {"folder.ini", tIniStatus::Unreadable}, {"missing.ini", tIniStatus::Missing},
        {"dangling.ini", tIniStatus::Missing},
    };
    for (const Case &c : cases) {
        tIniFile ini(dir.filePath(c.name));
        // Preset so that the checks below notice a Load that leaves the text alone: success must
        // clear it and failure must replace it.
        QString why = QStringLiteral("stale");
        QCOMPARE(ini.Load(&why), c.status);
        if (c.status == tIniStatus::Ok) {
            QVERIFY(why.isEmpty());
            QCOMPARE(ini.ReadString("s", "k"), QStringLiteral("v"));
        } else {
            QVERIFY2(!why.isEmpty() && why != QLatin1String("stale"), qPrintable(c.name));
        }
        // When nothing usable was read the object must hold no bytes. Garbled is left out here, so
        // this test says nothing about what remains after it.
        if (c.status != tIniStatus::Ok && c.status != tIniStatus::Garbled)
            QVERIFY(ini.ToBytes().isEmpty());
    }

    // A file the process may not read (root may read anything).
    if (geteuid() != 0) {
        const QString path = dir.filePath("secret.ini");
        QVERIFY(WriteFile(path, "[S]\nK=v\n"));
        // Write permission alone lets the file be found but not opened for reading, which must
        // give Unreadable and not Missing.
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        tIniFile ini(path);
        QString why;
        QCOMPARE(ini.Load(&why), tIniStatus::Unreadable);
        QVERIFY(!why.isEmpty());
    }
}

void TestIniFile::untouchedFileIsWrittenBackByteForByte()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("messy.ini");
    QVERIFY(WriteFile(path, kMessy));
    tIniFile ini(path);
    QCOMPARE(ini.Load(), tIniStatus::Ok);
    QCOMPARE(ini.ReadString("default location", "lon deg"), QStringLiteral(" 13"));
    // The first of the two Place lines wins. Its Latin-1 byte is decoded for the caller, yet the
    // comparison below demands the raw byte back, so reading must not re-encode the line.
    QCOMPARE(ini.ReadString("Default Location", "Place"), QStringLiteral("Köln"));
    QCOMPARE(ini.ReadString("Unknown", "a"), QStringLiteral("b=c "));
    QVERIFY(ini.SectionExists("actions"));
    QVERIFY(ini.ValueExists("Unknown", "a"));

    QCOMPARE(ini.ToBytes(), kMessy);
    // Saving without a change must also reproduce the mixed encodings, the repeated key and the
    // absent final line end.
    QVERIFY(ini.Save());
    QCOMPARE(ReadFile(path), kMessy);
}

void TestIniFile::writeChangesOnlyItsLine()
{
    tIniFile ini;
    ini.LoadBytes(kMessy);
    // The match ignores case, but the line keeps its own spelling and its blanks up to the equals
    // sign. All after it is replaced, so " 13" with its leading blank becomes "8".
    QVERIFY(ini.WriteString("DEFAULT LOCATION", "lon deg", "8"));
    QVERIFY(ini.WriteString("Default Location", "Place", "Zürich"));
    QVERIFY(ini.WriteInteger("unknown", "A", 42));

    QByteArray expected = kMessy;
    expected.replace("  Lon Deg = 13\r\n", "  Lon Deg =8\r\n");
    // A written line changes to UTF-8 while the others keep their bytes; the second Place line,
    // hidden by the first, stays as it was.
    expected.replace("Place=K\xF6ln\r\n", "Place=Z\xC3\xBCrich\r\n");
    // The old value goes with its trailing blank, and the last line still gets no line end.
    expected.replace("a=b=c ", "a=42");
    QCOMPARE(ini.ToBytes(), expected);
    QCOMPARE(ini.ReadString("Default Location", "Place"), QStringLiteral("Zürich"));
    QCOMPARE(ini.ReadNumber("Default Location", "Lon Deg"), std::optional<int>(8));
}

void TestIniFile::writeAddsKeysAndSections_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("into an empty file") << QByteArray() << "Server" << "BaseURL" << QByteArray("[Server]\nBaseURL=v\n");
    // The key goes below the last key rather than at the end of the section, so the blank line
    // keeps separating the two sections. The name lookup ignores case, hence no second section
    // [a].
    QTest::newRow("after the section's last key, before its blank line")
        << QByteArray("[A]\nx=1\n\n[B]\ny=2\n") << "a" << "New Key" << QByteArray("[A]\nx=1\nNew Key=v\n\n[B]\ny=2\n");
    // Added to the first [A] even though a later one exists, in line with reads, which search from
    // the top.
    QTest::newRow("into the first of repeated sections")
        << QByteArray("[A]\nx=1\n[B]\n[A]\nz=3\n") << "A" << "k" << QByteArray("[A]\nx=1\nk=v\n[B]\n[A]\nz=3\n");
    QTest::newRow("into an empty section") << QByteArray("[A]\n\n[B]\n") << "A" << "k"
                                           << QByteArray("[A]\nk=v\n\n[B]\n");
    QTest::newRow("new section after a blank line")
        << QByteArray("[A]\nx=1\n") << "Show Minors" << "Sedna" << QByteArray("[A]\nx=1\n\n[Show Minors]\nSedna=v\n");
    // The old last line must be ended first, or the new key would run on into its value as x=1k=v.
    QTest::newRow("file without final line end")
        << QByteArray("[A]\nx=1") << "A" << "k" << QByteArray("[A]\nx=1\nk=v\n");
    QTest::newRow("new section, file without final line end")
        << QByteArray("[A]\nx=1") << "B" << "k" << QByteArray("[A]\nx=1\n\n[B]\nk=v\n");
    // The added blank line, header and key all end in CR LF like the existing lines, so the file
    // does not become mixed.
    QTest::newRow("line ends of the file are used")
        << QByteArray("[A]\r\nx=1\r\n") << "B" << "k" << QByteArray("[A]\r\nx=1\r\n\r\n[B]\r\nk=v\r\n");
    QTest::newRow("BOM stays in front")
        << QByteArray("\xEF\xBB\xBF[A]\n") << "A" << "k" << QByteArray("\xEF\xBB\xBF[A]\nk=v\n");
    // A name that begins with U+FEFF keeps it: it is found and replaced, not added again.
    QTest::newRow("key beginning with U+FEFF")
        << QByteArray("[A]\n\xEF\xBB\xBFk=1\n") << "A" << QStringLiteral("\uFEFFk")
        << QByteArray("[A]\n\xEF\xBB\xBFk=v\n");
    // Only the mark at the very start belongs to the file. The second one is part of the section
    // name, so the existing section is found and its key replaced.
    QTest::newRow("section beginning with U+FEFF, file with BOM")
        << QByteArray("\xEF\xBB\xBF[\xEF\xBB\xBFS]\nk=1\n") << QStringLiteral("\uFEFFS") << "k"
        << QByteArray("\xEF\xBB\xBF[\xEF\xBB\xBFS]\nk=v\n");
}

void TestIniFile::writeAddsKeysAndSections()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QByteArray, after);
    tIniFile ini;
    ini.LoadBytes(before);
    QVERIFY(ini.WriteString(section, key, QStringLiteral("v")));
    QCOMPARE(ini.ToBytes(), after);
    // Reading the value back through the same names shows that the new line is found in memory,
    // not only present in the bytes.
    QCOMPARE(ini.ReadString(section, key), QStringLiteral("v"));
}

void TestIniFile::writeRefusesUnwritableNames_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::newRow("empty section") << "" << "k";
    QTest::newRow("blank key") << "S" << "  ";
    // Written out, this would be a=b=v, which reads back as key a with the value b=v.
    QTest::newRow("equals in key") << "S" << "a=b";
    QTest::newRow("line break in key") << "S" << "a\nb";
    // A lone CR ends a line too, so this name would break into two lines, the second looking like
    // a header.
    QTest::newRow("line break in section") << "S\r[X]" << "k";
    QTest::newRow("bracket in section") << "a]b" << "k";
    // The line ;k=v would be skipped as a comment on the next read, and the value would be lost.
    QTest::newRow("key looks like a comment") << "S" << ";k";
    QTest::newRow("key looks like a header") << "S" << "[k]";
}

void TestIniFile::writeRefusesUnwritableNames()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    tIniFile ini;
    ini.LoadBytes("[S]\nk=1\n");
    QVERIFY(!ini.WriteString(section, key, QStringLiteral("v")));
    // A refused write must leave the content as it was, with no half-added section or key.
    QCOMPARE(ini.ToBytes(), QByteArray("[S]\nk=1\n"));
}

void TestIniFile::valueCannotInjectLines()
{
    tIniFile ini;
    ini.LoadBytes("[Default Location]\nPlace=Berlin\n[Actions]\nAction0=a\n");
    // Line breaks in a value become blanks, CR LF counting as one: "X\r\n[Actions]" turns into "X
    // [Actions]". The text stays, but on a single line.
    QVERIFY(ini.WriteString("Default Location", "Place", "X\r\n[Actions]\nAction0=evil\rY"));
    // A fresh object parses the written bytes, so the test sees what the next program start would
    // see, not what the first object holds in memory.
    tIniFile back;
    back.LoadBytes(ini.ToBytes());
    QCOMPARE(back.ReadString("Actions", "Action0"), QStringLiteral("a"));
    QCOMPARE(back.ReadString("Default Location", "Place"), QStringLiteral("X [Actions] Action0=evil Y"));
    QCOMPARE(CoreTest::IniSections(back.ToBytes()).size(), 2);
}

void TestIniFile::failedSaveKeepsOldFile()
{
    QTemporaryDir dir;
    const QByteArray old = "[S]\nK=old\n";

    // The temporary file beside the target cannot be made: its name (target +
    // ".XXXXXX") is longer than a file name may be. This fails for root too.
    const QString longName = dir.filePath(QString(250, u'k'));
    // With 250 characters the target still fits the usual limit of 255, so it can be created and
    // loaded. The 7 characters of the suffix make 257, and only the temporary file fails.
    QVERIFY(WriteFile(longName, old));
    {
        tIniFile ini(longName);
        QCOMPARE(ini.Load(), tIniStatus::Ok);
        QVERIFY(ini.WriteString("S", "K", "new"));
        QString why;
        QVERIFY(!ini.Save(&why));
        QVERIFY(!why.isEmpty());
        QCOMPARE(ReadFile(longName), old);
    }

    // The folder is gone.
    {
        // Nothing is loaded here: the object starts empty and takes the value in memory, so the
        // missing folder matters only in Save.
        tIniFile ini(dir.filePath("no/such/folder/kestrom.ini"));
        ini.WriteString("S", "K", "v");
        QString why;
        QVERIFY(!ini.Save(&why));
        QVERIFY(!why.isEmpty());
    }

    // A read-only folder (root may write anyway).
    if (geteuid() != 0) {
        const QString sub = dir.filePath("ro");
        QVERIFY(QDir(dir.path()).mkdir("ro"));
        const QString path = sub + "/kestrom.ini";
        QVERIFY(WriteFile(path, old));
        // Read and execute rights still allow listing the folder and opening the file in it, so
        // Load works, while no new file can be created beside it.
        QVERIFY(QFile::setPermissions(sub, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        tIniFile ini(path);
        QCOMPARE(ini.Load(), tIniStatus::Ok);
        ini.WriteString("S", "K", "new");
        QString why;
        QVERIFY(!ini.Save(&why));
        QVERIFY(!why.isEmpty());
        QCOMPARE(ReadFile(path), old);
        // Write permission has to come back, or the temporary folder could not remove its content
        // at the end.
        QFile::setPermissions(sub, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // The disk fills up half way (here: a file size limit). The write is small
    // enough to sit in a buffer until the commit, so this catches a commit that
    // takes a file cut short for a complete one.
    {
        const QString path = dir.filePath("full.ini");
        QVERIFY(WriteFile(path, old));
        tIniFile ini(path);
        QCOMPARE(ini.Load(), tIniStatus::Ok);
        // The new content is 6 bytes before the value, 200 of value and a line end, 207 in all,
        // well above the limit of 64 set below.
        ini.WriteString("S", "K", QString(200, u'n'));
        struct rlimit saved;
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // By default this signal ends the process when a write passes the limit; ignored, it lets
        // the write fail with an error that Save can report.
        const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = saved;
        // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft
        // one again without special rights.
        small.rlim_cur = 64;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        QString why;
        // The result is kept and checked later, because a failing QVERIFY returns at once and
        // would leave the limit and the signal handler changed for the rest of the run.
        const bool savedOk = ini.Save(&why);
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, oldHandler);
        QVERIFY(!savedOk);
        QVERIFY(!why.isEmpty());
        QCOMPARE(ReadFile(path), old);
        // No temporary file may be left behind. The dot at the end makes the search match names
        // such as full.ini.abcdef but not full.ini itself, which is followed by a blank or the end
        // of the text.
        QVERIFY(!QDir(dir.path()).entryList(QDir::Files).join(u' ').contains("full.ini."));
    }
}

// Starts the tests with a QCoreApplication, so they need no display.
QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
