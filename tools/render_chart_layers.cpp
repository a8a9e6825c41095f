// Draws the four layers of a few fixed, hand-made charts and writes each one (bitmap with
// its texts) as a PNG, so that a person can look at them without running the program:
//     render_chart_layers <folder>
// Files: <chart>_wheel.png, <chart>_aspect.png, <chart>_dignity.png, <chart>_text.png.
// The body glyphs are placed with the glyph placement directly; the full body, aspect and
// dignity drawing adds its elements to the same layers.

#include "Drawing.h"

#include "LangData.h"

#include <QDir>
#include <QGuiApplication>
#include <QTextStream>

#include <memory>

namespace {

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

const tChart Charts[] = {
    {"known_time", 3.0, 17.5, 15.3, 285.0, false, false, false, false, 0},
    {"unknown_time", 355.0, 2.5, 0, 0, true, false, false, false, 0},
    {"aspects_second_ring", 120.0, 23.0, 200.0, 110.0, false, true, true, false, 0},
    {"print", 40.0, 19.0, 100.0, 10.0, false, true, false, true, 1},
};

const int BodyCodes[19] = {0, 1, 2, 3, 4, 17, 5, 6, 7, 8, 9, 60000, 100377, 15, 16, 17066, 18405, 11, 12};

tPlanetList MakeList(const tChart &c, double shift, bool progressed)
{
    tPlanetList list;
    for (int i = 0; i < 19; ++i) {
        auto p = std::make_unique<tPlanet>();
        p->PlanetNo = BodyCodes[i];
        p->PlanetPos = ReduceLon(c.Start + shift + c.Step * i);
        p->H12 = mod30(p->PlanetPos);
        p->PlanetDecl = 23.0 - i * 2.5;
        p->OutOfBounds = i == 0;
        p->Speed = (i % 5 == 3) ? -0.1 : 0.5;
        p->Retrograde = p->Speed < 0;
        p->RelSpeed = 0.9;
        p->OrderNo = i;
        p->Valid = true;
        p->Progressed = progressed;
        p->MoonPhase = i == 1 ? 7 : -1;
        list.push_back(std::move(p));
    }
    for (int code : {101, 110}) {
        auto p = std::make_unique<tPlanet>();
        p->PlanetNo = code;
        p->PlanetPos = code == 101 ? c.Asc : c.Mc;
        p->MCPos = code == 110 ? c.Mc : 0;
        p->Speed = p->RelSpeed = -1;
        p->OrderNo = code;
        p->Valid = true;
        p->Progressed = progressed;
        list.push_back(std::move(p));
    }
    return list;
}

void WriteBodies(tDrawContext &dc, const tPlanetList &list, int ring, QRgb color, bool timeUnknown,
                 bool aspects, bool print)
{
    for (const auto &p : list) {
        const int code = p->PlanetNo;
        if (code == 17066 || code == 18405 || code == 12)
            continue; // minor bodies off, as by default
        const bool axis = code == 101 || code == 110;
        const double lon = code == 110 ? p->MCPos : p->PlanetPos;
        WriteAtDeg(dc, code, ring, GetPlanetLabelNo(code), RoundHalfEven(lon - dc.WheelOffset), &list,
                   GetPlanetGlyph(code), aspects, true, true, !(axis && timeUnknown), lon,
                   p->PlanetDecl, axis ? -1 : p->Speed, axis ? -1 : p->RelSpeed, p->Retrograde,
                   p->OutOfBounds, timeUnknown, color, clNoSector, print);
    }
}

bool Save(const QImage &bitmap, const tTextLayoutList &texts, const QString &file)
{
    if (bitmap.isNull())
        return true;
    return ComposeLayer(bitmap, &texts).save(file);
}

} // namespace

int main(int argc, char *argv[])
{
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
    tLangData lang;
    lang.LoadLangFile(QStringLiteral(KESTROM_SHARE_DIR "/res.lng"));
    SetAppLanguage(&lang);
    SetAxisNames(GetTrans(QStringLiteral("ICString")), GetTrans(QStringLiteral("MCString")));

    bool ok = true;
    for (const tChart &c : Charts) {
        tLayerSet layers;
        if (c.Print)
            layers.CreatePrint();
        else
            layers.CreateScreen();
        tDrawContext dc;
        dc.PointAt(layers);
        tPlanetList own = MakeList(c, 0, false);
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
        dc.hcusps[1] = c.Asc;
        dc.hcusps[10] = c.Mc;
        dc.hcusps[4] = ReduceLon(c.Mc + 180);
        WriteWheel(dc, 0, &second, clGreen, c.Second, c.TimeUnknown, false, c.Print, true);
        WriteBodies(dc, own, 0, clBlack, c.TimeUnknown, c.Aspects, c.Print);
        if (c.Second)
            WriteBodies(dc, second, 1, clGreen, false, c.Aspects, c.Print);

        const QString base = out.filePath(QLatin1String(c.Name));
        ok = Save(layers.bmWheel, layers.rWheel, base + "_wheel.png") && ok;
        ok = Save(layers.bmAspect, layers.rAspect, base + "_aspect.png") && ok;
        ok = Save(layers.bmDignity, layers.rDignity, base + "_dignity.png") && ok;
        ok = Save(layers.bmText, layers.rText, base + "_text.png") && ok;
    }
    if (!ok) {
        QTextStream(stderr) << "cannot write the images into " << out.absolutePath() << "\n";
        return 1;
    }
    return 0;
}
