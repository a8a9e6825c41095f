// The frame of a chart's drawing: wheel circles, ticks, sectors, axes and cusps (recorded
// canvas calls and pixels of the real bitmap), the text view with its sums and bars, the
// rulers of the aspect layer, the dignity frame and the titles.

#include "helpers_draw.h"

#include "LangData.h"

#include <QtTest>

#include <cmath>

namespace {

struct tFixture
{
    tDrawContext dc;
    tLayerSet layers;
    tRecordingCanvas wheel, aspect, dignity, text;
    tImageCanvas wheelImage, aspectImage, dignityImage, textImage;
    tPlanetList list;

    explicit tFixture(bool print = false)
    {
        if (print)
            layers.CreatePrint();
        else
            layers.CreateScreen();
        dc.PointAt(layers);
        dc.Measurer = &FixedMeasurer();
        wheelImage.SetImage(&layers.bmWheel);
        aspectImage.SetImage(&layers.bmAspect);
        dignityImage.SetImage(&layers.bmDignity);
        textImage.SetImage(&layers.bmText);
        wheel = tRecordingCanvas(&wheelImage);
        aspect = tRecordingCanvas(&aspectImage);
        dignity = tRecordingCanvas(&dignityImage);
        text = tRecordingCanvas(&textImage);
        dc.SetCanvas(lyWheel, &wheel);
        dc.SetCanvas(lyAspect, &aspect);
        dc.SetCanvas(lyDignity, &dignity);
        dc.SetCanvas(lyText, &text);
        dc.MCString = QStringLiteral("MC");
        dc.Charts[0].person = QStringLiteral("Ada");
        dc.Charts[1].person = QStringLiteral("Bob");
        SetChart(100, 10);
    }

    // The chart list and cusps: axes at asc and mc, the other cusps between them.
    void SetChart(double asc, double mc)
    {
        list = MakeChartList(1, asc, mc);
        dc.PlanetList = &list;
        for (int i = 1; i <= 12; ++i)
            dc.hcusps[size_t(i)] = ReduceLon(asc + 30.0 * (i - 1) + 3);
        dc.hcusps[1] = asc;
        dc.hcusps[10] = mc;
    }

    tElQuSums Draw(bool timeUnknown = false, bool print = false, bool keepGrey = true,
                   const tPlanetList *second = nullptr, int which = 0)
    {
        return WriteWheel(dc, {.Which = tOneTwoCo(which), .SecondList = second, .HasSecondList = second != nullptr,
                               .TimeUnknown = timeUnknown, .Print = print, .KeepGreyLines = keepGrey});
    }
};

bool Near(const QPointF &a, const QPointF &b)
{
    return QLineF(a, b).length() < 1e-6;
}

QRgb Pixel(const QImage &image, const QPointF &p)
{
    return image.pixel(int(std::floor(p.x())), int(std::floor(p.y())));
}

QPointF Shift(const QPointF &p)
{
    return p + QPointF(MarginX, MarginY);
}

std::vector<tCanvasCall> CallsOf(const tRecordingCanvas &c, tCanvasCall::tKind kind)
{
    std::vector<tCanvasCall> out;
    for (const tCanvasCall &call : c.Calls)
        if (call.Kind == kind)
            out.push_back(call);
    return out;
}

} // namespace

class TestWheel : public QObject
{
    Q_OBJECT
    tLangData FLang;
private slots:
    void initTestCase();

    void wheelFrameCalls();
    void signSectorsAreColouredFromAries_data();
    void signSectorsAreColouredFromAries();
    void meridianAxis_data();
    void meridianAxis();
    void cuspLinesAndAspectField();
    void timeUnknownHasNoAxesAndAriesAtTheLeft();
    void ascendantAtZeroAriesGivesTheFixedRing();
    void wheelPixels();
    void printFrame();
    void labelsAreHiddenOnScreenOnly();

    void textViewRows();
    void textViewFitsLongTexts();
    void textViewSumsAndBars();
    void blackAndWhitePrintBars();
    void textViewWithSecondList();
    void midheavenRowFindsTheMidheavenByCode();
    void compositeListKeepsItsOrder();

    void rulers();
    void printRulers();
    void dignityFrame();
    void titles_data();
    void titles();
    void contextWithoutLayersDrawsNothing();
};

void TestWheel::initTestCase()
{
    QVERIFY(FLang.LoadLangFile(QStringLiteral(KESTROM_SHARE_DIR "/res.lng")));
    SetAppLanguage(&FLang);
    SetAxisNames(GetTrans("ICString"), GetTrans("MCString"));
}

void TestWheel::wheelFrameCalls()
{
    tFixture f;
    f.Draw();
    const auto &c = f.wheel.Calls;
    QCOMPARE(c.size(), size_t(1 + 2 + 360 + 24 + 2 + 4 + 2));
    QCOMPARE(c[0].Kind, tCanvasCall::FillRect);
    QCOMPARE(c[0].Rect, QRectF(0, 0, 524, 508));
    QCOMPARE(c[0].Fill, clWhite);
    QCOMPARE(c[1].Kind, tCanvasCall::DrawEllipse);
    QCOMPARE(c[1].Rect, QRectF(10, 3, 500, 500));
    QCOMPARE(c[1].Stroke, clBlack);
    QCOMPARE(c[1].Thickness, 1.0);
    QCOMPARE(c[2].Rect, QRectF(44, 37, 432, 432));
    for (size_t i = 3; i < 363; ++i)
        QCOMPARE(c[i].Kind, tCanvasCall::Line);
    // Axes: bold, round caps, silver, 3 units past the outer circle.
    const tCanvasCall &horizontal = c[387];
    QCOMPARE(horizontal.Kind, tCanvasCall::Line);
    QCOMPARE(horizontal.P1, QPointF(-3 + 10, 250 + 3));
    QCOMPARE(horizontal.P2, QPointF(503 + 10, 250 + 3));
    QCOMPARE(horizontal.Thickness, 3.0);
    QVERIFY(horizontal.RoundCap);
    QCOMPARE(horizontal.Stroke, clSilver);
    // Cusp lines: thin, flat, silver, through the centre.
    for (size_t i = 389; i < 393; ++i) {
        QCOMPARE(c[i].Kind, tCanvasCall::Line);
        QCOMPARE(c[i].Thickness, 1.0);
        QVERIFY(!c[i].RoundCap);
        QCOMPARE(c[i].Stroke, clSilver);
        QVERIFY(Near((c[i].P1 + c[i].P2) / 2, QPointF(260, 253)));
    }
    // Centre circle, filled white and outlined silver.
    QCOMPARE(c[393].Kind, tCanvasCall::FillEllipse);
    QCOMPARE(c[393].Rect, QRectF(210, 203, 100, 100));
    QCOMPARE(c[393].Fill, clWhite);
    QCOMPARE(c[394].Kind, tCanvasCall::DrawEllipse);
    QCOMPARE(c[394].Stroke, clSilver);
    // Twelve sign glyphs in white on their coloured sectors, no other text.
    QCOMPARE(f.layers.rWheel.size(), size_t(1 + 12));
    QCOMPARE(f.layers.rWheel[0].Text, QString("Ada"));
    for (int i = 0; i < 12; ++i) {
        QCOMPARE(f.layers.rWheel[size_t(i + 1)].Text, QString(GlyphChars.at(i)));
        QCOMPARE(f.layers.rWheel[size_t(i + 1)].Color, clWhite);
    }
    QCOMPARE(f.dc.WheelOffset, 100.0);
}

void TestWheel::signSectorsAreColouredFromAries_data()
{
    QTest::addColumn<double>("asc");
    QTest::newRow("ascendant 100") << 100.0;
    QTest::newRow("ascendant 15.3") << 15.3;
    QTest::newRow("ascendant 359.6") << 359.6;
    QTest::newRow("ascendant 0") << 0.0;
}

void TestWheel::signSectorsAreColouredFromAries()
{
    // Each sector is filled with the element colour of the sign whose glyph sits in it.
    QFETCH(double, asc);
    tFixture f;
    f.SetChart(asc, ReduceLon(asc + 270));
    f.Draw();
    const auto fills = CallsOf(f.wheel, tCanvasCall::FillPath);
    QCOMPARE(fills.size(), size_t(12));
    for (int i = 0; i < 12; ++i) {
        QCOMPARE(fills[size_t(i)].Fill, ElementColors[size_t(i % 4)]);
        const double glyphAngle = 15 + 30 * i - RoundHalfEven(asc);
        const QPointF mid = Shift(WheelPoint(f.dc, glyphAngle, 233));
        QVERIFY2(fills[size_t(i)].Path.contains(mid), qPrintable(QString::number(i)));
        // Pixel probe on the real bitmap: the sector's colour, under the white glyph's text.
        const QPointF probe = Shift(WheelPoint(f.dc, glyphAngle + 10, 240));
        QCOMPARE(Pixel(f.layers.bmWheel, probe), ElementColors[size_t(i % 4)]);
    }
}

void TestWheel::meridianAxis_data()
{
    QTest::addColumn<double>("asc");
    QTest::addColumn<double>("mc");
    QTest::newRow("90 after") << 100.0 << 190.0;
    QTest::newRow("270 after") << 100.0 << 10.0;
    QTest::newRow("270 after across 0") << 300.0 << 210.0;
}

void TestWheel::meridianAxis()
{
    // 90 or 270 degrees after the ascendant the meridian is the same vertical line.
    QFETCH(double, asc);
    QFETCH(double, mc);
    tFixture f;
    f.SetChart(asc, mc);
    f.Draw();
    const tCanvasCall &m = f.wheel.Calls[388];
    QVERIFY(std::fabs(m.P1.x() - 260) < 1e-9);
    QVERIFY(std::fabs(m.P2.x() - 260) < 1e-9);
    QVERIFY(std::fabs(std::fabs(m.P1.y() - m.P2.y()) - 506) < 1e-9);
    QCOMPARE(std::min(m.P1.y(), m.P2.y()), -3.0 + 3);
}

void TestWheel::cuspLinesAndAspectField()
{
    for (bool aspects : {false, true}) {
        tFixture f;
        f.dc.Space.cgHarmonics[1] = aspects;
        f.Draw();
        const auto &c = f.wheel.Calls;
        // No sector colouring when aspects are shown.
        QCOMPARE(CallsOf(f.wheel, tCanvasCall::FillPath).size(), size_t(aspects ? 0 : 12));
        const size_t firstCusp = aspects ? 365 : 389;
        const double r = aspects ? 250 : 216;
        for (size_t i = firstCusp; i < firstCusp + 4; ++i)
            QVERIFY(std::fabs(QLineF(c[i].P1, c[i].P2).length() - 2 * r) < 1e-9);
        // Cusp 9 first: m = hcusps[9] - hcusps[1].
        const double m = (f.dc.hcusps[9] - f.dc.hcusps[1]) * M_PI / 180;
        QVERIFY(Near(c[firstCusp].P1, QPointF(260 - r * std::cos(m), 253 + r * std::sin(m))));
        if (aspects) {
            // The field for the aspect lines: radius RI - ScaleLong, white, silver outline.
            QCOMPARE(c.size(), firstCusp + 4 + 2 + 2);
            QCOMPARE(c[firstCusp + 6].Kind, tCanvasCall::FillEllipse);
            QCOMPARE(c[firstCusp + 6].Rect, QRectF(54, 47, 412, 412));
            QCOMPARE(c[firstCusp + 7].Kind, tCanvasCall::DrawEllipse);
            QCOMPARE(c[firstCusp + 7].Stroke, clSilver);
            // Sign glyphs stay black on white sectors.
            QCOMPARE(f.layers.rWheel[1].Color, clBlack);
        } else {
            QCOMPARE(c.size(), firstCusp + 4 + 2);
        }
    }
}

void TestWheel::timeUnknownHasNoAxesAndAriesAtTheLeft()
{
    tFixture f;
    f.Draw(true);
    QCOMPARE(f.dc.WheelOffset, 0.0);
    const auto &c = f.wheel.Calls;
    QCOMPARE(c.size(), size_t(1 + 2 + 360 + 24 + 2));
    QCOMPARE(c.back().Kind, tCanvasCall::DrawEllipse);
    // Aries glyph at screen angle 15, its sector is the first one.
    const tTextLayout &aries = f.layers.rWheel[1];
    QCOMPARE(aries.Text, QString("a"));
    QCOMPARE(aries.TopLeft, QPointF(sx(250 - 233 * std::cos(M_PI / 12) - 5), sy(250 + 233 * std::sin(M_PI / 12) - 10)));
    QCOMPARE(CallsOf(f.wheel, tCanvasCall::FillPath)[0].Path, f.layers.pZodiac[0]);
    // No house rows in the text view, but the bars.
    QCOMPARE(FindText(f.layers.rText, GetTrans("1. House")), -1);
    QVERIFY(FindText(f.layers.rText, GetTrans("Elements")) >= 0);
}

void TestWheel::ascendantAtZeroAriesGivesTheFixedRing()
{
    tFixture unknown, zero;
    unknown.Draw(true);
    zero.SetChart(0, 270);
    zero.Draw(false);
    for (size_t i = 0; i < 363 + 24; ++i) {
        QCOMPARE(zero.wheel.Calls[i].P1, unknown.wheel.Calls[i].P1);
        QCOMPARE(zero.wheel.Calls[i].P2, unknown.wheel.Calls[i].P2);
        QCOMPARE(zero.wheel.Calls[i].Path, unknown.wheel.Calls[i].Path);
    }
    QCOMPARE(zero.wheel.Calls.size(), unknown.wheel.Calls.size() + 6);
}

void TestWheel::wheelPixels()
{
    tFixture f;
    f.dc.Space.cgAspects[2] = true; // aspects shown: the field is white
    f.Draw();
    const QImage &img = f.layers.bmWheel;
    // Outer circle (one unit wide, antialiased) away from axes and cusps: dark.
    const QPoint onCircle = Shift(WheelPoint(f.dc, 100, 250)).toPoint();
    int darkest = 255;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            darkest = std::min(darkest, qGray(img.pixel(onCircle + QPoint(dx, dy))));
    QVERIFY2(darkest < 140, qPrintable(QString::number(darkest)));
    // Horizontal axis outside the ring on the left: silver.
    QCOMPARE(img.pixel(8, 253), 0xFFC0C0C0u);
    // Inside the aspect field and the centre circle: white.
    QCOMPARE(img.pixel(150, 150), 0xFFFFFFFFu);
    QCOMPARE(img.pixel(270, 230), 0xFFFFFFFFu);
    // Outside the wheel: white, the margin untouched.
    QCOMPARE(img.pixel(5, 5), 0xFFFFFFFFu);
    QCOMPARE(img.pixel(520, 505), 0xFFFFFFFFu);
    // No text in the bitmap: a sign glyph's place in the ring has no ink.
    const tTextLayout &sign = f.layers.rWheel[1];
    const QPointF centre = sign.TopLeft + QPointF(sign.Width / 2, sign.Height / 2);
    QCOMPARE(Pixel(img, centre), 0xFFFFFFFFu);
}

void TestWheel::printFrame()
{
    tFixture f(true);
    // The printed chart's cusps come from its list (entries 101..112).
    tPlanet &cusp3 = AddBody(f.list, 103, 155.5);
    (void)cusp3;
    f.dc.hcusps[3] = 0;
    f.dc.Space.cgAspects[0] = true;
    f.Draw(false, true, false);
    QCOMPARE(f.dc.hcusps[3], 155.5);
    QCOMPARE(f.dc.hcusps[1], 100.0); // the ascendant entry (101)
    QCOMPARE(f.dc.RadiusOuter, 875);
    const auto &c = f.wheel.Calls;
    QCOMPARE(c[0].Rect, QRectF(0, 0, 1766, 1760));
    QCOMPARE(c[1].Rect, QRectF(11, 4, 1748, 1748));
    QCOMPARE(c[1].Thickness, 3.0);
    // Boundary ticks stop one unit inside the outer circle.
    const auto lines = CallsOf(f.wheel, tCanvasCall::Line);
    bool inset = false;
    for (const tCanvasCall &l : lines)
        inset = inset || std::fabs(QLineF(l.P2, QPointF(885, 878)).length() - 874) < 1e-6;
    QVERIFY(inset);
    // Without "keep grey lines" axes, cusps and centre circle are black; cusps are thick
    // when aspects are shown; the aspect field is outlined black.
    const size_t axes = 1 + 2 + 360;
    QCOMPARE(c[axes].Stroke, clBlack);
    QCOMPARE(c[axes].Thickness, 9.0);
    QCOMPARE(c[axes + 2].Thickness, 6.0);
    QCOMPARE(c[axes + 6 + 1].Stroke, clBlack);
    QCOMPARE(c.back().Stroke, clBlack);
    // No titles in print, no dignity layer.
    QCOMPARE(f.layers.rWheel.size(), size_t(12));
    QVERIFY(f.dignity.Calls.empty());
    QVERIFY(f.layers.rDignity.empty());
    // Text view in black.
    QCOMPARE(f.layers.rText[0].Color, clBlack);
    QCOMPARE(f.layers.rText[0].Size, 34.0);
}

void TestWheel::labelsAreHiddenOnScreenOnly()
{
    tFixture f;
    f.layers.lPlanets[0][5].Visible = true;
    f.Draw();
    QVERIFY(!f.layers.lPlanets[0][5].Visible);
    tFixture p(true);
    p.layers.lPlanets[1][2].Visible = true;
    p.Draw(false, true);
    QVERIFY(p.layers.lPlanets[1][2].Visible);
}

void TestWheel::textViewRows()
{
    tFixture f;
    const tFixedMeasurer narrow(6); // every text fits its column whole
    f.dc.Measurer = &narrow;
    tPlanet &moon = *f.list[1];
    moon.Retrograde = true;
    moon.OutOfBounds = true;
    moon.PlanetPos = 42.5;
    SetPlanetPhaseShort({"-", "NM", "Bals"});
    f.list[0]->MoonPhase = 1;
    f.list[18]->Valid = false;
    f.Draw();
    SetPlanetPhaseShort({});
    const tTextLayoutList &t = f.layers.rText;
    // Row 0: name, phase mark, position. Row 1 at TextRow1 + 12.
    QCOMPARE(t[0].Text, GetTrans("Sun"));
    QCOMPARE(t[0].TopLeft, QPointF(14, 3));
    QCOMPARE(t[0].Color, clGrey);
    QCOMPARE(t[0].Size, 11.0);
    QCOMPARE(t[1].Text, QString("Bals"));
    QCOMPARE(t[1].TopLeft, QPointF(72 - 24 - 2, 3));
    QCOMPARE(t[2].Text, QString("1 ar 00"));
    QCOMPARE(t[2].TopLeft, QPointF(72, 3));
    const int r = FindText(t, "R");
    QCOMPARE(t[size_t(r)].TopLeft, QPointF(72 - 6 - 2, 15));
    QCOMPARE(t[size_t(r)].Style, tFontStyles(fsBold));
    QCOMPARE(t[size_t(r + 1)].Text, QString("12 ta 30"));
    QCOMPARE(t[size_t(r + 1)].Style, tFontStyles(fsBold));
    // Row 17 is the true node, named by "Tr. Node"; row 18 is invalid.
    const int node = FindText(t, GetTrans("Tr. Node"));
    QCOMPARE(t[size_t(node)].TopLeft.y(), 3.0 + 17 * 12);
    const int lilith = FindText(t, GetTrans("mLilith"));
    QCOMPARE(t[size_t(lilith + 1)].Text, QString("./."));
    // House rows below TextRow2: label and plain position, MC row with MCString.
    const int h1 = FindText(t, GetTrans("1. House"));
    QCOMPARE(t[size_t(h1)].TopLeft, QPointF(14, 419 + 12));
    QCOMPARE(t[size_t(h1 + 1)].Text, QString("10 cn 00"));
    const int mc = FindText(t, "MC");
    QCOMPARE(t[size_t(mc)].TopLeft, QPointF(14, 419 + 48));
    QCOMPARE(t[size_t(mc + 1)].Text, QString("10 ar 00"));
    const int h12 = FindText(t, GetTrans("12. House"));
    QCOMPARE(t[size_t(h12 + 1)].Text, QString("13 ge 00")); // cusp 12: 100 + 330 + 3 - 360
}

void TestWheel::textViewFitsLongTexts()
{
    // Wide characters (10 pixels each) do not fit: the name column ends 2 pixels before the
    // position column at 72, the position column 2 pixels before the layer's edge at 124.
    tFixture f;
    SetPlanetPhaseShort({"-", "NM", "Bals"});
    f.list[0]->MoonPhase = 1;  // "Sun" and the mark "Bals"
    f.list[7]->Retrograde = true;
    f.Draw();
    SetPlanetPhaseShort({});
    const tTextLayoutList &t = f.layers.rText;

    // Name and mark (70 pixels, and a gap of 4, in 56) are made smaller together, by half
    // points, until they fit side by side: 6 steps, 16/22 of their size.
    const double k = 16.0 / 22;
    QCOMPARE(t[0].Text, GetTrans("Sun"));
    QCOMPARE(t[0].Size, 11.0 * k);
    QCOMPARE(t[1].Text, QString("Bals"));
    QCOMPARE(t[1].Size, 11.0 * k);
    QCOMPARE(t[1].TopLeft, QPointF(72 - 40 * k - 2, 3));
    QVERIFY(t[0].TopLeft.x() + t[0].Width + 4 <= t[1].TopLeft.x());

    // A text too long even at 70 % of its size is cut and ends in "."; none runs over.
    const QString label = GetTrans("1. House");
    QVERIFY(label.size() * 10 * 0.7 > 56);
    int cut = -1;
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i].TopLeft.x() == 14 && t[i].Text.size() > 1 && label.startsWith(t[i].Text.chopped(1)))
            cut = int(i);
    QVERIFY(cut >= 0);
    QVERIFY(t[size_t(cut)].Text.endsWith(u'.'));
    for (const tTextLayout &l : t) {
        if (l.TopLeft.y() > 419 - 183 && l.TopLeft.y() < 419)
            continue; // the element and quality rows have columns of their own
        const double right = l.TopLeft.x() + l.Width;
        QVERIFY2(right <= (l.TopLeft.x() < 72 ? 70 : 122) + 1e-9, qPrintable(l.Text));
        QVERIFY2(l.Size >= 0.7 * 11 - 1e-9, qPrintable(l.Text));
        if (l.Text.endsWith(u'.') && l.Text != QStringLiteral("./."))
            QVERIFY2(l.Size < 0.7 * 11 + 0.5, qPrintable(l.Text)); // cut only at the smallest size
    }
}

void TestWheel::textViewSumsAndBars()
{
    tFixture f;
    // Body i at i * 30 + 1: signs 0..11, then 0..6; body 18 invalid.
    for (int i = 0; i < 19; ++i)
        f.list[size_t(i)]->PlanetPos = ReduceLon(i * 30.0 + 1);
    f.list[18]->Valid = false;
    f.dc.PlanetWeights.fill(1);
    f.dc.PlanetWeights[19] = 2;
    f.dc.PlanetWeights[20] = 3;
    const tElQuSums s = f.Draw(); // ascendant in Cancer, midheaven in Aries
    QCOMPARE(s.Element, (std::array<int, 4>{8, 5, 4, 6}));
    QCOMPARE(s.Quality, (std::array<int, 3>{11, 6, 6}));
    const tTextLayoutList &t = f.layers.rText;
    const int el = FindText(t, "F8");
    QVERIFY(el >= 0);
    QCOMPARE(t[size_t(el)].TopLeft, QPointF(14, 317));
    QVERIFY(FindText(t, "A4") >= 0);
    QCOMPARE(t[size_t(FindText(t, "W6"))].TopLeft, QPointF(14 + 3 * 25.5, 317));
    QCOMPARE(t[size_t(FindText(t, "C 11"))].TopLeft, QPointF(14, 413));
    QCOMPARE(t[size_t(FindText(t, GetTrans("Elements")))].TopLeft, QPointF(14, 237));
    QCOMPARE(t[size_t(FindText(t, GetTrans("Qualities")))].TopLeft, QPointF(14, 333));
    // Bars straight on the text bitmap (no margin), silver outlines on screen.
    const auto fills = CallsOf(f.text, tCanvasCall::FillRect);
    QCOMPARE(fills.size(), size_t(1 + 7));
    QCOMPARE(fills[1].Rect, QRectF(QPointF(14, 309), QPointF(37.5, 317)));
    QCOMPARE(fills[1].Fill, clRed);
    QCOMPARE(fills[4].Fill, clBlue);
    QCOMPARE(fills[5].Rect, QRectF(QPointF(14, 402), QPointF(14 + 34 - 2, 413)));
    QCOMPARE(fills[7].Fill, clMagenta);
    const auto outlines = CallsOf(f.text, tCanvasCall::DrawRect);
    QCOMPARE(outlines.size(), size_t(7));
    QCOMPARE(outlines[0].Stroke, clSilver);
    const auto lines = CallsOf(f.text, tCanvasCall::Line);
    QCOMPARE(lines.size(), size_t(3));
    QCOMPARE(lines[0].P1, QPointF(14, 236));
    QCOMPARE(lines[0].P2, QPointF(116, 236));
    QCOMPARE(lines[2].P1, QPointF(14, 428));
    // Pixel probe: the fire bar is red on the text bitmap.
    QCOMPARE(f.layers.bmText.pixel(25, 313), clRed);
}

void TestWheel::blackAndWhitePrintBars()
{
    for (int scheme : {0, 1}) {
        tFixture f(true);
        f.dc.rgColor = scheme;
        f.dc.PlanetWeights.fill(2);
        f.Draw(false, true);
        const auto fills = CallsOf(f.text, tCanvasCall::FillRect);
        QCOMPARE(fills.size(), size_t(8));
        for (size_t i = 1; i < fills.size(); ++i)
            QCOMPARE(fills[i].Fill == clWhite, scheme == 1);
        QCOMPARE(CallsOf(f.text, tCanvasCall::DrawRect)[0].Stroke, clBlack);
    }
    // On screen the bars are coloured whatever the scheme.
    tFixture s;
    s.dc.rgColor = 1;
    s.dc.PlanetWeights.fill(2);
    s.Draw();
    QCOMPARE(CallsOf(s.text, tCanvasCall::FillRect)[1].Fill, clRed);
}

void TestWheel::textViewWithSecondList()
{
    tFixture f;
    const tFixedMeasurer narrow(6); // the compact positions fit their columns whole
    f.dc.Measurer = &narrow;
    tPlanetList second = MakeChartList(50, 200, 110);
    second[3]->Progressed = true;
    f.dc.PlanetWeights.fill(1);
    const tElQuSums s = f.Draw(false, false, true, &second);
    QCOMPARE(s.Element, (std::array<int, 4>{}));
    const tTextLayoutList &t = f.layers.rText;
    // Two blocks of 19 names, AC/MC rows for both, no house rows, no bars.
    int suns = 0;
    for (const tTextLayout &l : t)
        suns += l.Text == GetTrans("Sun");
    QCOMPARE(suns, 2);
    QCOMPARE(FindText(t, GetTrans("Elements")), -1);
    QCOMPARE(FindText(t, GetTrans("2. House")), -1);
    QVERIFY(CallsOf(f.text, tCanvasCall::FillRect).size() == 1);
    // The second block starts at TextRow3 + 6 - 1; its colours are red, green when progressed.
    const int sun2 = FindText(t, GetTrans("Sun"), 1);
    QCOMPARE(t[size_t(sun2)].TopLeft, QPointF(14, 253 + 5));
    QCOMPARE(t[size_t(sun2)].Color, clGrey);
    QCOMPARE(t[size_t(sun2 + 1)].Color, clRed);
    const int venus2 = FindText(t, GetTrans("Venus"), sun2);
    QCOMPARE(t[size_t(venus2 + 1)].Color, clGreen);
    // AC/MC rows: "A" then the compact position right after it.
    const int a1 = FindText(t, "A");
    QCOMPARE(t[size_t(a1)].TopLeft, QPointF(14, 3 + 4 + 19 * 12));
    QCOMPARE(t[size_t(a1 + 1)].Text, QString("10cn00"));
    QCOMPARE(t[size_t(a1 + 1)].TopLeft, QPointF(14 + 6, 3 + 4 + 19 * 12));
    QCOMPARE(t[size_t(a1 + 2)].Text, QString("M"));
    QCOMPARE(t[size_t(a1 + 2)].TopLeft, QPointF(72, 3 + 4 + 19 * 12));
    QCOMPARE(t[size_t(a1 + 3)].Text, QString("10ar00"));
    const int a2 = FindText(t, "A", a1 + 1);
    QCOMPARE(t[size_t(a2)].TopLeft.y(), 258.0 + 4 + 19 * 12);
    QCOMPARE(t[size_t(a2 + 1)].Text, QString("20li00"));
    QCOMPARE(t[size_t(a2 + 1)].Color, clRed);
    // Separator before the second block.
    QCOMPARE(CallsOf(f.text, tCanvasCall::Line)[0].P1, QPointF(14, 253));

    // A second chart without birth time has no AC/MC row.
    tFixture g;
    WriteWheel(g.dc, {.SecondList = &second, .HasSecondList = true, .SecondUnknown = true});
    QVERIFY(FindText(g.layers.rText, "A") >= 0);
    QCOMPARE(FindText(g.layers.rText, "A", FindText(g.layers.rText, "A") + 1), -1);
}

void TestWheel::midheavenRowFindsTheMidheavenByCode()
{
    // A complete list (as printing draws it): cusps 101..112 follow the bodies, so entry
    // 20 is cusp 2. The "M" row must still show the midheaven.
    tFixture f;
    const tFixedMeasurer narrow(6); // the compact position fits its column whole
    f.dc.Measurer = &narrow;
    tPlanetList full = MakeChartList(1, 100, 10);
    full.pop_back(); // the separate midheaven entry
    for (int n = 2; n <= 12; ++n) {
        tPlanet &c = AddBody(full, 100 + n, n == 10 ? 10.0 : 130.0 + n, 100 + n);
        if (n == 10)
            c.MCPos = 10;
    }
    f.list = std::move(full);
    f.dc.PlanetList = &f.list;
    tPlanetList second = MakeChartList(50, 200, 110);
    f.Draw(false, false, true, &second);
    const tTextLayoutList &t = f.layers.rText;
    const int m = FindText(t, "M");
    QCOMPARE(t[size_t(m + 1)].Text, QString("10ar00"));
}

void TestWheel::compositeListKeepsItsOrder()
{
    for (int which : {0, 2}) {
        tFixture f;
        std::swap(f.list[0], f.list[1]); // Moon first, Sun second
        f.Draw(false, false, true, nullptr, which);
        const tTextLayoutList &t = f.layers.rText;
        QCOMPARE(t[0].Text, GetTrans(which == 2 ? "Moon" : "Sun"));
        QCOMPARE((*f.dc.PlanetList)[0]->PlanetNo, which == 2 ? 1 : 0);
    }
}

void TestWheel::rulers()
{
    tFixture f;
    f.Draw();
    const auto &c = f.aspect.Calls;
    // Clear, then per ruler: silver underline, ruler line, n + 1 ticks.
    size_t expected = 1;
    for (int n : {120, 72, 51, 45, 40, 30})
        expected += 1 + 1 + size_t(n) + 1;
    QCOMPARE(c.size(), expected);
    // The ruler of 3: base 246, from x 34 to 494.
    QCOMPARE(c[1].Stroke, clSilver);
    QCOMPARE(c[1].Thickness, 3.0);
    QCOMPARE(c[1].P1, QPointF(sx(34), sy(248)));
    QCOMPARE(c[2].P1, QPointF(sx(34), sy(246)));
    QCOMPARE(c[2].P2, QPointF(sx(494), sy(246)));
    QCOMPARE(c[2].Stroke, clBlack);
    QCOMPARE(c[3].P2, QPointF(sx(34), sy(238)));  // i = 0: long tick
    QCOMPARE(c[4].P1, QPointF(sx(34 + 4), sy(246))); // step 460 / 120
    QCOMPARE(c[4].P2, QPointF(sx(38), sy(242)));  // short tick
    QCOMPARE(c[3 + 120].P1.x(), sx(494));
    // The ruler of 7: 51 ticks over its length, the last at the end.
    const size_t seven = 1 + 123 + 75 + 2 + 1; // clear, rulers 3 and 5, underline, line, tick 0
    QCOMPARE(c[seven].P1, QPointF(sx(34 + RoundHalfEven(460.0 / 51)), sy(486)));
    // Labels and captions.
    const tTextLayoutList &t = f.layers.rAspect;
    QCOMPARE(t[0].Text, QString("Ada"));
    const int l8 = FindText(t, "2,4,8");
    QCOMPARE(t[size_t(l8)].TopLeft, QPointF(sx(0), sy(76)));
    QCOMPARE(t[size_t(l8)].Size, 12.0);
    QCOMPARE(t[size_t(l8 + 1)].Text, GetTrans("AspKey8"));
    QCOMPARE(t[size_t(l8 + 1)].TopLeft, QPointF(sx(44), sy(86)));
    QCOMPARE(t[size_t(l8 + 1)].Color, clGrey);
}

void TestWheel::printRulers()
{
    tFixture f(true);
    f.Draw(false, true);
    const tTextLayoutList &t = f.layers.rAspect;
    QCOMPARE(t[0].Text, QString("3")); // no title in print
    const int l5 = FindText(t, "5");
    // Second column, factor 2: label at AspColHeader + 1080, base 430.
    QCOMPARE(t[size_t(l5)].TopLeft, QPointF(sx(1130), sy(420 * 2)));
    QCOMPARE(t[size_t(l5)].Size, 32.0);
    QCOMPARE(t[size_t(l5 + 1)].Color, clBlack);
    // No silver underline in print; the ruler of 12 is four times as long.
    for (const tCanvasCall &call : f.aspect.Calls)
        QVERIFY(call.Stroke != clSilver);
    const auto lines = CallsOf(f.aspect, tCanvasCall::Line);
    const tCanvasCall &ruler12 = lines[lines.size() - 31 - 1];
    QCOMPARE(ruler12.P1, QPointF(sx(170), sy(160 * 4)));
    QCOMPARE(ruler12.P2, QPointF(sx(170 + 1840), sy(160 * 4)));
    QCOMPARE(ruler12.Thickness, 2.0);
}

void TestWheel::dignityFrame()
{
    tFixture f;
    f.Draw();
    const auto &c = f.dignity.Calls;
    QCOMPARE(c.size(), size_t(1 + 2 + 6));
    QCOMPARE(c[1].Rect, QRectF(QPointF(10, 55), QPointF(516, 445)));
    QCOMPARE(c[1].Fill, clBand);
    QCOMPARE(c[2].Rect, QRectF(QPointF(88, 85), QPointF(448, 445)));
    QCOMPARE(c[3].P1, QPointF(10, 85));
    QCOMPARE(c[3].Stroke, clSilver);
    QCOMPARE(c[3].Thickness, 3.0);
    QCOMPARE(c[8].P1, QPointF(448, 61));
    QCOMPARE(c[8].Stroke, clBlack);
    QCOMPARE(c[8].Thickness, 1.0);
    const tTextLayoutList &t = f.layers.rDignity;
    QCOMPARE(t[0].Text, QString("Ada"));
    QCOMPARE(t[1].Text, GetTrans("LabelPlanet"));
    QCOMPARE(t[1].TopLeft, QPointF(20, 61));
    const QString ruler = GetTrans("Ruler");
    QCOMPARE(t[2].Text, ruler);
    QCOMPARE(t[2].TopLeft, QPointF(120 - 5.0 * ruler.size(), 61));
    QCOMPARE(t.back().Text, GetTrans("EndDisp"));
    QCOMPARE(t.size(), size_t(2 + 8));
    // Pixels: the band left of the table, the white cell area.
    QCOMPARE(f.layers.bmDignity.pixel(40, 200), clBand);
    QCOMPARE(f.layers.bmDignity.pixel(200, 200), clWhite);
}

void TestWheel::titles_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<bool>("relocated");
    QTest::addColumn<bool>("syn");
    QTest::addColumn<bool>("second");
    QTest::addColumn<int>("compSyn");
    QTest::addColumn<QString>("line1");
    QTest::addColumn<QString>("line2");
    QTest::addColumn<QRgb>("color2");
    QTest::newRow("one plain") << 0 << false << false << false << 0 << "Ada" << "" << clBlack;
    QTest::newRow("one relocated") << 0 << true << false << false << 0 << "Ada" << "(Porto)" << clBlack;
    QTest::newRow("one relocated, progressions") << 0 << true << false << true << 0 << "Ada" << "" << clBlack;
    QTest::newRow("one synastry") << 0 << false << true << true << 0 << "Ada" << "Bob" << clRed;
    QTest::newRow("one relocated synastry") << 0 << true << true << true << 0 << "Ada (Porto)" << "Bob" << clRed;
    QTest::newRow("two synastry") << 1 << false << true << true << 0 << "Bob" << "Ada" << clRed;
    QTest::newRow("composite") << 2 << false << false << false << 0 << GetTrans("Composite") << "" << clBlack;
    QTest::newRow("composite with Two") << 2 << false << false << true << 2 << GetTrans("Composite") << "Bob" << clRed;
}

void TestWheel::titles()
{
    QFETCH(int, which);
    QFETCH(bool, relocated);
    QFETCH(bool, syn);
    QFETCH(bool, second);
    QFETCH(int, compSyn);
    QFETCH(QString, line1);
    QFETCH(QString, line2);
    QFETCH(QRgb, color2);
    tFixture f;
    f.dc.Charts[0].relocated = relocated;
    f.dc.Charts[0].place_reloc = "Porto";
    f.dc.Charts[1].relocated = relocated;
    f.dc.Charts[1].place_reloc = "Lyon";
    f.dc.OneHasSyn = f.dc.TwoHasSyn = syn;
    f.dc.CompHasSyn = compSyn;
    f.dc.InitMeasures(false);
    tTextLayoutList list;
    DrawTops(f.dc, list, tOneTwoCo(which), clRed, second);
    QCOMPARE(list[0].Text, line1);
    QCOMPARE(list[0].TopLeft, QPointF(6, 6));
    QCOMPARE(list[0].Size, 12.0);
    QCOMPARE(list.size(), size_t(line2.isEmpty() ? 1 : 2));
    if (!line2.isEmpty()) {
        QCOMPARE(list[1].Text, line2);
        QCOMPARE(list[1].TopLeft, QPointF(6, 21));
        QCOMPARE(list[1].Color, color2);
    }
}

void TestWheel::contextWithoutLayersDrawsNothing()
{
    tDrawContext dc;
    tPlanetList list = MakeChartList(1, 100, 10);
    dc.PlanetList = &list;
    const tElQuSums s = WriteWheel(dc, {});
    QCOMPARE(s.Element, (std::array<int, 4>{}));
    DrawToDeg(dc, 0, false, 0);
    ColoredSegment(dc, clRed);
    WriteAtDeg(dc, {.Body = 0, .Ring = 0, .LabelNo = 1, .Angle = 0, .List = &list, .Glyph = "Q",
                    .Speed = 1, .RelSpeed = 1});
    DrawRuler(dc, 3);
    ClearLayer(dc, lyText);
    QVERIFY(dc.Layers == nullptr);
}

QTEST_MAIN(TestWheel)
#include "tst_wheel.moc"
