#include "AngleMath.h"

#include <algorithm>
#include <cmath>

namespace {
// fmod is the exact x - N * trunc(x / N) for every finite x. Forming the quotient first
// would round it up just below a multiple of N (360 - 1e-14 would reduce to a tiny
// negative value) and overflow a 64-bit quotient for huge x.
inline double ModBy(double x, double n) { return std::fmod(x, n); }
} // namespace

double mod360(double x) { return ModBy(x, 360); }
double mod270(double x) { return ModBy(x, 270); }
double mod240(double x) { return ModBy(x, 240); }
double mod210(double x) { return ModBy(x, 210); }
double mod180(double x) { return ModBy(x, 180); }
double mod150(double x) { return ModBy(x, 150); }
double mod120(double x) { return ModBy(x, 120); }
double mod90(double x) { return ModBy(x, 90); }
double mod72(double x) { return ModBy(x, 72); }
double mod70(double x) { return ModBy(x, 70); }
double mod60(double x) { return ModBy(x, 60); }
double mod45(double x) { return ModBy(x, 45); }
double modH9(double x) { return ModBy(x, 40); }
double mod30(double x) { return ModBy(x, 30); }
double mod0(double x) { return x; }

double modH7(double x)
{
    // 360/7 has no exact double. Reducing 7x by 360 and dividing afterwards keeps the
    // multiples of 360/7 (360, 720, ...) exactly at 0.
    const double x7 = x * 7;
    if (!std::isfinite(x7))
        return std::fmod(x, 360.0 / 7);
    return std::fmod(x7, 360.0) / 7;
}

double ReduceLon(double x)
{
    double r = std::fmod(x, 360.0);
    if (r < 0)
        r += 360;
    if (r >= 360) // -1e-20 + 360 rounds to 360
        r -= 360;
    return r;
}

double SignedArc(double a, double b, double period)
{
    double d = std::fmod(a - b, period);
    if (d < -period / 2)
        d += period;
    else if (d >= period / 2)
        d -= period;
    return d;
}

bool InOrb(double a, double b, double period, double orb)
{
    if (a < orb && b > period - orb)
        a += period;
    else if (b < orb && a > period - orb)
        b += period;
    if (orb == 0) {
        const double eps = std::max(std::min(std::fabs(a), std::fabs(b)) * 1e-12, 1e-12);
        return std::fabs(a - b) <= eps;
    }
    return std::fabs(a - b) <= orb;
}

double Midpoint(double a, double b)
{
    a = ReduceLon(a);
    b = ReduceLon(b);
    double m = (a + b) / 2;
    if (std::fabs(m - b) > 90) {
        if (m > 180)
            m -= 180;
        else
            m += 180;
    }
    return ReduceLon(m);
}

namespace {
// NaN after every number, so that the order stays strict whatever the data.
bool H12Less(const tPlanet &a, const tPlanet &b)
{
    if (std::isnan(a.H12))
        return false;
    if (std::isnan(b.H12))
        return true;
    return a.H12 < b.H12;
}
} // namespace

void SortPlanetsByH12(std::vector<tPlanet> &list)
{
    std::stable_sort(list.begin(), list.end(), H12Less);
}
