// No text drawn on the wheel or on the harmonic rulers covers another: a crowded synastry of
// two computed charts (the second ring's axes beside the first's bodies), and a pile of
// bodies on one degree, drawn with the screen's real fonts; every pair of texts is compared
// by the rectangles their ink covers.

#include "helpers_draw.h"

#include "BodyCodes.h"
#include "ChartCalc.h"
#include "Ephemeris.h"
#include "FormatSettings.h"
#include "LangData.h"
#include "Planets.h"

#include <QtTest>

namespace {

// Every body of a chart list on one ring, as the chart drawing writes them.
void WriteBodies(tDrawContext &dc, const tPlanetList &list, int ring, QRgb color)
{
    for (const auto &p : list) {
        const int code = p->PlanetNo;
        if (code > 101 && code <= 112 && code != 110)
            continue; // cusps are lines
        if (PlanetDrawKind(code, dc.cgShowMinors) == tPlanetDraw::Never)
            continue;
        const double lon = code == 110 ? p->MCPos : p->PlanetPos;
        WritePlanet(dc, {.Body = code, .Angle = RoundHalfEven(lon - dc.WheelOffset), .List = &list,
                         .Lon = lon, .Decl = p->PlanetDecl, .Speed = p->Speed,
                         .RelSpeed = (code == 101 || code == 110) ? -1 : p->RelSpeed, .Ring = ring,
                         .Valid = p->Valid, .Retrograde = p->Retrograde,
                         .OutOfBounds = p->OutOfBounds, .Color = color});
    }
}

// The pairs of texts whose ink meets, for the failure message.
QStringList Overlaps(const tTextLayoutList &texts)
{
    QStringList found;
    for (size_t i = 0; i < texts.size(); ++i) {
        const QRectF a = texts[i].InkOnLayer();
        if (texts[i].Text.isEmpty() || a.isEmpty())
            continue;
        for (size_t j = i + 1; j < texts.size(); ++j) {
            const QRectF b = texts[j].InkOnLayer();
            if (texts[j].Text.isEmpty() || b.isEmpty())
                continue;
            // Half a pixel of antialiased edge may touch.
            if (a.adjusted(0.5, 0.5, -0.5, -0.5).intersects(b.adjusted(0.5, 0.5, -0.5, -0.5)))
                found << QStringLiteral("'%1' (%2,%3) / '%4' (%5,%6)")
                             .arg(texts[i].Text).arg(a.x()).arg(a.y()).arg(texts[j].Text).arg(b.x()).arg(b.y());
        }
    }
    return found;
}

tCalcResult Calculate(const char *date, const char *time, const char *zone, const char *lon, const char *lat)
{
    tCalcRequest req;
    req.Space = one;
    req.One.Person = QStringLiteral("Natal");
    req.One.Date = QString::fromLatin1(date);
    req.One.Time = QString::fromLatin1(time);
    req.One.Zone = QString::fromLatin1(zone);
    req.One.Lon = QString::fromUtf8(lon);
    req.One.Lat = QString::fromUtf8(lat);
    req.NoLists = true;
    return CalcChart(req);
}

} // namespace

class TestGlyphOverlap : public QObject
{
    Q_OBJECT
    tLangData FLang;
private slots:
    void initTestCase();
    void synastryTextsKeepApart_data();
    void synastryTextsKeepApart();
    void pileOnOneDegree();
};

void TestGlyphOverlap::initTestCase()
{
    QVERIFY(SetEphemerisPath(QString()));
    QVERIFY(FLang.LoadLangFile(QStringLiteral(KESTROM_SHARE_DIR "/res.lng")));
    SetAppLanguage(&FLang);
    SetAxisNames(GetTrans("ICString"), GetTrans("MCString"));
    SetCurrentFS(tFormatSettings{});
    QLocale::setDefault(QLocale::c());
}

void TestGlyphOverlap::synastryTextsKeepApart_data()
{
    QTest::addColumn<bool>("print");
    QTest::newRow("screen") << false;
    QTest::newRow("print") << true;
}

void TestGlyphOverlap::synastryTextsKeepApart()
{
    QFETCH(bool, print);
    // Chart One as the outer ring of another chart whose Pluto is retrograde near One's
    // ascendant: the red "AC" lands among the inner bodies.
    const tCalcResult one = Calculate("01.01.2000", "13:00:00", "+1", "13°24 E", "52°30 N");
    const tCalcResult two = Calculate("15.08.1987", "04:20:00", "+2", "8°33 E", "47°22 N");
    QVERIFY(one.List && two.List);
    tLayerSet layers;
    if (print)
        layers.Create(PrintWheelSize, PrintAspectSize, QSize(), PrintTextSize);
    else
        layers.CreateScreen();
    tDrawContext dc;
    dc.PointAt(layers);
    dc.Measurer = &FontMeasurer();
    dc.PlanetList = two.List.get();
    dc.hcusps = two.hcusps;
    dc.MCString = GetTrans("MCString");
    dc.Charts[0].person = QStringLiteral("Natal");
    dc.Charts[1].person = QStringLiteral("Partner");
    dc.TwoHasSyn = true;
    for (auto &shown : dc.cgShowMinors)
        shown = true;
    WriteWheel(dc, {.Which = tOneTwoCo::two, .SecondList = one.List.get(), .HasSecondList = true, .Print = print,
                    .KeepGreyLines = false});
    WriteBodies(dc, *two.List, 0, clBlack);
    WriteBodies(dc, *one.List, 1, clRed);

    int marks = 0;
    for (const tTextLayout &t : layers.rAspect)
        marks += !t.Text.isEmpty();
    QVERIFY2(marks > 6 * 30, qPrintable(QString::number(marks)));
    const QStringList wheel = Overlaps(layers.rWheel);
    QVERIFY2(wheel.isEmpty(), qPrintable(wheel.join(QStringLiteral("\n"))));
    const QStringList rulers = Overlaps(layers.rAspect);
    QVERIFY2(rulers.isEmpty(), qPrintable(rulers.join(QStringLiteral("\n"))));
    // Everything stays on its layer.
    const QRectF wheelArea(QPointF(0, 0), QSizeF(layers.bmWheel.size()));
    for (const tTextLayout &t : layers.rWheel)
        if (!t.Text.isEmpty())
            QVERIFY2(wheelArea.contains(t.InkOnLayer()), qPrintable(t.Text));
    const QRectF aspectArea(QPointF(0, 0), QSizeF(layers.bmAspect.size()));
    for (const tTextLayout &t : layers.rAspect)
        if (!t.Text.isEmpty())
            QVERIFY2(aspectArea.contains(t.InkOnLayer()), qPrintable(t.Text));
}

void TestGlyphOverlap::pileOnOneDegree()
{
    // Twelve bodies within four degrees: each is pushed inward or aside until its ink is
    // free; on the rulers the marks stack above their ticks, never over the ruler above.
    tLayerSet layers;
    layers.CreateScreen();
    tDrawContext dc;
    dc.PointAt(layers);
    dc.Measurer = &FontMeasurer();
    const int codes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 11};
    int label = 1;
    for (int i = 0; i < 12; ++i) {
        const double lon = 100 + i / 3.0;
        WriteAtDeg(dc, {.Body = codes[i], .Ring = 0, .LabelNo = label++, .Angle = RoundHalfEven(lon),
                        .Glyph = GetPlanetGlyph(codes[i]), .Lon = lon, .Speed = 1, .RelSpeed = 1,
                        .Underline = i % 4 == 1});
    }
    const QStringList wheel = Overlaps(layers.rWheel);
    QVERIFY2(wheel.isEmpty(), qPrintable(wheel.join(QStringLiteral("\n"))));
    const QStringList rulers = Overlaps(layers.rAspect);
    QVERIFY2(rulers.isEmpty(), qPrintable(rulers.join(QStringLiteral("\n"))));
    // The glyphs stay inside the wheel's ring of bodies, clear of the centre circle.
    for (const tTextLayout &t : layers.rWheel) {
        const QPointF c = t.InkOnLayer().center() - QPointF(MarginX + dc.RadiusOuter, MarginY + dc.RadiusOuter);
        QVERIFY2(std::hypot(c.x(), c.y()) > dc.RadiusCenter, qPrintable(t.Text));
    }
}

QTEST_MAIN(TestGlyphOverlap)
#include "tst_glyph_overlap.moc"
