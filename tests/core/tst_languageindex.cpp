/*
 * Checks the lookup that leads from a language suffix such as _de to a display name and to the
 * program, Sabian and tutorial files of that language. Rows of texts go through the suffix check,
 * the file name reader and the entry finder, while temporary folders feed the index reader and the
 * folder listing. The stages build on each other: ReadLanguageIndex turns a file into one comma
 * text, FindLanguageEntry searches that text, and EnumLanguageEntries combines an index with the
 * files beside it. Several cases expect a refusal, because a suffix ends up in a file path and
 * must not lead out of the folder.
 */
#include "LanguageIndex.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// A failed open returns from this helper alone, so the calling test runs on and fails again at its
// own checks. Data is written byte for byte, without text mode, so the line ends in the test
// strings reach the disk unchanged.
void writeFile(const QString &path, const QByteArray &data)
{
    // The file is closed when f leaves scope, which flushes the data before the caller reads the
    // path.
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write(data);
}
} // namespace

class TestLanguageIndex : public QObject
{
    Q_OBJECT
private slots:
    void safeSuffix_data();
    void safeSuffix();
    void suffixOfFile_data();
    void suffixOfFile();
    void findEntry_data();
    void findEntry();
    void readIndexJoinsLines();
    void readIndexEncodings();
    void readMissingIndex();
    void shippedIndex();
    void enumOffersOnlyFilesWithSafeEntries();
    void enumWithoutIndexOffersNothing();
    void filePaths();
};

void TestLanguageIndex::safeSuffix_data()
{
    // The column names and types must match the QFETCH calls in safeSuffix(), and the values of a
    // row follow the column order.
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("safe");
    // Empty passes because it stands for the files without a suffix; filePaths() expects res.lng
    // for it.
    QTest::newRow("empty") << "" << true;
    QTest::newRow("_de") << "_de" << true;
    QTest::newRow("upper") << "_PT" << true;
    QTest::newRow("one letter") << "_d" << false;
    QTest::newRow("three letters") << "_deu" << false;
    // Length and letters are right here, so the missing underscore alone decides.
    QTest::newRow("no underscore") << "ude" << false;
    // This has the right length and the leading underscore, so it is refused by the letter rule
    // alone; the same goes for the slash row.
    QTest::newRow("dots") << "_.." << false;
    QTest::newRow("slash") << "_/a" << false;
    QTest::newRow("parent path") << "/../../etc/x" << false;
    QTest::newRow("digit") << "_d1" << false;
    // The text is three characters long and ü counts as a letter in Unicode, so a check with
    // QChar::isLetter alone would let it pass.
    QTest::newRow("non-ASCII letter") << QString::fromUtf8("_dü") << false;
    QTest::newRow("blank") << "_d " << false;
}

void TestLanguageIndex::safeSuffix()
{
    QFETCH(QString, suffix);
    QFETCH(bool, safe);
    QCOMPARE(IsSafeLanguageSuffix(suffix), safe);
}

// An empty expected suffix means that the name is not taken as a language file. That is
// unambiguous because plain res.lng yields _en and not an empty text.
void TestLanguageIndex::suffixOfFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("English") << "res.lng" << "_en";
    QTest::newRow("German") << "res_de.lng" << "_de";
    QTest::newRow("res_en would shadow English") << "res_en.lng" << "";
    QTest::newRow("long suffix") << "res_deu.lng" << "";
    QTest::newRow("short suffix") << "res_d.lng" << "";
    QTest::newRow("two underscores") << "res_d_e.lng" << "";
    // The name must end with .lng; a match on the beginning alone would offer backup copies as
    // languages.
    QTest::newRow("backup") << "res_de.lng.bak" << "";
    QTest::newRow("other stem") << "resx.lng" << "";
    QTest::newRow("capital stem") << "Res_de.lng" << "";
}

void TestLanguageIndex::suffixOfFile()
{
    QFETCH(QString, name);
    QFETCH(QString, suffix);
    QCOMPARE(LanguageSuffixOfFile(name), suffix);
}

void TestLanguageIndex::findEntry_data()
{
    QTest::addColumn<QString>("index");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("tut");
    QTest::addColumn<QString>("sab");

    // An entry reads |suffix|name~tutorial suffix@Sabian suffix<. The comma between the two stands
    // where ReadLanguageIndex joined two lines.
    const QString both = QStringLiteral("|_en|English~_en@_en<,|_de|Deutsch~_de@_de<");
    QTest::newRow("English") << both << "_en" << true << "English" << "_en" << "_en";
    QTest::newRow("German") << both << "_de" << true << "Deutsch" << "_de" << "_de";
    QTest::newRow("no entry") << both << "_fr" << false << "" << "" << "";
    // Empty file suffixes are accepted and handed back empty; they are not replaced by the suffix
    // of the entry.
    QTest::newRow("empty suffixes") << "|_en|English~@<" << "_en" << true << "English" << "" << "";
    QTest::newRow("quoted line with blanks")
        << "|_en|English~@<,\"|_pt|Português (Brasil)~_pt@_pt<\"" << "_pt" << true
        << QString::fromUtf8("Português (Brasil)") << "_pt" << "_pt";
    // The comma inside the name stays part of it, since an entry is bounded by its own marks and
    // not by commas.
    QTest::newRow("line breaks mean nothing") << "|_de|Deu,tsch~_de@_de<" << "_de" << true << "Deu,tsch"
                                              << "_de" << "_de";
    // With duplicate suffixes the earlier entry wins, so the name is Eins and not Zwei.
    QTest::newRow("first of two entries") << "|_de|Eins~@<|_de|Zwei~@<" << "_de" << true << "Eins" << "" << "";
    // One bad file suffix makes the whole entry count as not found; it is not returned with that
    // suffix blanked.
    QTest::newRow("unsafe tutorial suffix") << "|_de|Deutsch~/../../x@_de<" << "_de" << false << "" << "" << "";
    QTest::newRow("unsafe Sabian suffix") << "|_de|Deutsch~_de@../etc/passwd<" << "_de" << false << "" << ""
                                          << "";
    QTest::newRow("long Sabian suffix") << "|_de|Deutsch~_de@_deu<" << "_de" << false << "" << "" << "";
    // The entry for _de meets its < before any ~, so it must not borrow the ~ and @ of the _fr
    // entry behind it.
    QTest::newRow("entry cut short runs into the next") << "|_de|Deutsch<,|_fr|Fr~_fr@_fr<" << "_de" << false
                                                        << "" << "" << "";
    QTest::newRow("missing terminator") << "|_de|Deutsch~_de@_de" << "_de" << false << "" << "" << "";
    QTest::newRow("empty display name") << "|_de|~_de@_de<" << "_de" << false << "" << "" << "";
    // The index does hold a well-formed entry under this very suffix, so the refusal has to come
    // from the suffix asked for.
    QTest::newRow("unsafe suffix asked") << "|../x|Bad~@<" << "../x" << false << "" << "" << "";
    // Empty passes IsSafeLanguageSuffix, yet it names no entry, even when the index has one with
    // an empty suffix.
    QTest::newRow("empty suffix asked") << "||Bad~@<" << "" << false << "" << "" << "";
    QTest::newRow("empty index") << "" << "_en" << false << "" << "" << "";
}

void TestLanguageIndex::findEntry()
{
    QFETCH(QString, index);
    QFETCH(QString, suffix);
    QFETCH(bool, found);
    const auto e = FindLanguageEntry(index, suffix);
    QCOMPARE(e.has_value(), found);
    // Without an entry there is nothing to dereference, so the rows with found set to false end
    // here and their remaining columns stay unused.
    if (!found)
        return;
    QFETCH(QString, name);
    QFETCH(QString, tut);
    QFETCH(QString, sab);
    QCOMPARE(e->Suffix, suffix);
    QCOMPARE(e->DisplayName, name);
    QCOMPARE(e->TutSuffix, tut);
    QCOMPARE(e->SabSuffix, sab);
}

void TestLanguageIndex::readIndexJoinsLines()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("languages.idx");
    // The three lines end in CR LF, a lone CR and a lone LF, so each kind of line end is met once.
    writeFile(path, "|_en|English~_en@_en<\r\n|_pt|Portugu\xc3\xaas Brasil~_pt@_pt<\r|_de|Deutsch~_de@_de<\n");
    QString text;
    QVERIFY(ReadLanguageIndex(path, &text));
    // CR LF must count as one line end, or an empty item would appear between the first two. The
    // line with a blank in it is quoted, and the final line end adds no empty item.
    QCOMPARE(text, QString::fromUtf8("|_en|English~_en@_en<,\"|_pt|Português Brasil~_pt@_pt<\",|_de|Deutsch~_de@_de<"));
    const auto pt = FindLanguageEntry(text, "_pt");
    QVERIFY(pt);
    QCOMPARE(pt->DisplayName, QString::fromUtf8("Português Brasil"));
    QCOMPARE(FindLanguageEntry(text, "_de")->DisplayName, QStringLiteral("Deutsch"));
}

void TestLanguageIndex::readIndexEncodings()
{
    const QString content = QString::fromUtf8("|_en|English~@<\n|_de|Deutsch Ü~_de@_de<\n");
    QTemporaryDir dir;
    // WriteBom puts the byte order mark in front; the reader is given no other hint that this file
    // is UTF-16.
    QStringEncoder u16(QStringConverter::Utf16BE, QStringEncoder::Flag::WriteBom);
    writeFile(dir.filePath("u16.idx"), u16.encode(content));
    writeFile(dir.filePath("u8bom.idx"), "\xEF\xBB\xBF" + content.toUtf8());
    writeFile(dir.filePath("u8.idx"), content.toUtf8());
    QString a, b, c;
    QVERIFY(ReadLanguageIndex(dir.filePath("u16.idx"), &a));
    QVERIFY(ReadLanguageIndex(dir.filePath("u8bom.idx"), &b));
    QVERIFY(ReadLanguageIndex(dir.filePath("u8.idx"), &c));
    // The file without a mark serves as the reference. A byte order mark left in the text would
    // make a or b one character longer than c.
    QCOMPARE(a, c);
    QCOMPARE(b, c);
    QCOMPARE(FindLanguageEntry(a, "_en")->DisplayName, QStringLiteral("English"));
    QCOMPARE(FindLanguageEntry(a, "_de")->DisplayName, QString::fromUtf8("Deutsch Ü"));
}

void TestLanguageIndex::readMissingIndex()
{
    QTemporaryDir dir;
    // The text starts filled so that the check below proves a failed read clears it.
    QString text = "stale";
    QString error;
    QVERIFY(!ReadLanguageIndex(dir.filePath("nothing.idx"), &text, &error));
    QVERIFY(text.isEmpty());
    QVERIFY(!error.isEmpty());
}

void TestLanguageIndex::shippedIndex()
{
    // The program ships English and German; both must be found in the real index.
    QString text;
    QVERIFY(ReadLanguageIndex(KESTROM_SOURCE_DIR "/data/languages.idx", &text));
    const auto en = FindLanguageEntry(text, "_en");
    const auto de = FindLanguageEntry(text, "_de");
    QVERIFY(en && de);
    QCOMPARE(en->DisplayName, QStringLiteral("English"));
    QCOMPARE(de->DisplayName, QStringLiteral("Deutsch"));
    // English goes through FileSuffixOf, which has to come out empty because the English files
    // carry no suffix. The German suffixes are compared as they stand in the index.
    QCOMPARE(FileSuffixOf(en->TutSuffix), QString());
    QCOMPARE(FileSuffixOf(en->SabSuffix), QString());
    QCOMPARE(de->TutSuffix, QStringLiteral("_de"));
    QCOMPARE(de->SabSuffix, QStringLiteral("_de"));
}

void TestLanguageIndex::enumOffersOnlyFilesWithSafeEntries()
{
    QTemporaryDir dir;
    // A language needs both a file and an acceptable entry. _xx has both but its tutorial suffix
    // climbs out of the folder, and _deu has both but is one letter too long.
    writeFile(dir.filePath("languages.idx"),
              "|_en|English~_en@_en<\n"
              "|_de|Deutsch~_de@_de<\n"
              "|_xx|Hostile~../../x@_xx<\n"
              "|_deu|Long~_de@_de<\n");
    for (const char *name : {"res.lng", "res_de.lng", "res_fr.lng" /* no entry */, "res_xx.lng" /* unsafe entry */,
                             "res_en.lng" /* shadows English */, "res_deu.lng", "other.lng"})
        writeFile(dir.filePath(name), "Key=Text\n");
    QVERIFY(QDir(dir.path()).mkdir("res_it.lng")); // a folder, not a language file

    const QList<tLanguageEntry> langs = EnumLanguageEntries(dir.path());
    QCOMPARE(langs.size(), 2);
    // The order is checked too: English comes first, German second. The extra parentheses keep the
    // preprocessor from splitting the braced list at its commas.
    QCOMPARE(langs[0], (tLanguageEntry{"_en", "English", "_en", "_en"}));
    QCOMPARE(langs[1], (tLanguageEntry{"_de", "Deutsch", "_de", "_de"}));
}

void TestLanguageIndex::enumWithoutIndexOffersNothing()
{
    QTemporaryDir dir;
    writeFile(dir.filePath("res.lng"), "Key=Text\n");
    // Even English is not offered when the index is missing, although res.lng is there.
    QVERIFY(EnumLanguageEntries(dir.path()).isEmpty());
    QVERIFY(EnumLanguageEntries(dir.filePath("missing")).isEmpty());
}

void TestLanguageIndex::filePaths()
{
    // The folder may come with or without its final slash, and both _en and an empty suffix lead
    // to the file without one. A refused suffix gives an empty path, never the path of another
    // language.
    QCOMPARE(LanguageFilePath("/p/", "_en"), QStringLiteral("/p/res.lng"));
    QCOMPARE(LanguageFilePath("/p", "_de"), QStringLiteral("/p/res_de.lng"));
    QCOMPARE(LanguageFilePath("/p/", ""), QStringLiteral("/p/res.lng"));
    QCOMPARE(LanguageFilePath("/p/", "/../x"), QString());
    QCOMPARE(SabianFilePath("/h/", "_en"), QStringLiteral("/h/sabians.lng"));
    QCOMPARE(SabianFilePath("/h/", "_de"), QStringLiteral("/h/sabians_de.lng"));
    QCOMPARE(SabianFilePath("/h/", "_d/"), QString());
    QCOMPARE(TutorialFilePath("/h/", ""), QStringLiteral("/h/tutorial.html"));
    QCOMPARE(TutorialFilePath("/h", "_de"), QStringLiteral("/h/tutorial_de.html"));
    QCOMPARE(TutorialFilePath("/h/", "../"), QString());
}

QTEST_APPLESS_MAIN(TestLanguageIndex)
#include "tst_languageindex.moc"
