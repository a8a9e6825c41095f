#include "AcgLines.h"

#include "AcgCuspCrossing.h"
#include "AcgTrace.h"
#include "AngleMath.h"
#include "Ephemeris.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double Rad = std::numbers::pi / 180.0;

// [-180, 180)
double Wrap180(double lon)
{
    double x = std::fmod(lon + 180.0, 360.0);
    if (x < 0)
        x += 360.0;
    return x - 180.0;
}

struct tEquatorial
{
    double RA = 0;  // degrees, [0, 360)
    double Dec = 0; // degrees
};

// Right ascension and declination of an ecliptic point.
tEquatorial Equatorial(double lon, double lat, double eps)
{
    const double l = lon * Rad, b = lat * Rad, e = eps * Rad;
    const double y = std::sin(l) * std::cos(e) - std::tan(b) * std::sin(e);
    const double x = std::cos(l);
    const double sinDec = std::sin(b) * std::cos(e) + std::cos(b) * std::sin(e) * std::sin(l);
    return {ReduceLon(std::atan2(y, x) / Rad), std::asin(std::clamp(sinDec, -1.0, 1.0)) / Rad};
}

// The request's point in equatorial coordinates. The library's positions of a sidereal
// chart lack the ayanamsa, which the sky does not.
tEquatorial PointEquatorial(const tAcgRequest &req, double pointLat)
{
    double lon = req.PointLon;
    if (req.iflag & SiderealFlag)
        lon = ReduceLon(lon + SweAyanamsa(req.JD, req.iflag));
    return Equatorial(lon, pointLat, req.Eps);
}

std::vector<double> FixedLatitudes()
{
    return {AcgLatitudes.begin(), AcgLatitudes.end()};
}

// The traced points as a line; the map centres on the point at 10 degrees North.
tAcgLine LineOf(const std::vector<tAcgTracePoint> &points)
{
    tAcgLine line;
    for (const tAcgTracePoint &p : points) {
        line.Points.push_back({p.Lon, p.Lat});
        const int fixed = p.FixedIndex >= 0 && p.FixedIndex < int(AcgLatitudes.size()) ? p.FixedIndex : -1;
        line.LatIndex.push_back(fixed);
        if (fixed == 4)
            line.CentreLon = Wrap180(p.Lon);
    }
    return line;
}

// On the midheaven when the local sidereal time equals the point's right ascension: one
// meridian from the map's northern edge to its southern one.
tAcgLine MeridianLine(const tAcgRequest &req, int k, double pointLat)
{
    double ra = PointEquatorial(req, pointLat).RA;
    if (k == 3)
        ra += 180.0;
    const double lambda = Wrap180(ra - 15.0 * req.SidTime);
    tAcgLine line;
    line.Meridian = true;
    line.CentreLon = lambda;
    auto add = [&](double lat, int index) {
        line.Points.push_back({lambda, lat});
        line.LatIndex.push_back(index);
    };
    add(AcgMapEdgeLat, -1);
    for (size_t i = 0; i < AcgLatitudes.size(); ++i)
        add(AcgLatitudes[i], int(i));
    add(-AcgMapEdgeLat, -1);
    return line;
}

// The point itself rising or setting: its horizon crossing, cos H = -tan(phi) tan(dec),
// whatever the house system. The cusps of Porphyry and equal houses are built from the
// ecliptic alone and would put a body with latitude on the horizon where it stands well
// above or below it. The curve ends where the point turns circumpolar or never rises,
// at 90 - |dec| on either side, where the rising and the setting curve meet.
tAcgLine HorizonLine(const tAcgRequest &req, double pointLat, bool rising)
{
    const tEquatorial eq = PointEquatorial(req, pointLat);
    const double tanDec = std::tan(eq.Dec * Rad);
    const tAcgCrossingAt crossing = [&](double lat, std::optional<double>) -> std::optional<double> {
        const double c = -std::tan(lat * Rad) * tanDec;
        if (!(std::abs(c) <= 1.0 + 1e-12))
            return std::nullopt;
        const double h = std::acos(std::clamp(c, -1.0, 1.0)) / Rad;
        return (rising ? eq.RA - h : eq.RA + h) - 15.0 * req.SidTime;
    };
    std::vector<double> fixedLats = FixedLatitudes();
    const double limit = 90.0 - std::abs(eq.Dec);
    fixedLats.push_back(limit);
    fixedLats.push_back(-limit);
    return LineOf(AcgTrace(crossing, fixedLats));
}

} // namespace

int AcgHouseOfAxis(int axis)
{
    switch (axis) {
    case 0:
    case 12:
        return 12;
    case 13:
        return 3;
    case 14:
        return 6;
    case 15:
        return 9;
    default:
        return axis;
    }
}

bool AcgUsesBodyLatitude(int axis)
{
    return axis >= 12 && axis <= 15;
}

tAcgLine AcgLine(const tAcgRequest &req)
{
    if (req.Axis < 0 || req.Axis >= AcgAxisCount)
        return {};
    const int k = AcgHouseOfAxis(req.Axis);
    const double pointLat = AcgUsesBodyLatitude(req.Axis) ? req.PointLat : 0.0;
    const bool equalHouses = HouseSystemLetter(req.HouseSys) == 'E';
    if ((k == 3 || k == 9) && (AcgUsesBodyLatitude(req.Axis) || !equalHouses))
        return MeridianLine(req, k, pointLat);
    // Cusp 1 is the ascendant in every house system, cusp 7 the descendant.
    if (k == 12 || k == 6)
        return HorizonLine(req, pointLat, k == 12);
    const tAcgCuspCrossing cusp(req, k, pointLat);
    return LineOf(AcgTrace([&](double lat, std::optional<double> near) { return cusp.At(lat, near); },
                           FixedLatitudes()));
}

std::optional<tAcgBodyPoint> AcgPointOf(const tPlanetList &list, int planetIndex, int midpointItem, int axis)
{
    auto body = [&](int i) -> const tPlanet * {
        if (i < 0 || size_t(i) >= list.size() || !list[size_t(i)] || !list[size_t(i)]->Valid)
            return nullptr;
        return list[size_t(i)].get();
    };
    const tPlanet *a = body(planetIndex);
    if (!a)
        return std::nullopt;
    tAcgBodyPoint p{a->PlanetPos, a->PlanetLat};
    if (midpointItem > 0) {
        const tPlanet *b = body(midpointItem - 1);
        if (!b)
            return std::nullopt;
        p.Lon = Midpoint(a->PlanetPos, b->PlanetPos);
        // Latitudes lie within +-90: their midpoint is the plain mean, never wrapped into
        // [0, 360) as a longitude's would be.
        p.Lat = (a->PlanetLat + b->PlanetLat) / 2.0;
    }
    if (!AcgUsesBodyLatitude(axis))
        p.Lat = 0;
    return p;
}
