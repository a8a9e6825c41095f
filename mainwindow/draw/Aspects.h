#pragma once
// The aspect lines of the wheel: every pair of bodies in aspect (by the families and orbs
// the user chose) joined by a line across the aspect field, in the family's colour and in
// a width that grows with the aspect's exactness.

#include "DrawContext.h"

#include "AspectFinder.h"

// What the aspect search reads from the context: the chart space's check groups and
// selection, the minor bodies shown and the orbs.
tAspectChoice AspectChoiceOf(const tDrawContext &dc, tBodySelection selPlanet, const tPlanetSet &selSet);

// Line width of an aspect of the given exactness: BlackLine within 1 degree, BoldLine
// within 4, ThickLine within 7, else MiddleLine.
double AspectLineWidth(const tDrawContext &dc, tAspectExactness exactness);

// Draws the aspect lines of one chart space on the wheel layer, at radius RI - ScaleLong.
//  list             the outer list: the second body list in second-list mode, else the
//                   chart's own list
//  selPlanet, selSet the space's selection: none, one label, or the set
//  wheelOffset      longitude at screen angle 0
//  timeUnknown      the chart has no birth time (its axes take no part)
//  secondListMode   aspects between the second list and the own list dc.PlanetList
//  secondTimeUnknown the second list's chart has no birth time (its axes take no part)
// Without a second list the own list is `list` itself. In second-list mode without an own
// list (dc.PlanetList unset) nothing is drawn.
void WriteAllAspects(tDrawContext &dc, const tPlanetList &list, tBodySelection selPlanet,
                     const tPlanetSet &selSet, double wheelOffset, bool timeUnknown,
                     bool secondListMode, bool secondTimeUnknown = false);
