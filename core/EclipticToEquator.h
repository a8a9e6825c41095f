#pragma once
// Equatorial values of a body from its ecliptic ones: the rotation about the equinox by the
// obliquity of the ecliptic, with the speeds carried along. With the true obliquity of the
// moment this is the library's own equatorial position of date, without a second call.

#include "ChartTypes.h"

#include <array>
#include <cmath>

// ecl: longitude, latitude, distance and their daily speeds (degrees); obliquity in
// degrees. Returns right ascension in [0, 360), declination, distance and their speeds.
txx EquatorialFromEcliptic(const txx &ecl, double obliquity);

// The true obliquity between knots four days apart, each knot computed once (by `compute`)
// and the value between them taken from the cubic through the four nearest: the nutation's
// shortest terms (9 and 13.7 days) leave it within 0.03" of the library's. That is for the
// Moon, whose declination runs fast enough that this moves its bounds changes by well under
// a second; a slow body grazing a limit would take seconds from it.
class tObliquityOfDate
{
public:
    static constexpr double KnotDays = 4;

    // compute(jd, obliquity) returns false when the library fails.
    template <typename Compute>
    bool At(double jd, double &obliquity, Compute &&compute)
    {
        const double k = std::floor(jd / KnotDays);
        std::array<double, 4> y{};
        for (int i = 0; i < 4; ++i)
            if (!Knot(k - 1 + i, y[size_t(i)], compute))
                return false;
        // Lagrange's cubic through the knots at -1, 0, 1, 2 (in knots from k).
        const double t = jd / KnotDays - k;
        obliquity = -y[0] * t * (t - 1) * (t - 2) / 6 + y[1] * (t + 1) * (t - 1) * (t - 2) / 2
                    - y[2] * (t + 1) * t * (t - 2) / 2 + y[3] * (t + 1) * t * (t - 1) / 6;
        return true;
    }

private:
    template <typename Compute>
    bool Knot(double k, double &value, Compute &compute)
    {
        for (const tEntry &e : FKnots)
            if (e.Valid && e.K == k) {
                value = e.Value;
                return true;
            }
        if (!compute(k * KnotDays, value))
            return false;
        FKnots[FNext] = {k, value, true};
        FNext = (FNext + 1) % FKnots.size();
        return true;
    }

    struct tEntry
    {
        double K = 0;
        double Value = 0;
        bool Valid = false;
    };
    // The searches go forward: the last few knots are all that is asked again.
    std::array<tEntry, 6> FKnots{};
    size_t FNext = 0;
};
