#pragma once
// The moment inside a bracket where a smooth quantity changes sign, found on the far side.
//
// F has one sign at `from` and the other at `to` (`to` may lie before `from`). The result
// is the point computed last on `to`'s side, within `tol` of the zero. With the rate R
// (dF per unit of the coordinate, as the ephemeris returns with a position) each step is a
// Newton step aimed a hair past the zero, so that it ends up on the far side; a step that
// leaves the bracket or does not halve |F| gives way to the Illinois secant, which closes
// in from both ends. Without the rate the secant alone, aimed past the zero likewise.
//
// P is any point type with the fields C (coordinate), F and R; eval(c) computes one.
// `first`, where given, is a guess of the zero better than the ends give: computed first.

#include <cmath>

template <class P, class Eval>
P BracketRoot(const Eval &eval, P from, P to, double tol, bool useRate, double first = NAN)
{
    const double way = to.C > from.C ? 1 : -1; // the far side lies this way
    const bool toNeg = to.F < 0;
    double fFrom = from.F, fTo = to.F;
    int side = 0;
    P last = std::fabs(from.F) < std::fabs(to.F) ? from : to;
    bool newton = useRate;
    auto inside = [&](double c) { return (c - from.C) * way > 0 && (to.C - c) * way > 0; };
    for (int n = 0; n < 100 && (to.C - from.C) * way > tol; ++n) {
        double c = n == 0 && inside(first) ? first : NAN;
        if (std::isnan(c) && newton && last.R != 0 && std::isfinite(last.R)) {
            const double aim = (toNeg ? -1 : 1) * std::fabs(last.R) * tol / 2;
            c = last.C - (last.F - aim) / last.R;
            if (!inside(c))
                c = NAN;
        }
        if (std::isnan(c)) {
            c = to.C - fTo * (to.C - from.C) / (fTo - fFrom) + way * tol / 4;
            if (!inside(c))
                c = (from.C + to.C) / 2;
        }
        const P p = eval(c);
        const bool onTo = (p.F < 0) == toNeg;
        if (onTo) {
            to = p;
            fTo = p.F;
            if (side == 1)
                fFrom /= 2;
            side = 1;
        } else {
            from = p;
            fFrom = p.F;
            if (side == -1)
                fTo /= 2;
            side = -1;
        }
        newton = useRate && std::fabs(p.F) <= std::fabs(last.F) / 2;
        last = p;
        // The zero lies within Newton's own correction of p; without the rate, within the
        // correction by the chord of the bracket (kept well inside the tolerance, as the
        // chord may be half as steep as the tangent).
        if (onTo && useRate && p.R != 0 && std::fabs(p.F / p.R) < tol)
            return p;
        if (onTo && !useRate && std::fabs(p.F) * std::fabs(to.C - from.C) < tol / 4 * std::fabs(to.F - from.F))
            return p;
    }
    return to;
}
