// The analysis bar charts: bar rectangles and colours recorded from the canvas, the
// headline and label texts, percentages of weighted sums, the edge cases of no body and
// of one body, and the colours of the painted image.

#include "AnalysisChart.h"
#include "BodyCodes.h"
#include "LangData.h"
#include "helpers_draw.h"

#include <QtTest>

namespace {

QString U(const char *s) { return QString::fromUtf8(s); }

// Holds what a single drawing produced. Use a fresh one for each call of Draw, as the tests
// address fills and texts by their index from the start.
struct tRun
{
    tRecordingCanvas canvas;
    tTextLayoutList texts;
    // Keeps the drawing order: entry 0 is the background, and the bars follow from entry 1, left
    // to right.
    QList<tCanvasCall> Fills() const
    {
        QList<tCanvasCall> out;
        for (const tCanvasCall &c : canvas.Calls)
            if (c.Kind == tCanvasCall::FillRect)
                out.append(c);
        return out;
    }
    QStringList Texts() const
    {
        QStringList out;
        for (const tTextLayout &t : texts)
            out.append(t.Text);
        return out;
    }
};

void Draw(tRun &run, const tAnalyzeSums &sums, int display, bool weighted, int bodies)
{
    ShowProperties(run.canvas, run.texts, sums, {display, weighted, bodies}, FixedMeasurer());
}

} // namespace

class TestAnalysisChart : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void elementsAndQualities();
    void weightedPercentages();
    void noBodySelected();
    void signsColoursAndGlyphs();
    void housesDecanatesDegrees_data();
    void housesDecanatesDegrees();
    void paintedPixels();

private:
    // The application language is set to the address of this member, so it must outlive
    // initTestCase; a local there would be gone before the first drawing.
    tLangData FLang;
};

void TestAnalysisChart::initTestCase()
{
    // The expected headlines and labels below are the words of this language file, so nothing else
    // is worth running if it fails to load.
    QVERIFY(FLang.LoadLangFile(QStringLiteral(KESTROM_SHARE_DIR "/res.lng")));
    SetAppLanguage(&FLang);
}

void TestAnalysisChart::elementsAndQualities()
{
    tAnalyzeSums s;
    s.Elements = {6, 3, 0, 2};
    s.Qualities = {1, 4, 2};
    tRun run;
    Draw(run, s, adElemQual, false, 1);
    const QList<tCanvasCall> fills = run.Fills();
    // The background, four element bars and three quality bars.
    QCOMPARE(fills.size(), 1 + 4 + 3);
    QCOMPARE(fills.at(0).Rect, QRectF(0, 0, 680, 410));
    QCOMPARE(fills.at(0).Fill, clWhite);
    // The largest value is 150 high; a 0 is drawn 1 high. Base: y 24 + 150.
    QCOMPARE(fills.at(1).Rect, QRectF(50, 24, 115, 150));
    QCOMPARE(fills.at(1).Fill, QRgb(0xFFD75761));
    // 3 of at most 6 gives 150 * 3 / 6 = 75, so the top is at 174 - 75 = 99. The left edges
    // advance by 155, a bar of 115 and a gap of 40.
    QCOMPARE(fills.at(2).Rect, QRectF(205, 99, 115, 75));
    QCOMPARE(fills.at(2).Fill, QRgb(0xFF67CF5D));
    QCOMPARE(fills.at(3).Rect, QRectF(360, 173, 115, 1));
    QCOMPARE(fills.at(3).Fill, QRgb(0xFFEFBF41));
    QCOMPARE(fills.at(4).Rect, QRectF(515, 124, 115, 50));
    QCOMPARE(fills.at(4).Fill, QRgb(0xFF327ED9));
    // The lower group has its own base at 384 and its own scale: its largest value is 4, not the 6
    // of the elements, hence the top at 384 - 38 = 346.
    QCOMPARE(fills.at(5).Rect, QRectF(50, 346, 160, 38)); // 150 / 4 = 37.5 rounds to 38
    QCOMPARE(fills.at(6).Rect, QRectF(260, 234, 160, 150));
    QCOMPARE(fills.at(7).Fill, QRgb(0xFFDA59D8));
    // Every bar is outlined in silver.
    int outlines = 0;
    for (const tCanvasCall &c : run.canvas.Calls)
        if (c.Kind == tCanvasCall::DrawRect && c.Stroke == 0xFFC0C0C0)
            ++outlines;
    // One for each bar; the background has no such outline.
    QCOMPARE(outlines, 7);

    // The n of a headline is the sum of its group, 6 + 3 + 0 + 2 = 11 and 1 + 4 + 2 = 7, not the
    // number of bodies passed in, which is 1 here.
    QCOMPARE(run.Texts(), (QStringList{U("Elements"), U(" (n=11)"), U("Fire (6)"), U("Earth (3)"), U("Air (0)"),
                                       U("Water (2)"), U("Qualities"), U(" (n=7)"), U("Cardinal (1)"),
                                       U("Fixed (4)"), U("Mutable (2)")}));
    // The count follows the headline; labels are grey.
    QCOMPARE(run.texts.at(1).TopLeft, QPointF(50 + 10 * 8, 6));
    // At size 14 the fixed measurer does not narrow its characters, so the eight letters of the
    // headline take 80 and the count starts at 130.
    QCOMPARE(run.texts.at(0).Size, 14.0);
    QCOMPARE(run.texts.at(2).Color, QRgb(0xFF606060));
    QCOMPARE(run.texts.at(2).TopLeft, QPointF(50, 178));
    // Text 8 is the first quality label, after two headline texts, four element labels and two
    // more headline texts. Both label rows lie 4 below their base: 174 + 4 and 384 + 4.
    QCOMPARE(run.texts.at(8).TopLeft, QPointF(50, 388));
}

// Each group is a whole of its own: 5 of 6 is 83.3 and 1 of 6 is 16.7, rounded to 83 and 17, while
// 3 of 3 is 100. A weighted headline has no count after it, so the texts move up by one place.
void TestAnalysisChart::weightedPercentages()
{
    tAnalyzeSums s;
    s.Elements = {5, 1, 0, 0};
    s.Qualities = {0, 0, 3};
    tRun run;
    Draw(run, s, adElemQual, true, 1);
    QCOMPARE(run.Texts(), (QStringList{U("Elements"), U("Fire (83%)"), U("Earth (17%)"), U("Air (0%)"),
                                       U("Water (0%)"), U("Qualities"), U("Cardinal (0%)"), U("Fixed (0%)"),
                                       U("Mutable (100%)")}));
}

// With every sum 0 the largest value is 0 too, so the scaling has nothing to divide by; each bar
// must still come out 1 high.
void TestAnalysisChart::noBodySelected()
{
    tRun run;
    Draw(run, tAnalyzeSums{}, adSigns, false, 0);
    const QList<tCanvasCall> fills = run.Fills();
    QCOMPARE(fills.size(), 13);
    for (int i = 1; i < 13; ++i)
        QCOMPARE(fills.at(i).Rect.height(), 1.0);
    // Joined, so that one search covers every text, even where the count is only part of it.
    QVERIFY(!run.Texts().join(u'|').contains(u"(n="));
    // This counts whole entries: under a sign the value is a text of its own, apart from the
    // glyph.
    QCOMPARE(run.Texts().count(U("(0)")), 12);
}

void TestAnalysisChart::signsColoursAndGlyphs()
{
    tAnalyzeSums s;
    s.Signs = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    tRun run;
    Draw(run, s, adSigns, false, 2);
    const QList<tCanvasCall> fills = run.Fills();
    QCOMPARE(fills.size(), 13);
    const QRgb colours[4] = {0xFFD75761, 0xFF67CF5D, 0xFFEFBF41, 0xFF327ED9};
    // The four element colours repeat through the zodiac. All bars stand on one base, 34 + 332 =
    // 366.
    for (int i = 0; i < 12; ++i) {
        QCOMPARE(fills.at(i + 1).Fill, colours[i % 4]);
        QCOMPARE(fills.at(i + 1).Rect.left(), 50.0 + 50 * i);
        QCOMPARE(fills.at(i + 1).Rect.bottom(), 366.0);
    }
    QCOMPARE(fills.at(12).Rect.height(), 332.0);
    // A value of 1 against the largest, 12, gives 27.67, drawn as 28.
    QCOMPARE(fills.at(1).Rect.height(), std::round(332.0 / 12));
    // Sign glyphs of the symbol font, in black, under the bars.
    const int aries = FindText(run.texts, U("a"));
    // FindText compares whole texts, so a lone "a" can match the glyph but no word that contains
    // the letter.
    QVERIFY(aries >= 0);
    QCOMPARE(run.texts.at(aries).Family, U("DovuvizUrivore"));
    QCOMPARE(run.texts.at(aries).TopLeft, QPointF(50, 370));
    QCOMPARE(run.texts.at(aries).Size, 18.0);
    QVERIFY(FindText(run.texts, U("(12)")) >= 0);
    QCOMPARE(run.Texts().first(), U("Signs"));
}

void TestAnalysisChart::housesDecanatesDegrees_data()
{
    QTest::addColumn<int>("display");
    QTest::addColumn<QString>("headline");
    QTest::addColumn<int>("bars");
    QTest::addColumn<QRectF>("firstBar");
    QTest::addColumn<QRgb>("secondColour");
    QTest::addColumn<QString>("firstLabel");
    // Only the first value is set, so the first bar has the full height of 332. The second is
    // empty but still drawn, which is why its colour can be checked.
    QTest::newRow("houses") << int(adHouses) << U("Houses") << 12 << QRectF(50, 34, 40, 332) << QRgb(0xFFC0C0C0)
                            << U("1");
    // Three decanates share a sign, so the second bar still has the colour of the first sign.
    QTest::newRow("decanates") << int(adDecanates) << U("Decanates") << 36 << QRectF(36, 34, 14, 332)
                               << QRgb(0xFFD75761) << U("a");
    QTest::newRow("degrees") << int(adDegrees) << U("Degrees within the sign (0-29)") << 30
                             << QRectF(50, 34, 15, 332) << QRgb(0xFFC0C0C0) << U("0");
}

void TestAnalysisChart::housesDecanatesDegrees()
{
    QFETCH(int, display);
    QFETCH(QString, headline);
    QFETCH(int, bars);
    QFETCH(QRectF, firstBar);
    QFETCH(QRgb, secondColour);
    QFETCH(QString, firstLabel);
    tAnalyzeSums s;
    s.Houses[0] = 4;
    s.Decanates[0] = 4;
    s.Degrees[0] = 4;
    tRun run;
    Draw(run, s, display, false, 1);
    const QList<tCanvasCall> fills = run.Fills();
    QCOMPARE(fills.size(), bars + 1);
    QCOMPARE(fills.at(1).Rect, firstBar);
    QCOMPARE(fills.at(2).Fill, secondColour);
    // value() gives an empty string for a missing index, so a text too few fails the comparison
    // instead of reading past the end. The checks up to index 2 also cover the direct access to
    // texts.at(2) after them.
    QCOMPARE(run.Texts().value(0), headline);
    QCOMPARE(run.Texts().value(1), U(" (n=4)"));
    QCOMPARE(run.Texts().value(2), firstLabel);
    QCOMPARE(run.texts.at(2).TopLeft, QPointF(firstBar.left(), 370));
    if (display == adHouses)
        QCOMPARE(run.texts.at(2).Style, int(fsBold));
}

void TestAnalysisChart::paintedPixels()
{
    QImage image(AnalyzeSpaceSize, QImage::Format_ARGB32_Premultiplied);
    // Black beforehand, so that a white pixel proves the chart painted its own background.
    image.fill(Qt::black);
    tImageCanvas canvas(&image);
    tTextLayoutList texts;
    tAnalyzeSums s;
    s.Elements = {4, 2, 1, 0};
    s.Qualities = {0, 0, 3};
    // Earth is 2 of 4, so its bar is 75 high and runs from y 99 to 174: the sample at 160 lies
    // inside it and the one at 90 above it. In the lower group only the last bar has a value and
    // fills y 234 to 384.
    ShowProperties(canvas, texts, s, {adElemQual, false, 2}, FixedMeasurer());
    QCOMPARE(image.pixel(10, 10), QRgb(0xFFFFFFFF));          // background
    QCOMPARE(image.pixel(100, 100), QRgb(0xFFD75761));        // fire, full height
    QCOMPARE(image.pixel(260, 160), QRgb(0xFF67CF5D));        // earth, half height
    QCOMPARE(image.pixel(260, 90), QRgb(0xFFFFFFFF));         // above the earth bar
    QCOMPARE(image.pixel(550, 300), QRgb(0xFFDA59D8));        // mutable, full height
    QCOMPARE(image.pixel(100, 300), QRgb(0xFFFFFFFF));        // above the 1-high cardinal bar
}

QTEST_MAIN(TestAnalysisChart)
#include "tst_analysischart.moc"
