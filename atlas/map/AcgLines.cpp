#include "AcgLines.h"

#include "AngleMath.h"
#include "Ephemeris.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double Rad = std::numbers::pi / 180.0;
constexpr double ScanStep = 0.5;
constexpr int ScanCount = 720;      // -180 .. 179.5: one whole turn
constexpr int BackSteps = 50;       // 0.01 each: back to the previous scan longitude
constexpr double BackStep = 0.01;

// [-180, 180)
double Wrap180(double lon)
{
    double x = std::fmod(lon + 180.0, 360.0);
    if (x < 0)
        x += 360.0;
    return x - 180.0;
}

// The whole house number of the point at a trial place; 0 when the library gives no
// position (it reports failure as 0).
class tHouseProbe
{
public:
    tHouseProbe(const tAcgRequest &req, double pointLat)
        : FReq(req), FPointLat(pointLat), FHsys(HouseSystemLetter(req.HouseSys))
    {
    }
    int House(double lon, double lat) const
    {
        const double armc = ReduceLon(lon + FReq.SidTime * 15.0);
        const double pos = SweHousePos(armc, lat, FReq.Eps, FHsys, FReq.PointLon, FPointLat, FReq.iflag, FReq.JD);
        if (!(pos >= 1.0) || pos >= 13.0)
            return 0;
        return int(pos);
    }

private:
    const tAcgRequest &FReq;
    double FPointLat;
    char FHsys;
};

// One latitude of a curve: the longitude where the point passes from house k + 1 into
// house k as the place moves east. Every scan longitude of the whole turn counts, so that
// a crossing just west of -180 is found like any other. The walk back never goes further
// than the previous scan longitude, so a point that never reaches the next house
// (circumpolar at high latitudes) gives no crossing instead of a hang.
//
// The house position only falls as the place moves east, so the scan first looks at every
// fourth longitude and tries the ones between only where the house changed there: the
// same first longitude in house k as trying all of them, at a third of the cost.
std::optional<double> Crossing(const tHouseProbe &probe, int k, double lat)
{
    const int next = (k + 1) % 12;
    auto inK = [&](int h) { return h == k; };
    auto inNext = [&](int h) { return h != 0 && h % 12 == next; };
    auto scanLon = [](int i) { return -180.0 + ((i % ScanCount + ScanCount) % ScanCount) * ScanStep; };

    constexpr int Coarse = 4;
    int prev = probe.House(scanLon(-Coarse), lat);
    for (int c = 0; c < ScanCount; c += Coarse) {
        const int h = probe.House(scanLon(c), lat);
        if (h != prev || h == 0) {
            int before = prev;
            for (int i = c - Coarse + 1; i <= c; ++i) {
                const int here = i == c ? h : probe.House(scanLon(i), lat);
                if (inK(here) && !inK(before)) {
                    const double start = scanLon(i);
                    for (int j = 1; j <= BackSteps; ++j) {
                        const double lon = start - j * BackStep;
                        if (inNext(probe.House(lon, lat)))
                            return lon;
                    }
                    return std::nullopt;
                }
                before = here;
            }
        }
        prev = h;
    }
    return std::nullopt;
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

// Consecutive longitudes differ by less than 180, so that the page never joins two
// points across the whole map.
void Unwrap(std::vector<tAcgPoint> &points)
{
    for (size_t i = 1; i < points.size(); ++i) {
        const double d = points[i].Lon - points[i - 1].Lon;
        points[i].Lon -= 360.0 * std::round(d / 360.0);
    }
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
    tAcgLine line;
    if (req.Axis < 0 || req.Axis >= AcgAxisCount)
        return line;
    const int k = AcgHouseOfAxis(req.Axis);
    const double pointLat = AcgUsesBodyLatitude(req.Axis) ? req.PointLat : 0.0;
    const bool equalHouses = HouseSystemLetter(req.HouseSys) == 'E';
    const bool meridian = (k == 3 || k == 9) && (AcgUsesBodyLatitude(req.Axis) || !equalHouses);

    if (meridian) {
        // On the midheaven when the local sidereal time equals the point's right ascension.
        double ra = PointEquatorial(req, pointLat).RA;
        if (k == 3)
            ra += 180.0;
        const double lambda = Wrap180(ra - 15.0 * req.SidTime);
        line.Meridian = true;
        for (size_t i = 0; i < AcgLatitudes.size(); ++i) {
            line.Points.push_back({lambda, double(AcgLatitudes[i])});
            line.LatIndex.push_back(int(i));
        }
        line.CentreLon = lambda;
        return line;
    }

    if (AcgUsesBodyLatitude(req.Axis)) {
        // The body itself rising or setting: its horizon crossing, cos H = -tan(phi) tan(dec),
        // whatever the house system. The cusps of Porphyry and equal houses are built from
        // the ecliptic alone and would put the body on the horizon where it stands well
        // above or below it.
        const tEquatorial eq = PointEquatorial(req, pointLat);
        const bool rising = req.Axis == 12;
        for (size_t i = 0; i < AcgLatitudes.size(); ++i) {
            const double c = -std::tan(AcgLatitudes[i] * Rad) * std::tan(eq.Dec * Rad);
            if (!(std::abs(c) < 1.0))
                continue; // never rises or sets at this latitude
            const double h = std::acos(c) / Rad;
            const double lon = Wrap180((rising ? eq.RA - h : eq.RA + h) - 15.0 * req.SidTime);
            line.Points.push_back({lon, double(AcgLatitudes[i])});
            line.LatIndex.push_back(int(i));
            if (i == 4)
                line.CentreLon = lon;
        }
        Unwrap(line.Points);
        return line;
    }

    const tHouseProbe probe(req, pointLat);
    for (size_t i = 0; i < AcgLatitudes.size(); ++i) {
        const double lat = AcgLatitudes[i];
        if (const auto lon = Crossing(probe, k, lat)) {
            line.Points.push_back({*lon, lat});
            line.LatIndex.push_back(int(i));
            if (i == 4)
                line.CentreLon = Wrap180(*lon);
        }
    }
    Unwrap(line.Points);
    return line;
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
