#pragma once
// Where a point passes a house cusp at a given latitude, from the ephemeris library's
// house position of the point at trial places.
//
// As the place moves east the point's house position falls; the cusp between house
// k + 1 and house k is the longitude where it passes from one into the other. A full
// scan follows the point eastward in steps of 0.5 degrees from -180 until it enters
// house k, then walks back west in steps of 0.01 to the last longitude where it was still
// in house k + 1; a scan that starts near a known crossing (the neighbouring latitude's)
// brackets it from there. Either way the crossing is then narrowed by halving to far
// below the map's resolution. A point that never reaches the next house there
// (circumpolar at high latitudes) has no crossing, nor has any point beyond the polar
// circles in Placidus and Koch houses, which end there.

#include "AcgLines.h"

#include <optional>

class tAcgCuspCrossing
{
public:
    // k: the house the point enters (AcgHouseOfAxis); pointLat: its ecliptic latitude.
    tAcgCuspCrossing(const tAcgRequest &req, int k, double pointLat);

    // The crossing at latitude lat: the last longitude still in house k + 1. near: a
    // longitude close to it, where the scan starts.
    std::optional<double> At(double lat, std::optional<double> near) const;

private:
    // The house position at a trial place, 0 when the library gives none.
    double Position(double lon, double lat) const;
    int House(double lon, double lat) const;
    // +1 west of the cusp (house k + 1 and the houses before it), -1 east of it, 0 with
    // no position.
    int Side(double lon, double lat) const;
    std::optional<double> FullScan(double lat) const;
    std::optional<double> FromNear(double lat, double near) const;
    // west in house k + 1, east in house k: the last longitude in house k + 1.
    double Narrow(double lat, double west, double east) const;
    // west, when the point passes the cusp there rather than jumps over it.
    std::optional<double> Passes(double lat, double west) const;
    bool InNext(int house) const;

    const tAcgRequest &FReq;
    int FK;
    double FPointLat;
    char FHsys;
};
