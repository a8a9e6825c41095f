/*
 * Checks how ParseUpdateText pulls tagged values out of a short text and how UpdateBuildNumber
 * turns the build value into an int. The data rows pair a text with the version, build and site
 * expected from it, and one test body runs once for each row. Where no value is found the two
 * strings must be empty and the build number -1.
 */
#include <QtTest>

#include "UpdateText.h"

class TestUpdateText : public QObject
{
    Q_OBJECT
private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("build");
        QTest::addColumn<QString>("site");
        QTest::newRow("all tags, any order") << "<doc>k</doc>\n<build>102</build><site>http://h/</site><version>4.2</version>"
                                             << "4.2" << 102 << "http://h/";
        QTest::newRow("first occurrence wins") << "<build>103</build><build>104</build><version>a</version><version>b</version>"
                                               << "a" << 103 << "";
        QTest::newRow("no closing tag") << "<build>103" << "" << -1 << "";
        QTest::newRow("not whole") << "<build>1.0</build>" << "" << -1 << "";
        QTest::newRow("negative") << "<build>-5</build>" << "" << -1 << "";
        QTest::newRow("blanks around") << "<build> 150 </build>" << "" << 150 << "";
        // Fourteen nines do not fit a 32-bit int, so the result must be -1 and not a wrapped
        // number.
        QTest::newRow("too long") << "<build>99999999999999</build>" << "" << -1 << "";
        QTest::newRow("empty") << "" << "" << -1 << "";
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QString, version);
        QFETCH(int, build);
        QFETCH(QString, site);
        const tUpdateText u = ParseUpdateText(text);
        QCOMPARE(u.Version, version);
        QCOMPARE(UpdateBuildNumber(u), build);
        QCOMPARE(u.Site, site);
    }
};

QTEST_GUILESS_MAIN(TestUpdateText)
#include "tst_updatetext.moc"
