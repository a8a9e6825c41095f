#include "Wheel.h"

#include "Glyphs.h"
#include "LangData.h"
#include "WheelPrimitives.h"

#include <algorithm>
#include <cmath>

namespace {

// The state of one WriteWheel call shared by its parts.
struct tWheelRun
{
    tDrawContext &dc;
    tOneTwoCo which;
    const tPlanetList *second;
    QRgb ringColor;
    bool hasSecond;
    bool timeUnknown;
    bool secondUnknown;
    bool print;
    bool keepGrey; // printing: axes, cusps and centre circle stay silver
    QRgb base;     // text colour of the text view
    tElQuSums sums;
};

const tPlanet *Entry(const tPlanetList *list, int i)
{
    if (!list || i < 0 || size_t(i) >= list->size())
        return nullptr;
    return (*list)[size_t(i)].get();
}

const tPlanet *FindCode(const tPlanetList *list, int code)
{
    if (!list)
        return nullptr;
    for (const auto &p : *list)
        if (p && p->PlanetNo == code)
            return p.get();
    return nullptr;
}

void AddWeight(tElQuSums &sums, double lon, int weight)
{
    const tElementQuality eq = Classify(ReduceLon(lon));
    if (eq.Element >= 0 && eq.Element < 4)
        sums.Element[size_t(eq.Element)] += weight;
    if (eq.Quality >= 0 && eq.Quality < 3)
        sums.Quality[size_t(eq.Quality)] += weight;
}

tFontChoice TextFont(const tWheelRun &w, QRgb color, bool bold = false)
{
    tFontChoice fc = tFontChoice::Create();
    fc.s = w.dc.TextFontSize;
    fc.c = color;
    fc.st = bold ? fsBold : 0;
    return fc;
}

// ---- text view

void DrawLineInWheel(tWheelRun &w, double x, double y)
{
    tCanvas &c = w.dc.Canvas(lyText);
    c.StrokeColor = w.print ? clBlack : clSilver;
    c.StrokeThickness = w.dc.ThinLine;
    c.DrawLine(QPointF(x, y), QPointF(x + w.dc.TextColSpace, y));
}

struct tPosAndColor
{
    QString Text;
    bool OutOfBounds = false;
    QRgb Color = clBlack;
};

tPosAndColor GetPosAndColor(const tWheelRun &w, const tPlanet &p, bool second, bool compact)
{
    tPosAndColor r;
    r.Text = ZodiacName(ReduceLon(p.PlanetPos));
    if (compact)
        r.Text.remove(QLatin1Char(' '));
    r.OutOfBounds = p.OutOfBounds;
    if (p.Progressed)
        r.Color = clGreen;
    else if (p.Directed)
        r.Color = clBlue;
    else if (second)
        r.Color = clRed;
    else
        r.Color = w.base;
    return r;
}

// ---- fitting texts into their columns

double TextWidth(const tDrawContext &dc, const QString &text, const tFontChoice &fc)
{
    return dc.Measurer->Measure(text, fc.f, fc.s > 0 ? fc.s : DefaultTextSize, fc.st).width();
}

// The smallest size a text of the view is reduced to before it is cut.
constexpr double kMinTextScale = 0.7;

// Cuts a text until it, with a closing ".", is no wider than maxWidth.
QString CutToWidth(const tDrawContext &dc, QString text, const tFontChoice &fc, double maxWidth)
{
    if (TextWidth(dc, text, fc) <= maxWidth)
        return text;
    while (text.size() > 1 && TextWidth(dc, text + u'.', fc) > maxWidth)
        text.chop(1);
    return text + u'.';
}

// Writes a text no wider than maxWidth: its size is reduced (to no less than 70 % of it) until
// it fits, and a text still too wide then is cut and ends in ".". A text never runs into the
// column after it.
void WriteFitted(tDrawContext &dc, const QString &text, tFontChoice fc, double x, double y, double maxWidth)
{
    const double full = fc.s > 0 ? fc.s : DefaultTextSize;
    const double step = full / 22; // half a point on screen
    fc.s = full;
    while (fc.s - step >= kMinTextScale * full && TextWidth(dc, text, fc) > maxWidth)
        fc.s -= step;
    dc.TextOut(dc.rText(), CutToWidth(dc, text, fc, maxWidth), fc, x, y);
}

// The right edge of the position column: the text layer's width less the column gap.
double PositionColumnEnd(const tDrawContext &dc)
{
    const double layer = dc.Layers && !dc.Layers->bmText.isNull() ? dc.Layers->bmText.width()
                                                                  : dc.TextCol1 + dc.TextColSpace;
    return layer - dc.TextColR;
}

// Writes a text whose right edge ends TextColR before the position column.
void WriteRightAligned(tWheelRun &w, const QString &text, const tFontChoice &fc, double y)
{
    const tTextLayout &t = w.dc.TextOut(w.dc.rText(), text, fc, 50, 50);
    TextMove(w.dc.rText(), w.dc.TextCol2 - t.Width - w.dc.TextColR, y);
}

// A row of the first column: the name, and the markers (retrograde, moon phase) written
// right-aligned before the position column. Name and markers shrink together until they
// fit side by side with a gap; a name that does not fit even then is cut.
void WriteNameColumn(tWheelRun &w, const QString &name, const QStringList &markers, tFontChoice markerFc, double y)
{
    tDrawContext &dc = w.dc;
    tFontChoice nameFc = TextFont(w, w.base);
    const double full = nameFc.s > 0 ? nameFc.s : DefaultTextSize;
    const double markerFull = markerFc.s > 0 ? markerFc.s : DefaultTextSize;
    const double room = dc.TextCol2 - dc.TextColR - dc.TextCol1;
    // The widest marker with the gap before it.
    const auto markerWidth = [&] {
        double m = 0;
        for (const QString &marker : markers)
            m = std::max(m, TextWidth(dc, marker, markerFc));
        return m > 0 ? m + 2 * dc.TextColR : 0.0;
    };
    const auto scaleTo = [&](double k) {
        nameFc.s = full * k;
        markerFc.s = markerFull * k;
        return TextWidth(dc, name, nameFc) + markerWidth();
    };
    const double step = 1.0 / 22;
    double k = 1;
    while (k - step >= kMinTextScale && scaleTo(k) > room)
        k -= step;
    scaleTo(k);
    dc.TextOut(dc.rText(), CutToWidth(dc, name, nameFc, room - markerWidth()), nameFc, dc.TextCol1, y);
    for (const QString &marker : markers)
        WriteRightAligned(w, marker, markerFc, y);
}

// A position of the second column.
void WritePosition(tWheelRun &w, const QString &text, const tFontChoice &fc, double y)
{
    tDrawContext &dc = w.dc;
    WriteFitted(dc, text, fc, dc.TextCol2, y, PositionColumnEnd(dc) - dc.TextCol2);
}

void DoWrite(tWheelRun &w, const tPlanetList *list, bool second, double y0, int i)
{
    const tPlanet *p = Entry(list, i);
    if (!p)
        return;
    tDrawContext &dc = w.dc;
    const double y = y0 + i * dc.TextRowSpace;
    const QString name = i == 17 ? GetTrans(QStringLiteral("Tr. Node")) : GetPlanetName(p->PlanetNo);

    const tPosAndColor pc = GetPosAndColor(w, *p, second, false);
    const tFontChoice fc = TextFont(w, pc.Color, pc.OutOfBounds);
    QStringList markers;
    if (p->Retrograde)
        markers << QStringLiteral("R");
    if (p->MoonPhase != -1)
        markers << StringPlanetPhase(p->MoonPhase).trimmed();
    WriteNameColumn(w, name, markers, fc, y);
    WritePosition(w, p->Valid ? pc.Text : QStringLiteral("./."), fc, y);

    if (!w.hasSecond && p->Valid && i >= 0 && i < 19)
        AddWeight(w.sums, p->PlanetPos, dc.PlanetWeights[size_t(i)]);
}

void DoWriteACMC(tWheelRun &w, const tPlanetList *list, bool second, double y0)
{
    if ((!second && w.timeUnknown) || (second && w.secondUnknown))
        return;
    tDrawContext &dc = w.dc;
    y0 += std::trunc(4 * dc.TextElQuFactor);
    const double y = y0 + 19 * dc.TextRowSpace;

    const tTextLayout &a = dc.TextOut(dc.rText(), QStringLiteral("A"), TextFont(w, w.base), dc.TextCol1, y);
    const double ax = dc.TextCol1 + a.Width;
    if (const tPlanet *asc = Entry(list, 19)) {
        const tPosAndColor pc = GetPosAndColor(w, *asc, second, true);
        WriteFitted(dc, pc.Text, TextFont(w, pc.Color, pc.OutOfBounds), ax, y, dc.TextCol2 - dc.TextColR - ax);
    }
    const tTextLayout &m = dc.TextOut(dc.rText(), QStringLiteral("M"), TextFont(w, w.base), dc.TextCol2, y);
    const double mx = dc.TextCol2 + m.Width;
    // The midheaven is found by its code: while a chart is calculated it follows the
    // ascendant, in a complete (sorted) list it is cusp 10.
    if (const tPlanet *mc = FindCode(list, cMidheaven)) {
        const tPosAndColor pc = GetPosAndColor(w, *mc, second, true);
        WriteFitted(dc, pc.Text, TextFont(w, pc.Color, pc.OutOfBounds), mx, y, PositionColumnEnd(dc) - mx);
    }
}

void WritePlanetPos(tWheelRun &w, const tPlanetList *list, bool second, double y0)
{
    for (int i = 0; i <= 18; ++i)
        DoWrite(w, list, second, y0, i);
    if (w.hasSecond)
        DoWriteACMC(w, list, second, y0);
}

void WriteHousePos(tWheelRun &w)
{
    tDrawContext &dc = w.dc;
    struct tRow { QString label; int cusp; int weight; };
    const tRow rows[6] = {
        {GetTrans(QStringLiteral("1. House")), 1, 19},
        {GetTrans(QStringLiteral("2. House")), 2, -1},
        {GetTrans(QStringLiteral("3. House")), 3, -1},
        {dc.MCString, 10, 20},
        {GetTrans(QStringLiteral("11. House")), 11, -1},
        {GetTrans(QStringLiteral("12. House")), 12, -1},
    };
    QRgb color = w.base;
    if (const tPlanet *asc = Entry(dc.PlanetList, 19)) {
        if (asc->Progressed)
            color = clGreen;
        else if (asc->Directed)
            color = clBlue;
    }
    for (int i = 1; i <= 6; ++i) {
        const tRow &r = rows[i - 1];
        const double y = dc.TextRow2 + i * dc.TextRowSpace;
        const double cusp = ReduceLon(dc.hcusps[size_t(r.cusp)]);
        WriteNameColumn(w, r.label, {}, TextFont(w, w.base), y);
        WritePosition(w, ZodiacName(cusp), TextFont(w, color), y);
        if (r.weight >= 0)
            AddWeight(w.sums, cusp, dc.PlanetWeights[size_t(r.weight)]);
    }
}

void DrawBar(tWheelRun &w, double x1, double yBase, double x2, int sum, QRgb color)
{
    tDrawContext &dc = w.dc;
    tCanvas &c = dc.Canvas(lyText);
    const QRectF r = CornerRect(x1, yBase, x2, yBase - sum * dc.TextElQuFactor);
    c.FillColor = (w.print && dc.rgColor == 1) ? clWhite : color;
    c.StrokeColor = w.print ? clBlack : clSilver;
    c.StrokeThickness = dc.ThinLine;
    c.FillRect(r);
    c.DrawRect(r);
}

void WriteElQu(tWheelRun &w)
{
    tDrawContext &dc = w.dc;
    const double f = dc.TextElQuFactor;
    dc.TextOut(dc.rText(), GetTrans(QStringLiteral("Elements")), TextFont(w, w.base), dc.TextCol1,
               dc.TextRow2 - std::trunc(182 * f));
    DrawLineInWheel(w, dc.TextCol1, dc.TextRow2 - std::trunc(183 * f));
    static const char *const elementKeys[4] = {"F", "E", "A", "W"};
    for (int e = 0; e < 4; ++e) {
        const double x = dc.TextCol1 + e * dc.TextColSpace / 4;
        const double xNext = dc.TextCol1 + (e + 1) * dc.TextColSpace / 4;
        const int sum = w.sums.Element[size_t(e)];
        dc.TextOut(dc.rText(), GetTrans(QLatin1String(elementKeys[e])) + QString::number(sum),
                   TextFont(w, w.base), x, dc.TextElBase);
        DrawBar(w, x, dc.TextElBase, xNext - 2 * f, sum, ElementColors[size_t(e)]);
    }

    dc.TextOut(dc.rText(), GetTrans(QStringLiteral("Qualities")), TextFont(w, w.base), dc.TextCol1,
               dc.TextRow2 - std::trunc(86 * f));
    DrawLineInWheel(w, dc.TextCol1, dc.TextRow2 - std::trunc(87 * f));
    static const char *const qualityKeys[3] = {"C", "V", "M"};
    static const QRgb qualityColors[3] = {clRed, clGreen, clMagenta};
    for (int q = 0; q < 3; ++q) {
        const double x = dc.TextCol1 + q * dc.TextColSpace / 3;
        const double xNext = dc.TextCol1 + (q + 1) * dc.TextColSpace / 3;
        const int sum = w.sums.Quality[size_t(q)];
        dc.TextOut(dc.rText(), GetTrans(QLatin1String(qualityKeys[q])) + QLatin1Char(' ') + QString::number(sum),
                   TextFont(w, w.base), x, dc.TextQuBase);
        DrawBar(w, x, dc.TextQuBase, xNext - 2 * f, sum, qualityColors[q]);
    }
    DrawLineInWheel(w, dc.TextCol1, dc.TextRow2 + 8 * f + 1);
}

void WriteTextView(tWheelRun &w)
{
    tDrawContext &dc = w.dc;
    ClearLayer(dc, lyText);
    // The composite's list is complete and stays in its order; a chart's list is shown in
    // calculation order.
    if (w.which != co && dc.PlanetList)
        SortPlanetsByOrder(*dc.PlanetList);
    WritePlanetPos(w, dc.PlanetList, false, dc.TextRow1);
    if (w.hasSecond) {
        DrawLineInWheel(w, dc.TextCol1, dc.TextRow3);
        WritePlanetPos(w, w.second, true, dc.TextRow3 + std::trunc(6 * dc.TextElQuFactor) - 1);
    } else {
        if (!w.timeUnknown)
            WriteHousePos(w);
        WriteElQu(w);
    }
}

// ---- layers whose pixels repeat

// A screen layer's pixels that depend on nothing but a key (the rulers and the dignity
// table's frame on nothing, the wheel's frame on the ascendant's degree) as they were once
// drawn: the pixels and the canvas's state after them.
struct tKeptLayer
{
    int Key = -1;
    QImage Pixels;
    QRgb Stroke = 0, Fill = 0;
    double Thickness = 0;
};

// Clears a layer and writes it with write(). On the screen, through the layer's own canvas,
// pixels kept for the same key are copied instead of drawn, far cheaper than hundreds of
// ticks and sectors: write() then paints into a canvas that swallows every shape and makes
// everything else (texts, sign sectors, labels) as always. The canvas's state afterwards is
// the one the drawing left.
template <class Write>
void WriteFixedLayer(tDrawContext &dc, tLayer layer, tKeptLayer &kept, int key, Write write)
{
    tImageCanvas *own = dc.Print ? nullptr : dc.ImageCanvas(layer);
    // Round line ends would be taken over from an earlier routine: draw those.
    if (own && own->RoundCap)
        own = nullptr;
    const bool reuse = own && kept.Key == key && own->CopyPixels(kept.Pixels);
    tImageCanvas swallow;
    if (reuse)
        dc.SetCanvas(layer, &swallow);
    ClearLayer(dc, layer);
    write();
    if (reuse) {
        dc.SetCanvas(layer, nullptr);
        own->StrokeColor = kept.Stroke;
        own->StrokeThickness = kept.Thickness;
        own->FillColor = kept.Fill;
    } else if (own && own->Image()) {
        kept = {key, own->Image()->copy(), own->StrokeColor, own->FillColor, own->StrokeThickness};
    }
}

// ---- dignity frame

void DrawDignityFrame(tDrawContext &dc)
{
    tCanvas &c = dc.Canvas(lyDignity);
    c.FillColor = clBand;
    sFillRect(c, CornerRect(0, 52, 506, 442));
    c.FillColor = clWhite;
    sFillRect(c, CornerRect(78, 82, 438, 442));
    c.StrokeColor = clSilver;
    c.StrokeThickness = 3;
    sDrawLine(c, QPointF(0, 82), QPointF(505, 82));
    sDrawLine(c, QPointF(0, 444), QPointF(505, 444));
    c.StrokeColor = clBlack;
    c.StrokeThickness = 1;
    sDrawLine(c, QPointF(0, 80), QPointF(506, 80));
    sDrawLine(c, QPointF(0, 442), QPointF(506, 442));
    sDrawLine(c, QPointF(78, 58), QPointF(78, 442));
    sDrawLine(c, QPointF(438, 58), QPointF(438, 442));

    tFontChoice fc = tFontChoice::Create();
    fc.s = 12;
    fc.c = clBlack;
    dc.TextOut(dc.rDignity(), GetTrans(QStringLiteral("LabelPlanet")), fc, sx(10), sy(58));
    fc.center = true;
    struct tHead { const char *key; double x; };
    static const tHead heads[] = {{"Ruler", 110}, {"Exalt.", 160}, {"Tripl.", 210}, {"Bound", 260},
                                  {"Face", 310},  {"Fall", 360},   {"Detr.", 410},  {"EndDisp", 470}};
    for (const tHead &h : heads)
        dc.TextOut(dc.rDignity(), GetTrans(QLatin1String(h.key)), fc, sx(h.x), sy(58));
}

// ---- wheel frame

void WriteHouse(tDrawContext &dc, int n, bool aspectsShown)
{
    const double m = (dc.hcusps[size_t(n)] - dc.hcusps[1]) * M_PI / 180;
    const double r = aspectsShown ? dc.RadiusOuter : dc.RadiusInner;
    const double ro = dc.RadiusOuter;
    sDrawLine(dc.Canvas(lyWheel), QPointF(ro - r * std::cos(m), ro + r * std::sin(m)),
              QPointF(ro + r * std::cos(m), ro - r * std::sin(m)));
}

void WriteWheelLayer(tWheelRun &w, double z)
{
    tDrawContext &dc = w.dc;
    const bool aspectsShown = CheckDrawAspects(dc.Space);
    const double ro = dc.RadiusOuter, rd = dc.RadiusDiff;
    // Circles, ticks and coloured sign sectors depend on nothing but the ascendant's whole
    // degree and whether the sectors are coloured.
    const bool coloured = dc.rgColor == 0 && !aspectsShown;
    const int key = Deg360(RoundHalfEven(z)) + (coloured ? 360 : 0) + (w.timeUnknown ? 720 : 0);
    thread_local tKeptLayer keptFrame;
    WriteFixedLayer(dc, lyWheel, keptFrame, key, [&] {
        dc.Layers->pZodiac.clear();
        if (!w.print)
            dc.Layers->HideLabels();
        if (!w.print)
            DrawTops(dc, dc.rWheel(), w.which, w.ringColor, w.hasSecond);

        tCanvas &c = dc.Canvas(lyWheel);
        c.StrokeColor = clBlack;
        c.StrokeThickness = dc.MiddleLine;
        if (w.print)
            sDrawEllipse(c, CornerRect(1, 1, 2 * ro - 1, 2 * ro - 1));
        else
            sDrawEllipse(c, CornerRect(0, 0, 2 * ro, 2 * ro));
        sDrawEllipse(c, CornerRect(rd, rd, 2 * ro - rd, 2 * ro - rd));

        for (int angle = 0; angle < 360; ++angle)
            DrawToDeg(dc, angle, w.print, z);
        if (w.timeUnknown)
            dc.CurrZodiac = 0;

        for (int i = 0; i < 12; ++i)
            WriteAtDeg(dc, {.Angle = 15 + 30 * i - RoundHalfEven(z), .Glyph = QString(GlyphChars.at(i)),
                            .AspectsShown = aspectsShown, .IsBody = false, .TimeUnknown = true,
                            .SectorColor = ElementColors[size_t(i % 4)], .Print = w.print});
    });

    tCanvas &c = dc.Canvas(lyWheel);
    c.FillColor = clWhite;
    c.StrokeThickness = dc.MiddleLine;
    const QRgb grey = (w.print && !w.keepGrey) ? clBlack : clSilver;
    if (!w.timeUnknown) {
        c.StrokeThickness = dc.BoldLine;
        c.RoundCap = true;
        c.StrokeColor = grey;
        sDrawLine(c, QPointF(-3, ro), QPointF(2 * ro + 3, ro));
        const double m = (dc.hcusps[10] - dc.hcusps[1]) * M_PI / 180;
        sDrawLine(c, QPointF(ro - (ro + 3) * std::cos(m), ro + (ro + 3) * std::sin(m)),
                  QPointF(ro + (ro + 3) * std::cos(m), ro - (ro + 3) * std::sin(m)));
        c.RoundCap = false;
        c.StrokeThickness = (w.print && aspectsShown) ? dc.ThickLine : dc.ThinLine;
        for (int n : {9, 8, 11, 12})
            WriteHouse(dc, n, aspectsShown);
        c.StrokeColor = clBlack;
    }

    c.StrokeColor = grey;
    const double rc = dc.RadiusCenter;
    const QRectF centre = CornerRect(ro - rc, ro - rc, ro + rc, ro + rc);
    c.FillColor = clWhite;
    sFillEllipse(c, centre);
    sDrawEllipse(c, centre);

    if (aspectsShown) {
        c.FillColor = clWhite;
        c.StrokeColor = w.print ? clBlack : clSilver;
        c.StrokeThickness = dc.ThinLine;
        const double r = rd + dc.ScaleLong;
        const QRectF field = CornerRect(r, r, 2 * ro - r, 2 * ro - r);
        sFillEllipse(c, field);
        sDrawEllipse(c, field);
    }
}

} // namespace

void ClearLayer(tDrawContext &dc, tLayer layer)
{
    if (!dc.Layers)
        return;
    tCanvas &c = dc.Canvas(layer);
    c.FillColor = clWhite;
    const QImage &image = dc.Layers->Image(layer);
    c.FillRect(QRectF(0, 0, image.width(), image.height()));
    dc.Layers->Texts(layer).clear();
}

QString HarmonicLabel(int harmonic)
{
    switch (harmonic) {
    case 3: return QStringLiteral("3");
    case 5: return QStringLiteral("5");
    case 7: return QStringLiteral("7");
    case 8: return QStringLiteral("2,4,8");
    case 9: return QStringLiteral("9");
    case 12: return QStringLiteral("12");
    default: return QString();
    }
}

namespace {

// A title line in the corner left of the wheel's outer circle, ending before the circle at
// the line's foot. A name too long for the corner is set smaller, down to two thirds of its
// size, and only then shortened with "…".
void TitleLine(tDrawContext &dc, tTextLayoutList &list, const QString &text, tFontChoice fc, double y)
{
    constexpr double x = 6, gap = 4;
    const double r = dc.RadiusOuter, cx = MarginX + r, cy = MarginY + r;
    const auto room = [&](const tTextLayout &l) {
        const double dy = cy - (y + l.Height);
        return (dy >= r ? 2 * cx : cx - std::sqrt(r * r - dy * dy)) - x - gap;
    };
    const double smallest = fc.s * 2 / 3;
    tTextLayout *line = &dc.TextOut(list, text, fc, x, y);
    while (line->Width > room(*line) && fc.s - 0.5 >= smallest) {
        list.pop_back();
        fc.s -= 0.5;
        line = &dc.TextOut(list, text, fc, x, y);
    }
    QString shown = text;
    while (line->Width > room(*line) && shown.size() > 1) {
        shown.chop(1);
        while (shown.size() > 1 && shown.back().isLowSurrogate())
            shown.chop(1);
        dc.SetLayoutText(*line, shown.trimmed() + QChar(0x2026));
    }
}

} // namespace

void DrawTops(tDrawContext &dc, tTextLayoutList &list, tOneTwoCo which, QRgb ringColor, bool hasSecondList)
{
    QString first, second;
    QRgb secondColor = ringColor;
    if (which == co) {
        first = GetTrans(QStringLiteral("Composite"));
        if (dc.CompHasSyn == 1)
            second = dc.Charts[0].person;
        else if (dc.CompHasSyn == 2)
            second = dc.Charts[1].person;
    } else {
        const size_t own = which == two ? 1 : 0;
        const tChartTitle &t = dc.Charts[own];
        const tChartTitle &partner = dc.Charts[1 - own];
        const bool hasSyn = which == two ? dc.TwoHasSyn : dc.OneHasSyn;
        if (t.relocated && hasSyn) {
            first = t.person + QStringLiteral(" (") + t.place_reloc + QLatin1Char(')');
            second = partner.person;
        } else if (hasSyn) {
            first = t.person;
            second = partner.person;
        } else if (t.relocated && !hasSecondList) {
            first = t.person;
            second = QLatin1Char('(') + t.place_reloc + QLatin1Char(')');
            secondColor = clBlack;
        } else {
            first = t.person;
        }
    }
    tFontChoice fc = tFontChoice::Create();
    fc.s = dc.ScaleFont;
    fc.c = clBlack;
    TitleLine(dc, list, first, fc, 6);
    if (!second.isEmpty()) {
        fc.c = secondColor;
        TitleLine(dc, list, second, fc, 21);
    }
}

void DrawRuler(tDrawContext &dc, int harmonic)
{
    const tRulerDef *ruler = RulerOf(harmonic);
    if (!ruler || !dc.Layers)
        return;
    const tRulerGeometry g = RulerGeometry(dc, *ruler, dc.Print);
    const double step = g.Length / ruler->Divisions;

    tFontChoice fc = tFontChoice::Create();
    fc.s = dc.Print ? dc.AspFontSize * dc.AspFactor * 2 : dc.AspFontSize;
    fc.c = clBlack;
    dc.TextOut(dc.rAspect(), HarmonicLabel(harmonic), fc, sx(g.LabelX), sy((g.Base - 10) * g.Factor));

    tCanvas &c = dc.Canvas(lyAspect);
    if (!dc.Print) {
        c.StrokeColor = clSilver;
        c.StrokeThickness = 3;
        sDrawLine(c, QPointF(g.X0, g.Base + 2), QPointF(g.X0 + g.Length, g.Base + 2));
    }
    fc.c = dc.Print ? clBlack : clGrey;
    // One caption key per harmonic: "AspKey3" ... "AspKey12".
    const QString captionKey = QStringLiteral("AspKey") + QString::number(harmonic);
    dc.TextOut(dc.rAspect(), GetTrans(captionKey), fc, sx(10 * g.Factor + g.X0), sy(g.Base * g.Factor));

    c.StrokeColor = clBlack;
    c.StrokeThickness = dc.ThinLine;
    sDrawLine(c, QPointF(g.X0, g.Base * g.Factor), QPointF(g.X0 + g.Length, g.Base * g.Factor));
    for (int i = 0; i <= ruler->Divisions; ++i) {
        const double x = g.X0 + RoundHalfEven(i * step);
        const double top = i % 10 == 0 ? (g.Base - 8) * g.Factor : (g.Base - 4) * g.Factor;
        sDrawLine(c, QPointF(x, g.Base * g.Factor), QPointF(x, top));
    }
}

tElQuSums WriteWheel(tDrawContext &dc, const tWheelDraw &d)
{
    dc.InitMeasures(d.Print);
    if (!dc.Layers)
        return {};
    tWheelRun w{dc, d.Which, d.SecondList, d.RingColor, d.HasSecondList && d.SecondList,
                d.TimeUnknown, d.SecondUnknown, d.Print, d.KeepGreyLines,
                d.Print ? clBlack : clGrey, {}};

    // The printed chart's cusps come from its own list.
    if (d.Print && dc.PlanetList)
        for (const auto &p : *dc.PlanetList)
            if (p && IsCusp(p->PlanetNo))
                dc.hcusps[size_t(CuspHouse(p->PlanetNo))] = p->PlanetPos;

    dc.ClearStacking();
    const double z = d.TimeUnknown ? 0.0 : ReduceLon(dc.hcusps[1]);
    dc.WheelOffset = z;

    WriteTextView(w);

    thread_local tKeptLayer keptRulers, keptDignity;
    WriteFixedLayer(dc, lyAspect, keptRulers, 0, [&] {
        if (!d.Print)
            DrawTops(dc, dc.rAspect(), d.Which, d.RingColor, w.hasSecond);
        for (const tRulerDef &r : Rulers())
            DrawRuler(dc, r.Harmonic);
    });

    if (!d.Print)
        WriteFixedLayer(dc, lyDignity, keptDignity, 0, [&] {
            DrawTops(dc, dc.rDignity(), d.Which, d.RingColor, w.hasSecond);
            DrawDignityFrame(dc);
        });

    WriteWheelLayer(w, z);
    return w.sums;
}
