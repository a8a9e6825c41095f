#pragma once
// The chosen midpoint on the wheel: four diameters through the eight points of the 45-degree
// dial (the midpoint itself thicker), its texts in the corner, and its marker glyph.

#include "DrawContext.h"

// Draws the midpoint star on the wheel layer in magenta: the diameter at the midpoint's
// exact (unrounded) screen angle mpPos - dc.WheelOffset in ThickLine, those at +45, +90
// and +135 in ThinLine, each at radius RI - ScaleLong. On the screen also the texts, size
// ScaleFont, magenta, right-aligned at x 500 without the margin: mpZod (top 448), the
// translation of "Midpoint" (462) and mpString (476). Nothing when mpString is empty.
void WriteMidpointLines(tDrawContext &dc, const tMidpointSel &mp, bool print);

// One full diameter of the wheel at a screen angle, with the margin.
void DrawMidpointLine(tDrawContext &dc, double angle);

// Writes the midpoint marker "+" (cMidpointMarker) at the rounded screen angle of mpPos: stacked
// and ticked like a body, black on the wheel, magenta on the rulers. aspectsShown is the
// space's CheckDrawAspects. Nothing when mpString is empty.
void WriteMidpointGlyph(tDrawContext &dc, const tMidpointSel &mp, bool aspectsShown, bool print);
