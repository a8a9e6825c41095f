#pragma once
// The floor of the transit search's cost: one pass of the moving body over the same span
// at the same step, each sample computed once, and each event (station, aspect pass,
// ingress, bounds change) closed in on by plain Newton or secant steps from its bracket,
// straight on the library with no list, no texts and no checks. What the search costs
// beyond this is its own.
//
// Covers what the benchmark runs: a transiting or progressed body over a natal point.

#include "AngleMath.h"
#include "BodyCodes.h"
#include "Ephemeris.h"
#include "TransitSearch.h"

#include <swephexp.h>

#include <cmath>
#include <vector>

namespace transit_floor {

struct tFloorResult
{
    size_t Calls = 0;
    size_t EqCalls = 0; // of them, equatorial calls for the declination
    size_t Events = 0;
};

class tFloor
{
public:
    tFloor(const tTransitRequest &r, double natalLon) : tFloor(r, std::vector<double>{natalLon}) {}

    // One pass over the aspect points of several natal points at once.
    tFloor(const tTransitRequest &r, const std::vector<double> &natalLons) : R(r)
    {
        Progr = IsProgressedBody(r.FiTransit);
        Body = Progr ? ProgressedBodyOf(r.FiTransit) : r.FiTransit;
        Tol = Progr ? 1e-6 / ProgressionYear : 1e-6;
        Step = TransitScanStep(r.FiTransit, r.FTransitSpeed);
        Ingresses = r.FiTransit >= cJupiter;
        const bool moon = r.FiTransit == cMoon;
        for (double natal : natalLons) {
            for (double a : {0.0, 180.0, 90.0, 270.0, 45.0, 315.0, 135.0, 225.0})
                Points.push_back(ReduceLon(natal + a));
            if (!moon)
                for (double a : {120.0, 240.0, 60.0, 300.0, 150.0, 210.0})
                    Points.push_back(ReduceLon(natal + a));
        }
        if (Ingresses)
            for (int k = 0; k < 12; ++k)
                Points.push_back(30.0 * k);
    }

    // From the moment `from` to `to` (days UT).
    tFloorResult Run(double from, double to)
    {
        const double c0 = Progr ? ProgressedDate(R.Ftjdut, from) : from;
        const double c1 = Progr ? ProgressedDate(R.Ftjdut, to) : to;
        tS a = Ecl(c0);
        Eq(a);
        tS base = a;
        double path = 0;
        for (double c = c0; c < c1;) {
            c += Step;
            tS b = Ecl(c);
            // How far the sine of the declination can have gone (as in the search).
            path += (0.415 * std::fabs(SignedArc(b.Lon, a.Lon)) + std::fabs(b.Lat - a.Lat)) * M_PI / 180;
            if ((a.Speed > 0) != (b.Speed > 0)) {
                const tS t = Secant(a, b, [](const tS &s) { return s.Speed; }, false);
                ++Result.Events;
                Passes(a, t);
                Passes(t, b);
            } else {
                Passes(a, b);
            }
            if (!(path + 1.75e-4 < base.SinDistance)) {
                Eq(b);
                if (!a.HasEq)
                    Eq(a);
                if ((a.Excess > 0) != (b.Excess > 0)) {
                    Secant(a, b, [](const tS &s) { return s.Excess; }, true, true);
                    Ecl(c); // the line's position
                    ++Result.Events;
                }
                base = b;
                path = 0;
            }
            a = b;
        }
        return Result;
    }

private:
    struct tS
    {
        double C = 0, Lon = 0, Lat = 0, Speed = 0;
        bool HasEq = false;
        double Excess = 0, ExcessRate = 0, SinDistance = 0;
    };

    tS Ecl(double c)
    {
        double xx[6];
        char serr[256];
        swe_calc_ut(c, Body, R.FiFlag, xx, serr);
        ++Result.Calls;
        tS s;
        s.C = c;
        s.Lon = xx[0];
        s.Lat = xx[1];
        s.Speed = xx[3];
        return s;
    }

    void Eq(tS &s)
    {
        double xx[6];
        char serr[256];
        swe_calc_ut(s.C, Body, R.FiFlag | SEFLG_EQUATORIAL, xx, serr);
        ++Result.Calls;
        ++Result.EqCalls;
        s.HasEq = true;
        const double limit = 1.00007 * 23.44;
        s.Excess = std::fabs(xx[1]) - limit;
        s.SinDistance = std::fabs(std::sin(std::fabs(xx[1]) * M_PI / 180) - std::sin(limit * M_PI / 180));
        s.ExcessRate = (xx[1] < 0 ? -1 : 1) * xx[4];
    }

    tS EqOnly(double c)
    {
        tS s;
        s.C = c;
        Eq(s);
        return s;
    }

    void Passes(const tS &p, const tS &q)
    {
        for (double point : Points) {
            const double fp = SignedArc(p.Lon, point), fq = SignedArc(q.Lon, point);
            if ((fp < 0) != (fq < 0) && std::fabs(fp) < 90 && std::fabs(fq) < 90) {
                Secant(p, q, [point](const tS &s) { return SignedArc(s.Lon, point); }, true);
                ++Result.Events;
            }
        }
    }

    // The zero of f between a and b: Newton steps with the speed from the secant's first
    // guess, or secant steps alone (stations).
    template <class F> tS Secant(tS a, tS b, const F &f, bool newton, bool eqOnly = false)
    {
        double fa = f(a), fb = f(b);
        double c = b.C - fb * (b.C - a.C) / (fb - fa);
        tS s;
        for (int n = 0; n < 60; ++n) {
            s = eqOnly ? EqOnly(c) : Ecl(c);
            const double fs = f(s);
            const double rate = eqOnly ? s.ExcessRate : s.Speed;
            double next;
            if (newton && rate != 0) {
                next = c - fs / rate;
            } else {
                if ((fs < 0) == (fa < 0)) {
                    a = s;
                    fa = fs;
                } else {
                    b = s;
                    fb = fs;
                }
                next = b.C - fb * (b.C - a.C) / (fb - fa);
            }
            if (std::fabs(next - c) < Tol)
                break;
            c = next;
        }
        return s;
    }

    const tTransitRequest &R;
    bool Progr = false, Ingresses = false;
    int Body = 0;
    double Tol = 1e-6, Step = 1;
    std::vector<double> Points;
    tFloorResult Result;
};

} // namespace transit_floor
