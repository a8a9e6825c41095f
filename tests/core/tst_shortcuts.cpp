// The shortcut records of section "Actions": reading, writing, the number maps, and the
// caption key that lets built-in captions follow the language.

#include "Shortcuts.h"

#include <QtTest>

namespace {
// Puts a T in front of the key, so a caption that went through the translator shows it: key ")]1"
// becomes "T)]1". A caption without the T was taken from the file as it stood.
QString Fake(const QString &key)
{
    return QStringLiteral("T") + key;
}
} // namespace

// Qt Test runs each private slot as a test of its own. A slot whose name ends in _data is not a
// test: it fills the table for the slot of the same name, which then runs once per row.
class TestShortcuts : public QObject
{
    Q_OBJECT
private slots:
    void defaults();
    void values_data();
    void values();
    void mapsRoundTrip();
    void writing_data();
    void writing();
    void fileRoundTripKeepsOtherSections();
    void ownCaptionsSurviveSaveAndRestart_data();
    void ownCaptionsSurviveSaveAndRestart();
};

// The ini has no [Actions] section, so the records compared here must come from the built-in
// defaults. Keys count from 1 while the list counts from 0: list[0] carries ")]1".
void TestShortcuts::defaults()
{
    tIniFile ini;
    QCOMPARE(ini.LoadBytes("[Other]\nx=1\n"), tIniStatus::Ok);
    const tActionList list = ReadActions(ini, Fake);
    // Sun and Moon as a cycle list; progressed Sun and Moon as a list; ...; the Sabian
    // entry (item 41) with Pluto as a chart; Sun and Sun, Moon and Moon with short output.
    const std::array<std::array<int, 5>, 8> expected = {{
        {0, 1, 0, 2, 0}, {19, 20, 0, 1, 0}, {0, 2, 0, 2, 0}, {19, 21, 0, 1, 0},
        {0, 3, 0, 2, 0}, {41, 10, 0, 0, 0}, {0, 0, 0, 1, 1}, {1, 1, 0, 1, 1}}};
    for (int n = 0; n < 8; ++n) {
        const tActionRecord &r = list[size_t(n)];
        QCOMPARE(r.key, QStringLiteral(")]%1").arg(n + 1));
        QCOMPARE(r.text, QStringLiteral("T)]%1").arg(n + 1));
        const auto &e = expected[size_t(n)];
        // The outer parentheses are needed: the preprocessor would otherwise split QCOMPARE's
        // arguments at the commas inside the braces.
        QCOMPARE((std::array<int, 5>{r.b, r.t, r.m, r.a, int(r.sb)}), e);
    }
}

// A value holds caption, "-", then the numbers for b, t, m, a and sb. A record counts as free when
// a is -1, and every rejected value must give that same blank record, with no caption or number
// left over from the fields that could be read.
void TestShortcuts::values_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("t");
    QTest::addColumn<int>("m");
    QTest::addColumn<int>("a");
    QTest::addColumn<bool>("sb");
    // Returns the new row by reference, so the << chain behind each call fills that row's columns
    // in the order declared above.
    auto row = [](const char *name) -> QTestData & { return QTest::newRow(name); };
    row("own caption, blanks trimmed") << " Mars ,-, 4 , 4 , 0 , 1 , 1 " << "Mars" << 4 << 4 << 0 << 1 << true;
    row("six fields: no short output") << "Mars,-,4,4,0,1" << "Mars" << 4 << 4 << 0 << 1 << false;
    row("birth 41 is Sedna's item 12") << "S,-,41,0,0,1,0" << "S" << 12 << 0 << 0 << 1 << false;
    row("transit 45 is progressed Uranus, item 27") << "S,-,0,45,0,1,0" << "S" << 0 << 27 << 0 << 1 << false;
    row("transit 23 is item 34") << "S,-,0,23,0,1,0" << "S" << 0 << 34 << 0 << 1 << false;
    row("birth 12 is item 13") << "S,-,12,0,5,0,0" << "S" << 13 << 0 << 5 << 0 << false;
    row("empty value is free") << "" << "" << 0 << 0 << 0 << -1 << false;
    row("kind -1 is free") << "X,-,1,1,0,-1,0" << "" << 0 << 0 << 0 << -1 << false;
    row("five fields are free") << "X,-,1,1,0" << "" << 0 << 0 << 0 << -1 << false;
    row("a word for a number is free") << "X,-,one,1,0,1,0" << "" << 0 << 0 << 0 << -1 << false;
    // The transit numbers end at 51, so 52 is the first one past the map.
    row("a number outside the map is free") << "X,-,1,52,0,1,0" << "" << 0 << 0 << 0 << -1 << false;
    row("a kind outside 0..2 is free") << "X,-,1,1,0,7,0" << "" << 0 << 0 << 0 << -1 << false;
}

void TestShortcuts::values()
{
    QFETCH(QString, value);
    const tActionRecord r = ParseAction(value, Fake);
    QTEST(r.text, "text");
    QTEST(r.b, "b");
    QTEST(r.t, "t");
    QTEST(r.m, "m");
    QTEST(r.a, "a");
    QTEST(r.sb, "sb");
}

// Getting each number back proves that no two file numbers share an item, so a saved record can't
// come back as another one. Numbers past either end give -1.
void TestShortcuts::mapsRoundTrip()
{
    for (int v = 0; v <= 41; ++v)
        QCOMPARE(ActionMapABack(ActionMapA(v)), v);
    for (int v = 0; v <= 51; ++v)
        QCOMPARE(ActionMapBBack(ActionMapB(v)), v);
    QCOMPARE(ActionMapA(42), -1);
    QCOMPARE(ActionMapB(-1), -1);
}

void TestShortcuts::writing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("a");
    QTest::addColumn<QString>("value");
    // The record's 27 and 13 are item numbers. The file takes the numbers they map back to, 45 and
    // 12.
    QTest::newRow("built-in caption written as its key") << "Lunations" << ")]1" << 2 << ")]1,-,0,45,12,2,1";
    QTest::newRow("own caption") << "My list" << "" << 1 << "My list,-,0,45,12,1,1";
    // A comma would start a new field, so it becomes a blank. With the blank already behind it,
    // two blanks stand between the words.
    QTest::newRow("comma in a caption") << "Sun, Moon" << "" << 1 << "Sun  Moon,-,0,45,12,1,1";
    QTest::newRow("free") << "x" << "" << -1 << "";
}

void TestShortcuts::writing()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(int, a);
    tActionRecord r;
    r.text = text;
    r.key = key;
    r.b = 0;
    r.t = 27;
    r.m = 13;
    r.a = a;
    r.sb = true;
    const QString value = FormatAction(r);
    QTEST(value, "value");
    // A free record is written as an empty value, which drops its numbers, so only records in use
    // can be compared after reading back.
    if (a >= 0) {
        const tActionRecord back = ParseAction(value, Fake);
        QCOMPARE(back.b, r.b);
        QCOMPARE(back.t, r.t);
        QCOMPARE(back.m, r.m);
        QCOMPARE(back.sb, true);
    }
}

void TestShortcuts::fileRoundTripKeepsOtherSections()
{
    tIniFile ini;
    QCOMPARE(ini.LoadBytes("; mine\n[Language]\nLanguage=de\n[Actions]\nAction3=Old,-,1,1,0,1,0\n"), tIniStatus::Ok);
    tActionList list = ReadActions(ini, Fake);
    QCOMPARE(list[3].text, QStringLiteral("Old"));
    list[3].text = QStringLiteral("Neu");
    // A default-constructed record is free. It has to be written as an empty "Action5=", since a
    // missing entry would bring the built-in default back at the next reading.
    list[5] = tActionRecord{};
    WriteActions(ini, list);
    const QByteArray bytes = ini.ToBytes();
    QVERIFY(bytes.startsWith("; mine\n[Language]\nLanguage=de\n[Actions]\nAction3=Neu,-,1,1,0,1,0\n"));
    // An untouched default is saved under its key ")]1", not as the translated "T)]1"; otherwise
    // the caption would stay in the language it was saved in.
    QVERIFY(bytes.contains("\nAction0=)]1,-,0,1,0,2,0"));
    QVERIFY(bytes.contains("\nAction5=\n") || bytes.endsWith("\nAction5="));

    tIniFile again;
    QCOMPARE(again.LoadBytes(bytes), tIniStatus::Ok);
    const tActionList reread = ReadActions(again, Fake);
    QCOMPARE(reread, list);
}

// A caption the user typed is read back as typed after the file was written and read
// again, also when it holds the ")]" that marks the built-in captions' language keys.
void TestShortcuts::ownCaptionsSurviveSaveAndRestart_data()
{
    QTest::addColumn<QString>("caption");
    QTest::newRow("key marker inside") << "Mars)]Venus";
    QTest::newRow("key marker only") << ")]";
    // The hardest case: the typed text equals a real built-in key, yet must come back as plain
    // text with an empty key.
    QTest::newRow("like a built-in key") << ")]1";
    QTest::newRow("runs") << "a)])]b)]]";
    QTest::newRow("bracketed") << QString::fromUtf8("Sonne (Tr)]…");
    QTest::newRow("plain") << "Sedna/prUranus";
}

void TestShortcuts::ownCaptionsSurviveSaveAndRestart()
{
    QFETCH(QString, caption);
    tActionList list = ReadActions(tIniFile(), Fake);
    list[4].text = caption;
    // A record with a key is written by that key and its text is ignored, so the key must go for
    // the typed caption to reach the file.
    list[4].key.clear();
    tIniFile ini;
    WriteActions(ini, list);
    tIniFile again;
    QCOMPARE(again.LoadBytes(ini.ToBytes()), tIniStatus::Ok);
    // A translator that, like the language table, has no text for an unknown key.
    const tActionList reread = ReadActions(again, [](const QString &) { return QStringLiteral("N/A"); });
    // Had the caption been taken for a key, the translator would have turned it into "N/A".
    QCOMPARE(reread[4].text, caption);
    QVERIFY(reread[4].key.isEmpty());
    QCOMPARE(reread[4].b, list[4].b);
    QCOMPARE(reread[4].a, list[4].a);
    // Written once more, the value is the same: nothing piles up.
    tIniFile third;
    WriteActions(third, reread);
    QCOMPARE(third.ToBytes(), ini.ToBytes());
}

// Runs the tests without a GUI application. The moc include below is needed because the Q_OBJECT
// class is defined in this source file.
QTEST_GUILESS_MAIN(TestShortcuts)
#include "tst_shortcuts.moc"
