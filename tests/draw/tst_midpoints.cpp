// The chosen midpoint on the wheel: the star of four diameters at the exact angle, its
// texts, and the marker glyph stacked like a body.

#include "helpers_draw.h"

#include "Midpoints.h"
#include "MoonPhase.h"

#include "LangData.h"

#include <QtTest>

#include <cmath>

namespace {

// Position and texts are all set, so a selection from here gets drawn; the undrawn cases are made
// by emptying mpString or passing NaN as pos.
tMidpointSel Chosen(double pos)
{
    tMidpointSel mp;
    mp.mpPos = pos;
    mp.mpZod = QStringLiteral("10 cn 18");
    mp.mpString = QStringLiteral("Sun / Moon");
    return mp;
}

// Absolute tolerance for the rounding of cos and sin. A NaN coordinate compares false, so it fails
// the check instead of passing it.
bool Near(const QPointF &a, const QPointF &b)
{
    return std::fabs(a.x() - b.x()) < 1e-9 && std::fabs(a.y() - b.y()) < 1e-9;
}

} // namespace

class TestMidpoints : public QObject
{
    Q_OBJECT
    tLangData FLang;
private slots:
    void initTestCase();
    void starOfFourDiameters_data();
    void starOfFourDiameters();
    void screenTexts();
    void printDrawsNoTexts();
    void noMidpointDrawsNothing();
    void markerGlyph();
};

void TestMidpoints::initTestCase()
{
    QVERIFY(FLang.LoadLangFile(QStringLiteral(KESTROM_SHARE_DIR "/res.lng")));
    SetAppLanguage(&FLang);
}

void TestMidpoints::starOfFourDiameters_data()
{
    QTest::addColumn<double>("pos");
    QTest::addColumn<double>("offset");
    QTest::newRow("no offset") << 100.3 << 0.0;
    QTest::newRow("ascendant 37.25") << 100.3 << 37.25;
    // 10 - 350.5 = -340.5 is negative. The expected ends use it as it is, since cos and sin give
    // the same values as for 19.5.
    QTest::newRow("midpoint below the ascendant") << 10.0 << 350.5;
}

void TestMidpoints::starOfFourDiameters()
{
    QFETCH(double, pos);
    QFETCH(double, offset);
    tDrawContext dc;
    tLayerSet layers;
    SetUpScreen(dc, layers);
    tRecordingCanvas rec;
    // Set after SetUpScreen, so the star arrives as recorded calls with exact coordinates instead
    // of pixels.
    dc.SetCanvas(lyWheel, &rec);
    dc.WheelOffset = offset;
    WriteMidpointLines(dc, Chosen(pos), false);
    QCOMPARE(int(rec.Calls.size()), 4);
    const double r = 206;
    for (int k = 0; k < 4; ++k) {
        const tCanvasCall &c = rec.Calls[size_t(k)];
        QCOMPARE(c.Kind, tCanvasCall::Line);
        QCOMPARE(c.Stroke, clMagenta);
        // Only the diameter through the midpoint itself (k = 0) is thick; the other three, 45
        // degrees apart, are thin.
        QCOMPARE(c.Thickness, k == 0 ? 2.0 : 1.0);
        // The exact, unrounded screen angle, through the centre.
        const double a = (pos + 45 * k - offset) * M_PI / 180;
        // Angle 0 points left and y grows downwards, hence minus cos and plus sin; 10 and 3 are
        // the margin. For pos 100.3, offset 0 and k = 0 this end is at about (296.8, 455.7).
        QVERIFY(Near(c.P1, QPointF(250 - r * std::cos(a) + 10, 250 + r * std::sin(a) + 3)));
        QVERIFY(Near(c.P2, QPointF(250 + r * std::cos(a) + 10, 250 - r * std::sin(a) + 3)));
        QVERIFY(Near((c.P1 + c.P2) / 2, QPointF(260, 253)));
    }
}

void TestMidpoints::screenTexts()
{
    tDrawContext dc;
    tLayerSet layers;
    SetUpScreen(dc, layers);
    WriteMidpointLines(dc, Chosen(100.3), false);
    QCOMPARE(int(layers.rWheel.size()), 3);
    const QStringList texts = {QStringLiteral("10 cn 18"), GetTrans(QStringLiteral("Midpoint")),
                               QStringLiteral("Sun / Moon")};
    const double tops[] = {448, 462, 476};
    for (int i = 0; i < 3; ++i) {
        const tTextLayout &t = layers.rWheel[size_t(i)];
        QCOMPARE(t.Text, texts[i]);
        QCOMPARE(t.TopLeft, QPointF(500 - 10 * texts[i].size(), tops[i]));
        QCOMPARE(t.Color, clMagenta);
        QCOMPARE(t.Size, 12.0);
    }
    // Drawn on the real bitmap: magenta through the centre along the star's first line.
    const double a = 100.3 * M_PI / 180;
    // 150 from the centre is well inside the line's half length of 206. The point is about (286,
    // 400); truncating to whole pixels shifts it by less than one pixel each way.
    const QPoint p(int(260 - 150 * std::cos(a)), int(253 + 150 * std::sin(a)));
    const QColor c = QColor::fromRgb(layers.bmWheel.pixel(p));
    // White and grey have equal red and green, so the surplus of red proves magenta even where the
    // line's edge is blended with the background.
    QVERIFY2(c.red() > c.green() + 40, qPrintable(c.name()));
}

void TestMidpoints::printDrawsNoTexts()
{
    tDrawContext dc;
    tLayerSet layers;
    SetUpPrint(dc, layers);
    tRecordingCanvas rec;
    dc.SetCanvas(lyWheel, &rec);
    // The print flag drops the three texts but keeps the star, with thicknesses 6 and 2 instead of
    // the screen's 2 and 1.
    WriteMidpointLines(dc, Chosen(0), true);
    QVERIFY(layers.rWheel.empty());
    QCOMPARE(int(rec.Calls.size()), 4);
    QCOMPARE(rec.Calls[0].Thickness, 6.0);
    QCOMPARE(rec.Calls[1].Thickness, 2.0);
    // Print radius RI - ScaleLong = 720 around (875, 875).
    QVERIFY(Near(rec.Calls[0].P1, QPointF(875 - 720 + 10, 875 + 3)));
}

void TestMidpoints::noMidpointDrawsNothing()
{
    tDrawContext dc;
    tLayerSet layers;
    SetUpScreen(dc, layers);
    tRecordingCanvas rec;
    dc.SetCanvas(lyWheel, &rec);
    // Two separate reasons for drawing nothing: an empty mpString with a valid position, then a
    // NaN position with its texts set. Lines and glyph must each respect both, and neither may
    // leave text or ruler marks behind.
    tMidpointSel none = Chosen(100);
    none.mpString.clear();
    WriteMidpointLines(dc, none, false);
    WriteMidpointGlyph(dc, none, true, false);
    tMidpointSel broken = Chosen(std::nan(""));
    WriteMidpointLines(dc, broken, false);
    WriteMidpointGlyph(dc, broken, true, false);
    QVERIFY(rec.Calls.empty());
    QVERIFY(layers.rWheel.empty());
    QVERIFY(layers.rAspect.empty());
}

void TestMidpoints::markerGlyph()
{
    tDrawContext dc;
    tLayerSet layers;
    SetUpScreen(dc, layers);
    // 100.3 - 20.4 = 79.9. Truncation would give degree 79 and miss the body counted at 80, so the
    // marker would not move inwards.
    dc.WheelOffset = 20.4;
    // A body already at screen degree 80 pushes the marker one level in.
    dc.occupied[80] = 1;
    WriteMidpointGlyph(dc, Chosen(100.3), true, false);
    QCOMPARE(int(layers.rWheel.size()), 1);
    const tTextLayout &t = layers.rWheel[0];
    QCOMPARE(t.Text, QStringLiteral("+"));
    QCOMPARE(t.Color, clBlack);
    // Angle Round(100.3 - 20.4) = 80 at radius 250 - 56 - 24.
    const double a = 80 * M_PI / 180, R = 170;
    // The glyph is 10 x 20, so half of it is taken off to get the top-left corner, then the margin
    // is added: about (225.5, 410.4). The rounded degree is used here, whereas the star uses the
    // exact angle.
    QVERIFY(Near(t.TopLeft, QPointF(250 - R * std::cos(a) - 5 + 10, 250 + R * std::sin(a) - 10 + 3)));
    QCOMPARE(dc.occupied[80], 2);
    // No hover label; magenta marks on the six rulers.
    for (const auto &ring : layers.lPlanets)
        for (const auto &label : ring)
            QVERIFY(!label.Visible);
    QCOMPARE(int(layers.rAspect.size()), 6);
    for (const tTextLayout &m : layers.rAspect)
        QCOMPARE(m.Color, clMagenta);
}

QTEST_MAIN(TestMidpoints)
#include "tst_midpoints.moc"
