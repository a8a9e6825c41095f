/*
 * Draws the aspect lines of the wheel from the settings in the draw context. AspectChoiceOf
 * gathers the chosen groups, selection and orbs, FindAspects returns the hits for them, and
 * WriteAllAspects turns each hit into one line whose width comes from AspectLineWidth. These
 * functions keep no state between calls.
 */
#include "Aspects.h"

tAspectChoice AspectChoiceOf(const tDrawContext &dc, tBodySelection selPlanet, const tPlanetSet &selSet)
{
    tAspectChoice c;
    c.cgAspects = dc.Space.cgAspects;
    c.cgHarmonics = dc.Space.cgHarmonics;
    c.cbShowAspectsToMinors = dc.Space.cbShowAspectsToMinors;
    c.cgShowMinors = dc.cgShowMinors;
    c.SelPlanet = selPlanet;
    c.SelPlanetSet = selSet;
    c.Orbs.se4 = dc.se4;
    c.Orbs.se8 = dc.se8;
    c.Orbs.se3 = dc.se3;
    c.Orbs.seQ = dc.seQ;
    c.Orbs.seH = dc.seH;
    return c;
}

double AspectLineWidth(const tDrawContext &dc, tAspectExactness exactness)
{
    switch (exactness) {
    case aeWithin1: return dc.BlackLine;
    case aeWithin4: return dc.BoldLine;
    case aeWithin7: return dc.ThickLine;
    case aeWider: break;
    }
    return dc.MiddleLine;
}

void WriteAllAspects(tDrawContext &dc, const tPlanetList &list, tBodySelection selPlanet,
                     const tPlanetSet &selSet, double wheelOffset, bool timeUnknown,
                     bool secondListMode, bool secondTimeUnknown)
{
    const tPlanetList *own = secondListMode ? dc.PlanetList : &list;
    if (!own)
        return;
    const tAspectChoice choice = AspectChoiceOf(dc, selPlanet, selSet);
    // Each list goes with the flag of its own chart; without a second list both flags are
    // timeUnknown.
    const auto hits = FindAspects(list, *own, secondListMode,
                                  secondListMode ? secondTimeUnknown : timeUnknown, timeUnknown,
                                  choice);
    if (hits.empty())
        return;
    tCanvas &canvas = dc.Canvas(lyWheel);
    // Both ends use this one radius, which makes each line a chord of the same circle.
    const double r = dc.RadiusInner - dc.ScaleLong;
    for (const tAspectHit &hit : hits) {
        canvas.StrokeColor = AspectFamilies[size_t(hit.Family)].Color;
        canvas.StrokeThickness = AspectLineWidth(dc, hit.Exactness);
        // Lines end at whole screen degrees, like the ticks of the bodies.
        const int a1 = RoundHalfEven(hit.OuterLon - wheelOffset);
        // With an offset of 100.3, longitude 130.9 lands on 31; an exact half such as 12.5 goes to
        // the even 12.
        const int a2 = RoundHalfEven(hit.InnerLon - wheelOffset);
        sDrawLine(canvas, WheelPoint(dc, a1, r), WheelPoint(dc, a2, r));
    }
}
