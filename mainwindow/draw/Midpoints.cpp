/*
 * Marks a selected midpoint on the wheel layer with an axis, three lines at 45-degree steps, a
 * caption and a glyph. An empty mpString or a non-finite mpPos means there is nothing to draw.
 */
#include "Midpoints.h"

#include "Planets.h"

#include "LangData.h"

#include <cmath>

void DrawMidpointLine(tDrawContext &dc, double angle)
{
    const double r = dc.RadiusInner - dc.ScaleLong;
    const double ro = dc.RadiusOuter;
    const double a = angle * M_PI / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    // The line runs through the centre (ro, ro) to both sides, with y negated for the screen.
    sDrawLine(dc.Canvas(lyWheel), QPointF(ro - r * c, ro + r * s), QPointF(ro + r * c, ro - r * s));
}

void WriteMidpointLines(tDrawContext &dc, const tMidpointSel &mp, bool print)
{
    if (mp.mpString.isEmpty() || !std::isfinite(mp.mpPos))
        return;
    tCanvas &canvas = dc.Canvas(lyWheel);
    canvas.StrokeColor = clMagenta;
    canvas.StrokeThickness = dc.ThickLine;
    DrawMidpointLine(dc, mp.mpPos - dc.WheelOffset);
    canvas.StrokeThickness = dc.ThinLine;
    // Full diameters, so three more lines complete all eight directions.
    for (int k = 1; k <= 3; ++k)
        DrawMidpointLine(dc, mp.mpPos + 45 * k - dc.WheelOffset);
    if (print)
        return;

    tFontChoice fc = tFontChoice::Create();
    fc.s = dc.ScaleFont;
    fc.c = clMagenta;
    const struct { QString text; double top; } lines[] = {
        {mp.mpZod, 448},
        {GetTrans(QStringLiteral("Midpoint")), 462},
        {mp.mpString, 476},
    };
    for (const auto &line : lines) {
        const tTextLayout &layout = dc.TextOut(dc.rWheel(), line.text, fc, 50, 50);
        // The width is known only after TextOut has measured the text, so the right edge is set to
        // 500 afterwards.
        TextMove(dc.rWheel(), 500 - layout.Width, line.top);
    }
}

void WriteMidpointGlyph(tDrawContext &dc, const tMidpointSel &mp, bool aspectsShown, bool print)
{
    if (mp.mpString.isEmpty() || !std::isfinite(mp.mpPos))
        return;
    // The angle is rounded, while Lon keeps the exact position.
    WritePlanet(dc, {.Body = cMidpointMarker, .Angle = RoundHalfEven(mp.mpPos - dc.WheelOffset),
                     .Lon = mp.mpPos, .Color = clMagenta, .AspectsShown = aspectsShown,
                     .Print = print});
}
