// Hostile input for the chart-folder code: mutated and random Quick*Chart lines, random
// position and house records for the placement search and the counting, random group
// entries. Nothing may crash or read or write out of bounds (this test also runs in the
// sanitizer build); a line is either refused or becomes a chart file that reads back.
// The seed is fixed, so a failure repeats.

#include "AAF.h"
#include "ChartGroups.h"
#include "ChartStatistics.h"
#include "PlacementSearch.h"
#include "QCK.h"
#include "helpers_core.h"

#include <QtTest>

#include <random>

namespace {

constexpr quint32 kSeed = 0x51434b21;
#ifdef __SANITIZE_ADDRESS__
constexpr int kRounds = 1500;
#else
constexpr int kRounds = 8000;
#endif

const QString kGood = QStringLiteral(
    "Smith,John             JUL 04, 197603:15:00 PM EDT+04:00074W00:23\"40N42:51\"New York,USA             ");

class tMutator
{
public:
    explicit tMutator(quint32 seed) : rng(seed) {}
    int Pick(int n) { return int(rng() % quint32(n)); }
    QChar AnyChar()
    {
        static const QString pool = QStringLiteral("0123456789:,.\"'#*-+ EWNSewnsAMPJFDamp\t\r\n\x01\u00fc\u20ac");
        return Pick(10) == 0 ? QChar(char16_t(0xD800 + Pick(0x800))) : pool.at(Pick(int(pool.size())));
    }
    QString Mutate(QString text)
    {
        const int edits = 1 + Pick(6);
        for (int i = 0; i < edits && !text.isEmpty(); ++i) {
            const int at = Pick(int(text.size()));
            switch (Pick(4)) {
            case 0: text[at] = AnyChar(); break;
            case 1: text.remove(at, 1 + Pick(5)); break;
            case 2: text.insert(at, AnyChar()); break;
            default: text.truncate(at); break;
            }
        }
        return text;
    }
    QString Entry()
    {
        QString e;
        const int n = Pick(14);
        for (int i = 0; i < n; ++i)
            e += Pick(3) ? AnyChar() : QChar(u"0123456789arlegcpisoMcAcSu"[Pick(26)]);
        return e;
    }
    QStringList Entries()
    {
        QStringList list;
        const int n = Pick(30);
        for (int i = 0; i < n; ++i)
            list << Entry();
        return list;
    }
    std::mt19937 rng;
};

} // namespace

class TestFoldersFuzz : public QObject
{
    Q_OBJECT
private slots:
    void qckLines();
    void storedPositions();
    void names();
};

void TestFoldersFuzz::qckLines()
{
    tMutator m(kSeed);
    int accepted = 0;
    for (int i = 0; i < kRounds; ++i) {
        const QString line = m.Pick(4) ? m.Mutate(kGood) : m.Entry().repeated(1 + m.Pick(12));
        QStringList chart;
        QString name;
        const tQCKResult r = CoreTest::ImportQCKLine(line, chart, name);
        if (!r.ok()) {
            QVERIFY2(chart.isEmpty(), qPrintable(line));
            continue;
        }
        ++accepted;
        // An accepted line is a chart that reads back and exports again.
        tAAFChart c;
        QVERIFY2(ReadAAF(chart, c, CoreTest::AAFTestEnv()).ok(), qPrintable(line));
        QString again;
        const QString text = chart.join(u'\n');
        QVERIFY2(ConvertToQCK(QStringView(text).mid(FindChartLineStart(text)), again).ok(), qPrintable(line));
        QCOMPARE(again.size(), QCKLineLength);
    }
    QVERIFY(accepted > 0);
}

void TestFoldersFuzz::storedPositions()
{
    tMutator m(kSeed + 1);
    tAnalyzeResult result;
    for (int i = 0; i < kRounds; ++i) {
        tStoredPositions p;
        p.Positions = m.Entries();
        p.Houses = m.Entries();
        GetProperties(p, result);
        QString text;
        FindMatch(p, m.Entry().left(2), SearchCriterion(m.Pick(26) - 1), text);
        const tHouseCusps cusps = ParseHouses(p.Houses, p.Positions);
        const int house = GetHouse(m.Pick(3600) / 10.0, cusps);
        QVERIFY(house >= 0 && house <= 12);
    }
    QCOMPARE(result.Files, kRounds);
}

void TestFoldersFuzz::names()
{
    tMutator m(kSeed + 2);
    for (int i = 0; i < kRounds; ++i) {
        const QString text = m.Mutate(m.Entry().repeated(1 + m.Pick(40)));
        const QString name = ImportedChartName(text, QStringLiteral("fallback"));
        QVERIFY(!name.isEmpty());
        QVERIFY(name.toUtf8().size() <= ImportedNameMaxBytes);
        QVERIFY(!name.startsWith(u'.'));
        QVERIFY(!name.contains(u'/'));
        ChartBlockName(QStringLiteral("#A93:") + text);
    }
}

QTEST_GUILESS_MAIN(TestFoldersFuzz)
#include "tst_folders_fuzz.moc"
