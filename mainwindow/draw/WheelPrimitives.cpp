#include "WheelPrimitives.h"

#include "DegreeTexts.h"
#include "Glyphs.h"
#include "LangData.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------------
// Rulers

const std::array<tRulerDef, 6> &Rulers()
{
    static const std::array<tRulerDef, 6> rulers = {{
        {3, mod120, 120.0, 246, 430, false, 120},
        {5, mod72, 72.0, 406, 430, true, 72},
        {7, modH7, 360.0 / 7.0, 486, 540, true, 51},
        {8, mod45, 45.0, 86, 80, false, 45},
        {9, modH9, 40.0, 326, 540, false, 40},
        {12, mod30, 30.0, 166, 160, false, 30},
    }};
    return rulers;
}

const tRulerDef *RulerOf(int harmonic)
{
    for (const tRulerDef &r : Rulers())
        if (r.Harmonic == harmonic)
            return &r;
    return nullptr;
}

tRulerGeometry RulerGeometry(const tDrawContext &dc, const tRulerDef &ruler, bool print)
{
    tRulerGeometry g;
    g.X0 = dc.AspCol + (ruler.SecondColumn ? dc.AspSecondCol : 0);
    g.LabelX = dc.AspColHeader + (ruler.SecondColumn ? dc.AspSecondCol : 0);
    g.Factor = dc.AspFactor;
    if (print && (ruler.Harmonic == 8 || ruler.Harmonic == 12))
        g.Factor *= 2;
    g.Base = print ? ruler.BasePrint : ruler.BaseScreen;
    g.Length = dc.AspColSpace * g.Factor;
    return g;
}

// ---------------------------------------------------------------------------------
// Ticks and sectors

void DrawToDeg(tDrawContext &dc, int angle, bool printInset, double z)
{
    if (!dc.Layers)
        return;
    const int rz = RoundHalfEven(z);
    const int phase = (30 - ((rz % 30) + 30) % 30) % 30;
    const int a = Deg360(angle);
    const double len = (a % 10 == phase % 10) ? dc.ScaleLong : dc.ScaleShort;
    const QPointF p1 = WheelPoint(dc, a, dc.RadiusInner - len);
    QPointF p2;
    tCanvas &canvas = dc.Canvas(lyWheel);
    if (a % 30 == phase) {
        canvas.StrokeThickness = dc.MiddleLine;
        p2 = WheelPoint(dc, a, printInset ? dc.RadiusOuter - 1 : dc.RadiusOuter);
        // The ring sector from this boundary to the next, outer arc forward and inner arc
        // back. Qt counts arc angles counter-clockwise from the positive x axis, so screen
        // angle a lies at Qt angle 180 + a.
        const double ro = dc.RadiusOuter, ri = dc.RadiusInner;
        const QPointF c(sx(ro), sy(ro));
        QPainterPath path;
        path.moveTo(WheelPoint(dc, a, ro) + QPointF(MarginX, MarginY));
        path.arcTo(QRectF(c.x() - ro, c.y() - ro, 2 * ro, 2 * ro), 180.0 + a, 30.0);
        path.lineTo(WheelPoint(dc, a + 30, ri) + QPointF(MarginX, MarginY));
        path.arcTo(QRectF(c.x() - ri, c.y() - ri, 2 * ri, 2 * ri), 180.0 + a + 30, -30.0);
        path.closeSubpath();
        dc.NewZodiac = path;
        dc.Layers->pZodiac.push_back(path);
    } else {
        canvas.StrokeThickness = dc.ThinLine;
        p2 = WheelPoint(dc, a, dc.RadiusInner);
    }
    sDrawLine(canvas, p1, p2);
    // The boundary at 0 degrees Aries: the sector just added is the Aries sector.
    if (round360(z) == 360 - a && !dc.Layers->pZodiac.empty())
        dc.CurrZodiac = int(dc.Layers->pZodiac.size()) - 1;
}

void ColoredSegment(tDrawContext &dc, QRgb sectorColor)
{
    if (!dc.Layers)
        return;
    auto &zodiac = dc.Layers->pZodiac;
    if (dc.CurrZodiac >= 0 && size_t(dc.CurrZodiac) < zodiac.size()) {
        tCanvas &canvas = dc.Canvas(lyWheel);
        canvas.FillColor = sectorColor;
        canvas.StrokeColor = clSilver;
        canvas.FillPath(zodiac[size_t(dc.CurrZodiac)]);
        canvas.DrawPath(zodiac[size_t(dc.CurrZodiac)]);
    }
    dc.CurrZodiac = dc.CurrZodiac + 1;
    if (dc.CurrZodiac >= 12)
        dc.CurrZodiac = 0;
}

// ---------------------------------------------------------------------------------
// Glyph placement

tFontChoice WheelGlyphFont(double size, bool symbolFont, bool underline)
{
    tFontChoice fc = tFontChoice::Create();
    if (symbolFont) {
        fc.f = SymbolFontFamily;
        fc.s = size / 11;
    } else {
        fc.s = size / 15;
    }
    if (underline)
        fc.st = fsUnderline;
    return fc;
}

namespace {

// Raises the stacking level of a degree to `level` when it is lower. The degree may lie
// below 0 or above 359 (neighbours of 0 and 359).
void IncOccupied(tDrawContext &dc, int degree, int level)
{
    int &slot = dc.occupied[size_t(Deg360(degree))];
    if (slot < level)
        slot = level;
}

// Whether a text's ink at `ink` (layer coordinates) would meet the ink of a text already on
// the list before `end`.
bool InkMeets(const tTextLayoutList &texts, size_t end, const QRectF &ink)
{
    if (ink.isEmpty())
        return false;
    // Antialiased edges may touch.
    const QRectF a = ink.adjusted(0.5, 0.5, -0.5, -0.5);
    for (size_t i = 0; i < end && i < texts.size(); ++i) {
        const tTextLayout &t = texts[i];
        if (t.Text.isEmpty() || t.Ink.isEmpty())
            continue;
        if (a.intersects(t.InkOnLayer().adjusted(0.5, 0.5, -0.5, -0.5)))
            return true;
    }
    return false;
}

// The lowest y a ruler's marks may reach: just below the line of the ruler above it in the
// same column, or the layer's top for the first ruler (whose titles are texts to avoid).
double RulerCeiling(const tDrawContext &dc, const tRulerDef &ruler, bool print)
{
    const tRulerGeometry own = RulerGeometry(dc, ruler, print);
    double ceiling = 0;
    for (const tRulerDef &other : Rulers()) {
        if (other.SecondColumn != ruler.SecondColumn || other.Harmonic == ruler.Harmonic)
            continue;
        const tRulerGeometry g = RulerGeometry(dc, other, print);
        const double line = g.Base * g.Factor;
        if (line < own.Base * own.Factor && line > ceiling)
            ceiling = line;
    }
    return sy(ceiling) + (ceiling > 0 ? 2 : 0);
}

bool IsAxisGlyph(const tDrawContext &dc, int ring, const QString &glyph)
{
    if (ring != 0)
        return false;
    if (glyph == QLatin1String("Z"))
        return true;
    // With equal houses the midheaven is no cusp: its glyph is written like a body.
    return glyph == QLatin1String("X") && !dc.EqualHouses();
}

} // namespace

void WriteAspect(tDrawContext &dc, int harmonic, const QString &glyph, double lon, QRgb color,
                 bool symbolFont, bool underline, bool print)
{
    const tRulerDef *ruler = RulerOf(harmonic);
    if (!ruler || !dc.Layers)
        return;
    const tRulerGeometry g = RulerGeometry(dc, *ruler, print);
    const double scale = g.Length;
    const int pos = RoundHalfEven(ruler->Reduce(ReduceLon(lon)) * scale / ruler->Period);

    tFontChoice fc = (print && (harmonic == 8 || harmonic == 12))
                         ? WheelGlyphFont(dc.AspFontBase * 2, symbolFont, underline)
                         : WheelGlyphFont(dc.AspFontBase + 10, symbolFont, underline);
    fc.c = color;
    tTextLayout &layout = dc.TextOut(dc.rAspect(), glyph, fc, 50, 50);
    const int w = RoundHalfEven(layout.Width);

    tCanvas &canvas = dc.Canvas(lyAspect);
    if (print)
        canvas.StrokeThickness = (harmonic == 8 || harmonic == 12) ? dc.ThickLine : dc.MiddleLine;
    else
        canvas.StrokeThickness = dc.ThickLine;
    sDrawLine(canvas, QPointF(g.X0 + pos, g.Base * g.Factor),
              QPointF(g.X0 + pos, (g.Base - 8) * g.Factor));

    // Only positions on the ruler take part in the stacking.
    const int last = std::min(int(std::floor(scale)), AspOccupiedColumns - 1);
    const int from = std::max(0, pos - w / 2);
    const int to = std::min(last, pos + w / 2);
    int m = 0;
    for (int x = from; x <= to; ++x)
        m = std::max(m, dc.AspOccupied[size_t(x)][size_t(harmonic)]);

    // Marks stack upward above their tick, a level at least as high as a mark's ink, until
    // one is free of every text on the layer (other marks, captions, titles) and below the
    // ruler above. When the column over the tick is full the mark goes to the nearest free
    // place beside it, tied to its tick by a thin line.
    tTextLayoutList &texts = dc.rAspect();
    const size_t index = texts.size() - 1;
    const QRectF ink = texts[index].Ink;
    const double ceiling = RulerCeiling(dc, *ruler, print);
    const double xAbove = sx(g.X0 - 1 + pos - w / 2);
    const double firstY = sy((g.Base - 28) * g.Factor);
    const double step = std::max(16.0 * g.Factor, ink.height() + 1);
    const auto freeAt = [&](double x, double y) {
        return y + ink.top() >= ceiling && !InkMeets(texts, index, ink.translated(x, y));
    };
    bool found = false;
    QPointF at;
    const auto column = [&](double x) {
        for (int level = 0; !found; ++level) {
            const double y = firstY - level * step;
            if (y + ink.top() < ceiling)
                return;
            if (freeAt(x, y)) {
                at = QPointF(x, y);
                found = true;
            }
        }
    };
    column(xAbove);
    const bool aside = !found;
    const double leftmost = sx(g.X0) - w, rightmost = sx(g.X0 + scale);
    for (int d = 2; !found && d <= scale; d += 2)
        for (const double x : {xAbove + d, xAbove - d})
            if (!found && x >= leftmost && x <= rightmost)
                column(x);
    if (!found)
        at = QPointF(xAbove, m <= 3 ? sy((g.Base - 28 - 16.0 * m) * g.Factor)
                                   : sy((g.Base - 22 - 16.0 * (m - 3)) * g.Factor));
    texts[index].TopLeft = at;
    if (found && aside) {
        const double thin = canvas.StrokeThickness;
        canvas.StrokeThickness = dc.ThinLine;
        sDrawLine(canvas, QPointF(g.X0 + pos, (g.Base - 8) * g.Factor),
                  QPointF(at.x() + ink.center().x() - MarginX, at.y() + ink.bottom() - MarginY));
        canvas.StrokeThickness = thin;
    }

    for (int xx = from; xx <= to; ++xx)
        dc.AspOccupied[size_t(xx)][size_t(harmonic)] = m + 1;
}

namespace {

// Where a wheel glyph's top-left lies at a stacking level and an angle: bodies go inward
// level by level from the ring, the two axes stay at a fixed place.
struct tGlyphRing
{
    int ro = 0, r1 = 0, r2 = 0; // outer radius, first ring, level step
    int w = 0, h = 0;           // the glyph's rounded size
    bool axis = false;

    QPointF TopLeftAt(int level, double angleRad) const
    {
        const double radius = axis ? (ro - r1) + 1.7 * r2 : ro - r1 - level * r2;
        return QPointF(ro - radius * std::cos(angleRad) - w / 2.0, ro + radius * std::sin(angleRad) - h / 2.0);
    }
};

struct tGlyphPlace
{
    int Level = 0;
    double Angle = 0; // radians
};

// A body goes inward, level by level, while its ink would meet a text already on the
// wheel (a glyph wider than the stacking table's degrees, such as "AC"). When every level
// down to the centre circle is taken, it goes to the nearest free place a few degrees
// aside; its tick stays at its own degree.
tGlyphPlace FreePlace(const tDrawContext &dc, const tGlyphRing &ring, const tTextLayoutList &texts,
                      size_t layoutIndex, tGlyphPlace place, bool print)
{
    const double a = place.Angle;
    const QPointF shift = print ? QPointF(0, 0) : QPointF(MarginX, MarginY);
    const QRectF ink = texts[layoutIndex].Ink;
    const auto deepest = [&](int lv) {
        return ring.ro - ring.r1 - lv * ring.r2 - std::max(ring.w, ring.h) / 2.0 > dc.RadiusCenter;
    };
    const auto freeAt = [&](int lv, double angleRad) {
        return !InkMeets(texts, layoutIndex, ink.translated(ring.TopLeftAt(lv, angleRad) + shift));
    };
    for (int lv = place.Level; deepest(lv); ++lv)
        if (freeAt(lv, a))
            return {lv, a};
    for (int d = 1; d <= 30; ++d)
        for (const int side : {1, -1})
            for (int lv = 0; deepest(lv); ++lv)
                if (freeAt(lv, a + side * d * M_PI / 180.0))
                    return {lv, a + side * d * M_PI / 180.0};
    return place;
}

// The glyph's text at its place; on screen, a body with a label number gets its hover
// label, and the sign sector of a sign glyph is coloured.
void PlaceGlyphText(tDrawContext &dc, const tWheelGlyph &g, tTextLayout &layout, QPointF at,
                    QSizeF size, bool axis, bool colourSector)
{
    const double x = at.x(), y = at.y();
    const bool hasLabel =
        !g.Print && (g.Ring == 0 || g.Ring == 1) && g.LabelNo >= 1 && g.LabelNo <= 22;
    if (g.Print) {
        if (colourSector)
            ColoredSegment(dc, g.SectorColor);
        layout.TopLeft = QPointF(x, y);
        if (axis)
            dc.SetLayoutText(layout, QString());
    } else if (!hasLabel) {
        if (colourSector)
            ColoredSegment(dc, g.SectorColor);
        layout.TopLeft = QPointF(sx(x), sy(y));
    } else {
        layout.TopLeft = QPointF(sx(x), sy(y));
        if (axis)
            dc.SetLayoutText(layout, QString());
        tHintLabelRecord &label = dc.Layers->lPlanets[size_t(g.Ring)][size_t(g.LabelNo)];
        label.Pos = QPointF(sx(x), sy(y));
        label.Size = size;
        const tHintTexts t = HintTexts(dc, g.Body, g.Ring, g.List, g.Lon, g.Decl, g.Speed,
                                       g.RelSpeed, g.OutOfBounds, g.TimeUnknown, g.Color);
        label.FHintText = t.FHintText;
        label.FInfoText = t.FInfoText;
        label.FSabianText = t.FSabianText;
        label.FLinkText = t.FLinkText;
        label.FTree = t.FTree;
        label.Visible = true;
    }
}

// The body's tick on the inner circle, and the stacking table raised around its degree.
void WriteTick(tDrawContext &dc, const tWheelGlyph &g, QRgb wheelColor, int slot, int level)
{
    const int ri = dc.RadiusInner;
    tCanvas &canvas = dc.Canvas(lyWheel);
    canvas.StrokeColor = wheelColor;
    canvas.StrokeThickness = dc.ThickLine;
    sDrawLine(canvas, WheelPoint(dc, g.Angle, ri - dc.ScaleLong), WheelPoint(dc, g.Angle, ri));
    const int raised = std::max(dc.occupied[size_t(slot)], level) + 1;
    dc.occupied[size_t(slot)] = raised;
    for (int k = 1; k <= 5; ++k) {
        IncOccupied(dc, slot + k, raised);
        IncOccupied(dc, slot - k, raised);
    }
    if (raised > 2) {
        IncOccupied(dc, slot + 6, raised);
        IncOccupied(dc, slot - 6, raised);
    }
}

} // namespace

void WriteAtDeg(tDrawContext &dc, const tWheelGlyph &g)
{
    if (!g.Draw || !dc.Layers)
        return;
    const int rd = dc.RadiusDiff, ro = dc.RadiusOuter, ri = dc.RadiusInner;
    const int r1 = g.IsBody ? RoundHalfEven(1.65 * rd) : RoundHalfEven(rd / 2.0);
    const int r2 = RoundHalfEven(0.7 * rd);
    // The drawing uses the angle as given; the stacking table its value in 0..359.
    const double a = g.Angle * M_PI / 180.0;
    const int slot = Deg360(g.Angle);

    tFontChoice fc = WheelGlyphFont(ri, g.SymbolFont, g.Underline);
    fc.s = g.SymbolFont ? (ri + 16) / 11.0 : (ri + 16) / 15.0;

    const bool axis = IsAxisGlyph(dc, g.Ring, g.Glyph);

    // The midpoint marker's magenta is kept for the rulers; on the wheel it is black.
    const QRgb wheelColor = g.Color == clMagenta ? clBlack : g.Color;
    tCanvas &canvas = dc.Canvas(lyWheel);
    canvas.StrokeColor = wheelColor;
    fc.c = wheelColor;
    const bool colourSector = g.SectorColor != clNoSector && dc.rgColor == 0 && !g.AspectsShown;
    if (colourSector)
        fc.c = clWhite;

    tTextLayoutList &texts = dc.rWheel();
    dc.TextOut(texts, g.Glyph, fc, 50, 50);
    const size_t layoutIndex = texts.size() - 1;
    const int w = RoundHalfEven(texts[layoutIndex].Width);
    const int h = RoundHalfEven(texts[layoutIndex].Height);

    const tGlyphRing ring{ro, r1, r2, w, h, axis};
    tGlyphPlace place{axis ? 0 : dc.occupied[size_t(slot)], a};
    if (g.IsBody && !axis && !g.Glyph.isEmpty())
        place = FreePlace(dc, ring, texts, layoutIndex, place, g.Print);
    PlaceGlyphText(dc, g, texts[layoutIndex], ring.TopLeftAt(place.Level, place.Angle), QSizeF(w, h),
                   axis, colourSector);

    if (g.IsBody && !axis)
        WriteTick(dc, g, wheelColor, slot, place.Level);

    if (g.IsBody && !g.Glyph.isEmpty()) {
        dc.Canvas(lyAspect).FillColor = g.Color;
        for (int hm : {3, 5, 7, 8, 9, 12})
            WriteAspect(dc, hm, g.Glyph, g.Lon, g.Color, g.SymbolFont, g.Underline, g.Print);
    }
}

// ---------------------------------------------------------------------------------
// Hover texts

QString MakeLink(tSelectorLink link, const QString &text)
{
    return QStringLiteral("<a href=\"") + QString::number(link.Number()) + QStringLiteral("\">") + text +
           QStringLiteral("</a>");
}

QString FixedText(double value, int decimals)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    const QLocale locale;
    if (value == 0)
        return locale.toString(0.0, 'f', decimals);
    const int before = int(std::floor(std::log10(std::fabs(value)))) + 1;
    if (before > 5)
        return locale.toString(value, 'E', 4);
    const int places = std::min(decimals, 5 - before);
    const double p = std::pow(10.0, places);
    const double rounded = std::round(value * p) / p;
    return locale.toString(rounded, 'f', decimals);
}

namespace {

QString Esc(const QString &s)
{
    return s.toHtmlEscaped();
}

double EntryLon(const tPlanet &p)
{
    return p.PlanetNo == cMidheaven ? p.MCPos : p.PlanetPos;
}

} // namespace

tHintTexts HintTexts(const tDrawContext &dc, int body, int ring, const tPlanetList *list,
                     double lon, double decl, double speed, double relSpeed, bool outOfBounds,
                     bool timeUnknown, QRgb color)
{
    tHintTexts t;
    const QString name = GetPlanetName(body);
    const QString hintName = body == cTrueNode ? GetTrans(QStringLiteral("Tr. Node")) : name;
    const QString position = ZodiacName(ReduceLon(lon), {.Wide = true, .Seconds = true}).trimmed();
    QString declText = StringFromLatLon(false, DegSign, false, decl);
    if (outOfBounds)
        declText += QLatin1Char('+');
    const QString v = FixedText(relSpeed * 100, 1);
    const QString spd = FixedText(speed, 4);

    t.FHintText = QStringLiteral("<b>") + Esc(hintName) + QStringLiteral("</b><br>") + Esc(position);
    t.FInfoText = Esc(position);
    if (relSpeed > -1) {
        t.FHintText += QStringLiteral("<br>v = ") + v + QStringLiteral(" %<br>d = ") + Esc(declText);
        t.FInfoText += QStringLiteral(" / ") + Esc(declText) + QStringLiteral("<br>") + spd +
                       QStringLiteral("°/") + Esc(GetTrans(QStringLiteral("MoveDay"))) +
                       QStringLiteral(" (") + v + QStringLiteral(" %)");
    }

    const double reduced = ReduceLon(lon);
    const int degree = std::clamp(int(reduced), 0, 359);
    if (degree < dc.SabianList.size())
        t.FSabianText = dc.SabianList.at(degree);

    // Links selecting the body in the drop-down lists.
    const QString wl0 = Esc(GetTrans(QStringLiteral("wl0")));
    if (color == clGreen && ((body >= cSun && body <= cMars) || IsAxis(body))) {
        const int row = body == cAscendant ? 36 : body == cMidheaven ? 37 : GetPlanetDropdownPos(body, 0) + 19;
        t.FLinkText += MakeLink(tSelectorLink::Birth(row), QStringLiteral("Progr. ") + Esc(name) + QLatin1Char(' ') + wl0) +
                       QStringLiteral("<br>");
    }
    if (ring == 0) {
        t.FLinkText += MakeLink(tSelectorLink::Birth(GetPlanetDropdownPos(body, 0)), Esc(name) + QLatin1Char(' ') + wl0);
    } else {
        const int kind = color == clGreen ? 3 : color == clBlue ? 4 : 2;
        const int row = GetPlanetDropdownPos(body, kind);
        const QString key = row == NotInList ? QStringLiteral("wle") : QStringLiteral("wl") + QString::number(kind);
        t.FLinkText += MakeLink(tSelectorLink::Transit(row), Esc(name) + QLatin1Char(' ') + Esc(GetTrans(key)));
    }

    // The midpoint tree: every pair of the list whose midpoint the body occupies on the
    // 45-degree dial.
    const QString onMidpoint = Esc(GetTrans(QStringLiteral("onmidpoint")));
    t.FTree = ring == 0 ? Esc(name) + QLatin1Char(' ') + onMidpoint
                        : Esc(name) + QStringLiteral(" (Syn) ") + onMidpoint;
    if (list) {
        // The pairs are those of the wheel's own chart, also in the second ring's hints,
        // so its axes count only when that chart has a time.
        const bool noAxes = ring == 1 ? dc.Space.TimeUnknown : timeUnknown;
        const double own = mod45(reduced);
        for (size_t i = 0; i < list->size(); ++i) {
            // A body the ephemeris could not compute stands at 0, not at its place.
            const tPlanet *pi = (*list)[i].get();
            if (!pi || !pi->Valid)
                continue;
            for (size_t j = i + 1; j < list->size(); ++j) {
                const tPlanet *pj = (*list)[j].get();
                if (!pj || !pj->Valid)
                    continue;
                const int b1 = pi->PlanetNo, b2 = pj->PlanetNo;
                if (!PlanetIsActive(b1, b2, noAxes, true, dc.cgShowMinors))
                    continue;
                if ((b1 == body || b2 == body) && ring != 1)
                    continue;
                const double mp = Midpoint(ReduceLon(EntryLon(*pi)), ReduceLon(EntryLon(*pj)));
                if (InOrb(mod45(mp), own, 45, 1))
                    t.FTree += QStringLiteral("<br>") +
                               MakeLink(tSelectorLink::Pair(GetPlanetDropdownPos(b1, 0), GetPlanetDropdownPos(b2, 1)),
                                        Esc(GetPlanetName(b1)) + QStringLiteral(" / ") +
                                            Esc(GetPlanetName(b2)));
            }
        }
    }
    t.FTree += QStringLiteral("<br>") + MakeLink(tSelectorLink::Reset(), Esc(GetTrans(QStringLiteral("Reset"))));
    return t;
}
