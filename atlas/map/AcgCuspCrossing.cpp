#include "AcgCuspCrossing.h"

#include "AngleMath.h"
#include "Ephemeris.h"

#include <cmath>

namespace {

constexpr double ScanStep = 0.5;
constexpr int ScanCount = 720; // -180 .. 179.5: one whole turn
constexpr int BackSteps = 50;  // 0.01 each: back to the previous scan longitude
constexpr double BackStep = 0.01;
// The crossing is narrowed to this (a millimetre on the ground).
constexpr double Resolution = 1e-8;
// A scan from a known longitude: the first step, and how far it goes before it gives up.
constexpr double NearStep = 0.05;
constexpr double NearReach = 30.0;

double ScanLon(int i)
{
    return -180.0 + ((i % ScanCount + ScanCount) % ScanCount) * ScanStep;
}

} // namespace

tAcgCuspCrossing::tAcgCuspCrossing(const tAcgRequest &req, int k, double pointLat)
    : FReq(req), FK(k), FPointLat(pointLat), FHsys(HouseSystemLetter(req.HouseSys))
{
}

double tAcgCuspCrossing::Position(double lon, double lat) const
{
    const double armc = ReduceLon(lon + FReq.SidTime * 15.0);
    const double pos = SweHousePos(armc, lat, FReq.Eps, FHsys, FReq.PointLon, FPointLat, FReq.iflag, FReq.JD);
    return (pos >= 1.0 && pos < 13.0) ? pos : 0.0;
}

int tAcgCuspCrossing::House(double lon, double lat) const
{
    return int(Position(lon, lat));
}

bool tAcgCuspCrossing::InNext(int house) const
{
    return house != 0 && house % 12 == (FK + 1) % 12;
}

int tAcgCuspCrossing::Side(double lon, double lat) const
{
    const double pos = Position(lon, lat);
    if (pos == 0.0)
        return 0;
    double d = std::fmod(pos - (FK + 1) + 30.0, 12.0) - 6.0;
    return d >= 0 ? 1 : -1;
}

// Beyond the polar circles the library's houses turn half round where the ecliptic
// changes sides of the horizon, and the house positions jump there: a jump from house
// k + 1 into house k is no place where the cusp passes the point.
std::optional<double> tAcgCuspCrossing::Passes(double lat, double west) const
{
    const double a = Position(west, lat), b = Position(west + 2.0 * Resolution, lat);
    if (!InNext(int(a)) || int(b) != FK || std::abs(std::remainder(a - b, 12.0)) > 0.001)
        return std::nullopt;
    return west;
}

double tAcgCuspCrossing::Narrow(double lat, double west, double east) const
{
    while (east - west > Resolution) {
        const double mid = (west + east) / 2.0;
        if (Side(mid, lat) > 0)
            west = mid;
        else
            east = mid;
    }
    return west;
}

// Every scan longitude of the whole turn counts, so that a crossing just west of -180 is
// found like any other. The walk back never goes further than the previous scan
// longitude, so a point that never reaches the next house gives no crossing instead of a
// hang. The house position only falls as the place moves east, so the scan first looks
// at every fourth longitude and tries the ones between only where the house changed
// there: the same first longitude in house k as trying all of them, at a third of the cost.
std::optional<double> tAcgCuspCrossing::FullScan(double lat) const
{
    constexpr int Coarse = 4;
    int prev = House(ScanLon(-Coarse), lat);
    for (int c = 0; c < ScanCount; c += Coarse) {
        const int h = House(ScanLon(c), lat);
        if (h != prev || h == 0) {
            int before = prev;
            for (int i = c - Coarse + 1; i <= c; ++i) {
                const int here = i == c ? h : House(ScanLon(i), lat);
                if (here == FK && before != FK) {
                    const double start = ScanLon(i);
                    for (int j = 1; j <= BackSteps; ++j) {
                        const double lon = start - j * BackStep;
                        if (InNext(House(lon, lat)))
                            return Passes(lat, Narrow(lat, lon, lon + BackStep));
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

// Steps of growing length from near toward the cusp until the side changes, then halving.
// Only a change from house k + 1 to house k counts: the side also changes half a turn
// away, and where the library's positions jump.
std::optional<double> tAcgCuspCrossing::FromNear(double lat, double near) const
{
    const int side = Side(near, lat);
    if (side == 0)
        return std::nullopt;
    const double dir = side > 0 ? 1.0 : -1.0; // east while west of the cusp
    double from = near, step = NearStep;
    for (double gone = 0; gone < NearReach; step *= 2.0) {
        const double to = from + dir * step;
        const int s = Side(to, lat);
        if (s == 0)
            return std::nullopt;
        if (s != side)
            return Passes(lat, Narrow(lat, std::min(from, to), std::max(from, to)));
        gone += step;
        from = to;
    }
    return std::nullopt;
}

std::optional<double> tAcgCuspCrossing::At(double lat, std::optional<double> near) const
{
    // Placidus and Koch houses end at the polar circles, where some degrees of the
    // ecliptic never rise: the library refuses their cusps there (a chart gets Porphyry
    // instead), and its house positions are guesses. Their lines end there too.
    if ((FHsys == 'P' || FHsys == 'K') && std::abs(lat) >= 90.0 - FReq.Eps)
        return std::nullopt;
    if (near) {
        if (const auto lon = FromNear(lat, *near))
            return lon;
    }
    return FullScan(lat);
}
