/*
 * Tests the key=text language table and the free functions that answer from it. Byte arrays or
 * temporary files are loaded into a tLangData, and texts are then read back with GetResStr, or
 * with GetTrans and the message functions once the table is registered through SetAppLanguage.
 * That registration and SetMessageService take pointers to local objects, so they are reset to
 * nullptr before those objects go out of scope.
 */
#include "LangData.h"
#include "Messages.h"

#include <QStringConverter>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

namespace {
// Keeps messages in call order, so a test can check kind and text without a display.
struct RecordingService : tMessageService
{
    QList<QPair<tMsgKind, QString>> shown;
    void Show(tMsgKind kind, const QString &text) override { shown.append({kind, text}); }
};

QByteArray utf16le(const QString &s)
{
    // The BOM is the file's only encoding mark, as LoadLangFile gets just a path.
    QStringEncoder enc(QStringConverter::Utf16LE, QStringEncoder::Flag::WriteBom);
    return enc.encode(s);
}
} // namespace

class TestLangData : public QObject
{
    Q_OBJECT
private slots:
    void lookup_data();
    void lookup();
    void encodingsGiveTheSameTable();
    void reloadReplacesEverything();
    void failedLoadKeepsTable();
    void getTransWithoutTableOrKey();
    void multilineMessageJoinsParagraphs();
    void reloadWhileWorkerLooksUp();
};

void TestLangData::lookup_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    // Keys ignore case and the first line wins, so "a" finds A=1 and a=2 is never read.
    QTest::newRow("first of two case variants") << QByteArray("A=1\na=2\n") << "a" << "1";
    // Only the first '=' separates: key "K", text "x=y".
    QTest::newRow("second equals kept") << QByteArray("K=x=y\n") << "K" << "x=y";
    QTest::newRow("empty text is a text") << QByteArray("K=\n") << "k" << "";
    // The stored key is "Err08 " with its blank, so "Err08" misses and GetResStr answers its
    // missing-key mark "§§".
    QTest::newRow("blank belongs to the key") << QByteArray("Err08 =text\n") << "Err08" << "§§";
    QTest::newRow("blanks kept in text") << QByteArray("K= a b \n") << "K" << " a b ";
    QTest::newRow("line without equals skipped") << QByteArray("K\nK=v\n") << "K" << "v";
    QTest::newRow("lone CR ends a line") << QByteArray("A=1\rB=2\r") << "B" << "2";
    QTest::newRow("CRLF ends a line") << QByteArray("A=1\r\nB=2\r\n") << "A" << "1";
    QTest::newRow("umlaut key case-insensitive") << QByteArray("Ärger=x\n") << "ärger" << "x";
    QTest::newRow("missing") << QByteArray("A=1\n") << "B" << "§§";
    // The BOM must not become part of the first key, or "K" would miss.
    QTest::newRow("utf8 bom") << QByteArray("\xEF\xBB\xBFK=v\n") << "K" << "v";
}

void TestLangData::lookup()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    tLangData lang;
    lang.LoadLangBytes(file);
    QCOMPARE(lang.GetResStr(key), expected);
}

void TestLangData::encodingsGiveTheSameTable()
{
    const QString text = QStringLiteral("Sun=Sonne\r\nBCStr= v. Chr.\nÄ=ü\n");
    QTemporaryDir dir;
    const QString p8 = dir.filePath("a.lng"), p16 = dir.filePath("b.lng");
    QFile f8(p8);
    QVERIFY(f8.open(QIODevice::WriteOnly));
    f8.write(text.toUtf8());
    f8.close();
    QFile f16(p16);
    QVERIFY(f16.open(QIODevice::WriteOnly));
    f16.write(utf16le(text));
    f16.close();
    tLangData a, b;
    QVERIFY(a.LoadLangFile(p8));
    QVERIFY(b.LoadLangFile(p16));
    for (const char *k : {"Sun", "BCStr", "ä"})
        QCOMPARE(b.GetResStr(k), a.GetResStr(k));
    // The loop only compares the tables with each other; this pins a real text, including its
    // leading blank.
    QCOMPARE(b.GetResStr("BCStr"), QStringLiteral(" v. Chr."));
}

void TestLangData::reloadReplacesEverything()
{
    tLangData lang;
    lang.LoadLangBytes("A=1\n");
    lang.LoadLangBytes("B=2\n");
    QCOMPARE(lang.GetResStr("A"), QStringLiteral("§§"));
    QCOMPARE(lang.GetResStr("B"), QStringLiteral("2"));
}

void TestLangData::failedLoadKeepsTable()
{
    tLangData lang;
    lang.LoadLangBytes("A=1\n");
    QString err;
    // The load fails, fills err and leaves A=1 in place.
    QVERIFY(!lang.LoadLangFile("/nonexistent/res.lng", &err));
    QVERIFY(!err.isEmpty());
    QCOMPARE(lang.GetResStr("A"), QStringLiteral("1"));
}

void TestLangData::getTransWithoutTableOrKey()
{
    SetAppLanguage(nullptr);
    QCOMPARE(GetTrans("Sun"), QStringLiteral("N/A"));
    tLangData lang;
    // Odd's text equals the missing-key mark, so GetTrans reports it as "N/A", just like the
    // absent Moon.
    lang.LoadLangBytes("Sun=Sun\nOdd=§§\n");
    SetAppLanguage(&lang);
    QCOMPARE(GetTrans("sun"), QStringLiteral("Sun"));
    QCOMPARE(GetTrans("Moon"), QStringLiteral("N/A"));
    QCOMPARE(GetTrans("Odd"), QStringLiteral("N/A"));
    SetAppLanguage(nullptr);
}

void TestLangData::multilineMessageJoinsParagraphs()
{
    tLangData lang;
    lang.LoadLangBytes("Err13*1=one\nErr13*3=three\n");
    SetAppLanguage(&lang);
    RecordingService rec;
    SetMessageService(&rec);
    // Reads Err13*1 to Err13*3; the undefined second paragraph becomes "N/A" between blank lines.
    MultilineMessage("Err13", 3);
    // A count of 0 still shows one message, with empty text.
    MultilineMessage("Err13", 0);
    SimpleMessage("<b>x</b>");
    SetMessageService(nullptr);
    SetAppLanguage(nullptr);
    QCOMPARE(rec.shown.size(), 3);
    QCOMPARE(rec.shown[0].second, QStringLiteral("one\n\nN/A\n\nthree"));
    QCOMPARE(rec.shown[0].first, tMsgKind::Information);
    QCOMPARE(rec.shown[1].second, QString());
    QCOMPARE(rec.shown[2].second, QStringLiteral("<b>x</b>"));
}

void TestLangData::reloadWhileWorkerLooksUp()
{
    // A worker thread looking texts up while the table is reloaded must always see
    // one whole table or the other, never a torn one.
    tLangData lang;
    // Loaded before the worker starts, since an "N/A" answer would count as bad.
    lang.LoadLangBytes("K=first\n");
    SetAppLanguage(&lang);
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    std::thread worker([&] {
        while (!stop.load()) {
            const QString s = GetTrans("K");
            if (s != QLatin1String("first") && s != QLatin1String("second"))
                ++bad;
        }
    });
    // Even passes load "second", odd ones "first"; the extra X line also changes the table's size.
    for (int i = 0; i < 2000; ++i)
        lang.LoadLangBytes(i % 2 ? "K=first\n" : "X=1\nK=second\n");
    stop = true;
    // The worker must end before the table is unregistered and destroyed.
    worker.join();
    SetAppLanguage(nullptr);
    QCOMPARE(bad.load(), 0);
}

QTEST_GUILESS_MAIN(TestLangData)
#include "tst_langdata.moc"
