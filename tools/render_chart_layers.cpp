// Draws the four layers of a few fixed, hand-made charts and writes each one (bitmap with
// its texts) as a PNG, so that a person can look at them without running the program:
//     render_chart_layers <folder>
// Files: <chart>_wheel.png, <chart>_aspect.png, <chart>_dignity.png, <chart>_text.png.
// Four charts are made by hand; "calculated" is computed by the chart calculation (1 January
// 2000, 13:00 at zone +1 in Berlin). The body glyphs are placed with the glyph placement
// directly; the full body, aspect and dignity drawing adds its elements to the same layers.

#include "Drawing.h"

#include "ChartCalc.h"
#include "Ephemeris.h"
#include "FormatSettings.h"
#include "LangData.h"

#include <QDir>
#include <QGuiApplication>
#include <QTextStream>

#include <memory>

namespace {

// The recipe for one hand-made chart. MakeList turns the start, step and axes into bodies, while
// main uses the flags to choose the layers, the second ring and the drawing options.
struct tChart
{
    const char *Name;
    double Start;     // longitude of the first body; the others follow every `Step` degrees
    double Step;
    double Asc, Mc;   // axes (ignored when the time is unknown)
    bool TimeUnknown;
    bool Aspects;     // aspect lines shown (aspect field drawn)
    bool Second;      // a progressed second list
    bool Print;
    int Color;        // colour scheme
};

// The second chart crosses the start of the zodiac: its third body lies at 355 + 2 * 2.5 = 360
// before reduction. Its small step also crowds the bodies, which puts the glyph placement to work.
const tChart Charts[] = {
    {"known_time", 3.0, 17.5, 15.3, 285.0, false, false, false, false, 0},
    {"unknown_time", 355.0, 2.5, 0, 0, true, false, false, false, 0},
    {"aspects_second_ring", 120.0, 23.0, 200.0, 110.0, false, true, true, false, 0},
    {"print", 40.0, 19.0, 100.0, 10.0, false, true, false, true, 1},
};

// The position in this table sets a body's longitude, declination and order number in MakeList, so
// reordering it changes the images. The loop there relies on the same count of 19.
const int BodyCodes[19] = {0, 1, 2, 3, 4, 17, 5, 6, 7, 8, 9, 60000, 100377, 15, 16, 17066, 18405, 11, 12};

// Builds the bodies first and the two axes after them. The shift moves only the bodies: the second
// list lies 7 degrees further on, but has the same ascendant and midheaven as the first.
tPlanetList MakeList(const tChart &c, double shift, bool progressed)
{
    tPlanetList list;
    for (int i = 0; i < 19; ++i) {
        auto p = std::make_unique<tPlanet>();
        p->PlanetNo = BodyCodes[i];
        p->PlanetPos = ReduceLon(c.Start + shift + c.Step * i);
        p->H12 = mod30(p->PlanetPos);
        // Falls evenly from 23 for the first body to 23 - 18 * 2.5 = -22 for the last, so both
        // signs occur.
        p->PlanetDecl = 23.0 - i * 2.5;
        p->OutOfBounds = i == 0;
        // Makes the bodies at index 3, 8, 13 and 18 retrograde, so that the underline is seen in
        // each sample.
        p->Speed = (i % 5 == 3) ? -0.1 : 0.5;
        p->Retrograde = p->Speed < 0;
        p->RelSpeed = 0.9;
        p->OrderNo = i;
        p->Valid = true;
        p->Progressed = progressed;
        p->MoonPhase = i == 1 ? 7 : -1;
        list.push_back(std::move(p));
    }
    for (int code : {cAscendant, cMidheaven}) {
        auto p = std::make_unique<tPlanet>();
        p->PlanetNo = code;
        p->PlanetPos = code == cAscendant ? c.Asc : c.Mc;
        // WriteBodies takes the midheaven's longitude from this field and not from PlanetPos, so
        // it has to be set here as well.
        p->MCPos = code == cMidheaven ? c.Mc : 0;
        p->Speed = p->RelSpeed = -1;
        p->OrderNo = code;
        p->Valid = true;
        p->Progressed = progressed;
        list.push_back(std::move(p));
    }
    return list;
}

// Places the glyphs of one list on the given ring. The wheel offset comes from the context, and
// both callers run WriteWheel on that context first.
void WriteBodies(tDrawContext &dc, const tPlanetList &list, int ring, QRgb color, bool timeUnknown,
                 bool aspects, bool print)
{
    for (const auto &p : list) {
        const int code = p->PlanetNo;
        if (code == cNessus || code == cAsbolus || code == cMeanLilith || code == cMeanNode ||
            IsIntermediateCusp(code))
            continue; // minor bodies off, as by default; cusps are lines
        const bool axis = IsAxis(code);
        // The midheaven has a position field of its own; the other bodies use the common one.
        const double lon = code == cMidheaven ? p->MCPos : p->PlanetPos;
        // The angle is the longitude relative to the wheel offset, rounded, while Lon passes on
        // the unrounded longitude. With an unknown time the axes are still handed over, but with
        // Draw off. Axes get -1 for both speeds, the value MakeList gives them too.
        WriteAtDeg(dc, {.Body = code, .Ring = ring, .LabelNo = GetPlanetLabelNo(code),
                        .Angle = RoundHalfEven(lon - dc.WheelOffset), .List = &list,
                        .Glyph = GetPlanetGlyph(code), .AspectsShown = aspects,
                        .Draw = !(axis && timeUnknown), .Lon = lon, .Decl = p->PlanetDecl,
                        .Speed = axis ? -1 : p->Speed, .RelSpeed = axis ? -1 : p->RelSpeed,
                        .Underline = p->Retrograde, .OutOfBounds = p->OutOfBounds,
                        .TimeUnknown = timeUnknown, .Color = color, .Print = print});
    }
}

// The calculated sample: draws it and returns false when the calculation fails.
bool DrawCalculated(const QDir &out, bool (*save)(const QImage &, const tTextLayoutList &, const QString &))
{
    // The birth data goes in as text, just as the fields expect it, and the calculation does the
    // parsing.
    tCalcRequest req;
    req.Space = one;
    req.One.Person = QStringLiteral("Calculated");
    req.One.Date = QStringLiteral("01.01.2000");
    req.One.Time = QStringLiteral("13:00:00");
    req.One.Zone = QStringLiteral("+1");
    req.One.Lon = QStringLiteral("13°24 E");
    req.One.Lat = QStringLiteral("52°30 N");
    req.NoLists = true;
    const tCalcResult r = CalcChart(req);
    // A missing list is the sign that the calculation failed; nothing has been drawn by then.
    if (!r.List)
        return false;
    tLayerSet layers;
    layers.CreateScreen();
    tDrawContext dc;
    dc.PointAt(layers);
    // Only a plain pointer is passed, and the result keeps the list, so it must live until the
    // drawing is done.
    dc.PlanetList = r.List.get();
    dc.hcusps = r.hcusps;
    dc.MCString = GetTrans(QStringLiteral("MCString"));
    dc.PlanetWeights.fill(2);
    dc.Charts[0].person = req.One.Person;
    dc.Space.cgAspects[2] = true;
    WriteWheel(dc, {.TimeUnknown = r.OneUnknown});
    WriteBodies(dc, *r.List, 0, clBlack, r.OneUnknown, true, false);
    const QString base = out.filePath(QStringLiteral("calculated"));
    // Stops at the first image that cannot be saved, unlike the loop in main, which tries all
    // four.
    return save(layers.bmWheel, layers.rWheel, base + "_wheel.png") &&
           save(layers.bmAspect, layers.rAspect, base + "_aspect.png") &&
           save(layers.bmDignity, layers.rDignity, base + "_dignity.png") &&
           save(layers.bmText, layers.rText, base + "_text.png");
}

// A layer without a bitmap writes no file and counts as success. Otherwise the texts, which are
// kept apart from the bitmap, are combined with it before saving.
bool Save(const QImage &bitmap, const tTextLayoutList &texts, const QString &file)
{
    if (bitmap.isNull())
        return true;
    return ComposeLayer(bitmap, &texts).save(file);
}

} // namespace

int main(int argc, char *argv[])
{
    // Has to happen before the application object exists, because Qt picks its platform plugin in
    // that constructor. Offscreen lets the tool run without a display; a platform set by the user
    // is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        QTextStream(stderr) << "usage: render_chart_layers <folder>\n";
        return 2;
    }
    const QDir out(args.at(1));
    if (!QDir().mkpath(out.absolutePath())) {
        QTextStream(stderr) << "cannot create " << out.absolutePath() << "\n";
        return 1;
    }
    // Passed on by address below, so it stays in scope until main ends. The language must be set
    // before the first GetTrans call.
    tLangData lang;
    lang.LoadLangFile(QStringLiteral(KESTROM_SHARE_DIR "/res.lng"));
    SetAppLanguage(&lang);
    SetAxisNames(GetTrans(QStringLiteral("ICString")), GetTrans(QStringLiteral("MCString")));
    SetCurrentFS(tFormatSettings{});

    bool ok = true;
    for (const tChart &c : Charts) {
        // Fresh layers for each chart, so that nothing drawn for one shows up in the next. The
        // context is pointed at them before any drawing.
        tLayerSet layers;
        if (c.Print)
            layers.CreatePrint();
        else
            layers.CreateScreen();
        tDrawContext dc;
        dc.PointAt(layers);
        tPlanetList own = MakeList(c, 0, false);
        // Built for every chart, but its bodies are drawn only when the chart asks for a second
        // list.
        tPlanetList second = MakeList(c, 7.0, true);
        dc.PlanetList = &own;
        dc.rgColor = c.Color;
        dc.MCString = GetTrans(QStringLiteral("MCString"));
        dc.PlanetWeights.fill(3);
        dc.Charts[0].person = QStringLiteral("Sample %1").arg(QLatin1String(c.Name));
        dc.Charts[0].relocated = c.Second;
        dc.Charts[0].place_reloc = QStringLiteral("Lisboa");
        dc.Charts[1].person = QStringLiteral("Partner");
        dc.Space.cgAspects[0] = c.Aspects;
        // Placidus-like cusps spread between the axes.
        for (int i = 1; i <= 12; ++i)
            dc.hcusps[size_t(i)] = ReduceLon(c.Asc + (i - 1) * 30.0 + (i % 3 == 0 ? 6 : -4));
        // The axes replace three of the spread cusps. In the first chart cusp 2 is 15.3 + 30 - 4 =
        // 41.3 and cusp 3 is 15.3 + 60 + 6 = 81.3, while cusp 4 becomes the point opposite the
        // midheaven, 285 + 180 - 360 = 105.
        dc.hcusps[1] = c.Asc;
        dc.hcusps[10] = c.Mc;
        dc.hcusps[4] = ReduceLon(c.Mc + 180);
        WriteWheel(dc, {.SecondList = &second, .RingColor = clGreen, .HasSecondList = c.Second,
                         .TimeUnknown = c.TimeUnknown, .Print = c.Print});
        // Ring 0 takes the chart's own bodies; the second list goes to ring 1 in the same green as
        // its ring.
        WriteBodies(dc, own, 0, clBlack, c.TimeUnknown, c.Aspects, c.Print);
        if (c.Second)
            WriteBodies(dc, second, 1, clGreen, false, c.Aspects, c.Print);

        const QString base = out.filePath(QLatin1String(c.Name));
        // Save stands before the test of ok, so a failed image does not keep the others from being
        // written.
        ok = Save(layers.bmWheel, layers.rWheel, base + "_wheel.png") && ok;
        ok = Save(layers.bmAspect, layers.rAspect, base + "_aspect.png") && ok;
        ok = Save(layers.bmDignity, layers.rDignity, base + "_dignity.png") && ok;
        ok = Save(layers.bmText, layers.rText, base + "_text.png") && ok;
    }
    QString ephError;
    // Only the calculated chart needs the ephemeris. If it fails, the hand-made charts are already
    // saved, and the run still ends with exit code 1.
    if (!SetEphemerisPath(QString(), &ephError)) {
        QTextStream(stderr) << "ephemeris: " << ephError << "\n";
        ok = false;
    } else if (!DrawCalculated(out, Save)) {
        QTextStream(stderr) << "the sample chart could not be calculated\n";
        ok = false;
    }
    if (!ok) {
        QTextStream(stderr) << "cannot write the images into " << out.absolutePath() << "\n";
        return 1;
    }
    return 0;
}
