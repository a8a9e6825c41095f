#include "PassFinder.h"

#include <cmath>

namespace {

struct tPoint
{
    double C;
    tPassSample S;
};

int Sign(double v) { return (v > 0) - (v < 0); }

// A sign change of the offset that is a pass, not the jump across +-180.
bool Brackets(const tPoint &a, const tPoint &b)
{
    return Sign(a.S.Offset) != Sign(b.S.Offset) && std::fabs(a.S.Offset) < 90 && std::fabs(b.S.Offset) < 90;
}

class tFinder
{
public:
    tFinder(const tPassEval &eval, const tPassLimits &l) : Eval(eval), L(l) {}

    tPoint At(double c)
    {
        Last = {c, Eval(c)};
        if (std::fabs(Last.S.Offset) < std::fabs(Best.S.Offset))
            Best = Last;
        return Last;
    }

    // The turn of the motion between a and b (rates of opposite signs), by regula falsi
    // with the Illinois weighting: the rate is close to linear there.
    tPoint Turn(tPoint a, tPoint b)
    {
        double ra = a.S.Rate, rb = b.S.Rate;
        int side = 0;
        tPoint s = a;
        for (int n = 0; n < 60 && b.C - a.C > L.MinWidth; ++n) {
            double c = b.C - rb * (b.C - a.C) / (rb - ra);
            if (!(c > a.C && c < b.C))
                c = (a.C + b.C) / 2;
            s = At(c);
            // Close enough when the offset can move no more than a trifle over the rest.
            if (s.S.Rate == 0 || std::fabs(s.S.Rate) * (b.C - a.C) < 1e-10)
                break;
            if (Sign(s.S.Rate) == Sign(rb)) {
                b = s;
                rb = s.S.Rate;
                if (side == 1)
                    ra /= 2;
                side = 1;
            } else {
                a = s;
                ra = s.S.Rate;
                if (side == -1)
                    rb /= 2;
                side = -1;
            }
        }
        return s;
    }

    // The zero of a monotonic offset between lo and hi (bracketed).
    tPoint Refine(tPoint lo, tPoint hi)
    {
        tPoint t = std::fabs(lo.S.Offset) < std::fabs(hi.S.Offset) ? lo : hi;
        bool halve = !L.UseRate;
        for (int n = 0; n < 200; ++n) {
            if (t.S.Offset == 0)
                return t;
            double c = 0;
            bool newton = !halve && t.S.Rate != 0;
            if (newton) {
                const double dc = -t.S.Offset / t.S.Rate;
                c = t.C + dc;
                newton = c > lo.C && c < hi.C;
                if (newton && std::fabs(dc) < L.CoordTol)
                    return t.C == Last.C ? t : At(t.C);
            }
            if (!newton)
                c = (lo.C + hi.C) / 2;
            const double before = std::fabs(t.S.Offset);
            t = At(c);
            halve = !L.UseRate || std::fabs(t.S.Offset) > before / 2;
            if (Sign(t.S.Offset) == Sign(lo.S.Offset))
                lo = t;
            else
                hi = t;
            if (hi.C - lo.C < L.MinWidth)
                break;
        }
        return t;
    }

    tPassResult Run(double from)
    {
        Best = {from, {1e9, 0}};
        tPoint a = At(from);
        if (a.S.Offset == 0)
            return {true, a.C};
        const int dir = L.Step < 0 ? -1 : 1;
        for (int n = 0; n < L.MaxSteps && (L.Until - a.C) * dir > 0; ++n) {
            double next = a.C + L.Step;
            if ((L.Until - next) * dir < 0)
                next = L.Until;
            const tPoint b = At(next);
            // One or two monotonic pieces, in the order of the search.
            tPoint pieces[3] = {a, b, b};
            int count = 2;
            if (L.UseRate && Sign(a.S.Rate) != Sign(b.S.Rate) && a.S.Rate != 0 && b.S.Rate != 0) {
                pieces[1] = dir > 0 ? Turn(a, b) : Turn(b, a);
                count = 3;
            }
            for (int k = 0; k + 1 < count; ++k) {
                const tPoint &p = pieces[k], &q = pieces[k + 1];
                if (Brackets(p, q))
                    return {true, (dir > 0 ? Refine(p, q) : Refine(q, p)).C};
                if (q.S.Offset == 0)
                    return {true, (q.C == Last.C ? q : At(q.C)).C};
            }
            // Beyond the orb and moving away: no pass ahead.
            if (std::fabs(b.S.Offset) > L.LeaveOrb && Sign(b.S.Offset) * dir == Sign(b.S.Rate))
                break;
            a = b;
        }
        if (Best.C != Last.C)
            At(Best.C);
        return {false, Best.C};
    }

private:
    const tPassEval &Eval;
    const tPassLimits &L;
    tPoint Best{0, {1e9, 0}};
    tPoint Last{0, {0, 0}};
};

} // namespace

tPassResult FindFirstPass(const tPassEval &eval, double from, const tPassLimits &limits)
{
    tFinder f(eval, limits);
    return f.Run(from);
}
