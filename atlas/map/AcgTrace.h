#pragma once
// Tracing a curve of the map from the longitude where it crosses each latitude.
//
// The page joins consecutive points with straight segments on its web-Mercator map. A
// curve sampled at a few latitudes alone is drawn far off its course where it bends
// (degrees near the polar circles), so the trace adds points between the given
// latitudes until every segment lies within AcgTraceTolerance of the curve, and follows
// the curve beyond the given latitudes up to where it ends or the map does.

#include <functional>
#include <optional>
#include <vector>

// The map's northern and southern edge: web Mercator ends here.
inline constexpr double AcgMapEdgeLat = 85.05;
// How far a drawn segment may lie from the curve, in degrees (across the line, with a
// degree of longitude counted as a degree of latitude).
inline constexpr double AcgTraceTolerance = 0.02;

// The longitude where the curve crosses a latitude, or nothing where it does not. near
// is a longitude close to the crossing, when one is known: a scan may start there.
// The result may lie in any turn; the trace brings it next to its neighbours.
using tAcgCrossingAt = std::function<std::optional<double>(double lat, std::optional<double> near)>;

struct tAcgTracePoint
{
    double Lon = 0;
    double Lat = 0;
    int FixedIndex = -1; // index into the fixed latitudes, -1 for a point added between them
};

// The curve from north to south. fixedLats: latitudes that must be among the points where
// the curve crosses them (a point's FixedIndex is its index here); the trace also looks at
// the map's edges and
// at latitudes between the fixed ones, finds where the curve ends between two latitudes, and
// returns its points with consecutive longitudes less than 180 apart.
std::vector<tAcgTracePoint> AcgTrace(const tAcgCrossingAt &crossing, const std::vector<double> &fixedLats);
