#include "BodyCodes.h"
#include "Dignity.h"

#include <QtTest>

#include <cmath>
#include <limits>
#include <map>

namespace {
// A chart's body list with the bodies Sun .. Pluto, Ceres, the true node and the axes.
// Every body stands at 15 Aries unless placed elsewhere.
tPlanetList MakeList(const std::map<int, double> &positions)
{
    tPlanetList list;
    for (int code : {0, 1, 2, 3, 4, 17, 5, 6, 7, 8, 9, 11, 101, 110}) {
        auto p = std::make_unique<tPlanet>();
        p->PlanetNo = code;
        const auto it = positions.find(code);
        p->PlanetPos = it == positions.end() ? 15 : it->second;
        p->Valid = true;
        list.push_back(std::move(p));
    }
    return list;
}

constexpr double Ari = 0, Tau = 30, Gem = 60, Can = 90, Leo = 120, Vir = 150, Lib = 180,
                 Sco = 210, Sag = 240, Cap = 270, Aqu = 300, Pis = 330;

QList<int> Codes(const tDignityCell &cell)
{
    QList<int> codes;
    for (const auto &h : cell.Holders)
        codes << h.Code;
    return codes;
}

QList<int> Chain(const std::vector<int> &chain)
{
    return QList<int>(chain.begin(), chain.end());
}
} // namespace

class TestDignity : public QObject
{
    Q_OBJECT
private slots:
    void ownSignAndFinalDispositor();
    void mutualReceptionOfRulers();
    void emptyCells_data();
    void emptyCells();
    void modernJupiterNeptunePair();
    void modernLeavesTriplicityTermFaceEmpty();
    void triplicityDayAndNight_data();
    void triplicityDayAndNight();
    void southNode();
    void termAndFace();
    void faceRulers_data();
    void faceRulers();
    void finalDispositor_data();
    void finalDispositor();
    void missingBodyGivesNoReceptionAndNoChain();
    void longitudesOutsideTheCircle_data();
    void longitudesOutsideTheCircle();
    void exaltationFallDetrimentOfOwnBodies();
};

void TestDignity::ownSignAndFinalDispositor()
{
    const auto list = MakeList({{0, Leo + 10}});
    const tDignityRow row = DignityRow(0, Leo + 10, list, false, rsClassic);
    QCOMPARE(row.Sign, 4);
    QCOMPARE(Codes(row.Cells[dcRuler]), QList<int>{0});
    QVERIFY(row.Cells[dcRuler].Holders[0].Own);
    QVERIFY(!row.Cells[dcRuler].Holders[0].Reception);
    QCOMPARE(Chain(row.FinalDispositors), QList<int>{0});
    // Leo has no exalted body in either mode.
    QVERIFY(row.Cells[dcExaltation].Shown);
    QVERIFY(row.Cells[dcExaltation].Holders.empty());
    // Saturn is in detriment in Leo; in Aries, where he stands, Venus is in detriment, not
    // the Sun: no reception.
    QCOMPARE(Codes(row.Cells[dcDetriment]), QList<int>{6});
    QVERIFY(!row.Cells[dcDetriment].Holders[0].Reception);
}

void TestDignity::mutualReceptionOfRulers()
{
    const auto list = MakeList({{4, Lib + 5}, {3, Ari + 20}});
    const tDignityRow mars = DignityRow(4, Lib + 5, list, false, rsClassic);
    QCOMPARE(Codes(mars.Cells[dcRuler]), QList<int>{3});
    QVERIFY(mars.Cells[dcRuler].Holders[0].Reception);
    QVERIFY(!mars.Cells[dcRuler].Holders[0].Own);
    QCOMPARE(Chain(mars.FinalDispositors), (QList<int>{3, 4}));

    const tDignityRow venus = DignityRow(3, Ari + 20, list, false, rsClassic);
    QCOMPARE(Codes(venus.Cells[dcRuler]), QList<int>{4});
    QVERIFY(venus.Cells[dcRuler].Holders[0].Reception);
    QCOMPARE(Chain(venus.FinalDispositors), (QList<int>{4, 3}));

    // Both are in detriment too (Mars in Libra, Venus in Aries): the detriment cell of Mars
    // names Mars himself, in his own colour, not as a reception.
    QCOMPARE(Codes(mars.Cells[dcDetriment]), QList<int>{4});
    QVERIFY(mars.Cells[dcDetriment].Holders[0].Own);
    QVERIFY(!mars.Cells[dcDetriment].Holders[0].Reception);

    // A third body in Libra is ruled by Venus, who does not stand in its sign.
    const auto other = MakeList({{4, Lib + 5}, {3, Ari + 20}, {2, Lib + 1}});
    const tDignityRow mercury = DignityRow(2, Lib + 1, other, false, rsClassic);
    QCOMPARE(Codes(mercury.Cells[dcRuler]), QList<int>{3});
    QVERIFY(!mercury.Cells[dcRuler].Holders[0].Reception);
}

void TestDignity::emptyCells_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("pos");
    QTest::addColumn<bool>("exaltationEmpty");
    QTest::addColumn<bool>("fallEmpty");
    QTest::newRow("classic Taurus") << 0 << Tau + 3 << false << true;
    QTest::newRow("classic Leo") << 0 << Leo + 3 << true << true;
    QTest::newRow("classic Scorpio") << 0 << Sco + 3 << true << false;
    QTest::newRow("classic Aquarius") << 0 << Aqu + 3 << true << true;
    QTest::newRow("classic Aries") << 0 << Ari + 3 << false << false;
    QTest::newRow("modern Leo") << 1 << Leo + 3 << true << false;
    QTest::newRow("modern Scorpio") << 1 << Sco + 3 << false << false;
    QTest::newRow("modern Aquarius") << 1 << Aqu + 3 << false << true;
    QTest::newRow("modern Taurus") << 1 << Tau + 3 << false << false;
}

void TestDignity::emptyCells()
{
    QFETCH(int, mode);
    QFETCH(double, pos);
    QFETCH(bool, exaltationEmpty);
    QFETCH(bool, fallEmpty);
    const auto list = MakeList({{1, pos}});
    const tDignityRow row = DignityRow(1, pos, list, false, mode);
    QVERIFY(row.Cells[dcExaltation].Shown);
    QCOMPARE(row.Cells[dcExaltation].Holders.empty(), exaltationEmpty);
    QCOMPARE(row.Cells[dcFall].Holders.empty(), fallEmpty);
    // Ruler and detriment are never empty.
    QCOMPARE(row.Cells[dcRuler].Holders.size(), size_t(1));
    QCOMPARE(row.Cells[dcDetriment].Holders.size(), size_t(1));
}

void TestDignity::modernJupiterNeptunePair()
{
    // Jupiter and Neptune both in Cancer: Jupiter's own exaltation, and Neptune, who stands
    // in Cancer too, where the pair is exalted, receives Jupiter.
    {
        const auto list = MakeList({{5, Can + 5}, {8, Can + 20}});
        const tDignityRow row = DignityRow(5, Can + 5, list, false, rsModern);
        QCOMPARE(Codes(row.Cells[dcExaltation]), (QList<int>{5, 8}));
        QVERIFY(row.Cells[dcExaltation].Holders[0].Own);
        QVERIFY(!row.Cells[dcExaltation].Holders[1].Own);
        QVERIFY(row.Cells[dcExaltation].Holders[1].Reception);
    }
    // The Moon in Cancer: Jupiter in Taurus (the Moon's exaltation) receives it, Neptune in
    // Leo (no exaltation) does not.
    {
        const auto list = MakeList({{1, Can + 5}, {5, Tau + 2}, {8, Leo + 2}});
        const tDignityRow row = DignityRow(1, Can + 5, list, false, rsModern);
        QCOMPARE(Codes(row.Cells[dcExaltation]), (QList<int>{5, 8}));
        QVERIFY(row.Cells[dcExaltation].Holders[0].Reception);
        QVERIFY(!row.Cells[dcExaltation].Holders[1].Reception);
        // Classic: Jupiter alone.
        const tDignityRow classic = DignityRow(1, Can + 5, list, false, rsClassic);
        QCOMPARE(Codes(classic.Cells[dcExaltation]), QList<int>{5});
    }
    // Capricorn: the pair falls there in modern mode, Jupiter alone in classic.
    {
        const auto list = MakeList({{0, Cap + 1}});
        QCOMPARE(Codes(DignityRow(0, Cap + 1, list, false, rsModern).Cells[dcFall]),
                 (QList<int>{5, 8}));
        QCOMPARE(Codes(DignityRow(0, Cap + 1, list, false, rsClassic).Cells[dcFall]),
                 QList<int>{5});
    }
}

void TestDignity::modernLeavesTriplicityTermFaceEmpty()
{
    const auto list = MakeList({});
    for (double pos = 0.5; pos < 360; pos += 30) {
        const tDignityRow modern = DignityRow(2, pos, list, true, rsModern);
        const tDignityRow classic = DignityRow(2, pos, list, true, rsClassic);
        for (int column : {dcTriplicity, dcTerm, dcFace}) {
            QVERIFY(!modern.Cells[size_t(column)].Shown);
            QVERIFY(modern.Cells[size_t(column)].Holders.empty());
            QVERIFY(classic.Cells[size_t(column)].Shown);
            QCOMPARE(classic.Cells[size_t(column)].Holders.size(), size_t(1));
        }
        for (int column : {dcRuler, dcExaltation, dcFall, dcDetriment})
            QVERIFY(modern.Cells[size_t(column)].Shown);
    }
    // Any mode value other than modern is classic.
    QVERIFY(DignityRow(2, 10, list, true, 7).Cells[dcTerm].Shown);
}

void TestDignity::triplicityDayAndNight_data()
{
    QTest::addColumn<double>("pos");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("night");
    QTest::newRow("fire Aries") << Ari + 1 << 0 << 5;
    QTest::newRow("earth Taurus") << Tau + 1 << 3 << 1;
    QTest::newRow("air Gemini") << Gem + 1 << 6 << 2;
    QTest::newRow("water Cancer") << Can + 1 << 4 << 4;
    QTest::newRow("fire Sagittarius") << Sag + 29.9 << 0 << 5;
    QTest::newRow("water Pisces") << Pis + 29.9 << 4 << 4;
}

void TestDignity::triplicityDayAndNight()
{
    QFETCH(double, pos);
    QFETCH(int, day);
    QFETCH(int, night);
    const auto list = MakeList({{7, pos}});
    QCOMPARE(Codes(DignityRow(7, pos, list, false, rsClassic).Cells[dcTriplicity]), QList<int>{day});
    QCOMPARE(Codes(DignityRow(7, pos, list, true, rsClassic).Cells[dcTriplicity]), QList<int>{night});
}

void TestDignity::southNode()
{
    // The true node in Libra puts the south node in Aries, the Sun's exaltation: a Sun in
    // Sagittarius (the south node's exaltation) is in mutual reception with it.
    const auto list = MakeList({{0, Sag + 3}, {11, Lib + 10}});
    QCOMPARE(*FindRulerPosInList(list, 160), 10.0);
    const tDignityRow sun = DignityRow(0, Sag + 3, list, true, rsClassic);
    QCOMPARE(Codes(sun.Cells[dcExaltation]), QList<int>{160});
    QVERIFY(sun.Cells[dcExaltation].Holders[0].Reception);

    // The south-node row itself, at the node's longitude + 180: in Aries, Mars rules.
    const tDignityRow sn = DignityRow(160, *FindRulerPosInList(list, 160), list, true, rsClassic);
    QCOMPARE(sn.Code, 160);
    QCOMPARE(Codes(sn.Cells[dcRuler]), QList<int>{4});

    // A south node in Gemini falls there (its own fall) and in Sagittarius is exalted.
    const auto list2 = MakeList({{11, Sag + 1}});
    const double snPos = *FindRulerPosInList(list2, 160);
    QCOMPARE(snPos, Gem + 1);
    const tDignityRow fall = DignityRow(160, snPos, list2, false, rsClassic);
    QCOMPARE(Codes(fall.Cells[dcFall]), QList<int>{160});
    QVERIFY(fall.Cells[dcFall].Holders[0].Own);
    // The node at 190 wraps the south node into [0, 360).
    const auto list3 = MakeList({{11, 359}});
    QCOMPARE(*FindRulerPosInList(list3, 160), 179.0);
}

void TestDignity::termAndFace()
{
    // Venus at Aries 15 is in Mercury's term (12-20); Mercury at Aries 8 is in Venus's term
    // (6-12): mutual reception by term.
    const auto list = MakeList({{3, Ari + 15}, {2, Ari + 8}});
    const tDignityRow venus = DignityRow(3, Ari + 15, list, false, rsClassic);
    QCOMPARE(Codes(venus.Cells[dcTerm]), QList<int>{2});
    QVERIFY(venus.Cells[dcTerm].Holders[0].Reception);
    // Face of Aries 10-20 is the Sun's; the Sun stands at 15 Aries, his own face.
    QCOMPARE(Codes(venus.Cells[dcFace]), QList<int>{0});
    QVERIFY(!venus.Cells[dcFace].Holders[0].Reception);
    // Mercury at Aries 14 would be in his own term.
    const auto own = MakeList({{2, Ari + 14}});
    QVERIFY(DignityRow(2, Ari + 14, own, false, rsClassic).Cells[dcTerm].Holders[0].Own);
    // Face reception: the Sun at Aries 25 (Venus's face), Venus at Aries 15 (the Sun's).
    const auto faces = MakeList({{0, Ari + 25}, {3, Ari + 15}});
    const tDignityRow sun = DignityRow(0, Ari + 25, faces, false, rsClassic);
    QCOMPARE(Codes(sun.Cells[dcFace]), QList<int>{3});
    QVERIFY(sun.Cells[dcFace].Holders[0].Reception);
}

void TestDignity::faceRulers_data()
{
    QTest::addColumn<double>("lon");
    QTest::addColumn<int>("ruler");
    QTest::newRow("Aries 0") << 0.0 << 4;
    QTest::newRow("Aries 10") << 10.0 << 0;
    QTest::newRow("Aries 29.99") << 29.99 << 3;
    QTest::newRow("Taurus 0") << 30.0 << 2;
    QTest::newRow("Gemini 9.9") << 69.9 << 5;
    QTest::newRow("Gemini 10") << 70.0 << 4;
    QTest::newRow("Leo 0") << 120.0 << 6;
    QTest::newRow("Pisces 20") << 350.0 << 4;
    QTest::newRow("Pisces 29.9") << 359.9 << 4;
    QTest::newRow("360") << 360.0 << 4;
    QTest::newRow("-5 (Pisces 25)") << -5.0 << 4;
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << 4;
}

void TestDignity::faceRulers()
{
    QFETCH(double, lon);
    QFETCH(int, ruler);
    QCOMPARE(FaceRuler(lon), ruler);
}

void TestDignity::finalDispositor_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("pos");
    QTest::addColumn<QList<int>>("moved"); // code, longitude * 10 pairs
    QTest::addColumn<QList<int>>("chain");
    // Taurus -> Venus in Capricorn -> Saturn in Aquarius, who rules his own sign.
    QTest::newRow("chain to Saturn") << 0 << Tau + 5 << QList<int>{3, 2750, 6, 3050} << QList<int>{6};
    // Aries -> Mars in Libra -> Venus in Gemini -> Mercury in Aries -> Mars: a ring.
    QTest::newRow("ring of three") << 0 << Ari + 5 << QList<int>{4, 1850, 3, 650, 2, 50}
                                   << QList<int>{4, 3, 2};
    // The ring as seen from Gemini: it starts with Mercury.
    QTest::newRow("ring of three from Gemini")
        << 0 << Gem + 5 << QList<int>{4, 1850, 3, 650, 2, 50} << QList<int>{2, 4, 3};
    // Scorpio is Mars's in classic mode, Pluto's in modern mode.
    QTest::newRow("classic Scorpio") << 0 << Sco + 5 << QList<int>{4, 50, 9, 2150} << QList<int>{4};
    QTest::newRow("modern Scorpio") << 1 << Sco + 5 << QList<int>{4, 50, 9, 2150} << QList<int>{9};
    // Modern: Aquarius -> Uranus in Pisces -> Neptune in Aquarius -> Uranus: ring of two.
    QTest::newRow("modern ring") << 1 << Aqu + 5 << QList<int>{7, 3350, 8, 3050} << QList<int>{7, 8};
    // Classic: the same bodies: Aquarius -> Saturn (0 Aries 15) -> Mars (0 Aries 15) -> Mars.
    QTest::newRow("classic with the rest in Aries")
        << 0 << Aqu + 5 << QList<int>{7, 3350, 8, 3050} << QList<int>{4};
    // A ring of five: Sun in Gemini (Mercury), Mercury in Taurus (Venus), Venus in Sagittarius
    // (Jupiter), Jupiter in Capricorn (Saturn), Saturn in Leo (Sun).
    QTest::newRow("ring of five") << 0 << Leo + 1
                                  << QList<int>{0, 650, 2, 350, 3, 2450, 5, 2750, 6, 1250}
                                  << QList<int>{0, 2, 3, 5, 6};
}

void TestDignity::finalDispositor()
{
    QFETCH(int, mode);
    QFETCH(double, pos);
    QFETCH(QList<int>, moved);
    QFETCH(QList<int>, chain);
    std::map<int, double> positions;
    for (int i = 0; i + 1 < moved.size(); i += 2)
        positions[moved[i]] = moved[i + 1] / 10.0;
    const auto list = MakeList(positions);
    QCOMPARE(Chain(FinalDispositor(pos, list, mode)), chain);
    QCOMPARE(Chain(DignityRow(1, pos, list, false, mode).FinalDispositors), chain);
}

void TestDignity::missingBodyGivesNoReceptionAndNoChain()
{
    // A list without Mars: the Aries ruler cell still names Mars, without a reception, and
    // the chain through Mars cannot be followed.
    tPlanetList list = MakeList({{3, Lib + 1}});
    list.erase(list.begin() + 4);
    list.push_back(nullptr); // an empty slot is skipped, not read
    QVERIFY(!FindRulerPosInList(list, 4));
    const tDignityRow row = DignityRow(3, Ari + 20, list, false, rsClassic);
    QCOMPARE(Codes(row.Cells[dcRuler]), QList<int>{4});
    QVERIFY(!row.Cells[dcRuler].Holders[0].Reception);
    QVERIFY(row.FinalDispositors.empty());
    // No node: no south node either.
    tPlanetList empty;
    QVERIFY(!FindRulerPosInList(empty, 160));
    QVERIFY(DignityRow(0, 5, empty, false, rsModern).FinalDispositors.empty());
    // A body whose longitude is not a number is as good as missing.
    tPlanetList bad = MakeList({});
    bad[4]->PlanetPos = std::numeric_limits<double>::quiet_NaN();
    QVERIFY(!FindRulerPosInList(bad, 4));
}

void TestDignity::longitudesOutsideTheCircle_data()
{
    QTest::addColumn<double>("pos");
    QTest::addColumn<int>("sign");
    QTest::newRow("360 is Aries") << 360.0 << 0;
    QTest::newRow("-0.5 is Pisces") << -0.5 << 11;
    QTest::newRow("725 is Aries") << 725.0 << 0;
    QTest::newRow("359.999999 is Pisces") << 359.999999 << 11;
    QTest::newRow("NaN counts as Aries") << std::numeric_limits<double>::quiet_NaN() << 0;
    QTest::newRow("infinity counts as Aries") << std::numeric_limits<double>::infinity() << 0;
}

void TestDignity::longitudesOutsideTheCircle()
{
    QFETCH(double, pos);
    QFETCH(int, sign);
    QCOMPARE(DignitySign(pos), sign);
    const auto list = MakeList({});
    const tDignityRow row = DignityRow(0, pos, list, false, rsClassic);
    QCOMPARE(row.Sign, sign);
    QVERIFY(row.Pos >= 0 && row.Pos < 360);
    QCOMPARE(Codes(row.Cells[dcRuler]), QList<int>{RulerTable[0][size_t(sign)]});
}

void TestDignity::exaltationFallDetrimentOfOwnBodies()
{
    // Each classical body in its exaltation, fall and detriment signs sees itself there.
    struct Case { int code; double exalt, fall, detr; };
    const Case cases[] = {
        {0, Ari, Lib, Aqu}, {1, Tau, Sco, Cap}, {2, Vir, Pis, Sag}, {3, Pis, Vir, Ari},
        {4, Cap, Can, Lib}, {5, Can, Cap, Gem}, {6, Lib, Ari, Can}};
    for (const Case &c : cases) {
        const auto list = MakeList({});
        const auto check = [&](double pos, int column) {
            const tDignityRow row = DignityRow(c.code, pos + 12, list, false, rsClassic);
            const auto &cell = row.Cells[size_t(column)];
            QVERIFY2(cell.Holders.size() == 1 && cell.Holders[0].Code == c.code && cell.Holders[0].Own,
                     qPrintable(QStringLiteral("body %1 column %2").arg(c.code).arg(column)));
        };
        check(c.exalt, dcExaltation);
        check(c.fall, dcFall);
        check(c.detr, dcDetriment);
    }
}

QTEST_APPLESS_MAIN(TestDignity)
#include "tst_dignity.moc"
