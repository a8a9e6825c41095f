// Glyph placement on the wheel and the rulers, degree ticks and sign sectors, with a fixed
// text measurer (every character 10 x 20) so that every position is an exact number.

#include "helpers_draw.h"

#include "LangData.h"

#include <QtTest>

#include <cmath>

namespace {

// Writes a body glyph "Q" (Sun) at the angle on ring 0 with label 1, screen scale.
void WriteBody(tDrawContext &dc, int angle, double lon = 10, int label = 1, int code = 0,
               QRgb color = clBlack, const QString &glyph = QStringLiteral("Q"))
{
    WriteAtDeg(dc, {.Body = code, .Ring = 0, .LabelNo = label, .Angle = angle, .Glyph = glyph,
                    .Lon = lon, .Decl = 1.5, .Speed = 0.98, .RelSpeed = 0.97, .Color = color});
}

// Radius of the last wheel glyph, from its top-left (10 x 20 per character).
double RadiusOfLast(const tDrawContext &dc, double angle)
{
    const tTextLayout &t = dc.Layers->rWheel.back();
    const double cx = t.TopLeft.x() - MarginX + t.Width / 2;
    const double cy = t.TopLeft.y() - MarginY + t.Height / 2;
    const double a = angle * M_PI / 180;
    // cx = RO - R cos a, cy = RO + R sin a
    return std::fabs(std::cos(a)) > 0.5 ? (dc.RadiusOuter - cx) / std::cos(a)
                                         : (cy - dc.RadiusOuter) / std::sin(a);
}

} // namespace

class TestWheelPrimitives : public QObject
{
    Q_OBJECT
    tLangData FLang;
private slots:
    void initTestCase();

    void roundingAndAngles();
    void glyphAtStackingLevels();
    void stackingRaisesNeighbours_data();
    void stackingRaisesNeighbours();
    void stackingWrapsAroundZeroDegrees_data();
    void stackingWrapsAroundZeroDegrees();
    void negativeAngleDrawsAtSamePoint();
    void drawFalseChangesNothing();
    void axisGlyphs();
    void midpointMarkerColours();
    void signGlyphColoursItsSector();
    void tickLine();
    void hoverLabel();
    void hoverTextsOfAxesHaveNoSpeed();
    void midpointTree();
    void hintTextsAreEscaped();
    void sabianTextIsBoundsChecked();
    void fixedText_data();
    void fixedText();

    void degreeTicksAndSectors_data();
    void degreeTicksAndSectors();
    void sectorPathCoversItsSign();
    void coloredSegmentWraps();

    void rulerMarksStack();
    void rulerMarksStayOnTheRuler_data();
    void rulerMarksStayOnTheRuler();
    void printRulerFactors();
};

void TestWheelPrimitives::initTestCase()
{
    QVERIFY(FLang.LoadLangFile(QStringLiteral(KESTROM_SHARE_DIR "/res.lng")));
    SetAppLanguage(&FLang);
    QLocale::setDefault(QLocale::c());
}

void TestWheelPrimitives::roundingAndAngles()
{
    QCOMPARE(RoundHalfEven(2.5), 2);
    QCOMPARE(RoundHalfEven(3.5), 4);
    QCOMPARE(RoundHalfEven(-0.5), 0);
    QCOMPARE(round360(0.4), 360);
    QCOMPARE(round360(15.3), 15);
    QCOMPARE(Deg360(-1), 359);
    QCOMPARE(Deg360(-365), 355);
    QCOMPARE(Deg360(365), 5);
    tDrawContext dc;
    dc.InitMeasures(false);
    QCOMPARE(WheelPoint(dc, 0, 100), QPointF(150, 250));
    const QPointF bottom = WheelPoint(dc, 90, 100);
    QVERIFY(std::fabs(bottom.x() - 250) < 1e-9 && std::fabs(bottom.y() - 350) < 1e-9);
}

void TestWheelPrimitives::glyphAtStackingLevels()
{
    // Screen: RD 34, r1 = Round(1.65 * 34) = 56, r2 = Round(23.8) = 24.
    tDrawContext dc;
    tLayerSet layers;
    SetUpScreen(dc, layers);
    WriteBody(dc, 0);
    // Angle 0: x = RO - R - w/2 + margin, y = RO - h/2 + margin.
    QCOMPARE(layers.rWheel.back().TopLeft, QPointF(250 - (250 - 56) - 5 + 10, 250 - 10 + 3));
    WriteBody(dc, 0, 10, 2, 1, clBlack, "W");
    QCOMPARE(layers.rWheel.back().TopLeft, QPointF(250 - (250 - 56 - 24) - 5 + 10, 250 - 10 + 3));
    // A third body 3 degrees away stands at level 2.
    WriteBody(dc, 3, 13, 3, 2, clBlack, "E");
    QVERIFY(std::fabs(RadiusOfLast(dc, 3) - (250 - 56 - 48)) < 1e-9);
    // Level 3 raises its neighbours up to 6 degrees away, the two lower levels only 5.
    QCOMPARE(dc.occupied[3], 3);
    QCOMPARE(dc.occupied[0], 3);
    QCOMPARE(dc.occupied[9], 3);
    QCOMPARE(dc.occupied[10], 0);
    QCOMPARE(dc.occupied[355], 2);
    QCOMPARE(dc.occupied[354], 0);
}

void TestWheelPrimitives::stackingRaisesNeighbours_data()
{
    QTest::addColumn<int>("pile");      // glyphs placed on degree 100
    QTest::addColumn<int>("distance");  // then one more at 100 + distance
    QTest::addColumn<int>("level");     // the level it is written at
    QTest::newRow("one, 5 away") << 1 << 5 << 1;
    QTest::newRow("one, 6 away") << 1 << 6 << 0;
    QTest::newRow("two, 6 away") << 2 << 6 << 0;
    QTest::newRow("three, 6 away") << 3 << 6 << 3;
    QTest::newRow("three, 7 away") << 3 << 7 << 0;
    QTest::newRow("three, -6 away") << 3 << -6 << 3;
}

void TestWheelPrimitives::stackingRaisesNeighbours()
{
    QFETCH(int, pile);
    QFETCH(int, distance);
    QFETCH(int, level);
    tDrawContext dc;
    tLayerSet layers;
    SetUpScreen(dc, layers);
    for (int i = 0; i < pile; ++i)
        WriteBody(dc, 100, 100, i + 1);
    WriteBody(dc, 100 + distance, 100 + distance, 10);
    QVERIFY(std::fabs(RadiusOfLast(dc, 100 + distance) - (250 - 56 - 24 * level)) < 1e-9);
}

void TestWheelPrimitives::stackingWrapsAroundZeroDegrees_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::newRow("2 then 358") << 2 << 358;
    QTest::newRow("358 then 2") << 358 << 2;
    QTest::newRow("0 then 355") << 0 << 355;
    QTest::newRow("-3 then 1") << -3 << 1;
    QTest::newRow("359 then 364") << 359 << 364;
}

void TestWheelPrimitives::stackingWrapsAroundZeroDegrees()
{
    // Neighbours across 0 degrees are raised like any others, and nothing is written
    // outside the table (the sanitizer build checks the indexes).
    QFETCH(int, first);
    QFETCH(int, second);
    tDrawContext dc;
    tLayerSet layers;
    SetUpScreen(dc, layers);
    WriteBody(dc, first, 0, 1);
    WriteBody(dc, second, 0, 2);
    QVERIFY(std::fabs(RadiusOfLast(dc, second) - (250 - 56 - 24)) < 1e-9);
    QCOMPARE(dc.occupied[size_t(Deg360(first))], 2);
    QCOMPARE(dc.occupied[size_t(Deg360(second))], 2);
    int raised = 0;
    for (int v : dc.occupied)
        raised += v > 0;
    QVERIFY(raised >= 11);
}

void TestWheelPrimitives::negativeAngleDrawsAtSamePoint()
{
    tDrawContext dc1, dc2;
    tLayerSet l1, l2;
    SetUpScreen(dc1, l1);
    SetUpScreen(dc2, l2);
    WriteBody(dc1, -30);
    WriteBody(dc2, 330);
    QVERIFY(std::fabs(l1.rWheel.back().TopLeft.x() - l2.rWheel.back().TopLeft.x()) < 1e-9);
    QVERIFY(std::fabs(l1.rWheel.back().TopLeft.y() - l2.rWheel.back().TopLeft.y()) < 1e-9);
    QCOMPARE(dc1.occupied, dc2.occupied);
    QCOMPARE(dc1.occupied[330], 1);
}

void TestWheelPrimitives::drawFalseChangesNothing()
{
    tDrawContext dc;
    tLayerSet layers;
    SetUpScreen(dc, layers);
    tRecordingCanvas wheel, aspect;
    dc.SetCanvas(lyWheel, &wheel);
    dc.SetCanvas(lyAspect, &aspect);
    WriteAtDeg(dc, {.Body = 101, .Ring = 0, .LabelNo = 21, .Angle = 0, .Glyph = "Z",
                    .AspectsShown = true, .Draw = false, .TimeUnknown = true});
    QVERIFY(layers.rWheel.empty());
    QVERIFY(layers.rAspect.empty());
    QVERIFY(wheel.Calls.empty() && aspect.Calls.empty());
    QVERIFY(!layers.lPlanets[0][21].Visible);
    for (int v : dc.occupied)
        QCOMPARE(v, 0);
}

void TestWheelPrimitives::axisGlyphs()
{
    for (int system : {0, 5}) {
        tDrawContext dc;
        tLayerSet layers;
        SetUpScreen(dc, layers);
        dc.iHouseSys = system; // 5: equal houses
        tRecordingCanvas wheel;
        dc.SetCanvas(lyWheel, &wheel);
        // Ascendant: never stacked nor written, only its label, placed outside the ring.
        WriteAtDeg(dc, {.Body = 101, .Ring = 0, .LabelNo = 21, .Angle = 0, .Glyph = "Z", .Lon = 20});
        QCOMPARE(layers.rWheel.back().Text, QString());
        QVERIFY(layers.lPlanets[0][21].Visible);
        QCOMPARE(layers.lPlanets[0][21].Size, QSizeF(10, 20));
        QCOMPARE(layers.lPlanets[0][21].Pos.x(), 250 - (250 - 56 + 1.7 * 24) - 5 + 10);
        QVERIFY(wheel.Calls.empty());
        QCOMPARE(dc.occupied[0], 0);
        // Midheaven: written and stacked only with equal houses.
        WriteAtDeg(dc, {.Body = 110, .Ring = 0, .LabelNo = 22, .Angle = 90, .Glyph = "X", .Lon = 110});
        QCOMPARE(layers.rWheel.back().Text, system == 5 ? QString("X") : QString());
        QCOMPARE(dc.occupied[90], system == 5 ? 1 : 0);
        QCOMPARE(wheel.Calls.size(), system == 5 ? size_t(1) : size_t(0));
        // On the second ring "Z" is an ordinary glyph.
        WriteAtDeg(dc, {.Body = 101, .Ring = 1, .LabelNo = 21, .Angle = 180, .Glyph = "Z", .Lon = 200,
                        .Color = clRed});
        QCOMPARE(layers.rWheel.back().Text, QString("Z"));
        QCOMPARE(dc.occupied[180], 1);
        // Every axis glyph is still marked on the six rulers.
        QCOMPARE(layers.rAspect.size(), size_t(18));
    }
}

void TestWheelPrimitives::midpointMarkerColours()
{
    tDrawContext dc;
    tLayerSet layers;
    SetUpScreen(dc, layers);
    tRecordingCanvas wheel, aspect;
    dc.SetCanvas(lyWheel, &wheel);
    dc.SetCanvas(lyAspect, &aspect);
    WriteAtDeg(dc, {.Angle = 45, .Glyph = "+", .AspectsShown = true, .Lon = 45, .Color = clMagenta});
    QCOMPARE(layers.rWheel.back().Color, clBlack);
    QCOMPARE(wheel.Calls.back().Stroke, clBlack);
    QCOMPARE(layers.rAspect.size(), size_t(6));
    for (const tTextLayout &t : layers.rAspect)
        QCOMPARE(t.Color, clMagenta);
    QCOMPARE(aspect.FillColor, clMagenta);
    // No label of its own.
    for (const auto &ring : layers.lPlanets)
        for (const tHintLabelRecord &l : ring)
            QVERIFY(!l.Visible);
}

void TestWheelPrimitives::signGlyphColoursItsSector()
{
    struct tCase { int rgColor; bool aspects; bool coloured; };
    for (const tCase c : {tCase{0, false, true}, tCase{0, true, false}, tCase{1, false, false}}) {
        tDrawContext dc;
        tLayerSet layers;
        SetUpScreen(dc, layers);
        dc.rgColor = c.rgColor;
        for (int a = 0; a < 360; ++a)
            DrawToDeg(dc, a, false, 0);
        tRecordingCanvas wheel;
        dc.SetCanvas(lyWheel, &wheel);
        WriteAtDeg(dc, {.Angle = 15, .Glyph = "a", .AspectsShown = c.aspects, .IsBody = false,
                        .TimeUnknown = true, .SectorColor = clRed});
        const tTextLayout &t = layers.rWheel.back();
        QCOMPARE(t.Color, c.coloured ? clWhite : clBlack);
        QCOMPARE(t.Size, (216 + 16) / 11.0);
        QCOMPARE(t.Family, SymbolFontFamily);
        // A sign sits in the middle of the ring, unstacked and without a tick.
        QCOMPARE(t.TopLeft, QPointF(sx(250 - (250 - 17) * std::cos(M_PI / 12) - 5),
                                    sy(250 + (250 - 17) * std::sin(M_PI / 12) - 10)));
        QCOMPARE(dc.occupied[15], 0);
        QVERIFY(layers.rAspect.empty());
        if (c.coloured) {
            QCOMPARE(wheel.Calls.size(), size_t(2));
            QCOMPARE(wheel.Calls[0].Kind, tCanvasCall::FillPath);
            QCOMPARE(wheel.Calls[0].Fill, clRed);
            QCOMPARE(wheel.Calls[1].Kind, tCanvasCall::DrawPath);
            QCOMPARE(wheel.Calls[1].Stroke, clSilver);
            QCOMPARE(dc.CurrZodiac, 1);
        } else {
            QVERIFY(wheel.Calls.empty());
            QCOMPARE(dc.CurrZodiac, 0);
        }
    }
}

void TestWheelPrimitives::tickLine()
{
    tDrawContext dc;
    tLayerSet layers;
    SetUpScreen(dc, layers);
    tRecordingCanvas wheel;
    dc.SetCanvas(lyWheel, &wheel);
    WriteBody(dc, 90, 10, 1, 0, clGreen);
    QCOMPARE(wheel.Calls.size(), size_t(1));
    const tCanvasCall &c = wheel.Calls[0];
    QCOMPARE(c.Kind, tCanvasCall::Line);
    QCOMPARE(c.Stroke, clGreen);
    QCOMPARE(c.Thickness, 2.0);
    // From radius RI - ScaleLong (206) to RI (216), straight down from the centre.
    QVERIFY(std::fabs(c.P1.x() - 260) < 1e-9 && std::fabs(c.P1.y() - (250 + 206 + 3)) < 1e-9);
    QVERIFY(std::fabs(c.P2.x() - 260) < 1e-9 && std::fabs(c.P2.y() - (250 + 216 + 3)) < 1e-9);
}

void TestWheelPrimitives::hoverLabel()
{
    tDrawContext dc;
    tLayerSet layers;
    SetUpScreen(dc, layers);
    WriteAtDeg(dc, {.Body = 11, .Ring = 0, .LabelNo = 18, .Angle = 0, .Glyph = GetPlanetGlyph(11),
                    .Lon = 42.5, .Decl = -21.5, .Speed = -0.0529, .RelSpeed = 0.9876,
                    .Underline = true, .OutOfBounds = true});
    const tHintLabelRecord &l = layers.lPlanets[0][18];
    QVERIFY(l.Visible);
    QCOMPARE(l.Tag.Number(), 18);
    QCOMPARE(l.Pos, layers.rWheel.back().TopLeft);
    QCOMPARE(l.Size, QSizeF(10, 20));
    QCOMPARE(layers.rWheel.back().Style, tFontStyles(fsUnderline));
    // The true node is hinted by the "Tr. Node" text.
    QCOMPARE(l.FHintText, QString("<b>Node</b><br>12 ta 30:00<br>v = 98.8 %<br>d = 21°30 S+"));
    QCOMPARE(l.FInfoText, QString("12 ta 30:00 / 21°30 S+<br>-0.0529°/Day (98.8 %)"));
    QCOMPARE(l.FLinkText, QString("<a href=\"-18\">True Node as birth planet</a>"));
    QCOMPARE(layers.lPlanets[1][18].Tag.Number(), 118);
    QVERIFY(!layers.lPlanets[1][18].Visible);
}

void TestWheelPrimitives::hoverTextsOfAxesHaveNoSpeed()
{
    tDrawContext dc;
    const tHintTexts t = HintTexts(dc, 101, 0, nullptr, 0.25, 0, -1, -1, false, false, clBlack);
    QCOMPARE(t.FHintText, GetTrans("1. House").prepend("<b>") + "</b><br>0 ar 15:00");
    QCOMPARE(t.FInfoText, QString("0 ar 15:00"));
    QCOMPARE(t.FLinkText, QString("<a href=\"-25\">Ascendant as birth planet</a>"));
    // Progressed axes and bodies get a link to their progressed entry first.
    const tHintTexts p = HintTexts(dc, 110, 1, nullptr, 100, 0, -1, -1, false, false, clGreen);
    QVERIFY(p.FLinkText.startsWith("<a href=\"-38\">Progr. "));
    QVERIFY(p.FLinkText.endsWith(" as progressed planet</a>"));
    QVERIFY(p.FLinkText.contains("</a><br><a href=\"-135\">"));
    const tHintTexts s = HintTexts(dc, 0, 1, nullptr, 100, 0, 1, 1, false, false, clRed);
    QCOMPARE(s.FLinkText, QString("<a href=\"-100\">Sun as transit planet</a>"));
    // Nessus has no directed entry.
    const tHintTexts n = HintTexts(dc, 17066, 1, nullptr, 100, 0, 1, 1, false, false, clBlue);
    QCOMPARE(n.FLinkText, QString("<a href=\"-1000\">Nessus (not in the lists)</a>"));
    QVERIFY(n.FTree.startsWith("Nessus (Syn) on the midpoints:"));
}

void TestWheelPrimitives::midpointTree()
{
    tDrawContext dc;
    // Sun 10, Moon 50: midpoint 30, on the 45-degree dial 30. Mars at 75 lies there too
    // (75 mod 45 = 30); Venus 200 and Jupiter 310 have midpoint 255 = 30 mod 45 as well.
    tPlanetList list = MakeList({{0, 10}, {1, 50}, {3, 200}, {4, 75}, {5, 310}});
    const tHintTexts t = HintTexts(dc, 4, 0, &list, 75.5, 0, 1, 1, false, false, clBlack);
    QCOMPARE(t.FTree, QString("Mars on the midpoints:"
                              "<br><a href=\"200\">Sun / Moon</a>"
                              "<br><a href=\"703\">Venus / Jupiter</a>"
                              "<br><a href=\"0\">Clear selection</a>"));
    // A pair holding the body itself is skipped on the own ring; on the second ring the
    // body belongs to another chart and the pair counts.
    const tHintTexts own = HintTexts(dc, 0, 0, &list, 30, 0, 1, 1, false, false, clBlack);
    QVERIFY(!own.FTree.contains("Sun / Moon"));
    const tHintTexts other = HintTexts(dc, 0, 1, &list, 30, 0, 1, 1, false, false, clRed);
    QVERIFY(other.FTree.contains("Sun / Moon"));
    // The orb is one degree on the dial.
    QVERIFY(HintTexts(dc, 2, 0, &list, 30.9 + 45, 0, 1, 1, false, false, clBlack).FTree.contains("Sun / Moon"));
    QVERIFY(!HintTexts(dc, 2, 0, &list, 31.1 + 45, 0, 1, 1, false, false, clBlack).FTree.contains("Sun / Moon"));

    // A body the ephemeris could not compute (Quaoar without its data file, shown by
    // default) stands at 0 in the list; it has no midpoints with anything.
    dc.cgShowMinors[miQuaoar] = true;
    tPlanetList withFailed = MakeList({{0, 10}, {1, 50}, {60000, 0}});
    (*withFailed.back()).Valid = false;
    const QString tree = HintTexts(dc, 4, 0, &withFailed, 50, 0, 1, 1, false, false, clBlack).FTree;
    QVERIFY2(!tree.contains("Quaoar"), qPrintable(tree)); // Sun/"Quaoar" would be 5 = 50 on the dial
    (*withFailed.back()).Valid = true;
    QVERIFY(HintTexts(dc, 4, 0, &withFailed, 50, 0, 1, 1, false, false, clBlack).FTree.contains("Sun / Quaoar"));
}

void TestWheelPrimitives::hintTextsAreEscaped()
{
    tLangData lang;
    lang.LoadLangBytes(QByteArray("Sun=<i>Sun&Co</i>\nwl0=as \"birth\"\n"));
    SetAppLanguage(&lang);
    tDrawContext dc;
    const tHintTexts t = HintTexts(dc, 0, 0, nullptr, 1, 0, 1, 1, false, false, clBlack);
    SetAppLanguage(&FLang);
    QVERIFY(t.FHintText.startsWith("<b>&lt;i&gt;Sun&amp;Co&lt;/i&gt;</b>"));
    QVERIFY(t.FLinkText.contains("as &quot;birth&quot;</a>"));
    QVERIFY(!t.FTree.contains("<i>"));
}

void TestWheelPrimitives::sabianTextIsBoundsChecked()
{
    tDrawContext dc;
    for (int i = 0; i < 360; ++i)
        dc.SabianList << QString("degree %1").arg(i + 1);
    QCOMPARE(HintTexts(dc, 0, 0, nullptr, 359.99, 0, 1, 1, false, false, clBlack).FSabianText,
             QString("degree 360"));
    QCOMPARE(HintTexts(dc, 0, 0, nullptr, 0.2, 0, 1, 1, false, false, clBlack).FSabianText,
             QString("degree 1"));
    QCOMPARE(HintTexts(dc, 0, 0, nullptr, 360.0, 0, 1, 1, false, false, clBlack).FSabianText,
             QString("degree 1"));
    dc.SabianList = QStringList{"only one"};
    QCOMPARE(HintTexts(dc, 0, 0, nullptr, 200, 0, 1, 1, false, false, clBlack).FSabianText, QString());
}

void TestWheelPrimitives::fixedText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    QTest::newRow("speed") << 0.985647 << 4 << "0.9856";
    QTest::newRow("fast moon") << 13.176452 << 4 << "13.1760";
    QTest::newRow("negative") << -0.0529 << 4 << "-0.0529";
    QTest::newRow("tiny") << 0.00001234 << 4 << "0.0000";
    QTest::newRow("percent") << 98.76 << 1 << "98.8";
    QTest::newRow("percent large") << 1234.56 << 1 << "1234.6";
    QTest::newRow("zero") << 0.0 << 1 << "0.0";
}

void TestWheelPrimitives::fixedText()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QCOMPARE(FixedText(value, decimals), text);
}

void TestWheelPrimitives::degreeTicksAndSectors_data()
{
    QTest::addColumn<double>("z");
    QTest::addColumn<int>("firstBoundary"); // screen angle of the first sign boundary
    QTest::addColumn<int>("aries");         // index of the Aries sector
    QTest::newRow("Aries at the left") << 0.0 << 0 << 0;
    QTest::newRow("ascendant 15.3") << 15.3 << 15 << 11;
    QTest::newRow("ascendant 29.6") << 29.6 << 0 << 11;
    QTest::newRow("ascendant 359.7") << 359.7 << 0 << 0;
    QTest::newRow("ascendant 100") << 100.0 << 20 << 8;
}

void TestWheelPrimitives::degreeTicksAndSectors()
{
    QFETCH(double, z);
    QFETCH(int, firstBoundary);
    QFETCH(int, aries);
    tDrawContext dc;
    tLayerSet layers;
    SetUpScreen(dc, layers);
    tRecordingCanvas wheel;
    dc.SetCanvas(lyWheel, &wheel);
    dc.CurrZodiac = -5;
    for (int a = 0; a < 360; ++a)
        DrawToDeg(dc, a, false, z);
    QCOMPARE(wheel.Calls.size(), size_t(360));
    QCOMPARE(layers.pZodiac.size(), size_t(12));
    QCOMPARE(dc.CurrZodiac, aries);
    int boundaries = 0, longTicks = 0;
    for (int a = 0; a < 360; ++a) {
        const tCanvasCall &c = wheel.Calls[size_t(a)];
        const bool boundary = (a - firstBoundary) % 30 == 0;
        const bool longTick = (a - firstBoundary) % 10 == 0;
        boundaries += boundary;
        longTicks += longTick;
        const QPointF inner = WheelPoint(dc, a, 216 - (longTick ? 10 : 5)) + QPointF(10, 3);
        const QPointF outer = WheelPoint(dc, a, boundary ? 250 : 216) + QPointF(10, 3);
        QVERIFY2(QLineF(c.P1, inner).length() < 1e-9, qPrintable(QString::number(a)));
        QVERIFY2(QLineF(c.P2, outer).length() < 1e-9, qPrintable(QString::number(a)));
        QCOMPARE(c.Thickness, 1.0);
    }
    QCOMPARE(boundaries, 12);
    QCOMPARE(longTicks, 36);
    // The sectors run in screen order from the first boundary.
    const QPointF mid0 = WheelPoint(dc, firstBoundary + 15, 233) + QPointF(10, 3);
    QVERIFY(layers.pZodiac[0].contains(mid0));
}

void TestWheelPrimitives::sectorPathCoversItsSign()
{
    tDrawContext dc;
    tLayerSet layers;
    SetUpScreen(dc, layers);
    for (int a = 0; a < 360; ++a)
        DrawToDeg(dc, a, false, 0);
    // Sector 3 (Cancer) spans screen angles 90..120: in the ring, not inside or outside it.
    const QPainterPath &p = layers.pZodiac[3];
    const QPointF off(10, 3);
    QVERIFY(p.contains(WheelPoint(dc, 105, 233) + off));
    QVERIFY(p.contains(WheelPoint(dc, 91, 248) + off));
    QVERIFY(p.contains(WheelPoint(dc, 119, 218) + off));
    QVERIFY(!p.contains(WheelPoint(dc, 105, 210) + off));
    QVERIFY(!p.contains(WheelPoint(dc, 105, 256) + off));
    QVERIFY(!p.contains(WheelPoint(dc, 125, 233) + off));
    QVERIFY(!p.contains(WheelPoint(dc, 85, 233) + off));
    // Print inset: boundary lines stop one unit inside the outer circle.
    tRecordingCanvas rec;
    dc.SetCanvas(lyWheel, &rec);
    DrawToDeg(dc, 0, true, 0);
    QCOMPARE(rec.Calls[0].P2, QPointF(1 + 10, 250 + 3));
}

void TestWheelPrimitives::coloredSegmentWraps()
{
    tDrawContext dc;
    tLayerSet layers;
    SetUpScreen(dc, layers);
    for (int a = 0; a < 360; ++a)
        DrawToDeg(dc, a, false, 15.3);
    QCOMPARE(dc.CurrZodiac, 11);
    ColoredSegment(dc, clRed);
    QCOMPARE(dc.CurrZodiac, 0); // the Taurus glyph colours sector 0
    // The pixel in the middle of the Aries sector (screen angle 0) is red now.
    const QPointF mid = WheelPoint(dc, 0, 233) + QPointF(10, 3);
    QCOMPARE(QColor(layers.bmWheel.pixel(mid.toPoint())).rgb(), QColor::fromRgba(clRed).rgb());
}

void TestWheelPrimitives::rulerMarksStack()
{
    // Six bodies at the same longitude. On the 12th-harmonic ruler (base 166, the ruler
    // above at 86) a mark is 10 x 20: marks stack a mark's height and one more apart,
    // base - 28, -49, -70; the next would reach above the ruler above, so the other three
    // stand beside the pile, the nearest free places, each tied to its tick by a line.
    tDrawContext dc;
    tLayerSet layers;
    SetUpScreen(dc, layers);
    tRecordingCanvas aspect;
    dc.SetCanvas(lyAspect, &aspect);
    for (int i = 0; i < 6; ++i)
        WriteBody(dc, 20 + 40 * i, 15, i + 1);
    QCOMPARE(layers.rAspect.size(), size_t(36));
    const double pos = RoundHalfEven(15.0 * 460 / 30); // 230
    const double x = sx(34 - 1 + pos - 5);
    const QPointF expected[6] = {{x, sy(166 - 28)}, {x, sy(166 - 49)}, {x, sy(166 - 70)},
                                 {x + 10, sy(166 - 28)}, {x + 10, sy(166 - 49)}, {x + 10, sy(166 - 70)}};
    for (int i = 0; i < 6; ++i) {
        const tTextLayout &t = layers.rAspect[size_t(6 * i + 5)]; // harmonic 12 is the last
        QCOMPARE(t.TopLeft, expected[i]);
        QCOMPARE(t.Size, (196 + 10) / 11.0);
        for (int j = 0; j < i; ++j)
            QVERIFY(!t.InkOnLayer().intersects(layers.rAspect[size_t(6 * j + 5)].InkOnLayer()));
    }
    // A thin line from the tick's top to each mark set aside.
    int leaders = 0;
    for (const auto &call : aspect.Calls)
        if (call.P1 == QPointF(sx(34 + pos), sy(166 - 8)) && call.P2 != QPointF(sx(34 + pos), sy(166)))
            ++leaders;
    QCOMPARE(leaders, 3);
    QCOMPARE(dc.AspOccupied[230][12], 6);
    QCOMPARE(dc.AspOccupied[225][12], 6);
    QCOMPARE(dc.AspOccupied[236][12], 0);
    // Harmonic 7 uses the exact period 360/7.
    const tTextLayout &h7 = layers.rAspect[2];
    QCOMPARE(h7.TopLeft.x(), sx(34 - 1 + RoundHalfEven(modH7(15) * 460 / (360.0 / 7)) - 5));
}

void TestWheelPrimitives::rulerMarksStayOnTheRuler_data()
{
    QTest::addColumn<double>("lon");
    QTest::addColumn<int>("harmonic");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("start") << 0.0 << 12 << 0 << 5;
    QTest::newRow("end") << 29.99 << 12 << 455 << 460;
    QTest::newRow("end of 3") << 119.999 << 3 << 455 << 460;
    QTest::newRow("360") << 360.0 << 8 << 0 << 5;
}

void TestWheelPrimitives::rulerMarksStayOnTheRuler()
{
    QFETCH(double, lon);
    QFETCH(int, harmonic);
    QFETCH(int, from);
    QFETCH(int, to);
    tDrawContext dc;
    tLayerSet layers;
    SetUpScreen(dc, layers);
    WriteAspect(dc, harmonic, "Q", lon, clBlack, true, false, false);
    for (int x = 0; x < AspOccupiedColumns; ++x)
        for (int h = 0; h < AspOccupiedRows; ++h)
            QCOMPARE(dc.AspOccupied[size_t(x)][size_t(h)], (h == harmonic && x >= from && x <= to) ? 1 : 0);
}

void TestWheelPrimitives::printRulerFactors()
{
    tDrawContext dc;
    tLayerSet layers;
    SetUpPrint(dc, layers);
    tRecordingCanvas aspect;
    dc.SetCanvas(lyAspect, &aspect);
    WriteAspect(dc, 8, "Q", 22.5, clBlack, true, false, true);
    WriteAspect(dc, 5, "Q", 36, clBlack, true, false, true);
    // Harmonic 8: factor 4, ruler 1840 long, pos 920, base 80; thick line.
    QCOMPARE(aspect.Calls[0].P1, QPointF(sx(170 + 920), sy(80 * 4)));
    QCOMPARE(aspect.Calls[0].P2, QPointF(sx(170 + 920), sy(72 * 4)));
    QCOMPARE(aspect.Calls[0].Thickness, 6.0);
    QCOMPARE(layers.rAspect[0].Size, 392 * 2 / 11.0);
    QCOMPARE(dc.AspOccupied[920][8], 1);
    // Harmonic 5: second column, factor 2, pos 460, middle line.
    QCOMPARE(aspect.Calls[1].P1, QPointF(sx(170 + 1080 + 460), sy(430 * 2)));
    QCOMPARE(aspect.Calls[1].Thickness, 3.0);
    QCOMPARE(layers.rAspect[1].Size, (392 + 10) / 11.0);
}

QTEST_MAIN(TestWheelPrimitives)
#include "tst_wheelprimitives.moc"
