#pragma once
// The bodies on the wheel: which bodies are written (the minor bodies only when their
// check item is set, the axes only with a birth time), in which font, and the south node
// opposite every true node.

#include "DrawContext.h"

// How a body code is written on the wheel.
enum class tPlanetDraw {
    Never,         // no glyph for this code (mean node, cusps, unknown codes)
    Symbol,        // in the symbol font
    TwoLetters,    // in the default family (Nessus, Asbolus)
};
// Whether and how `body` is written, given the shown minor bodies.
tPlanetDraw PlanetDrawKind(int body, const tShowMinors &showMinors);

// Writes one body on the wheel (glyph, hover label, tick, stacking, ruler marks) through
// WriteAtDeg. Nothing for an invalid body. The ascendant and midheaven are not written
// when the birth time is unknown; the midpoint marker (cMidpointMarker) is written without
// label; a true node is followed by its south node at the opposite point, labelled as
// cSouthNode and named and linked as the true node.
struct tWheelBody
{
    int Body = 0;
    int Angle = 0;                     // screen angle in whole degrees (longitude - offset, rounded)
    const tPlanetList *List = nullptr; // searched for the hover label's midpoint tree (may be null)
    double Lon = 0, Decl = 0;
    double Speed = -1, RelSpeed = -1;  // -1 when none
    int Ring = 0;                      // 0 the chart's own bodies, 1 the second list
    bool Valid = true;
    bool TimeUnknown = false;
    bool Retrograde = false;
    bool OutOfBounds = false;
    QRgb Color = clBlack; // black, green (progressed), blue (directed), red (second ring), magenta (marker)
    bool AspectsShown = false;
    bool Print = false;
};
void WritePlanet(tDrawContext &dc, const tWheelBody &b);
