// The frame and the glyph placement drawn from a chart computed by the real calculation
// (Swiss Ephemeris with Debian's data): 1 January 2000, 13:00 at zone +1 in Berlin.

#include "helpers_draw.h"

#include "BodyCodes.h"
#include "ChartCalc.h"
#include "CommaText.h"
#include "Ephemeris.h"
#include "FormatSettings.h"
#include "LangData.h"

#include <QtTest>

#include <cmath>

class TestWheelCalculated : public QObject
{
    Q_OBJECT
    tLangData FLang;
    tCalcResult FChart;
private slots:
    void initTestCase();
    void textViewShowsTheCalculatedPositions();
    void textViewFitsItsColumns_data();
    void textViewFitsItsColumns();
    void midheavenRowOfACompleteList();
    void axesFollowTheCusps();
    void bodyGlyphsAndHints();
};

void TestWheelCalculated::initTestCase()
{
    QVERIFY(SetEphemerisPath(QString()));
    QVERIFY(FLang.LoadLangFile(QStringLiteral(KESTROM_SHARE_DIR "/res.lng")));
    SetAppLanguage(&FLang);
    SetAxisNames(GetTrans("ICString"), GetTrans("MCString"));
    SetCurrentFS(tFormatSettings{});
    QLocale::setDefault(QLocale::c());
    tCalcRequest req;
    req.Space = one;
    req.One.Person = "Natal";
    req.One.Date = "01.01.2000";
    req.One.Time = "13:00:00";
    req.One.Zone = "+1";
    req.One.Lon = "13°24 E";
    req.One.Lat = "52°30 N";
    req.NoLists = true;
    FChart = CalcChart(req);
    QVERIFY(FChart.List);
    QCOMPARE(FChart.List->size(), size_t(31));
}

void TestWheelCalculated::textViewShowsTheCalculatedPositions()
{
    tLayerSet layers;
    tDrawContext dc;
    SetUpScreen(dc, layers);
    dc.Measurer = &FontMeasurer(); // the screen's fonts: every text fits whole
    dc.PlanetList = FChart.List.get();
    dc.hcusps = FChart.hcusps;
    dc.MCString = GetTrans("MCString");
    WriteWheel(dc, {});
    QCOMPARE(dc.WheelOffset, FChart.hcusps[1]);
    const tTextLayoutList &t = layers.rText;
    int from = 0;
    for (int i = 0; i < 19; ++i) {
        const tPlanet &p = *(*FChart.List)[size_t(i)];
        const QString name = i == 17 ? GetTrans("Tr. Node") : GetPlanetName(p.PlanetNo);
        const int row = FindText(t, name, from);
        QVERIFY2(row >= 0, qPrintable(name));
        QCOMPARE(t[size_t(row)].TopLeft.y(), 3.0 + 12 * i);
        const QString pos = p.Valid ? ZodiacName(false, false, false, p.PlanetPos) : QString("./.");
        QVERIFY2(FindText(t, pos, row) >= 0, qPrintable(name));
        from = row + 1;
    }
    // The Sun of this moment: 10 Capricorn 22.
    QVERIFY(FindText(t, "10 cp 22") >= 0);
    const int mc = FindText(t, GetTrans("MCString"));
    QCOMPARE(t[size_t(mc + 1)].Text, ZodiacName(false, false, false, FChart.hcusps[10]));
}

void TestWheelCalculated::textViewFitsItsColumns_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("ring");
    QTest::newRow("English") << "res.lng" << false;
    QTest::newRow("German") << "res_de.lng" << false;
    QTest::newRow("English, two rings") << "res.lng" << true;
    QTest::newRow("German, two rings") << "res_de.lng" << true;
}

void TestWheelCalculated::textViewFitsItsColumns()
{
    // Drawn with the fonts the screen uses: no name runs into the marker or the position
    // column, no position past the layer's edge, nothing smaller than 70 % of the text size.
    QFETCH(QString, file);
    QFETCH(bool, ring);
    tLangData lang;
    QVERIFY(lang.LoadLangFile(QStringLiteral(KESTROM_SHARE_DIR "/") + file));
    SetAppLanguage(&lang);
    SetPlanetPhaseShort(CommaTextSplit(GetTrans("PlanetPhaseShort")));
    SetAxisNames(GetTrans("ICString"), GetTrans("MCString"));
    tLayerSet layers;
    tDrawContext dc;
    SetUpScreen(dc, layers);
    dc.Measurer = &FontMeasurer();
    dc.PlanetList = FChart.List.get();
    dc.hcusps = FChart.hcusps;
    dc.MCString = GetTrans("MCString");
    // The Moon's phase mark and a retrograde mark are on the rows.
    tPlanet &moon = *(*FChart.List)[1];
    const int phase = moon.MoonPhase;
    moon.MoonPhase = 6;
    (*FChart.List)[9]->Retrograde = true;
    WriteWheel(dc, {.SecondList = ring ? FChart.List.get() : nullptr, .HasSecondList = ring});
    moon.MoonPhase = phase;
    (*FChart.List)[9]->Retrograde = false;
    SetPlanetPhaseShort({});
    const QString sun = GetTrans("Sun"), neptune = GetPlanetName(8);
    SetAppLanguage(&FLang);
    SetAxisNames(GetTrans("ICString"), GetTrans("MCString"));

    const tTextLayoutList &t = layers.rText;
    const double nameEnd = dc.TextCol2 - dc.TextColR;
    const double layerEnd = TextLayerSize.width() - dc.TextColR;
    // The rows of two columns (bodies, houses, axes): those with a text at the position
    // column. The element and quality rows have columns of their own.
    QSet<double> rows;
    for (const tTextLayout &a : t)
        if (a.TopLeft.x() == dc.TextCol2)
            rows.insert(a.TopLeft.y());
    int names = 0, marks = 0;
    for (const tTextLayout &a : t) {
        if (!rows.contains(a.TopLeft.y()))
            continue;
        const QString what = a.Text + QStringLiteral(" at ") + QString::number(a.TopLeft.x());
        QVERIFY2(a.Size >= 0.7 * dc.TextFontSize - 1e-9, qPrintable(what));
        const double right = a.TopLeft.x() + a.Width;
        if (a.TopLeft.x() < dc.TextCol2) {
            QVERIFY2(right <= nameEnd + 1e-6, qPrintable(what));
        } else {
            QVERIFY2(right <= layerEnd + 1e-6, qPrintable(what));
        }
        // A name ends a gap before the marker of its row (right-aligned before the positions).
        if (a.TopLeft.x() == dc.TextCol1 && !a.Text.isEmpty()) {
            ++names;
            for (const tTextLayout &b : t)
                if (&b != &a && b.TopLeft.y() == a.TopLeft.y() && !b.Text.isEmpty()
                    && std::abs(b.TopLeft.x() + b.Width - nameEnd) < 1e-6) {
                    ++marks;
                    QVERIFY2(right + dc.TextColR <= b.TopLeft.x() + 1e-6, qPrintable(what + u'/' + b.Text));
                }
        }
    }
    QVERIFY(names >= 19);
    QVERIFY(marks >= 2);
    // The names that fit are written whole.
    QVERIFY(FindText(t, sun) >= 0);
    QVERIFY(FindText(t, neptune) >= 0); // with its retrograde mark
}

void TestWheelCalculated::midheavenRowOfACompleteList()
{
    // The calculated list is complete (cusps at 19..30): as the second ring of a wheel its
    // "M" row shows the midheaven (entry 28), not cusp 2 (entry 20).
    tLayerSet layers;
    tDrawContext dc;
    SetUpScreen(dc, layers);
    dc.Measurer = &FontMeasurer(); // the screen's fonts: the position fits whole
    tPlanetList own = MakeChartList(5, 100, 10);
    dc.PlanetList = &own;
    dc.hcusps[1] = 100;
    dc.hcusps[10] = 10;
    WriteWheel(dc, {.SecondList = FChart.List.get(), .HasSecondList = true});
    const tTextLayoutList &t = layers.rText;
    const int m1 = FindText(t, "M");
    const int m2 = FindText(t, "M", m1 + 1);
    QVERIFY(m2 > m1);
    QString mc = ZodiacName(false, false, false, (*FChart.List)[28]->PlanetPos);
    mc.remove(' ');
    QCOMPARE((*FChart.List)[28]->PlanetNo, 110);
    QCOMPARE(t[size_t(m2 + 1)].Text, mc);
}

void TestWheelCalculated::axesFollowTheCusps()
{
    tLayerSet layers;
    tDrawContext dc;
    SetUpScreen(dc, layers);
    tRecordingCanvas wheel;
    dc.SetCanvas(lyWheel, &wheel);
    dc.PlanetList = FChart.List.get();
    dc.hcusps = FChart.hcusps;
    WriteWheel(dc, {});
    const tCanvasCall &meridian = wheel.Calls[388];
    const double m = (FChart.hcusps[10] - FChart.hcusps[1]) * M_PI / 180;
    // The meridian starts at the midheaven's screen angle, above the horizon at midday.
    QVERIFY(std::fabs(meridian.P1.x() - (260 - 253 * std::cos(m))) < 1e-9);
    QVERIFY(std::fabs(meridian.P1.y() - (253 + 253 * std::sin(m))) < 1e-9);
    QVERIFY(meridian.P1.y() < 253 - 200);
    QVERIFY(std::fabs(meridian.P2.y() - (253 - 253 * std::sin(m))) < 1e-9);
}

void TestWheelCalculated::bodyGlyphsAndHints()
{
    tLayerSet layers;
    tDrawContext dc;
    SetUpScreen(dc, layers);
    dc.PlanetList = FChart.List.get();
    dc.hcusps = FChart.hcusps;
    WriteWheel(dc, {});
    const tPlanet &sun = *(*FChart.List)[0];
    WriteAtDeg(dc, {.Body = 0, .Ring = 0, .LabelNo = 1,
                    .Angle = RoundHalfEven(sun.PlanetPos - dc.WheelOffset),
                    .List = FChart.List.get(), .Glyph = "Q", .Lon = sun.PlanetPos,
                    .Decl = sun.PlanetDecl, .Speed = sun.Speed, .RelSpeed = sun.RelSpeed,
                    .Underline = sun.Retrograde, .OutOfBounds = sun.OutOfBounds});
    const tHintLabelRecord &l = layers.lPlanets[0][1];
    QVERIFY(l.Visible);
    QVERIFY(l.FHintText.startsWith("<b>Sun</b><br>10 cp 22:"));
    QVERIFY(l.FHintText.contains("d = 23°0"));
    QVERIFY(l.FInfoText.contains("°/Day ("));
    QVERIFY(l.FTree.startsWith("Sun on the midpoints:"));
    QVERIFY(l.FTree.endsWith("<a href=\"0\">Clear selection</a>"));
    const int angle = Deg360(RoundHalfEven(sun.PlanetPos - dc.WheelOffset));
    QCOMPARE(dc.occupied[size_t(angle)], 1);
}

QTEST_MAIN(TestWheelCalculated)
#include "tst_wheel_calculated.moc"
