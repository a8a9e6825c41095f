/*
 * Checks splitting and joining of comma text, first against hand-written tables, then by splitting
 * joined lists again. A slot ending in _data fills named rows, and Qt Test runs the slot of the
 * same name without that ending once per row, where QFETCH reads the columns by name. Splitting
 * accepts loose input such as stray blanks or an unclosed quote, so several texts may give one
 * list. For that reason the round trips start from a list and not from a text.
 */
#include "CommaText.h"

#include <QRandomGenerator>
#include <QtTest>

class TestCommaText : public QObject
{
    Q_OBJECT
private slots:
    void split_data();
    void split();
    void join_data();
    void join();
    void roundTrip_data();
    void roundTrip();
    void randomRoundTrips();
};

void TestCommaText::split_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("items");

    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("only blanks") << "   " << QStringList{};
    QTest::newRow("plain") << "Sun,Moon,Mercury" << QStringList{"Sun", "Moon", "Mercury"};
    // Outside quotes a blank separates items just as a comma does, so a name of two words must be
    // quoted to stay whole.
    QTest::newRow("blank splits too") << "New Moon,Full" << QStringList{"New", "Moon", "Full"};
    QTest::newRow("blanks around commas skipped") << "  a ,  b\t,c  " << QStringList{"a", "b", "c"};
    QTest::newRow("quoted keeps blanks and commas")
        << "\"New Moon\",\"a, b\",c" << QStringList{"New Moon", "a, b", "c"};
    QTest::newRow("doubled quote inside quotes") << "\"say \"\"hi\"\"\",x" << QStringList{"say \"hi\"", "x"};
    QTest::newRow("empty middle item") << "a,,b" << QStringList{"a", "", "b"};
    QTest::newRow("leading comma") << ",a" << QStringList{"", "a"};
    QTest::newRow("trailing comma adds empty item") << "a," << QStringList{"a", ""};
    // The blank changes the result: a comma that ends the text adds an empty item, a comma
    // followed by a blank does not.
    QTest::newRow("trailing comma and blank") << "a, " << QStringList{"a"};
    QTest::newRow("quoted empty") << "\"\"" << QStringList{""};
    QTest::newRow("unclosed quote runs to the end") << "a,\"b c" << QStringList{"a", "b c"};
    // The closing quote ends the item even with no separator after it, so c starts a new one.
    QTest::newRow("text right after closing quote") << "\"a b\"c,d" << QStringList{"a b", "c", "d"};
    QTest::newRow("non-ASCII") << QString::fromUtf8("Mond,\"Schütze Ä\",Stier")
                               << QStringList{QString::fromUtf8("Mond"), QString::fromUtf8("Schütze Ä"), "Stier"};
    QTest::newRow("lone quote") << "\"" << QStringList{""};
}

void TestCommaText::split()
{
    QFETCH(QString, text);
    QFETCH(QStringList, items);
    QCOMPARE(CommaTextSplit(text), items);
}

void TestCommaText::join_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("text");

    QTest::newRow("none") << QStringList{} << "";
    QTest::newRow("plain") << QStringList{"a", "b"} << "a,b";
    QTest::newRow("blank quoted") << QStringList{"New Moon", "x"} << "\"New Moon\",x";
    QTest::newRow("comma quoted") << QStringList{"a,b"} << "\"a,b\"";
    QTest::newRow("quote doubled") << QStringList{"a\"b"} << "\"a\"\"b\"";
    QTest::newRow("empty items stay bare") << QStringList{"a", "", "b"} << "a,,b";
    // Bare, this list would be the empty text, which splits into no items at all; the quotes keep
    // the two apart.
    QTest::newRow("single empty item") << QStringList{""} << "\"\"";
    // Bars, tildes and angle brackets need no quotes; the blank in "Port Bra" is what gets the
    // second item quoted.
    QTest::newRow("index line") << QStringList{"|_en|English~_en@_en<", "|_pt|Port Bra~@<"}
                                << "|_en|English~_en@_en<,\"|_pt|Port Bra~@<\"";
}

void TestCommaText::join()
{
    QFETCH(QStringList, items);
    QFETCH(QString, text);
    QCOMPARE(CommaTextJoin(items), text);
}

void TestCommaText::roundTrip_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::newRow("quoted blanks") << QStringList{" lead", "trail ", "in side", "\t"};
    QTest::newRow("empties") << QStringList{"", ""};
    QTest::newRow("empty first and last") << QStringList{"", "x", ""};
    QTest::newRow("quotes and commas") << QStringList{"\"", ",", "\"\"", "a,\"b\" c"};
    QTest::newRow("non-ASCII") << QStringList{QString::fromUtf8("Löwe"), QString::fromUtf8("Jungfrau ♍")};
}

void TestCommaText::roundTrip()
{
    QFETCH(QStringList, items);
    QCOMPARE(CommaTextSplit(CommaTextJoin(items)), items);
}

void TestCommaText::randomRoundTrips()
{
    // Lists of short items drawn from the characters that matter to the format.
    const QString alphabet = QStringLiteral("ab ,\"\t\x01xé");
    // A fixed seed makes a failing round come back in the next run.
    QRandomGenerator rng(20240611);
    for (int round = 0; round < 3000; ++round) {
        QStringList items;
        // Gives 0 to 5 items, and below 0 to 4 characters in an item, so empty lists and empty
        // items turn up too.
        const int count = rng.bounded(6);
        for (int i = 0; i < count; ++i) {
            QString item;
            const int len = rng.bounded(5);
            for (int k = 0; k < len; ++k)
                item += alphabet.at(rng.bounded(int(alphabet.size())));
            items.append(item);
        }
        const QString text = CommaTextJoin(items);
        if (CommaTextSplit(text) != items)
            QFAIL(qPrintable(QStringLiteral("round trip failed for [%1] -> %2").arg(items.join(u'|'), text)));
    }
}

QTEST_APPLESS_MAIN(TestCommaText)
#include "tst_commatext.moc"
