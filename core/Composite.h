#pragma once
// The composite chart (every body and cusp the midpoint of the two charts' positions)
// and the Davison data (the moment and the place halfway between the two births).
// Pure functions over body lists and panel texts; no widget.

#include "ChartInput.h"
#include "ChartTypes.h"

#include <QString>

#include <memory>

// The composite of two calculated charts, entry by entry in the order of chart One's
// list. The cusps after the ascendant stay on the side of the previous cusp. hcusps
// receives the composite cusps 1 to 12. nullptr (hcusps untouched) when either list is
// missing or empty; entries missing in one of the lists are left out.
std::unique_ptr<tPlanetList> BuildComposite(const tPlanetList *one, const tPlanetList *two,
                                            thouses &hcusps);

// The cusps 1 to 12 of a composite list (entries 19 to 30); 0 where an entry is missing.
thouses CompositeCusps(const tPlanetList &comp);

// The composite's Sun lies below its horizon (counted from wheelOffset, the ascendant or
// 0 when a birth time is unknown).
bool CompositeNight(const tPlanetList &comp, double wheelOffset);

// The Davison chart's data as the composite panel shows it.
struct tDavison
{
    QString Person1, Person2; // the two charts' person texts
    QString Date;             // Gregorian; "g" marked before 15 October 1582
    QString Time;             // universal time; empty when a birth time is unknown
    QString TZ;               // always "0"
    QString Lon, Lat;         // display texts of the middle place
    double JD = 0;            // the middle moment
    double LonValue = 0, LatValue = 0;
};

// Davison data from the two panels: their birth moments (each with its own calendar and,
// for local mean time, its own longitude) and birth places (not relocations).
tDavison DavisonData(const tPanelTexts &one, const tPanelTexts &two, bool compUnknown);

// The longitude halfway between two longitudes (east positive, -180..180), across the
// date line when they lie more than 180 degrees apart.
double DavisonLongitude(double lon1, double lon2);
