// A drawing painted through one painter per layer bitmap (tLayerPainting) against a
// painter opened for every shape: the pixels must be the same, on the screen's and the
// printer's measures, whatever state an earlier shape left in the painter.

#include "helpers_draw.h"

#include "Aspects.h"
#include "Midpoints.h"
#include "MoonPhase.h"
#include "Planets.h"

#include <QtTest>

#include <array>
#include <optional>

namespace {

QImage WhiteImage(QSize size, QImage::Format format, double dpr)
{
    QImage image(size, format);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::white);
    return image;
}

// Every primitive, with stroke, cap and fill changing between them as the drawing does
// (a filled rectangle turns antialiasing off for itself only).
void PaintSampler(tCanvas &c)
{
    c.FillColor = clBand;
    c.FillRect(QRectF(0.5, 0.5, 60.3, 40.7));
    c.StrokeColor = clRed;
    c.StrokeThickness = 1;
    c.DrawLine(QPointF(3, 97), QPointF(117, 5.5));
    c.StrokeThickness = 5;
    c.RoundCap = true;
    c.DrawLine(QPointF(10, 10), QPointF(90, 30));
    c.RoundCap = false;
    c.DrawLine(QPointF(10, 50), QPointF(90, 70));
    c.FillColor = clGreen;
    c.FillEllipse(QRectF(20, 20, 50, 33.3));
    c.StrokeColor = clSilver;
    c.StrokeThickness = 2;
    c.DrawEllipse(QRectF(20, 20, 50, 33.3));
    c.DrawRect(QRectF(60.5, 60.5, 30, 20));
    QPainterPath sector;
    sector.moveTo(100, 50);
    sector.arcTo(QRectF(40, 10, 80, 80), 0, 75);
    sector.closeSubpath();
    c.FillColor = clYellow;
    c.FillPath(sector);
    c.StrokeColor = clBlack;
    c.DrawPath(sector);
    c.FillColor = clWhite;
    c.FillRect(QRectF(100, 80, 15, 15));
    c.StrokeThickness = 0.5;
    c.DrawLine(QPointF(0, 99.5), QPointF(119, 99.5));
}

int NonWhitePixels(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != 0xFFFFFFFFu)
                ++n;
    return n;
}

tPlanetList MoonChart(double start, double asc, double mc, int moonPhase)
{
    tPlanetList list = MakeChartList(start, asc, mc);
    list[1]->MoonPhase = moonPhase;
    list[4]->Retrograde = true;
    list[0]->OutOfBounds = true;
    return list;
}

// How a drawing reaches the bitmaps.
enum class tWay {
    Recorded,   // through recording canvases: a painter per shape, every shape drawn
    PerShape,   // the bitmaps' own canvases, a painter per shape
    OnePainter, // the bitmaps' own canvases under one painter each
};

// One space as the window draws it: frame, midpoint star or Moon phase, aspect lines,
// own bodies, the second ring and the midpoint marker.
void DrawWholeSpace(tLayerSet &layers, bool print, bool aspects, double asc, tWay way)
{
    tDrawContext dc;
    if (print)
        SetUpPrint(dc, layers);
    else
        SetUpScreen(dc, layers);
    std::array<tImageCanvas, 4> images;
    std::array<tRecordingCanvas, 4> recorders;
    if (way == tWay::Recorded)
        for (const tLayer layer : {lyWheel, lyAspect, lyDignity, lyText}) {
            images[size_t(layer)].SetImage(&layers.Image(layer));
            recorders[size_t(layer)] = tRecordingCanvas(&images[size_t(layer)]);
            dc.SetCanvas(layer, &recorders[size_t(layer)]);
        }
    tPlanetList own = MoonChart(7.5, asc, ReduceLon(asc - 90.3), 5);
    tPlanetList second = MoonChart(200.25, 290.0, 201.0, -1);
    for (int h = 1; h <= 12; ++h)
        dc.hcusps[size_t(h)] = ReduceLon(asc + 30.0 * (h - 1) + (h % 3) * 4.5);
    dc.PlanetList = &own;
    dc.MCString = QStringLiteral("MC");
    dc.Charts[0].person = QStringLiteral("Ada");
    dc.Charts[1].person = QStringLiteral("Bob");
    tMidpointSel mp;
    if (aspects) {
        dc.Space.cgAspects = {true, true, true, true};
        dc.Space.cgHarmonics = {true, true, true};
        mp.mpPos = 123.4;
        mp.mpZod = QStringLiteral("3 Leo 24");
        mp.mpString = QStringLiteral("Sun/Moon");
    }

    std::optional<tLayerPainting> painting;
    if (way == tWay::OnePainter)
        painting.emplace(dc);
    WriteWheel(dc, {.Which = one, .SecondList = &second, .RingColor = clRed, .HasSecondList = aspects,
                    .Print = print});
    if (aspects)
        WriteMidpointLines(dc, mp, print);
    else
        WriteMoonPhase(dc, print);
    if (aspects)
        WriteAllAspects(dc, second, tBodySelection(), tPlanetSet(), dc.WheelOffset, false, true);
    else
        WriteAllAspects(dc, own, tBodySelection(), tPlanetSet(), dc.WheelOffset, false, false);
    const auto bodies = [&](const tPlanetList &list, int ring, QRgb color) {
        for (const auto &p : list) {
            const double lon = p->PlanetNo == cMidheaven ? p->MCPos : p->PlanetPos;
            WritePlanet(dc, {.Body = p->PlanetNo, .Angle = RoundHalfEven(lon - dc.WheelOffset),
                             .List = &own, .Lon = lon, .Decl = p->PlanetDecl, .Ring = ring,
                             .Retrograde = p->Retrograde, .OutOfBounds = p->OutOfBounds,
                             .Color = color, .AspectsShown = aspects, .Print = print});
        }
    };
    bodies(own, 0, clBlack);
    if (aspects) {
        bodies(second, 1, clRed);
        WriteMidpointGlyph(dc, mp, true, print);
    }
}

} // namespace

class TestLayerPainting : public QObject
{
    Q_OBJECT
private slots:
    void canvasPaintsTheSamePixels_data();
    void canvasPaintsTheSamePixels();
    void imageIsFreeAfterThePainting();
    void wholeSpacePaintsTheSamePixels_data();
    void wholeSpacePaintsTheSamePixels();
};

void TestLayerPainting::canvasPaintsTheSamePixels_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<double>("dpr");
    QTest::newRow("layer format") << int(QImage::Format_ARGB32_Premultiplied) << 1.0;
    QTest::newRow("device pixel ratio 2") << int(QImage::Format_ARGB32_Premultiplied) << 2.0;
    QTest::newRow("opaque format, ratio 1.5") << int(QImage::Format_RGB32) << 1.5;
}

void TestLayerPainting::canvasPaintsTheSamePixels()
{
    QFETCH(int, format);
    QFETCH(double, dpr);
    QImage perShape = WhiteImage(QSize(120, 100), QImage::Format(format), dpr);
    QImage once = perShape.copy();
    tImageCanvas a(&perShape);
    PaintSampler(a);
    tImageCanvas b(&once);
    b.BeginPainting();
    QVERIFY(b.Painting());
    PaintSampler(b);
    b.EndPainting();
    QVERIFY(!b.Painting());
    QVERIFY(NonWhitePixels(perShape) > 2000);
    QCOMPARE(once, perShape);
}

void TestLayerPainting::imageIsFreeAfterThePainting()
{
    QImage image = WhiteImage(QSize(40, 40), QImage::Format_ARGB32_Premultiplied, 1);
    {
        tImageCanvas c(&image);
        c.BeginPainting();
        c.FillColor = clBlue;
        c.FillRect(QRectF(0, 0, 10, 10));
        // The canvas ends its painting when it goes: the image is whole and its own.
    }
    QCOMPARE(image.pixel(5, 5), QColor::fromRgba(clBlue).rgba());
    const QImage before = image.copy();
    // A copy taken after the painting keeps its pixels when the image is painted again.
    const QImage shared = image;
    tImageCanvas c(&image);
    c.BeginPainting();
    c.FillColor = clRed;
    c.FillRect(QRectF(20, 20, 10, 10));
    c.EndPainting();
    QCOMPARE(shared, before);
    QCOMPARE(image.pixel(25, 25), QColor::fromRgba(clRed).rgba());
    // A canvas pointed at another image paints there, the painting of the first ended.
    QImage other = WhiteImage(QSize(40, 40), QImage::Format_ARGB32_Premultiplied, 1);
    c.BeginPainting();
    c.SetImage(&other);
    QVERIFY(!c.Painting());
    c.FillRect(QRectF(0, 0, 5, 5));
    QCOMPARE(other.pixel(2, 2), QColor::fromRgba(clRed).rgba());
    QCOMPARE(image.pixel(2, 2), QColor::fromRgba(clBlue).rgba());
    // A null image: nothing is opened, nothing happens.
    tImageCanvas none;
    none.BeginPainting();
    QVERIFY(!none.Painting());
    none.DrawLine(QPointF(0, 0), QPointF(5, 5));
}

void TestLayerPainting::wholeSpacePaintsTheSamePixels_data()
{
    QTest::addColumn<bool>("print");
    QTest::addColumn<bool>("aspects");
    QTest::addColumn<double>("asc");
    // The ascendants put the sign boundaries at different places among the degrees, so that
    // the wheel's ticks of one chart must not be taken for another's.
    QTest::newRow("screen, coloured signs and Moon phase") << false << false << 103.2;
    QTest::newRow("screen, aspects, midpoint and second ring") << false << true << 103.2;
    QTest::newRow("screen, other ascendant") << false << false << 117.6;
    QTest::newRow("screen, ascendant at a sign boundary") << false << true << 240.0;
    QTest::newRow("print, Moon phase") << true << false << 103.2;
    QTest::newRow("print, aspects, midpoint and second ring") << true << true << 117.6;
}

void TestLayerPainting::wholeSpacePaintsTheSamePixels()
{
    QFETCH(bool, print);
    QFETCH(bool, aspects);
    QFETCH(double, asc);
    tLayerSet recorded;
    DrawWholeSpace(recorded, print, aspects, asc, tWay::Recorded);
    // Twice each way: the layers whose pixels do not depend on the chart are drawn the
    // first time and may be copied the second.
    for (const tWay way : {tWay::PerShape, tWay::OnePainter, tWay::PerShape, tWay::OnePainter}) {
        tLayerSet drawn;
        DrawWholeSpace(drawn, print, aspects, asc, way);
        for (const tLayer layer : {lyWheel, lyAspect, lyDignity, lyText}) {
            const QImage &a = recorded.Image(layer);
            const QImage &b = drawn.Image(layer);
            QCOMPARE(b.isNull(), a.isNull());
            if (a.isNull())
                continue;
            const QString what = QStringLiteral("layer %1, way %2").arg(int(layer)).arg(int(way));
            QVERIFY2(NonWhitePixels(a) > 50, qPrintable(what + QStringLiteral(" was drawn")));
            QVERIFY2(b == a, qPrintable(what + QStringLiteral(" has the pixels of a painter per shape")));
            QCOMPARE(drawn.Texts(layer).size(), recorded.Texts(layer).size());
        }
        // What a copied frame still makes: the sign sectors and the hover labels.
        QCOMPARE(drawn.pZodiac.size(), recorded.pZodiac.size());
        for (size_t i = 0; i < drawn.pZodiac.size(); ++i)
            QCOMPARE(drawn.pZodiac[i], recorded.pZodiac[i]);
        for (int n = 1; n <= 22; ++n)
            QCOMPARE(drawn.lPlanets[0][size_t(n)].Pos, recorded.lPlanets[0][size_t(n)].Pos);
    }
}

QTEST_MAIN(TestLayerPainting)
#include "tst_layer_painting.moc"
