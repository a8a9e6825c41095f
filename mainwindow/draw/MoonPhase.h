#pragma once
// The Moon's phase in the corner of the wheel: its name and a small disc whose dark part
// and terminator are drawn as a path (no moon font is needed).

#include "DrawContext.h"
#include "Glyphs.h"

#include <QPainterPath>
#include <QRectF>

// The drawing's phase group: the Moon's phase class (0..23) div 3, 8 for a solar and 9 for
// a lunar eclipse (codes 24..29); -1 for anything else (no phase known).
int MoonPhaseGroup(int moonPhase);

// The disc of a phase group, as its name says: 0 balsamic (thin waning crescent), 1 last
// quarter, 2 disseminating (waning gibbous), 3 full, 4 gibbous (waxing), 5 first quarter,
// 6 crescent (waxing), 7 new; 8 (solar eclipse) dark, 9 (lunar eclipse) full.
// Lit is the lit fraction of the disc's diameter on the equator (0 dark, 0.5 half, 1 full);
// a waxing Moon is lit on the right.
struct tMoonDisc
{
    double Lit = 0;
    bool Waxing = true;
};
tMoonDisc MoonPhaseDisc(int group);

// The dark part of a disc inscribed in `rect`: the limb on the dark side and the
// terminator, a half ellipse from pole to pole. Empty for a full disc.
QPainterPath MoonShadowPath(const QRectF &rect, const tMoonDisc &disc);

// The rectangle of the phase disc: right-aligned at x 500 with its top at 436 and 3 x
// ScaleFont across on the screen; at (20, 1602) and 3 x TextFontSize across in print.
QRectF MoonPhaseRect(const tDrawContext &dc, bool print);

// Writes the phase of the Moon of dc.PlanetList (the first entry with code 1): the
// translation of "Moon" + group (size ScaleFont, black, right-aligned at x 500, top 476 on
// the screen; size TextFontSize at (20, 1718) in print) and the disc (grey on the screen,
// black in print: dark part filled, outline). Texts and disc lie without the margin.
// Nothing without a Moon or with no phase.
void WriteMoonPhase(tDrawContext &dc, bool print);
