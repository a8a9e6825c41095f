/*
 * Turns a real-time Julian day into a position and speed on the progressed axis. YearOf picks the
 * year number k, Angle supplies the axis at the start of years k and k + 1, and At interpolates
 * between the two. Lookups fill FAngles, so threads sharing one object need a lock.
 */
#include "ProgressedAxisPath.h"

#include "Ephemeris.h"

#include <cmath>

namespace {
// A moment this close to a year's first moment (in years, about 0.03 s) counts as on it.
constexpr double OnBoundary = 1e-9;

// From a1 forward to a2: the angle never moves back (as InterpolateAxis takes it).
double ForwardArc(double a1, double a2) { return a2 < a1 ? a2 + 360.0 - a1 : a2 - a1; }
} // namespace

tProgressedAxisPath::tProgressedAxisPath(int iflag, int hsysIndex, double birthJD, double geolat,
                                         double geolon, int axis)
    : FFlag(iflag), FHouseSys(hsysIndex), FAxis(axis), FBirth(birthJD), FLat(geolat), FLon(geolon)
{
}

double tProgressedAxisPath::YearOf(double jd, int side) const
{
    // At the start of year 3, side -1 floors 2.999999999 to 2; side +1 gives 3 even when rounding
    // left the quotient just below.
    return std::floor((jd - FBirth) / ProgressionYear + side * OnBoundary);
}

double tProgressedAxisPath::YearStart(double k) const { return FBirth + k * ProgressionYear; }

bool tProgressedAxisPath::Angle(double k, double &angle)
{
    const auto key = static_cast<long long>(k);
    if (const auto it = FAngles.find(key); it != FAngles.end()) {
        angle = it->second;
        return true;
    }
    thouses cusps;
    tascmc ascmc;
    SweHousesEx(ProgressedDate(FBirth, FBirth + k * ProgressionYear), FFlag, FLat, FLon,
                HouseSystemLetter(FHouseSys), cusps, ascmc);
    angle = ascmc[size_t(FAxis)];
    // A failed year is not stored, so the next call computes it again.
    if (!std::isfinite(angle))
        return false;
    FAngles.emplace(key, angle);
    return true;
}

bool tProgressedAxisPath::ArcOf(double k, double &arc)
{
    double a1 = 0, a2 = 0;
    if (!Angle(k, a1) || !Angle(k + 1, a2))
        return false;
    // From 350 to 10 degrees: 10 + 360 - 350 = 20.
    arc = ForwardArc(a1, a2);
    return true;
}

bool tProgressedAxisPath::At(double jd, double k, tAxisValue &out)
{
    double a1 = 0, a2 = 0;
    // The bound on k keeps Angle's cast to long long in range.
    if (!std::isfinite(jd) || !std::isfinite(k) || std::fabs(k) > 1e7 || !Angle(k, a1) || !Angle(k + 1, a2))
        return false;
    // Not clamped: a year's end taken with side -1 gives f near 1.
    const double f = (jd - FBirth) / ProgressionYear - k;
    out.Lon = InterpolateAxis(a1, a2, f);
    out.Speed = ForwardArc(a1, a2) / ProgressionYear;
    return true;
}
