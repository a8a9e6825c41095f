/*
 * Checks which rule keys RuleFileName turns into "tz_" plus key plus ".idx" and which it refuses
 * with an empty name, and that IsValidRuleKey agrees on each row.
 */
#include <QtTest>
#include "RuleKey.h"

class TestRuleKey : public QObject
{
    Q_OBJECT
private slots:
    void keys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("file");
        QTest::newRow("zone") << "europe_berlin" << "tz_europe_berlin.idx";
        QTest::newRow("us state") << "us_in_america_indiana_knox" << "tz_us_in_america_indiana_knox.idx";
        // Forty characters is the longest key accepted; the next row, one longer, is refused.
        QTest::newRow("40 chars") << QString(40, 'a') << "tz_" + QString(40, 'a') + ".idx";
        QTest::newRow("41 chars") << QString(41, 'a') << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("parent") << "../x" << "";
        QTest::newRow("slash") << "a/b" << "";
        QTest::newRow("upper") << "Europe_Berlin" << "";
        QTest::newRow("dot") << "a.b" << "";
        // The QString holds three characters, so the key must not pass as the valid "ab".
        QTest::newRow("nul") << QString("ab") + QChar(0) << "";
        QTest::newRow("non-ascii") << QString::fromUtf8("zürich") << "";
    }
    void keys()
    {
        QFETCH(QString, key);
        QFETCH(QString, file);
        QCOMPARE(RuleFileName(key), file);
        QCOMPARE(IsValidRuleKey(key), !file.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestRuleKey)
#include "tst_rulekey.moc"
