// The layer model: text layouts beside the bitmaps, the canvases, the margin primitives and
// the list renderers.

#include "helpers_draw.h"

#include <QPainter>
#include <QtTest>

// Checks the two separate paths of a drawing: shapes go through a canvas into a layer's bitmap,
// while texts are kept as layouts in a list beside it and meet the bitmap only when the layer is
// composed. The tests of exact positions use FixedMeasurer, whose round numbers do not depend on
// installed fonts. The last slots check how lines of a list are split into grid cells. Each test
// builds its own lists, images and layers, so none relies on another having run.
class TestLayers : public QObject
{
    Q_OBJECT
private slots:
    void textOutKeepsDefaults();
    void textOutCentresAndMoves();
    void textsAreNotPaintedIntoTheBitmap();
    void renderingAnAbsentOrEmptyListDrawsNothing();
    void marginPrimitivesAndRecording();
    void imageCanvasPaintsWithTheCurrentState();
    void layersWithoutBitmapSwallowDrawing();
    void layerSetCreateResetsEverything();
    void renderList_data();
    void renderList();
    void renderListScroll();
};

void TestLayers::textOutKeepsDefaults()
{
    tTextLayoutList list;
    // A fresh choice holds size 0 and clKeep, which stand for "not chosen"; TextOut replaces them
    // with the default size and black.
    const tFontChoice fc = tFontChoice::Create();
    QCOMPARE(fc.s, 0.0);
    QCOMPARE(fc.c, clKeep);
    const tTextLayout &t = TextOut(list, "abc", fc, 5, 6, FixedMeasurer());
    QCOMPARE(t.Size, DefaultTextSize);
    QCOMPARE(t.Family, QString());
    QCOMPARE(t.Color, clBlack);
    QCOMPARE(t.Style, 0);
    QCOMPARE(t.TopLeft, QPointF(5, 6));
    // FixedMeasurer gives ten per character here, so three characters are 30 wide, and the height
    // is 20.
    QCOMPARE(QSizeF(t.Width, t.Height), QSizeF(30, 20));

    tFontChoice set;
    set.s = 19;
    set.f = SymbolFontFamily;
    set.c = clRed;
    set.st = fsBold | fsUnderline;
    const tTextLayout &u = TextOut(list, "Q", set, 0, 0, FixedMeasurer());
    QCOMPARE(u.Size, 19.0);
    QCOMPARE(u.Family, SymbolFontFamily);
    QCOMPARE(u.Color, clRed);
    QCOMPARE(u.Style, fsBold | fsUnderline);
    QCOMPARE(u.Text, QString("Q")); // the program's character, not the Unicode symbol
    QCOMPARE(list.size(), size_t(2));
}

void TestLayers::textOutCentresAndMoves()
{
    tTextLayoutList list;
    tFontChoice fc;
    fc.center = true;
    // Four characters are 40 wide, so centring on 100 puts the left edge at 100 - 20 = 80. Only x
    // is centred; y stays 7.
    TextOut(list, "abcd", fc, 100, 7, FixedMeasurer());
    QCOMPARE(list.back().TopLeft, QPointF(80, 7));
    // TextMove sets the position of the last text and does not add to it: (80, 7) becomes (3, 4).
    TextMove(list, 3, 4);
    QCOMPARE(list.back().TopLeft, QPointF(3, 4));
    tTextLayoutList empty;
    TextMove(empty, 1, 1); // nothing to move, nothing happens
    QVERIFY(empty.empty());
    // Changing the text must also renew its measure, or the layout would keep the width of the old
    // text.
    SetLayoutText(list.back(), QString(), FixedMeasurer());
    QCOMPARE(list.back().Width, 0.0);
}

void TestLayers::textsAreNotPaintedIntoTheBitmap()
{
    tLayerSet layers;
    layers.CreateScreen();
    tFontChoice fc;
    fc.s = 40;
    TextOut(layers.rWheel, "MMM", fc, 10, 10);
    // The scanned area takes in the place of the text, and every pixel of it must still be opaque
    // white.
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 150; ++x)
            QCOMPARE(layers.bmWheel.pixel(x, y), 0xFFFFFFFFu);
    const QImage shown = ComposeLayer(layers.bmWheel, &layers.rWheel);
    int dark = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 150; ++x)
            dark += qGray(shown.pixel(x, y)) < 100;
    // The dark pixels in the same area of the composed image prove that the scan above looked in
    // the right place.
    QVERIFY(dark > 100);
}

void TestLayers::renderingAnAbsentOrEmptyListDrawsNothing()
{
    QImage image(50, 50, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    // The copy shares its pixels with image until image is painted on; Qt then separates them, so
    // before keeps the old state.
    const QImage before = image;
    {
        // The painter lives in its own block so that it has finished with the image before the
        // comparison.
        QPainter p(&image);
        RenderTextLayouts(p, nullptr);
        tTextLayoutList empty;
        RenderTextLayouts(p, &empty);
    }
    QCOMPARE(image, before);
}

void TestLayers::marginPrimitivesAndRecording()
{
    // This canvas has no image, so it only keeps the state handed to it and paints nothing.
    tImageCanvas dummy;
    tRecordingCanvas rec(&dummy);
    rec.StrokeColor = clSilver;
    rec.StrokeThickness = 3;
    rec.FillColor = clBand;
    sDrawLine(rec, QPointF(0, 0), QPointF(5, 6));
    // The corners are given with the larger y first. After sorting and adding the margin of 10 and
    // 3, they run from (88, 85) to (448, 445).
    sFillRect(rec, CornerRect(78, 442, 438, 82));
    sFillEllipse(rec, QRectF(0, 0, 500, 500));
    sDrawEllipse(rec, QRectF(34, 34, 432, 432));
    QCOMPARE(rec.Calls.size(), size_t(4));
    // The recorder sees coordinates with the margin already added: (0, 0) becomes (10, 3) and (5,
    // 6) becomes (15, 9).
    QCOMPARE(rec.Calls[0].P1, QPointF(10, 3));
    QCOMPARE(rec.Calls[0].P2, QPointF(15, 9));
    QCOMPARE(rec.Calls[0].Stroke, clSilver);
    QCOMPARE(rec.Calls[0].Thickness, 3.0);
    QCOMPARE(rec.Calls[1].Rect, QRectF(QPointF(88, 85), QPointF(448, 445)));
    QCOMPARE(rec.Calls[1].Fill, clBand);
    // The margin shifts a rectangle but leaves its size alone.
    QCOMPARE(rec.Calls[2].Rect, QRectF(10, 3, 500, 500));
    QCOMPARE(rec.Calls[3].Kind, tCanvasCall::DrawEllipse);
    // The state is handed on to the canvas behind the recorder.
    QCOMPARE(dummy.StrokeColor, clSilver);
    QCOMPARE(dummy.FillColor, clBand);
}

void TestLayers::imageCanvasPaintsWithTheCurrentState()
{
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    tImageCanvas c(&image);
    c.FillColor = clBlue;
    sFillRect(c, QRectF(0, 0, 20, 20));
    // With the margin the square covers x from 10 to 29 and y from 3 to 22. The four probes are
    // its first and last pixels and one just outside at each end.
    QCOMPARE(image.pixel(10, 3), QColor::fromRgba(clBlue).rgba());
    QCOMPARE(image.pixel(29, 22), QColor::fromRgba(clBlue).rgba());
    QCOMPARE(image.pixel(30, 23), 0xFFFFFFFFu);
    QCOMPARE(image.pixel(9, 3), 0xFFFFFFFFu);
    c.StrokeColor = clRed;
    c.StrokeThickness = 4;
    sDrawLine(c, QPointF(0, 60), QPointF(80, 60));
    // The line moves from y 60 to 63 and is 4 thick, so it covers about 61 to 65; y 70 is well
    // clear of it.
    QCOMPARE(image.pixel(50, 63), QColor::fromRgba(clRed).rgba());
    QCOMPARE(image.pixel(50, 70), 0xFFFFFFFFu);
}

void TestLayers::layersWithoutBitmapSwallowDrawing()
{
    tLayerSet print;
    print.CreatePrint();
    // The print set has no dignity bitmap, yet callers may draw on that layer without asking
    // first.
    QVERIFY(print.bmDignity.isNull());
    QCOMPARE(print.bmWheel.size(), PrintWheelSize);
    QCOMPARE(print.bmAspect.size(), PrintAspectSize);
    QCOMPARE(print.bmText.size(), PrintTextSize);
    tDrawContext dc;
    dc.PointAt(print);
    dc.Canvas(lyDignity).FillColor = clRed;
    sFillRect(dc.Canvas(lyDignity), QRectF(0, 0, 100, 100));
    dc.Canvas(lyDignity).DrawLine(QPointF(0, 0), QPointF(5, 5));
    // Drawing, with or without the margin helper, must not bring a bitmap into being.
    QVERIFY(print.bmDignity.isNull());
}

void TestLayers::layerSetCreateResetsEverything()
{
    tLayerSet layers;
    // A label's tag is a hundred times the ring plus the number, so ring 1 with 22 gives 122. The
    // tags are there before any Create call.
    QCOMPARE(layers.lPlanets[1][22].Tag.Number(), 122);
    QCOMPARE(layers.lPlanets[0][1].Tag.Number(), 1);
    layers.CreateScreen();
    QCOMPARE(layers.bmWheel.size(), QSize(524, 508));
    QCOMPARE(layers.bmText.size(), QSize(124, 508));
    // The far corner shows that the white fill reaches the edge of the bitmap.
    QCOMPARE(layers.bmWheel.pixel(523, 507), 0xFFFFFFFFu);
    // One text, one path and one visible label are left behind, and the second CreateScreen has to
    // clear all three.
    layers.rText.push_back({});
    layers.pZodiac.push_back(QPainterPath());
    layers.lPlanets[0][3].Visible = true;
    layers.CreateScreen();
    QVERIFY(layers.rText.empty() && layers.pZodiac.empty() && !layers.lPlanets[0][3].Visible);
    // The addresses are compared because both accessors must hand out the members themselves;
    // drawing on a copy would be lost.
    QCOMPARE(&layers.Image(lyAspect), &layers.bmAspect);
    QCOMPARE(&layers.Texts(lyDignity), &layers.rDignity);
}

void TestLayers::renderList_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("cell0");
    QTest::addColumn<QString>("cell1");
    QTest::addColumn<bool>("marked");
    // The first two characters of a line are codes and are not shown; in these rows a B in second
    // place marks the row. The third character goes to the first cell after two blanks, and the
    // rest fills the second cell.
    QTest::newRow("aspect line") << "GBq12.03.2016 10:00  12 ar 30" << "  q" << "12.03.2016 10:00  12 ar 30" << true;
    // The numbers 10 and 12 go whole into the first cell, although other lines give it just one
    // character.
    QTest::newRow("cusp 10") << "CB10 01.01.2000" << "  10" << " 01.01.2000" << true;
    QTest::newRow("cusp 12") << "AB12x" << "  12" << "x" << true;
    QTest::newRow("cusp 1") << "CB1 01.01.2000" << "  1" << " 01.01.2000" << true;
    QTest::newRow("all planets with blank glyph") << "CB 10.03.2016 Sun" << "   " << "10.03.2016 Sun" << true;
    // Two digits stay together only when they can be a cusp number, so 20 and 13 are split after
    // the first digit.
    QTest::newRow("date is no cusp") << "CG20.03.2016" << "  2" << "0.03.2016" << false;
    QTest::newRow("13 is no cusp") << "GG13" << "  1" << "3" << false;
    QTest::newRow("marker row") << "AB" << "  " << "" << true;
    // Lines too short to hold a glyph or even both codes still give a row with blank cells.
    QTest::newRow("one character") << "A" << "  " << "" << false;
    QTest::newRow("empty") << "" << "  " << "" << false;
    QTest::newRow("three characters") << "GGq" << "  q" << "" << false;
}

void TestLayers::renderList()
{
    QFETCH(QString, line);
    QFETCH(QString, cell0);
    QFETCH(QString, cell1);
    QFETCH(bool, marked);
    const tGridContent g = RenderList({line}, 0);
    QCOMPARE(g.Rows.size(), size_t(1));
    QCOMPARE(g.Rows[0].Cell0, cell0);
    QCOMPARE(g.Rows[0].Cell1, cell1);
    QCOMPARE(g.Rows[0].Marked, marked);
}

void TestLayers::renderListScroll()
{
    // A position of 1 comes back as the row to scroll to, while 0 gives -1 and not the first row.
    QCOMPARE(RenderList({"AB", "GBq"}, 1).ScrollRow, 1);
    QCOMPARE(RenderList({"AB"}, 0).ScrollRow, -1);
    // A position beyond an empty list must not create rows.
    QCOMPARE(RenderList({}, 5).Rows.size(), size_t(0));
    QCOMPARE(RenderSabians({"a", "b"}), QString("a\nb"));
}

QTEST_MAIN(TestLayers)
#include "tst_layers.moc"
