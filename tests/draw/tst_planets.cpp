// The bodies on the wheel: which codes are written and in which font, the minor bodies by
// their check items, the axes only with a birth time, the south node opposite the true
// node, the midpoint marker; exact glyph positions with the fixed measurer.

#include "helpers_draw.h"

#include "Planets.h"

#include "LangData.h"

#include <QtTest>

#include <cmath>

namespace {

struct tWriteArgs
{
    int body = 0;
    int angle = 0;
    double lon = 0;
    int ring = 0;
    bool valid = true;
    bool timeUnknown = false;
    bool retrograde = false;
    QRgb color = clBlack;
};

void Write(tDrawContext &dc, const tWriteArgs &a, const tPlanetList *list = nullptr)
{
    WritePlanet(dc, {.Body = a.body, .Angle = a.angle, .List = list, .Lon = a.lon, .Decl = 1.25,
                     .Speed = 0.5, .RelSpeed = 0.9, .Ring = a.ring, .Valid = a.valid,
                     .TimeUnknown = a.timeUnknown, .Retrograde = a.retrograde, .Color = a.color});
}

int VisibleLabels(const tLayerSet &layers)
{
    int n = 0;
    for (const auto &ring : layers.lPlanets)
        for (const auto &label : ring)
            n += label.Visible;
    return n;
}

bool NearPoint(const QPointF &a, const QPointF &b)
{
    return std::fabs(a.x() - b.x()) < 1e-9 && std::fabs(a.y() - b.y()) < 1e-9;
}

} // namespace

class TestPlanets : public QObject
{
    Q_OBJECT
    tLangData FLang;
private slots:
    void initTestCase();
    void whichBodiesAreWritten_data();
    void whichBodiesAreWritten();
    void glyphPositionAndLabel();
    void southNodeOppositeTheTrueNode();
    void axesNeedTheBirthTime();
    void midheavenWrittenInEqualHouses();
    void invalidBodyWritesNothing();
    void midpointMarker();
    void retrogradeIsUnderlined();
    void secondRingUsesItsLabels();
};

void TestPlanets::initTestCase()
{
    QVERIFY(FLang.LoadLangFile(QStringLiteral(KESTROM_SHARE_DIR "/res.lng")));
    SetAppLanguage(&FLang);
    QLocale::setDefault(QLocale::c());
}

void TestPlanets::whichBodiesAreWritten_data()
{
    QTest::addColumn<int>("body");
    QTest::addColumn<int>("minorItem"); // the item switched on, -1 none
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("family");
    const QString sym = SymbolFontFamily;
    for (int code : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 11})
        QTest::addRow("body %d", code) << code << -1 << true << sym;
    for (int code : {10, 13, 14, 18, 19, 20, 102, 160, 200, 999})
        QTest::addRow("never %d", code) << code << -1 << false << QString();
    // Minor bodies: only with their item; every other item leaves them out.
    const struct { int code; int item; bool twoLetters; } minors[] = {
        {12, miLilith, false}, {21, miLilith, false}, {16, miPholus, false},
        {17, miCeres, false}, {17066, miNessusAsbolus, true}, {18405, miNessusAsbolus, true},
        {60000, miQuaoar, false}, {100377, miSedna, false}};
    for (const auto &m : minors) {
        QTest::addRow("%d shown", m.code) << m.code << m.item << true << (m.twoLetters ? QString() : sym);
        QTest::addRow("%d not shown", m.code) << m.code << -1 << false << QString();
        QTest::addRow("%d other item", m.code) << m.code << (m.item + 1) % 6 << false << QString();
    }
}

void TestPlanets::whichBodiesAreWritten()
{
    QFETCH(int, body);
    QFETCH(int, minorItem);
    QFETCH(bool, written);
    QFETCH(QString, family);
    tDrawContext dc;
    tLayerSet layers;
    SetUpScreen(dc, layers);
    if (minorItem >= 0)
        dc.cgShowMinors[size_t(minorItem)] = true;
    Write(dc, {body, 30, 30});
    if (!written) {
        QVERIFY(layers.rWheel.empty());
        QVERIFY(layers.rAspect.empty());
        QCOMPARE(VisibleLabels(layers), 0);
        QCOMPARE(dc.occupied[30], 0);
        return;
    }
    // The true node brings its south node.
    QCOMPARE(int(layers.rWheel.size()), body == 11 ? 2 : 1);
    const tTextLayout &t = layers.rWheel.front();
    QCOMPARE(t.Text, GetPlanetGlyph(body));
    QCOMPARE(t.Family, family);
    // Size: (RI + 16) / 11 in the symbol font, / 15 for the two-letter glyphs.
    QCOMPARE(t.Size, family.isEmpty() ? 232 / 15.0 : 232 / 11.0);
    QVERIFY(layers.lPlanets[0][size_t(GetPlanetLabelNo(body))].Visible);
    QCOMPARE(dc.occupied[30], 1);
    // Marks on the six rulers.
    QCOMPARE(int(layers.rAspect.size()), body == 11 ? 12 : 6);
}

void TestPlanets::glyphPositionAndLabel()
{
    tDrawContext dc;
    tLayerSet layers;
    SetUpScreen(dc, layers);
    // Screen: RO 250, RD 34: r1 = round(1.65 x 34) = 56, r2 = round(0.7 x 34) = 24.
    // At angle 0 the glyph (10 x 20) centres on (250 - 194, 250): top-left (51, 240) plus
    // the margin.
    Write(dc, {0, 0, 100});
    QVERIFY(NearPoint(layers.rWheel[0].TopLeft, QPointF(61, 243)));
    const tHintLabelRecord &label = layers.lPlanets[0][1];
    QVERIFY(label.Visible);
    QVERIFY(NearPoint(label.Pos, QPointF(61, 243)));
    QCOMPARE(label.Size, QSizeF(10, 20));
    QVERIFY(label.FHintText.contains(QStringLiteral("10 cn 00")));
    // A second body on the same degree sits one level (24) further in: top-left x 75.
    Write(dc, {1, 0, 100});
    QVERIFY(NearPoint(layers.rWheel[1].TopLeft, QPointF(61 + 24, 243)));
    // The tick of each body: ThickLine from RI - ScaleLong to RI.
    tRecordingCanvas rec;
    dc.SetCanvas(lyWheel, &rec);
    Write(dc, {2, 90, 100});
    QCOMPARE(int(rec.Calls.size()), 1);
    QCOMPARE(rec.Calls[0].Thickness, 2.0);
    QVERIFY(NearPoint(rec.Calls[0].P1, QPointF(250 + 10, 250 + 206 + 3)));
    QVERIFY(NearPoint(rec.Calls[0].P2, QPointF(250 + 10, 250 + 216 + 3)));
}

void TestPlanets::southNodeOppositeTheTrueNode()
{
    tDrawContext dc;
    tLayerSet layers;
    SetUpScreen(dc, layers);
    Write(dc, {11, 0, 350.5});
    QCOMPARE(int(layers.rWheel.size()), 2);
    QCOMPARE(layers.rWheel[1].Text, GetPlanetGlyph(160));
    const tHintLabelRecord &node = layers.lPlanets[0][size_t(GetPlanetLabelNo(11))];
    const tHintLabelRecord &south = layers.lPlanets[0][size_t(GetPlanetLabelNo(160))];
    QVERIFY(node.Visible);
    QVERIFY(south.Visible);
    // Angle 180: centred on (250 + 194, 250).
    QVERIFY(std::fabs(south.Pos.x() - (439 + 10)) < 1e-9);
    QVERIFY(std::fabs(south.Pos.y() - 243) < 1e-9);
    QCOMPARE(dc.occupied[180], 1);
    // Named and linked as the true node, at the opposite longitude (350.5 + 180 - 360 = 170.5).
    const QString hintName = GetTrans(QStringLiteral("Tr. Node"));
    QVERIFY(south.FHintText.startsWith(QStringLiteral("<b>") + hintName.toHtmlEscaped() + QStringLiteral("</b>")));
    QVERIFY(south.FHintText.contains(QStringLiteral("20 vi 30")));
    QVERIFY(node.FHintText.contains(QStringLiteral("20 pi 30")));
    QCOMPARE(south.FLinkText, node.FLinkText);
    // A negative angle puts the south node at the normalised opposite degree.
    tDrawContext dc2;
    tLayerSet layers2;
    SetUpScreen(dc2, layers2);
    Write(dc2, {11, -100, 10});
    QCOMPARE(dc2.occupied[260], 1);
    QCOMPARE(dc2.occupied[80], 1);
}

void TestPlanets::axesNeedTheBirthTime()
{
    for (int body : {101, 110}) {
        tDrawContext dc;
        tLayerSet layers;
        SetUpScreen(dc, layers);
        dc.iHouseSys = 0; // Placidus: both axes are drawn as axes by the wheel frame
        Write(dc, {body, 45, 45, 0, true, true});
        QVERIFY(layers.rWheel.empty());
        QCOMPARE(VisibleLabels(layers), 0);
        // With the birth time: the label, but no glyph text (the axis line shows it) and no
        // stacking.
        Write(dc, {body, 45, 45, 0, true, false});
        QCOMPARE(int(layers.rWheel.size()), 1);
        QVERIFY(layers.rWheel[0].Text.isEmpty());
        QVERIFY(layers.lPlanets[0][size_t(GetPlanetLabelNo(body))].Visible);
        QCOMPARE(dc.occupied[45], 0);
    }
}

void TestPlanets::midheavenWrittenInEqualHouses()
{
    tDrawContext dc;
    tLayerSet layers;
    SetUpScreen(dc, layers);
    dc.iHouseSys = 5; // equal houses: the midheaven is no cusp and is written like a body
    Write(dc, {110, 80, 80});
    QCOMPARE(layers.rWheel[0].Text, QStringLiteral("X"));
    QCOMPARE(dc.occupied[80], 1);
    Write(dc, {101, 0, 0});
    QVERIFY(layers.rWheel[1].Text.isEmpty());
}

void TestPlanets::invalidBodyWritesNothing()
{
    tDrawContext dc;
    tLayerSet layers;
    SetUpScreen(dc, layers);
    tRecordingCanvas rec;
    dc.SetCanvas(lyWheel, &rec);
    Write(dc, {0, 10, 10, 0, false});
    Write(dc, {11, 10, 10, 0, false});
    QVERIFY(layers.rWheel.empty());
    QVERIFY(rec.Calls.empty());
    QCOMPARE(VisibleLabels(layers), 0);
}

void TestPlanets::midpointMarker()
{
    tDrawContext dc;
    tLayerSet layers;
    SetUpScreen(dc, layers);
    Write(dc, {190, 20, 20, 0, true, false, false, clMagenta});
    QCOMPARE(int(layers.rWheel.size()), 1);
    QCOMPARE(layers.rWheel[0].Text, QStringLiteral("+"));
    QCOMPARE(layers.rWheel[0].Color, clBlack);
    QCOMPARE(VisibleLabels(layers), 0);
    QCOMPARE(dc.occupied[20], 1);
    QCOMPARE(int(layers.rAspect.size()), 6);
    for (const tTextLayout &t : layers.rAspect)
        QCOMPARE(t.Color, clMagenta);
}

void TestPlanets::retrogradeIsUnderlined()
{
    tDrawContext dc;
    tLayerSet layers;
    SetUpScreen(dc, layers);
    Write(dc, {6, 10, 10, 0, true, false, true});
    Write(dc, {5, 40, 40, 0, true, false, false});
    QCOMPARE(layers.rWheel[0].Style, int(fsUnderline));
    QCOMPARE(layers.rWheel[1].Style, 0);
}

void TestPlanets::secondRingUsesItsLabels()
{
    tDrawContext dc;
    tLayerSet layers;
    SetUpScreen(dc, layers);
    Write(dc, {3, 200, 200, 1, true, false, false, clRed});
    QVERIFY(layers.lPlanets[1][4].Visible);
    QVERIFY(!layers.lPlanets[0][4].Visible);
    QCOMPARE(layers.rWheel[0].Color, clRed);
}

QTEST_MAIN(TestPlanets)
#include "tst_planets.moc"
