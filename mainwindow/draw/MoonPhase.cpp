#include "MoonPhase.h"

#include "Glyphs.h"
#include "LangData.h"

#include <cmath>

int MoonPhaseGroup(int moonPhase)
{
    if (moonPhase < 0 || moonPhase > ecPenumbralLunar)
        return -1;
    if (moonPhase >= ecTotalSolar)
        return moonPhase <= ecPartialSolar ? 8 : 9;
    return moonPhase / 3;
}

tMoonDisc MoonPhaseDisc(int group)
{
    // The groups run backwards through the lunation: the phase classes count the Sun's
    // lead over the Moon.
    switch (group) {
    case 0: return {0.15, false}; // balsamic
    case 1: return {0.5, false};  // last quarter
    case 2: return {0.8, false};  // disseminating
    case 3: return {1.0, false};  // full
    case 4: return {0.8, true};   // gibbous
    case 5: return {0.5, true};   // first quarter
    case 6: return {0.2, true};   // crescent
    case 9: return {1.0, true};   // lunar eclipse
    default: return {0.0, true};  // new moon, solar eclipse
    }
}

QPainterPath MoonShadowPath(const QRectF &rect, const tMoonDisc &disc)
{
    QPainterPath path;
    const double lit = std::clamp(disc.Lit, 0.0, 1.0);
    if (lit >= 1.0 || rect.isEmpty())
        return path;
    const QPointF c = rect.center();
    const double rx = rect.width() / 2;
    const QPointF top(c.x(), rect.top());
    // The terminator crosses the equator at this distance from the centre, on the lit
    // side for a crescent (the shadow covers more than half) and on the dark side for a
    // gibbous Moon.
    const double e = rx * std::fabs(1 - 2 * lit);
    const QRectF terminator(c.x() - e, rect.top(), 2 * e, rect.height());
    // Qt's arc angles run counter-clockwise from 3 o'clock: 90 top, 180 left, 270 bottom.
    const double limbSweep = disc.Waxing ? 180 : -180; // dark limb: left when waxing
    const bool crescent = lit < 0.5;
    // Back from the bottom pole to the top one, through the lit side (crescent) or
    // through the dark side (gibbous).
    const double termSweep = (crescent == disc.Waxing) ? 180 : -180;
    path.moveTo(top);
    path.arcTo(rect, 90, limbSweep);
    if (e < 1e-9)
        path.lineTo(top);
    else
        path.arcTo(terminator, 270, termSweep);
    path.closeSubpath();
    return path;
}

QRectF MoonPhaseRect(const tDrawContext &dc, bool print)
{
    if (print) {
        const double d = 3 * dc.TextFontSize;
        return QRectF(20, 1602, d, d);
    }
    const double d = 3 * dc.ScaleFont;
    return QRectF(500 - d, 436, d, d);
}

void WriteMoonPhase(tDrawContext &dc, bool print)
{
    if (!dc.PlanetList || !dc.Layers)
        return;
    const tPlanet *moon = nullptr;
    for (const auto &p : *dc.PlanetList)
        if (p && p->PlanetNo == cMoon) {
            moon = p.get();
            break;
        }
    const int group = moon ? MoonPhaseGroup(moon->MoonPhase) : -1;
    if (group < 0)
        return;

    tFontChoice fc = tFontChoice::Create();
    fc.s = print ? dc.TextFontSize : dc.ScaleFont;
    fc.c = clBlack;
    const QString text = GetTrans(QStringLiteral("Moon") + QString::number(group));
    const tTextLayout &layout = dc.TextOut(dc.rWheel(), text, fc, 50, 50);
    if (print)
        TextMove(dc.rWheel(), 20, 1718);
    else
        TextMove(dc.rWheel(), 500 - layout.Width, 476);

    const QRectF rect = MoonPhaseRect(dc, print);
    const QRgb ink = print ? clBlack : clGrey;
    tCanvas &canvas = dc.Canvas(lyWheel);
    canvas.FillColor = ink;
    canvas.StrokeColor = ink;
    canvas.StrokeThickness = dc.ThinLine;
    const QPainterPath shadow = MoonShadowPath(rect, MoonPhaseDisc(group));
    if (!shadow.isEmpty())
        canvas.FillPath(shadow);
    canvas.DrawEllipse(rect);
}
