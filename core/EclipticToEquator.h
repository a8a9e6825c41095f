#pragma once
// Equatorial values of a body from its ecliptic ones: the rotation about the equinox by the
// obliquity of the ecliptic, with the speeds carried along. With the true obliquity of the
// moment this is the library's own equatorial position of date, without a second call.

#include "ChartTypes.h"
#include "Nutation.h"

#include <array>
#include <cmath>

// ecl: longitude, latitude, distance and their daily speeds (degrees); obliquity in
// degrees. Returns right ascension in [0, 360), declination, distance and their speeds.
txx EquatorialFromEcliptic(const txx &ecl, double obliquity);

// The true obliquity of the ecliptic at any moment without a library call for each: the
// mean obliquity and the difference of terrestrial and universal time, smooth over
// centuries, from the library at knots ten years apart (the cubic through the four
// nearest keeps them within 1e-7" and 3 s from -5000 to 5000), and the nutation in
// obliquity from the library's own series (Nutation.h). The sum is the library's true
// obliquity to 1e-6".
class tObliquityOfDate
{
public:
    static constexpr double KnotDays = 3652.5;

    struct tKnot
    {
        double Mean = 0;   // mean obliquity, degrees
        double DeltaT = 0; // terrestrial minus universal time, days
    };

    // compute(jd, knot) fills the knot at jd from the library; false when it fails.
    template <typename Compute>
    bool At(double jd, double &obliquity, Compute &&compute)
    {
        const double k = std::floor(jd / KnotDays);
        std::array<tKnot, 4> y{};
        for (int i = 0; i < 4; ++i)
            if (!Knot(k - 1 + i, y[size_t(i)], compute))
                return false;
        const std::array<double, 4> w = CubicWeights(jd / KnotDays - k);
        double mean = 0, deltaT = 0;
        for (size_t i = 0; i < 4; ++i) {
            mean += w[i] * y[i].Mean;
            deltaT += w[i] * y[i].DeltaT;
        }
        obliquity = mean + NutationInObliquity(jd + deltaT);
        return true;
    }

private:
    // Lagrange's weights of the knots at -1, 0, 1, 2 for the point t.
    static std::array<double, 4> CubicWeights(double t)
    {
        return {-t * (t - 1) * (t - 2) / 6, (t + 1) * (t - 1) * (t - 2) / 2, -(t + 1) * t * (t - 2) / 2,
                (t + 1) * t * (t - 1) / 6};
    }

    template <typename Compute>
    bool Knot(double k, tKnot &value, Compute &compute)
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
        tKnot Value;
        bool Valid = false;
    };
    // The searches go forward: the last few knots are all that is asked again (two sets of
    // them where a progressed body and the years of its limits lie far apart).
    std::array<tEntry, 8> FKnots{};
    size_t FNext = 0;
};
