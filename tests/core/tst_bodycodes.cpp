/*
 * Checks the body-code tables and the free functions built on them (names, labels, phases, terms,
 * sorting, position texts) against fixed values or against results worked out from the tables
 * themselves. Most checks come in pairs: a function ending in _data fills rows, and its partner
 * fetches one row, calls the function and compares. The functions share settings that outlive a
 * test: the application language, the Lilith code, the phase list and the axis names. The language
 * is set once at the start, and the other three go back to their starting values after every test,
 * so a test may rely on them. Two tests rewrite such a setting while a second thread reads it.
 * Direct calls to the Swiss Ephemeris are made under its lock.
 */
#include "BodyCodes.h"
#include "LangData.h"
#include "SweLock.h"

#include <QtTest>

#include <swephexp.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

namespace {
// Returns the index of the first match, or -1 when the code is absent. Several checks below use
// the result directly as an index into a parallel table, so they may pass only codes that the
// searched table holds.
template <size_t N>
int PositionOf(const std::array<int, N> &table, int code)
{
    const auto it = std::find(table.begin(), table.end(), code);
    return it == table.end() ? -1 : int(it - table.begin());
}

// Fills just the fields the sorts look at or the checks read back; the rest keep the defaults of
// tPlanet. Returning by value lets the same helper serve plain vectors and, through make_unique,
// owning lists.
tPlanet Body(double pos, int order = 0, int code = 0)
{
    tPlanet p;
    p.PlanetPos = pos;
    p.OrderNo = order;
    p.PlanetNo = code;
    return p;
}
} // namespace

// FLang is a member because SetAppLanguage is given its address: the language has to stay alive
// through all the tests, not just through initTestCase.
class TestBodyCodes : public QObject
{
    Q_OBJECT
    tLangData FLang;
private slots:
    // Qt Test runs this once before the first test, and cleanup after every test function and
    // every data row, also when a check has failed and left the test early.
    void initTestCase();
    void cleanup();

    void tableShapes();
    void dropdownRowsMatchTheSelectorTables();
    void labelSlotIsPositionInChartBodies();
    void perCode_data();
    void perCode();
    void speedRankOutsideTable();

    void names_data();
    void names();
    void unknownCodesAreNamedByTheLibrary();
    void everyNamedCodeHasAKeyInTheShippedLanguage();

    void lilithRewritesFourTables();
    void snapshotsAreConsistentWhileRewritten();

    void planetPhase_data();
    void planetPhase();
    void phaseText();
    void phaseTextReadWhileRewritten();

    void egyptianTerm_data();
    void egyptianTerm();
    void egyptianTermTotals();
    void classify_data();
    void classify();
    void speedsAndKinds();
    void planetIsActive_data();
    void planetIsActive();

    void sortByPosIsAPlainOrder();
    void sortByOrderOwningList();

    void zodiacName_data();
    void zodiacName();
    void signAndBodyNumbers();
    void parseAAFPos_data();
    void parseAAFPos();
    void zodiacNumber_data();
    void zodiacNumber();
    void houseNumber_data();
    void houseNumber();
    void roundTripEveryMinute();
    void roundTripEverySecond();
};

void TestBodyCodes::initTestCase()
{
    {
        // The library looks for its data files in this folder, so the path is set before any test
        // asks it for a name. The inner braces give the lock back as soon as that is done.
        SweLocker lock;
        swe_set_ephe_path(KESTROM_SWE_EPHEDIR);
    }
    // One key=value pair per line. Values such as Sonne differ from their keys, so a lookup that
    // merely returned the key would fail. Gaps matter as well: there is no second key for the Sun
    // and none at all for code 161, and names_data has a row for each of these cases.
    FLang.LoadLangBytes(QByteArray(
        "Sun=Sonne\nMoon=Mond\noverMoon=Mond (ueber)\nVenus=Venus\noverVenus=Venus (ueber)\n"
        "Mean Node=Mittlerer Knoten\nTrue Node=Wahrer Knoten\nmLilith=Lilith m\niLilith=Lilith i\n"
        "Nessus=Nessus\nSedna=Sedna\n1. House=1. Haus\n2. House=2. Haus\n12. House=12. Haus\n"
        "All Houses=Alle Haeuser\nSouth Node=Suedknoten\nSabian Symbols=Sabische Symbole\n"
        "Progr. Sun=Progr. Sonne\nProgr. Moon=Progr. Mond\noverProgrMoon=Progr. Mond (ueber)\n"
        "Progr. Pholus=Progr. Pholus\nProgr. AC=Progr. AC\nProgr. MC=Progr. MC\n"
        "Arc Moon=Arc Mond\noverArcMoon=Arc Mond (ueber)\nArc Venus=Arc Venus\n"
        "overArcVenus=Arc Venus (ueber)\nArc Pholus=Arc Pholus\nArc AC=Arc AC\nArc MC=Arc MC\n"));
    SetAppLanguage(&FLang);
}

// Undoes what a test may have left behind, such as Lilith code 21 after the threaded test.
// lilithRewritesFourTables expects to start from 12, and phaseText expects to start without a
// phase list.
void TestBodyCodes::cleanup()
{
    SetLilithCode(12);
    SetPlanetPhaseShort({});
    SetAxisNames(QString(), QString());
}

// ---------------------------------------------------------------------------------

void TestBodyCodes::tableShapes()
{
    // Lilith entries and the ends of each table.
    QCOMPARE(ChartBodies[18], 160);
    // Lilith has a different index in each table: 19 here, 18 in SearchBodies, 19 in
    // BirthPlanetCodes and 20 in MidpointPlanetCodes. These are the four slots SetLilithCode
    // rewrites, so moving an entry in front of one of them means changing that index too.
    QCOMPARE(ChartBodies[19], 12);
    QCOMPARE(ChartBodies[21], 110);
    QCOMPARE(SearchBodies[18], 12);
    QCOMPARE(SearchBodies[20], 110);
    QCOMPARE(BirthPlanetCodes[0], -1);
    QCOMPARE(BirthPlanetCodes[19], 12);
    QCOMPARE(BirthPlanetCodes[42], 181);
    QCOMPARE(MidpointPlanetCodes[20], 12);
    QCOMPARE(TransitPlanetCodes[18], 10);
    QCOMPARE(TransitPlanetCodes[19], 12);
    QCOMPARE(TransitPlanetCodes[52], 321);

    // SearchBodies is ChartBodies without the south node.
    std::vector<int> chart(ChartBodies.begin(), ChartBodies.end());
    // Erasing needs a valid iterator, so 160 must be in the copy; the check of ChartBodies[18] at
    // the top has already made sure of it.
    chart.erase(std::find(chart.begin(), chart.end(), 160));
    // The form of std::equal with two end iterators compares the lengths too, so an extra or
    // missing entry at the end of either table fails here.
    QVERIFY(std::equal(chart.begin(), chart.end(), SearchBodies.begin(), SearchBodies.end()));
    // Birth positions 1..19 are the search bodies without the axes; the midpoint list
    // the same shifted by one, followed by the axes.
    QVERIFY(std::equal(SearchBodies.begin(), SearchBodies.begin() + 19, BirthPlanetCodes.begin() + 1));
    // Lilith shows the shifts: position 18 in the search list, 19 in the birth list, 20 in the
    // midpoint list.
    QVERIFY(std::equal(SearchBodies.begin(), SearchBodies.end(), MidpointPlanetCodes.begin() + 2));

    // Progressed and directed codes follow one order of 15 bodies; no code 300.
    for (int k = 0; k < 15; ++k)
        QCOMPARE(TransitPlanetCodes[20 + k], 200 + k);
    // The fifteen progressed codes fill positions 20 to 34, and 301 follows at 37. Code 300 has no
    // entry because a directed Sun moves exactly as the progressed one, so 200 stands for both.
    QCOMPARE(PositionOf(TransitPlanetCodes, 300), -1);
    QCOMPARE(PositionOf(TransitPlanetCodes, 301), 37);

    // Speed ranks of the examples, and the span days at the group borders.
    QCOMPARE(SpeedRank[PositionOf(BirthPlanetCodes, 1)], 0);
    // SpeedRank runs parallel to BirthPlanetCodes. In these examples a progressed body has the
    // rank of the plain one plus 200: the Moon 0 and 200, the Sun 3 and 203.
    QCOMPARE(SpeedRank[PositionOf(BirthPlanetCodes, 0)], 3);
    QCOMPARE(SpeedRank[PositionOf(BirthPlanetCodes, 18405)], 9);
    QCOMPARE(SpeedRank[PositionOf(BirthPlanetCodes, 100377)], 16);
    QCOMPARE(SpeedRank[PositionOf(BirthPlanetCodes, 201)], 200);
    QCOMPARE(SpeedRank[PositionOf(BirthPlanetCodes, 200)], 203);
    QCOMPARE(SpeedRank[PositionOf(BirthPlanetCodes, 221)], 210);
    QCOMPARE(SpeedRank[PositionOf(BirthPlanetCodes, 110)], 100);
    // BodySpanDays runs parallel to TransitPlanetCodes, not to the birth list that SpeedRank
    // follows. A body and its progressed form have separate spans: Saturn has 900 days as code 6
    // and 1260 as code 206.
    QCOMPARE(BodySpanDays[0], -1.0);
    QCOMPARE(BodySpanDays[PositionOf(TransitPlanetCodes, 6)], 900.0);
    QCOMPARE(BodySpanDays[PositionOf(TransitPlanetCodes, 12)], 1260.0);
    QCOMPARE(BodySpanDays[PositionOf(TransitPlanetCodes, 202)], 170.0);
    QCOMPARE(BodySpanDays[PositionOf(TransitPlanetCodes, 206)], 1260.0);
    QCOMPARE(BodySpanDays[PositionOf(TransitPlanetCodes, 221)], 360.0);
    QCOMPARE(BodySpanDays[PositionOf(TransitPlanetCodes, 301)], 365.0);
    QCOMPARE(BodySpanDays[52], 365.0);

    QCOMPARE(GlyphChars.size(), 21);
    QCOMPARE(GlyphChars.at(16), QLatin1Char(' '));
    // Index 8 is Sagittarius, whose spelling depends on the use: sg in chart files, sa in the two
    // other tables. ParseAAFPos accepts the file spelling and refuses 12sa05.
    QCOMPARE(SignAbbrevAAF[8], QStringLiteral("sg"));
    QCOMPARE(SignAbbrevSpaced[8], QStringLiteral(" sa "));
    QCOMPARE(SignAbbrevQuoted[8], QStringLiteral("'sa'"));
}

// Every row of the dropdown table is the body's position in the selector tables,
// worked out here from the tables themselves.
void TestBodyCodes::dropdownRowsMatchTheSelectorTables()
{
    // A dropdown row is the table position less one. The Sun stands at position 1 of the birth
    // table, so its row is 0; in the midpoint table it stands at 2, so its row is 1.
    auto minusOne = [](int pos) { return pos < 0 ? NotInList : pos - 1; };
    for (size_t r = 0; r < BodyDropdownCodes.size(); ++r) {
        const int code = BodyDropdownCodes[r];
        // The birth and midpoint tables have a single Lilith slot, which holds 12 while this test
        // runs. Looking up 21 as it stands would find nothing, although its dropdown rows are the
        // same as those of 12.
        const int lookup = code == 21 ? 12 : code; // rows for both Lilith codes
        // The true node is looked up as 10, the node code the transit table holds at position 18,
        // so its expected transit row is 17.
        const int transitCode = code == 11 ? 10 : lookup;
        int progr = -1, arc = -1;
        // The axes do not follow the 200 + k pattern of the bodies; their progressed and directed
        // codes are fixed numbers.
        if (code == 101) {
            progr = 220;
            arc = 320;
        } else if (code == 110) {
            progr = 221;
            arc = 321;
        } else {
            // For the Moon k is 1: the progressed code 201 is at position 21, giving row 20, and
            // the directed code 301 is at position 37, giving row 36.
            const int k = PositionOf(ProgressedBodyOrder, code);
            if (k >= 0) {
                progr = 200 + k;
                arc = k == 0 ? 200 : 300 + k; // the directed Sun is the progressed Sun
            }
        }
        // The order here is the column order of GetPlanetDropdownPos: birth, midpoint, transit,
        // progressed, directed. The last two also search the transit table, because that is where
        // the 200 and 300 codes are listed.
        const int expected[5] = {
            minusOne(PositionOf(BirthPlanetCodes, lookup)),
            minusOne(PositionOf(MidpointPlanetCodes, lookup)),
            minusOne(PositionOf(TransitPlanetCodes, transitCode)),
            progr < 0 ? NotInList : minusOne(PositionOf(TransitPlanetCodes, progr)),
            arc < 0 ? NotInList : minusOne(PositionOf(TransitPlanetCodes, arc))};
        for (int c = 0; c < 5; ++c) {
            if (GetPlanetDropdownPos(code, c) != expected[c])
                QFAIL(qPrintable(QStringLiteral("code %1 column %2: %3, expected %4")
                                     .arg(code).arg(c).arg(GetPlanetDropdownPos(code, c)).arg(expected[c])));
        }
    }
    // A column outside 0 to 4 gives 0, and so does code 160. The same 0 is a real row, that of the
    // Sun in the birth column, so the result alone does not tell a hit from a miss.
    QCOMPARE(GetPlanetDropdownPos(160, 0), 0);
    QCOMPARE(GetPlanetDropdownPos(0, 5), 0);
    QCOMPARE(GetPlanetDropdownPos(0, -1), 0);
}

void TestBodyCodes::labelSlotIsPositionInChartBodies()
{
    // Runs with both Lilith codes because the label lookup has to follow the rewritten slot: index
    // 19 must give label 20 whether it holds 12 or 21.
    for (int code : {12, 21}) {
        SetLilithCode(code);
        for (size_t i = 0; i < ChartBodies.size(); ++i)
            QCOMPARE(GetPlanetLabelNo(ChartBodies[i]), int(i) + 1);
    }
    // Labels start at 1, which leaves 0 free to mean a body without a label.
    for (int code : {10, 102, 104, 120, 150, 161, 190, 200, 301, -1, 13})
        QCOMPARE(GetPlanetLabelNo(code), 0);
}

void TestBodyCodes::perCode_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("glyph");
    QTest::addColumn<QString>("aaf");
    QTest::addColumn<double>("meanSpeed"); // 0: none
    // Uses the code as the row's name, so a failure report shows at once which body is wrong.
    auto row = [](int code, const QString &glyph, const char *aaf, double speed) {
        QTest::addRow("%d", code) << code << glyph << QString::fromLatin1(aaf) << speed;
    };
    row(0, "Q", "So", 1.014601);
    row(1, "W", "Mo", 13.17716);
    row(2, "E", "Me", 1.014601);
    row(3, "R", "Ve", 1.014601);
    row(4, "T", "Ma", 0.524033);
    row(5, "Y", "Ju", 0.083089);
    row(6, "U", "Sa", 0.033459);
    row(7, QString(QChar(0x201A)), "Ur", 0.011732);
    row(8, "O", "Ne", 0.005981);
    row(9, "P", "Pl", 0.003976);
    // The mean node has neither glyph nor chart-file code, while the true node in the next row has
    // both.
    row(10, "", "", 0);
    row(11, QString(QChar(0x2039)), "TN", 0);
    row(12, "`", "Ll", 0);
    row(15, "M", "Ch", 0.01951);
    row(16, QString(QChar(0x00AC)), "Ph", 0.010713);
    row(17, "C", "Ce", 0.21421);
    // Both Lilith codes share one glyph and one file code, so a position written to a chart file
    // does not show which of the two it was.
    row(21, "`", "Ll", 0);
    // The glyph text of Nessus is Ne, which is also the file code of Neptune. Glyph and file code
    // are therefore not interchangeable, even where both are plain letters.
    row(17066, "Ne", "Ns", 0.008079);
    row(18405, "As", "As", 0.01297);
    row(60000, QString(QChar(0x00BD)), "Qu", 0.003447);
    row(100377, QString(QChar(0x00BA)), "Sd", 0.000089);
    row(101, "Z", "AC", 0);
    row(104, "", "", 0);
    row(110, "X", "MC", 0);
    row(160, QString(QChar(0x0152)), "", 0);
    row(161, "", "", 0);
    row(190, "+", "", 0);
    row(200, "", "", 0);
    row(321, "", "", 0);
    row(-1, "", "", 0);
}

void TestBodyCodes::perCode()
{
    QFETCH(int, code);
    QFETCH(QString, glyph);
    QFETCH(QString, aaf);
    QFETCH(double, meanSpeed);
    QCOMPARE(GetPlanetGlyph(code), glyph);
    QCOMPARE(GetPlanetAAF(code), aaf);
    // A result of -1 means the body has no mean speed. It cannot be mistaken for a real ratio,
    // since ratios come out without a sign.
    if (meanSpeed == 0) {
        QCOMPARE(GetAvgSpeed(code, 1.0), -1.0);
    } else {
        // The result is the given speed divided by the mean speed. The second check uses
        // retrograde motion at twice the mean and expects 2, so the direction is dropped.
        QCOMPARE(GetAvgSpeed(code, meanSpeed), 1.0);
        QCOMPARE(GetAvgSpeed(code, -2 * meanSpeed), 2.0);
    }
}

void TestBodyCodes::speedRankOutsideTable()
{
    // The argument is a position in the birth table, not a body code: position 2 is the Moon, with
    // rank 0. The last position is 42, so 43 is the first one outside, and anything outside gets
    // 100, the rank the midheaven also has.
    QCOMPARE(SpeedRankAt(2), 0);
    QCOMPARE(SpeedRankAt(43), 100);
    QCOMPARE(SpeedRankAt(-1), 100);
    QCOMPARE(SpeedRankAt(1000), 100);
}

// ---------------------------------------------------------------------------------

void TestBodyCodes::names_data()
{
    // The over column asks for a second wording of the name. Where the language has none, the
    // normal name has to come back, as the second row shows for the Sun.
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("over");
    QTest::addColumn<QString>("name");
    QTest::newRow("sun") << 0 << false << "Sonne";
    QTest::newRow("sun over has no second key") << 0 << true << "Sonne";
    QTest::newRow("moon") << 1 << false << "Mond";
    QTest::newRow("moon over") << 1 << true << "Mond (ueber)";
    QTest::newRow("venus over") << 3 << true << "Venus (ueber)";
    QTest::newRow("mean node") << 10 << false << "Mittlerer Knoten";
    QTest::newRow("true node") << 11 << false << "Wahrer Knoten";
    QTest::newRow("mean lilith") << 12 << false << "Lilith m";
    QTest::newRow("interpolated lilith") << 21 << false << "Lilith i";
    QTest::newRow("nessus") << 17066 << false << "Nessus";
    QTest::newRow("sedna") << 100377 << false << "Sedna";
    QTest::newRow("ascendant") << 101 << false << "1. Haus";
    QTest::newRow("cusp 2") << 102 << false << "2. Haus";
    QTest::newRow("cusp 12") << 112 << false << "12. Haus";
    // Codes 104 and 110 take their names from SetAxisNames instead of the language, and the over
    // flag makes no difference to them.
    QTest::newRow("ic from axis names") << 104 << false << "IC text";
    QTest::newRow("mc from axis names") << 110 << true << "MC text";
    QTest::newRow("all houses") << 120 << false << "Alle Haeuser";
    QTest::newRow("south node") << 160 << false << "Suedknoten";
    // A key the language lacks gives N/A. That differs from code 190 two rows below, which has a
    // glyph but no name and so gives an empty string.
    QTest::newRow("key missing in language") << 161 << false << "N/A";
    QTest::newRow("sabian") << 181 << false << "Sabische Symbole";
    QTest::newRow("marker has no name") << 190 << false << "";
    QTest::newRow("progr sun") << 200 << false << "Progr. Sonne";
    QTest::newRow("progr moon over") << 201 << true << "Progr. Mond (ueber)";
    QTest::newRow("progr moon") << 201 << false << "Progr. Mond";
    // 214 is 200 plus 14, the last place in the order of fifteen bodies; the directed Pholus is
    // 314 by the same rule.
    QTest::newRow("progr pholus") << 214 << false << "Progr. Pholus";
    QTest::newRow("progr ac") << 220 << false << "Progr. AC";
    QTest::newRow("progr mc") << 221 << false << "Progr. MC";
    QTest::newRow("arc moon") << 301 << false << "Arc Mond";
    QTest::newRow("arc moon over") << 301 << true << "Arc Mond (ueber)";
    QTest::newRow("arc venus over") << 303 << true << "Arc Venus (ueber)";
    QTest::newRow("arc pholus") << 314 << false << "Arc Pholus";
    QTest::newRow("arc ac") << 320 << false << "Arc AC";
    QTest::newRow("arc mc") << 321 << false << "Arc MC";
}

void TestBodyCodes::names()
{
    QFETCH(int, code);
    QFETCH(bool, over);
    QFETCH(QString, name);
    // Set again for each row, because cleanup clears the axis names after every row.
    SetAxisNames(QStringLiteral("IC text"), QStringLiteral("MC text"));
    QCOMPARE(GetPlanetName(code, over), name);
}

void TestBodyCodes::unknownCodesAreNamedByTheLibrary()
{
    // 13 is the osculating apogee, which the program has no key for.
    char buf[256] = {};
    {
        // The braces end the lock before GetPlanetName is called, since that function goes to the
        // library itself for a code the program has no key for.
        SweLocker lock;
        swe_get_planet_name(13, buf);
    }
    QCOMPARE(GetPlanetName(13, false), QString::fromLatin1(buf));
    // Without this check the comparison above would also pass if both names were empty.
    QVERIFY(!GetPlanetName(13, false).isEmpty());
    // The direct codes 300 and 315..319 are not the program's: library names too.
    QVERIFY(GetPlanetName(300, false) != QStringLiteral("N/A"));

    // An unknown asteroid gives a long library text; it is cut to 20 characters.
    std::memset(buf, 0, sizeof buf);
    {
        SweLocker lock;
        swe_get_planet_name(99999999, buf);
    }
    const QString full = QString::fromLatin1(buf);
    // Makes sure the cut is really tested: with a text of 20 characters or fewer, left(20) would
    // change nothing and the last comparison would prove little.
    QVERIFY2(full.size() > 20, qPrintable(full));
    QCOMPARE(GetPlanetName(99999999, false), full.left(20));
}

// The name keys and the phase list as the program ships them in English.
void TestBodyCodes::everyNamedCodeHasAKeyInTheShippedLanguage()
{
    tLangData english;
    QString error;
    QVERIFY2(english.LoadLangFile(QStringLiteral(KESTROM_SOURCE_DIR "/data/res.lng"), &error), qPrintable(error));
    SetAppLanguage(&english);
    // Puts the test language back on every way out, including a failed check. The guard is
    // declared after english and so is destroyed before it, which means the application never
    // keeps the address of a dead language object.
    auto restore = qScopeGuard([this] { SetAppLanguage(&FLang); });

    // Code 21 is added by hand because the tables hold 12 in the Lilith slot at this point.
    QList<int> codes{21, 160, 161};
    for (int c : BirthPlanetCodes)
        codes << c;
    for (int c : TransitPlanetCodes)
        codes << c;
    for (int c : codes) {
        // Negative entries stand for no body. Codes 104 and 110 are left out because their names
        // come from SetAxisNames, which is empty in this test.
        if (c < 0 || c == 104 || c == 110)
            continue;
        for (bool over : {false, true}) {
            const QString name = GetPlanetName(c, over);
            QVERIFY2(!name.isEmpty() && name != QStringLiteral("N/A"),
                     qPrintable(QStringLiteral("code %1 over %2: %3").arg(c).arg(over).arg(name)));
        }
    }

    // The list is one comma-separated text in the language file. Phase n is item n + 1, so these
    // checks fail if a translator's list gains or loses an item before the one that is read.
    SetPlanetPhaseShort(GetTrans(QStringLiteral("PlanetPhaseShort")).split(QLatin1Char(',')));
    QCOMPARE(StringPlanetPhase(0), QStringLiteral("NM"));
    QCOMPARE(StringPlanetPhase(ecTotalSolar), QStringLiteral("TSE"));
    QCOMPARE(StringPlanetPhase(ecPenumbralLunar), QStringLiteral("NLE"));
    QCOMPARE(StringPlanetPhase(ecPenumbralLunar + 1), QString());
}

// ---------------------------------------------------------------------------------

void TestBodyCodes::lilithRewritesFourTables()
{
    QCOMPARE(BodyTablesSnapshot().LilithCode, 12);
    // Taken by value before the switch; the checks further down use it to show that a copy does
    // not change when the live tables do.
    const tBodyTables before = BodyTablesSnapshot();
    QVERIFY(SetLilithCode(21));
    QCOMPARE(ChartBodies[19], 21);
    QCOMPARE(SearchBodies[18], 21);
    QCOMPARE(BirthPlanetCodes[19], 21);
    QCOMPARE(MidpointPlanetCodes[20], 21);
    // The transit table is not one of the four: it keeps the mean Lilith whatever is set.
    QCOMPARE(TransitPlanetCodes[19], 12);
    QCOMPARE(BodyTablesSnapshot().LilithCode, 21);
    // Nothing else moved.
    QCOMPARE(std::count(ChartBodies.begin(), ChartBodies.end(), 12), 0);
    // Counting shows that the old code was replaced and not kept beside the new one.
    QCOMPARE(std::count(BirthPlanetCodes.begin(), BirthPlanetCodes.end(), 21), 1);

    // A copy taken before keeps mean Lilith; one taken now has the new code.
    QCOMPARE(before.LilithCode, 12);
    QCOMPARE(before.ChartBodies[19], 12);
    QCOMPARE(before.SearchBodies[18], 12);
    QCOMPARE(before.BirthPlanetCodes[19], 12);
    QCOMPARE(before.MidpointPlanetCodes[20], 12);
    const tBodyTables after = BodyTablesSnapshot();
    QCOMPARE(after.LilithCode, 21);
    QCOMPARE(after.ChartBodies, ChartBodies);
    QCOMPARE(after.MidpointPlanetCodes[20], 21);

    // Other values are refused and change nothing.
    QVERIFY(!SetLilithCode(13));
    // Even the code of a real body such as the Moon is refused; the return value tells the caller
    // that nothing was set.
    QVERIFY(!SetLilithCode(1));
    QCOMPARE(ChartBodies[19], 21);
    QVERIFY(SetLilithCode(12));
    QCOMPARE(SearchBodies[18], 12);
    QCOMPARE(MidpointPlanetCodes[20], 12);
}

void TestBodyCodes::snapshotsAreConsistentWhileRewritten()
{
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    std::atomic<int> taken{0};
    // The worker only counts mismatches. A failed QVERIFY in here would return from the lambda and
    // not from the test, so the verdict is left to the main thread.
    std::thread worker([&] {
        while (!stop.load()) {
            const tBodyTables t = BodyTablesSnapshot();
            const int c = t.LilithCode;
            // A copy taken halfway through a rewrite would hold 12 in one table and 21 in another.
            // Comparing each slot with the LilithCode of the same copy finds that without knowing
            // which code was current.
            if (t.ChartBodies[19] != c || t.SearchBodies[18] != c || t.BirthPlanetCodes[19] != c
                || t.MidpointPlanetCodes[20] != c)
                ++bad;
            ++taken;
        }
    });
    for (int i = 0; i < 20000; ++i)
        SetLilithCode(i % 2 ? 21 : 12);
    // The rewriting may finish before the worker has had much time to run. Waiting for 1000 copies
    // keeps the test from passing with next to nothing checked.
    while (taken.load() < 1000)
        std::this_thread::yield();
    stop = true;
    // The join has to come before bad is read, so that the last copy is counted too. The loop ends
    // with code 21 set, and cleanup brings back 12.
    worker.join();
    QCOMPARE(bad.load(), 0);
}

// ---------------------------------------------------------------------------------

void TestBodyCodes::planetPhase_data()
{
    QTest::addColumn<double>("sun");
    QTest::addColumn<double>("moon");
    QTest::addColumn<int>("phase");
    // The difference is Sun minus Moon: 100 - 10 = 90, which lies in class 6, from 90 up to 93.
    // With the Moon 90 degrees ahead, as in the next row, it is -90 + 360 = 270, class 18.
    QTest::newRow("d = 90") << 100.0 << 10.0 << 6;
    QTest::newRow("d = -90 + 360") << 10.0 << 100.0 << 18;
    QTest::newRow("conjunction") << 50.0 << 50.0 << 0;
    // Every class at both ends of its range (d from a Moon at 0).
    const int upper[23] = {2, 41, 44, 47, 86, 89, 92, 131, 134, 137, 176, 179,
                           182, 221, 224, 227, 266, 269, 272, 311, 314, 317, 356};
    // Each limit is the last whole degree of its class, so a class runs up to the next whole
    // degree: class 0 covers 0 to just under 3, and class 1 starts at 3 and ends just under 42.
    int lower = 0;
    for (int c = 0; c < 23; ++c) {
        QTest::addRow("class %d low", c) << double(lower) << 0.0 << c;
        QTest::addRow("class %d high", c) << upper[c] + 0.999 << 0.0 << c;
        lower = upper[c] + 1;
    }
    // Class 23 has no limit of its own: it takes whatever the other classes leave over. That
    // includes 720, which is not reduced to a conjunction, and NaN.
    QTest::newRow("class 23 low") << 357.0 << 0.0 << 23;
    QTest::newRow("class 23 high") << 359.999 << 0.0 << 23;
    QTest::newRow("just below conjunction") << 0.0 << 0.001 << 23;
    QTest::newRow("out of range") << 720.0 << 0.0 << 23;
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << 0.0 << 23;
}

void TestBodyCodes::planetPhase()
{
    QFETCH(double, sun);
    QFETCH(double, moon);
    QFETCH(int, phase);
    QCOMPARE(GetPlanetPhase(sun, moon), phase);
}

void TestBodyCodes::phaseText()
{
    // Without any list (no language loaded yet) every phase is "".
    QCOMPARE(StringPlanetPhase(0), QString());
    QCOMPARE(StringPlanetPhase(29), QString());

    // A missing language key yields a one-item list.
    SetPlanetPhaseShort({QStringLiteral("N/A")});
    // Phase 0 would be item 1, which a one-item list does not have, so the N/A text never appears
    // as a phase.
    QCOMPARE(StringPlanetPhase(0), QString());

    // The first item only takes up place 0. Phase 0 reads item 1, and phase 29, the penumbral
    // lunar eclipse, reads the last of the 31 items.
    QStringList items{QStringLiteral("unused")};
    for (int i = 0; i < 30; ++i)
        items << QStringLiteral("p%1").arg(i);
    SetPlanetPhaseShort(items);
    QCOMPARE(PlanetPhaseShort(), items);
    QCOMPARE(StringPlanetPhase(0), QStringLiteral("p0"));
    QCOMPARE(StringPlanetPhase(23), QStringLiteral("p23"));
    QCOMPARE(StringPlanetPhase(ecPenumbralLunar), QStringLiteral("p29"));
    QCOMPARE(StringPlanetPhase(30), QString());
    QCOMPARE(StringPlanetPhase(-1), QString()); // "no eclipse": item 0 is no phase
    QCOMPARE(StringPlanetPhase(-1000), QString());
    // The item index is the phase plus one, a sum that would overflow an int for this value; the
    // result must still be an empty string.
    QCOMPARE(StringPlanetPhase(std::numeric_limits<int>::max()), QString());
}

void TestBodyCodes::phaseTextReadWhileRewritten()
{
    const QStringList longList{QStringLiteral("x"), QStringLiteral("a"), QStringLiteral("b"),
                               QStringLiteral("c")};
    const QStringList shortList{QStringLiteral("x")};
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    std::thread worker([&] {
        while (!stop.load()) {
            // Phase 2 is item 3: c in the long list, beyond the end of the short one. So c and the
            // empty string are the two correct answers, and any other text would mean the list
            // changed during the read.
            const QString s = StringPlanetPhase(2);
            if (!s.isEmpty() && s != QStringLiteral("c"))
                ++bad;
        }
    });
    for (int i = 0; i < 20000; ++i)
        SetPlanetPhaseShort(i % 2 ? longList : shortList);
    stop = true;
    worker.join();
    QCOMPARE(bad.load(), 0);
}

// ---------------------------------------------------------------------------------

void TestBodyCodes::egyptianTerm_data()
{
    QTest::addColumn<double>("lon");
    QTest::addColumn<int>("ruler");
    QTest::newRow("aries 0") << 0.0 << 5;
    QTest::newRow("aries 5.99") << 5.99 << 5;
    // A term includes its first degree and excludes its end: 5.99 still belongs to Jupiter, 6.0
    // already to Venus.
    QTest::newRow("aries 6") << 6.0 << 3;
    QTest::newRow("aries 29.9") << 29.9 << 6;
    QTest::newRow("taurus 0") << 30.0 << 3;
    QTest::newRow("taurus 27") << 57.0 << 4;
    QTest::newRow("leo 11") << 131.0 << 6;
    QTest::newRow("sagittarius 11.9") << 251.9 << 5;
    QTest::newRow("sagittarius 12") << 252.0 << 3;
    QTest::newRow("pisces 27.9") << 357.9 << 4;
    QTest::newRow("pisces 359.9") << 359.9 << 6;
    // A longitude outside the circle is not wrapped: 360 gives 6, where Aries 0 gives 5. Callers
    // have to reduce the value first.
    QTest::newRow("360") << 360.0 << 6;
    QTest::newRow("-1") << -1.0 << 6;
    QTest::newRow("-0.5 truncates into aries") << -0.5 << 5;
    // This value does not fit into an int, and converting it would be undefined in C++, so the
    // range has to be settled before the degree is turned into a whole number.
    QTest::newRow("huge") << 1e300 << 6;
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << 6;
}

void TestBodyCodes::egyptianTerm()
{
    QFETCH(double, lon);
    QFETCH(int, ruler);
    QCOMPARE(GetEgyptianTerm(lon), ruler);
}

// The Egyptian terms give each planet a fixed total of degrees round the zodiac
// (Jupiter 79, Venus 82, Mercury 76, Mars 66, Saturn 57), which any slip in the
// table upsets.
void TestBodyCodes::egyptianTermTotals()
{
    QMap<int, int> total;
    // Takes the middle of each whole degree, away from the term borders. The five totals add up to
    // 360, so every degree is counted once.
    for (int d = 0; d < 360; ++d)
        ++total[GetEgyptianTerm(d + 0.5)];
    QCOMPARE(total.value(5), 79);
    QCOMPARE(total.value(3), 82);
    QCOMPARE(total.value(2), 76);
    QCOMPARE(total.value(4), 66);
    QCOMPARE(total.value(6), 57);
    // No sixth ruler may turn up: the Sun and the Moon rule no terms.
    QCOMPARE(total.size(), 5);
}

void TestBodyCodes::classify_data()
{
    QTest::addColumn<double>("lon");
    QTest::addColumn<int>("element");
    QTest::addColumn<int>("quality");
    QTest::newRow("aries") << 0.0 << 0 << 0;
    QTest::newRow("taurus") << 30.0 << 1 << 1;
    QTest::newRow("gemini end") << 89.99 << 2 << 2;
    QTest::newRow("cancer") << 90.0 << 3 << 0;
    QTest::newRow("leo") << 120.0 << 0 << 1;
    // Capricorn is sign 9 counted from 0: the element is 9 mod 4 = 1 and the quality 9 mod 3 = 0.
    // The other signs in the table follow the same rule.
    QTest::newRow("capricorn") << 275.0 << 1 << 0;
    QTest::newRow("pisces 359.9") << 359.9 << 3 << 2;
    QTest::newRow("360") << 360.0 << 3 << 2;
    // Wrapping would make this 315, in Aquarius, with element 2 and quality 1. Instead, values
    // outside the circle are all classed like Pisces.
    QTest::newRow("-45") << -45.0 << 3 << 2;
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << 3 << 2;
}

void TestBodyCodes::classify()
{
    QFETCH(double, lon);
    QFETCH(int, element);
    QFETCH(int, quality);
    const tElementQuality eq = Classify(lon);
    QCOMPARE(eq.Element, element);
    QCOMPARE(eq.Quality, quality);
}

void TestBodyCodes::speedsAndKinds()
{
    QCOMPARE(GetAvgSpeed(10, 0.05), -1.0);
    // A body standing still has the ratio 0, which is a valid result and distinct from the -1 for
    // a missing mean speed.
    QCOMPARE(GetAvgSpeed(1, 0.0), 0.0);

    QVERIFY(!PlanetIsFast(-1));
    for (int c : {0, 1, 2, 3, 4, 101, 110})
        QVERIFY(PlanetIsFast(c));
    // Of the houses, the ascendant and the midheaven count as fast, while the cusps 102 and 104 do
    // not.
    for (int c : {5, 17, 102, 104, 200})
        QVERIFY(!PlanetIsFast(c));

    QVERIFY(!PlanetIsProgr(199));
    QVERIFY(PlanetIsProgr(200));
    QVERIFY(PlanetIsProgr(221));
    QVERIFY(!PlanetIsProgr(222));
    // 300 lies outside the directed range because it is not one of the program's codes; the
    // directed Sun is handled as the progressed code 200.
    QVERIFY(!PlanetIsArc(300));
    QVERIFY(PlanetIsArc(301));
    QVERIFY(PlanetIsArc(321));
    QVERIFY(!PlanetIsArc(322));
}

void TestBodyCodes::planetIsActive_data()
{
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<bool>("noAxes");
    QTest::addColumn<bool>("minorsOn");
    QTest::addColumn<int>("checked"); // bit i: item i of the minor-bodies group
    QTest::addColumn<bool>("active");
    const int all = 0x3F;
    QTest::newRow("sun moon") << 0 << 1 << false << false << 0 << true;
    // The true node and Chiron depend on the general minors switch alone. They have no item of
    // their own, so checking all six does not help while the switch is off, and with the switch on
    // none is needed.
    QTest::newRow("true node needs minors") << 11 << 0 << false << false << all << false;
    QTest::newRow("true node with minors") << 0 << 11 << false << true << 0 << true;
    QTest::newRow("chiron needs minors") << 0 << 15 << false << false << all << false;
    QTest::newRow("ceres item 2") << 17 << 0 << false << true << (1 << miCeres) << true;
    QTest::newRow("ceres unchecked") << 17 << 0 << false << true << (all & ~(1 << miCeres)) << false;
    QTest::newRow("ceres minors off") << 17 << 0 << false << false << all << false;
    QTest::newRow("pholus item 0") << 0 << 16 << false << true << (1 << miPholus) << true;
    // Nessus and Asbolus share one item, so they go on and off together; the two Lilith codes
    // share another.
    QTest::newRow("nessus item 1") << 17066 << 0 << false << true << (1 << miNessusAsbolus) << true;
    QTest::newRow("asbolus item 1 off") << 18405 << 0 << false << true << (1 << miPholus) << false;
    QTest::newRow("mean lilith item 4") << 12 << 0 << false << true << (1 << miLilith) << true;
    QTest::newRow("interp lilith item 4") << 21 << 0 << false << true << (1 << miLilith) << true;
    QTest::newRow("interp lilith off") << 21 << 0 << false << true << (1 << miSedna) << false;
    QTest::newRow("quaoar item 3") << 60000 << 0 << false << true << (1 << miQuaoar) << true;
    QTest::newRow("sedna item 5") << 0 << 100377 << false << true << (1 << miSedna) << true;
    QTest::newRow("sedna needs item 5") << 0 << 100377 << false << true << (all & ~(1 << miSedna)) << false;
    // Both bodies of the pair must be active: Ceres is checked here, but Pholus is not.
    QTest::newRow("two minors, one off") << 17 << 16 << false << true << (1 << miCeres) << false;
    // House cusps between the axes stay inactive even with the minors on and every item checked.
    // Code 104 counts as one of them.
    QTest::newRow("cusp 2") << 102 << 0 << false << true << all << false;
    QTest::newRow("cusp 12") << 0 << 112 << false << true << all << false;
    QTest::newRow("ic cusp") << 104 << 0 << false << true << all << false;
    QTest::newRow("mc") << 110 << 0 << false << false << 0 << true;
    QTest::newRow("ascendant") << 0 << 101 << false << false << 0 << true;
    QTest::newRow("ascendant no axes") << 0 << 101 << true << true << all << false;
    QTest::newRow("mc no axes") << 110 << 1 << true << true << all << false;
    QTest::newRow("no axes leaves bodies") << 0 << 1 << true << false << 0 << true;
}

void TestBodyCodes::planetIsActive()
{
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(bool, noAxes);
    QFETCH(bool, minorsOn);
    QFETCH(int, checked);
    QFETCH(bool, active);
    tShowMinors show{};
    // Unpacks the checked column: bit i becomes item i, so 1 << miCeres switches on Ceres alone.
    for (int i = 0; i < 6; ++i)
        show[size_t(i)] = (checked >> i) & 1;
    // Asked both ways round, since the answer must not depend on which body of the pair comes
    // first.
    QCOMPARE(PlanetIsActive(a, b, noAxes, minorsOn, show), active);
    QCOMPARE(PlanetIsActive(b, a, noAxes, minorsOn, show), active);
}

// ---------------------------------------------------------------------------------

// Neighbours 0.9e-12 apart are ordered by the plain value, not taken as equal.
void TestBodyCodes::sortByPosIsAPlainOrder()
{
    std::vector<tPlanet> list;
    // The positions run downwards, so the sort has to turn the whole list round. A comparison with
    // a tolerance of 1e-12 would call neighbours equal and could leave them in the wrong order.
    for (int i = 0; i < 40; ++i)
        list.push_back(Body(1.0 + (40 - i) * 0.9e-12, i, i));
    SortPlanetsByPos(list);
    for (size_t i = 1; i < list.size(); ++i)
        QVERIFY(list[i - 1].PlanetPos < list[i].PlanetPos);

    // Equal keys keep their order; NaN goes last; nobody is lost.
    std::vector<tPlanet> same{Body(5, 0, 1), Body(std::nan(""), 0, 2), Body(5, 0, 3), Body(1, 0, 4),
                              Body(5, 0, 5)};
    // NaN compares false with everything, so a bare less-than would not give the sort a consistent
    // order. It needs a rule of its own, and that rule puts NaN at the end.
    SortPlanetsByPos(same);
    QList<int> codes;
    for (const tPlanet &p : same)
        codes << p.PlanetNo;
    QCOMPARE(codes, (QList<int>{4, 1, 3, 5, 2}));
}

void TestBodyCodes::sortByOrderOwningList()
{
    // A calculated chart: 19 bodies, then the axes appended, then the cusps.
    tPlanetList list;
    const int orders[] = {101, 110, 5, 0, 18, 112, 102, 3};
    for (int o : orders)
        list.push_back(std::make_unique<tPlanet>(Body(0, o, o)));
    // The list owns its planets, so the sort moves the pointers and the planets themselves stay
    // where they are. Cusp 102 lands before the midheaven 110 because the order number alone
    // decides.
    SortPlanetsByOrder(list);
    QList<int> got;
    for (const auto &p : list)
        got << p->OrderNo;
    QCOMPARE(got, (QList<int>{0, 3, 5, 18, 101, 102, 110, 112}));

    // Equal keys keep their order; an empty entry goes last.
    tPlanetList same;
    same.push_back(std::make_unique<tPlanet>(Body(0, 2, 1)));
    // The comparison must test for an empty entry before it reads OrderNo; this null pointer would
    // otherwise be dereferenced.
    same.push_back(nullptr);
    same.push_back(std::make_unique<tPlanet>(Body(0, 1, 2)));
    same.push_back(std::make_unique<tPlanet>(Body(0, 2, 3)));
    SortPlanetsByOrder(same);
    QCOMPARE(same[0]->PlanetNo, 2);
    QCOMPARE(same[1]->PlanetNo, 1);
    QCOMPARE(same[2]->PlanetNo, 3);
    QVERIFY(!same[3]);
}

// ---------------------------------------------------------------------------------

void TestBodyCodes::zodiacName_data()
{
    QTest::addColumn<bool>("quoted");
    QTest::addColumn<bool>("wide");
    QTest::addColumn<bool>("seconds");
    QTest::addColumn<double>("pos");
    QTest::addColumn<bool>("aaf");
    QTest::addColumn<QString>("text");
    // 42.5 is 12.5 degrees into Taurus, hence 12 degrees and 30 minutes.
    QTest::newRow("plain") << false << false << false << 42.5 << false << "12 ta 30";
    QTest::newRow("wide") << false << true << false << 42.5 << false << " 12 ta 30";
    QTest::newRow("quoted") << true << false << false << 42.5 << false << "12'ta'30";
    QTest::newRow("chart file") << false << false << false << 42.5 << true << "12ta30";
    QTest::newRow("aaf wins over quoted") << true << false << false << 42.5 << true << "12ta30";
    // With seconds the degrees get a leading zero, unless the wide form is asked for, which pads
    // with blanks instead.
    QTest::newRow("seconds") << false << false << true << 0.25 << false << "00 ar 15:00";
    QTest::newRow("plain one digit") << false << false << false << 5.5 << false << "5 ar 30";
    QTest::newRow("wide one digit") << false << true << false << 5.5 << false << "  5 ar 30";
    QTest::newRow("wide with seconds") << false << true << true << 5.5 << false << "  5 ar 30:00";
    QTest::newRow("aaf with seconds") << false << false << true << 5.5 << true << "05ar30:00";
    QTest::newRow("sagittarius on screen") << false << false << false << 245.0 << false << "5 sa 00";
    // Without seconds the file form does not pad the degrees. At five characters this text is too
    // short for ParseAAFPos, so text meant to be read back needs Seconds as well; the round trips
    // below set both.
    QTest::newRow("sagittarius in a file") << false << false << false << 245.0 << true << "5sg00";
    QTest::newRow("sagittarius quoted") << true << false << false << 245.0 << false << "5'sa'00";
    // 12.7 is held a hair below 12°42': it still prints 42, not 41.
    QTest::newRow("12ar42 from a file") << false << false << false << 12.7 << false << "12 ar 42";
    QTest::newRow("12ar42:00 from a file") << false << false << true << 12.7 << true << "12ar42:00";
    QTest::newRow("from seconds") << false << false << true << 12 + 5 / 60.0 + 30 / 3600.0 << true << "12ar05:30";
    QTest::newRow("truncated, not rounded") << false << false << true << 10.9999 << false << "10 ar 59:59";
    QTest::newRow("last second") << false << false << true << 359.9999 << false << "29 pi 59:59";
    QTest::newRow("360 wraps") << false << false << false << 360.0 << false << "0 ar 00";
    // So close to 360 the value counts as the full circle and has to wrap to 0 Aries; otherwise
    // the sign index or the degrees would run past their end.
    QTest::newRow("just below 360") << false << false << true << std::nextafter(360.0, 0.0) << false << "00 ar 00:00";
    QTest::newRow("negative wraps") << false << false << false << -0.5 << false << "29 pi 30";
    // Adding 360 to so small a negative number rounds to exactly 360, so the value has to be
    // brought back to 0 after the addition as well.
    QTest::newRow("tiny negative") << false << false << false << -1e-20 << false << "0 ar 00";
    QTest::newRow("720.5") << false << false << false << 720.5 << false << "0 ar 30";
    QTest::newRow("huge") << false << false << false << 1e300 << false
                          << ZodiacName(std::fmod(1e300, 360.0));
    QTest::newRow("nan") << false << false << false << std::numeric_limits<double>::quiet_NaN() << false << "0 ar 00";
    QTest::newRow("infinity") << false << false << false << std::numeric_limits<double>::infinity() << false << "0 ar 00";
}

void TestBodyCodes::zodiacName()
{
    QFETCH(bool, quoted);
    QFETCH(bool, wide);
    QFETCH(bool, seconds);
    QFETCH(double, pos);
    QFETCH(bool, aaf);
    QFETCH(QString, text);
    // Designated initialisers must follow the order in which the members are declared, and members
    // left out, as in the round trips, take their defaults.
    QCOMPARE(ZodiacName(pos, {.Quoted = quoted, .Wide = wide, .Seconds = seconds, .AAF = aaf}), text);
}

void TestBodyCodes::signAndBodyNumbers()
{
    const QStringList signs{"ar", "ta", "ge", "cn", "le", "vi", "li", "sc", "sg", "cp", "aq", "pi"};
    for (int i = 0; i < 12; ++i)
        QCOMPARE(SignNumber(signs[i]), i);
    // An unknown sign gives 11, the same number as Pisces, so SignNumber cannot be used to check a
    // text. ParseAAFPos reports an unknown sign itself, with -1.
    QCOMPARE(SignNumber(QStringLiteral("sa")), 11);
    QCOMPARE(SignNumber(QString()), 11);

    const QStringList bodies{"so", "mo", "me", "ve", "ma", "ce", "ju", "sa", "ur", "ne", "pl",
                             "qu", "sd", "ch", "ph", "ns", "as", "tn", "ll", "ac", "mc"};
    for (int i = 0; i < bodies.size(); ++i) {
        // The result is a position in SearchBodies and not a body code: ce gives 5, while the code
        // of Ceres is 17.
        QCOMPARE(PlanetNumber(bodies[i]), i);
        // The position names the same body in SearchBodies as the chart-file code.
        QCOMPARE(GetPlanetAAF(SearchBodies[size_t(i)]).toLower(), bodies[i]);
    }
    // PlanetNumber knows lower-case names only. ZodiacNumber accepts So, Ve and MC as well as tn,
    // so the case has to be settled before the lookup.
    QCOMPARE(PlanetNumber(QStringLiteral("So")), -1);
    QCOMPARE(PlanetNumber(QStringLiteral("xx")), -1);
    QCOMPARE(PlanetNumber(QString()), -1);
}

void TestBodyCodes::parseAAFPos_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("pos");
    QTest::newRow("minutes") << "12ar05" << 12 + 5 / 60.0;
    QTest::newRow("seconds") << "12ar05:30" << 12 + 5 / 60.0 + 30 / 3600.0;
    // Seconds are read only after a colon in the seventh place. Anything else there ends the
    // position, which lets the parser stop at the comma before the next entry.
    QTest::newRow("7th not a colon ignores the rest") << "12ar05x30" << 12 + 5 / 60.0;
    QTest::newRow("entry separator after it") << "12ar05,mo" << 12 + 5 / 60.0;
    QTest::newRow("sagittarius") << "12sg00" << 252.0;
    QTest::newRow("pisces last second") << "29pi59:59" << 359 + 59 / 60.0 + 59 / 3600.0;
    QTest::newRow("aries zero") << "00ar00" << 0.0;
    QTest::newRow("upper-case sign") << "12AR05" << 12 + 5 / 60.0;
    // Not positions: an explicit -1, never a read past the end.
    QTest::newRow("empty") << "" << -1.0;
    QTest::newRow("star") << "*" << -1.0;
    QTest::newRow("five characters") << "12ar0" << -1.0;
    // Once there is a colon, two digits must follow; a cut-off text is refused as a whole and not
    // read as if it had no seconds.
    QTest::newRow("colon without seconds") << "12ar05:" << -1.0;
    QTest::newRow("one second digit") << "12ar05:3" << -1.0;
    QTest::newRow("bad second digit") << "12ar05:3x" << -1.0;
    QTest::newRow("letter in degrees") << "1xar05" << -1.0;
    // Each place must hold a plain digit from 0 to 9. QString::toInt would accept this blank and
    // the plus sign two rows below.
    QTest::newRow("blank in degrees") << " 2ar05" << -1.0;
    QTest::newRow("sign in minutes") << "12ar+5" << -1.0;
    QTest::newRow("arabic-indic digit") << QString::fromUtf8("1\u0662ar05") << -1.0;
    QTest::newRow("unknown sign") << "12xx05" << -1.0;
    QTest::newRow("screen spelling sa") << "12sa05" << -1.0;
    // 30 degrees is not carried over into the next sign; degrees above 29 and minutes or seconds
    // above 59 are refused.
    QTest::newRow("degrees 30") << "30ar00" << -1.0;
    QTest::newRow("minutes 60") << "12ar60" << -1.0;
    QTest::newRow("seconds 60") << "12ar05:60" << -1.0;
}

void TestBodyCodes::parseAAFPos()
{
    QFETCH(QString, text);
    QFETCH(double, pos);
    QCOMPARE(ParseAAFPos(text), pos);
}

void TestBodyCodes::zodiacNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("pos");
    QTest::addColumn<int>("body");
    QTest::newRow("sun") << "So12ar05:30" << 12 + 5 / 60.0 + 30 / 3600.0 << 0;
    // The body is the position in SearchBodies, so the midheaven gives 20 and not its code 110.
    QTest::newRow("midheaven") << "MC29pi59:59" << 359 + 59 / 60.0 + 59 / 3600.0 << 20;
    QTest::newRow("lilith") << "Ll01cn00:00" << 91.0 << 18;
    QTest::newRow("no seconds") << "Ve12ta30" << 42.5 << 3;
    QTest::newRow("line break before") << "\nMa10le00:00" << 130.0 << 4;
    QTest::newRow("next entry after it") << "tn12ar05,mo" << 12 + 5 / 60.0 << 17;
    // An unknown body does not spoil the position, which is still returned; valid() is false
    // because the body is -1.
    QTest::newRow("unknown body") << "Xx12ar05:30" << 12 + 5 / 60.0 + 30 / 3600.0 << -1;
    QTest::newRow("empty") << "" << -1.0 << -1;
    QTest::newRow("star") << "*" << -1.0 << -1;
    // A broken position, in contrast, sets both fields to -1, even though So is a known body.
    QTest::newRow("body only") << "So" << -1.0 << -1;
    QTest::newRow("short position") << "So12ar0" << -1.0 << -1;
    QTest::newRow("broken seconds") << "So12ar05:3" << -1.0 << -1;
    QTest::newRow("letters for degrees") << "Soxxar05:30" << -1.0 << -1;
}

void TestBodyCodes::zodiacNumber()
{
    QFETCH(QString, text);
    QFETCH(double, pos);
    QFETCH(int, body);
    const tAAFBodyPos r = ZodiacNumber(text);
    QCOMPARE(r.Pos, pos);
    QCOMPARE(r.Body, body);
    QCOMPARE(r.valid(), pos >= 0 && body >= 0);
}

void TestBodyCodes::houseNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("pos");
    QTest::newRow("cusp") << "12ar05:30" << 12 + 5 / 60.0 + 30 / 3600.0;
    QTest::newRow("upper case") << "05SG10:00" << 245 + 10 / 60.0;
    // A field without a cusp position, such as a star or a house system letter, gives -1 and is
    // not an error.
    QTest::newRow("star") << "*" << -1.0;
    QTest::newRow("house system") << "P" << -1.0;
    QTest::newRow("two letters") << "EA" << -1.0;
    QTest::newRow("five characters") << "12ar0" << -1.0;
    QTest::newRow("six letters") << "abcdef" << -1.0;
    QTest::newRow("empty") << "" << -1.0;
}

void TestBodyCodes::houseNumber()
{
    QFETCH(QString, text);
    QFETCH(double, pos);
    QCOMPARE(HouseNumber(text), pos);
}

// Every whole minute of the circle goes out in the chart-file form and reads back as
// the same minute.
void TestBodyCodes::roundTripEveryMinute()
{
    for (int m = 0; m < 360 * 60; ++m) {
        const double pos = m / 60.0;
        const QString text = ZodiacName(pos, {.Seconds = true, .AAF = true});
        const double back = ParseAAFPos(text);
        // The limit is far below one second of arc, about 0.00028 degrees, so it forgives rounding
        // in the division but not a text that is off by a second.
        if (std::fabs(back - pos) > 1e-9)
            QFAIL(qPrintable(QStringLiteral("minute %1: %2 reads back as %3").arg(m).arg(text).arg(back, 0, 'f', 12)));
        // The same text behind a body name must give exactly the same number. Ju is expected as 6,
        // its position in SearchBodies, where its body code would be 5.
        const tAAFBodyPos r = ZodiacNumber(QStringLiteral("Ju") + text);
        if (r.Body != 6 || r.Pos != back)
            QFAIL(qPrintable(text));
    }
}

// The same over seconds, and for values between whole seconds: the text never shows
// more than the value, nor a whole second less.
void TestBodyCodes::roundTripEverySecond()
{
    for (int s = 0; s < 360 * 3600; ++s) {
        const double pos = s / 3600.0;
        const double back = ParseAAFPos(ZodiacName(pos, {.Seconds = true, .AAF = true}));
        if (std::fabs(back - pos) > 1e-9)
            QFAIL(qPrintable(QStringLiteral("second %1 reads back as %2").arg(s).arg(back, 0, 'f', 12)));
    }
    for (int i = 0; i < 100000; ++i) {
        // One step is just under 13 seconds, so the fractions drift slowly through the whole
        // second. The last value is about 359.994, still below 360, so none of them wraps to 0.
        const double pos = i * 0.0035999713; // steps that fall between whole seconds
        const double back = ParseAAFPos(ZodiacName(pos, {.Seconds = true, .AAF = true}));
        // The text cuts off and never rounds up: the second value, about 12.96 seconds, is written
        // as 12. The value read back may therefore lie up to one second below the original.
        // Written as a negated condition, the check also fails on NaN.
        if (!(back <= pos + 1e-9 && back > pos - 1 / 3600.0 - 1e-9))
            QFAIL(qPrintable(QStringLiteral("%1 reads back as %2").arg(pos, 0, 'f', 12).arg(back, 0, 'f', 12)));
    }
}

// Runs with a core application and no GUI. The moc output is included below because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestBodyCodes)
#include "tst_bodycodes.moc"
