#pragma once
// Astrocartography lines: the places on Earth where an ecliptic point (a body, or the
// midpoint of two bodies) stands on a chosen house cusp or angle at a chart's moment.
//
// Midheaven and imum-coeli lines are meridians and come straight from the point's
// right ascension, except for the cusp-10 and cusp-4 axes of equal houses, whose cusp 10
// is not the midheaven: those are traced like any other cusp. The ascendant and
// descendant (cusps 1 and 7, and the axes with the body's latitude) are where the point
// itself rises and sets, from its right ascension and declination, in every house
// system. Every other cusp line is traced with the ephemeris library's house position
// (AcgCuspCrossing.h). A curve has a point at each latitude of AcgLatitudes that it
// crosses, and as many between them and beyond them, up to where it ends or the map
// does, as keep the drawn line within AcgTraceTolerance of it (AcgTrace.h).

#include "ChartTypes.h"

#include <array>
#include <optional>
#include <vector>

// Latitudes that every line has a point at where it crosses them.
inline constexpr std::array<int, 10> AcgLatitudes = {66, 63, 50, 30, 10, -10, -30, -50, -63, -66};
// Items of the axis selector: 0..11 cusps 1..12, 12 ascendant, 13 imum coeli,
// 14 descendant, 15 midheaven (the last four with the body's ecliptic latitude).
inline constexpr int AcgAxisCount = 16;

// The house the scan looks for: the line is the cusp between house k + 1 and house k.
int AcgHouseOfAxis(int axis);
// Axes 12..15 use the point's ecliptic latitude; the cusp axes put the point on the
// ecliptic.
bool AcgUsesBodyLatitude(int axis);

struct tAcgPoint
{
    double Lon = 0; // east positive; consecutive points differ by less than 180
    double Lat = 0;
};

struct tAcgRequest
{
    double PointLon = 0;  // ecliptic longitude of the point (sidereal with the sidereal flag)
    double PointLat = 0;  // its ecliptic latitude (used by axes 12..15 only)
    int Axis = 0;         // item of the axis selector
    double SidTime = 0;   // Greenwich sidereal time in hours
    double Eps = 0;       // true obliquity
    int HouseSys = 0;     // the chart's house-system index (HouseSystemChars)
    int iflag = 0;        // the chart's ephemeris flags (only the sidereal flag matters)
    double JD = 0;        // the chart's moment, for the ayanamsa of a sidereal chart
};

struct tAcgLine
{
    std::vector<tAcgPoint> Points; // from north to south
    std::vector<int> LatIndex;     // index into AcgLatitudes of each point, -1 for the points between
    double CentreLon = 0;          // the map centre, in [-180, 180)
    bool Meridian = false;
};

// The line of the request. An axis outside 0..15 gives no point.
tAcgLine AcgLine(const tAcgRequest &req);

// The point of a chart for the map's selectors: body `planetIndex` of the body list, or
// its midpoint with body `midpointItem` - 1 when midpointItem > 0. The latitude is the
// body's (or the midpoint of the two latitudes) for axes 12..15, else 0. Nothing when
// an index lies outside the list or a body has no valid position.
struct tAcgBodyPoint
{
    double Lon = 0;
    double Lat = 0;
};
std::optional<tAcgBodyPoint> AcgPointOf(const tPlanetList &list, int planetIndex, int midpointItem, int axis);
