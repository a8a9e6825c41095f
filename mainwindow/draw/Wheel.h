#pragma once
// The frame of a chart space's drawing: everything of its four layers that does not depend
// on the chosen aspects. The body glyphs, aspect lines, midpoints, the Moon phase and the
// dignity rows are added afterwards into the same layers.

#include "DrawContext.h"

// The weighted element (fire, earth, air, water) and quality (cardinal, fixed, mutable)
// sums of the text view.
struct tElQuSums
{
    std::array<int, 4> Element{};
    std::array<int, 3> Quality{};
};

// Which wheel WriteWheel draws, and how.
struct tWheelDraw
{
    tOneTwoCo Which = one;                   // chart One, chart Two or the composite
    const tPlanetList *SecondList = nullptr; // the second body list (partner, progressions, directions)
    QRgb RingColor = clRed;                  // colour of the second list's bodies (titles)
    bool HasSecondList = false;              // the second list is shown
    bool TimeUnknown = false;   // the chart has no birth time: Aries at the left, no houses, no axes
    bool SecondUnknown = false; // the second chart has no birth time
    bool Print = false;         // print measures and print-only behaviour
    bool KeepGreyLines = true;  // when false while printing, axes, cusps and centre circle are black
};

// Draws the text view, the aspect layer's six rulers, the dignity frame and header (screen
// only) and the wheel frame (circles, ticks, sign sectors and glyphs, axes, cusps, centre
// circle) into the layers the context points at. Reads dc.PlanetList (the chart's list; for
// One and Two it is sorted by OrderNo here), dc.hcusps and the settings of the context;
// sets dc.WheelOffset. Returns the element and quality sums shown in the text view.
tElQuSums WriteWheel(tDrawContext &dc, const tWheelDraw &d);

// Fills a layer white (no margin) and empties its text list.
void ClearLayer(tDrawContext &dc, tLayer layer);

// The title of a layer (chart name, partner, relocation), at (6, 6) and (6, 21), each line
// ending before the wheel's outer circle (set smaller or shortened when it is long).
void DrawTops(tDrawContext &dc, tTextLayoutList &list, tOneTwoCo which, QRgb ringColor,
              bool hasSecondList);

// One harmonic ruler of the aspect layer (3, 5, 7, 8, 9 or 12).
void DrawRuler(tDrawContext &dc, int harmonic);

// Text of the harmonic label of a ruler: "3", "5", "7", "2,4,8", "9", "12".
QString HarmonicLabel(int harmonic);

