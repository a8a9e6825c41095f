#include "CrossingScan.h"

#include "AngleMath.h"

#include <algorithm>
#include <cmath>

namespace {

// The declination may drift by the obliquity's change and a sidereal zero point's within
// the age of equatorial values; this covers it.
constexpr double EqMargin = 0.01;

int Sign(double v) { return (v > 0) - (v < 0); }

// A sign change of an offset that is a pass, not the jump across +-180.
bool Passes(double fp, double fq) { return (fp < 0) != (fq < 0) && std::fabs(fp) < 90 && std::fabs(fq) < 90; }

} // namespace

tCrossingScan::tCrossingScan(const tScanHooks &hooks, const tScanOptions &options) : H(hooks), O(options)
{
    FActive = O.FirstTarget;
}

// The zero of F between lo and hi (F of opposite signs there, lo before hi), returned on
// hi's side within Tol of the zero. With the rate each Newton step aims a hair past the
// zero, so that the last point computed is already on the far side; a step that leaves the
// bracket or does not halve F gives way to the Illinois secant, which keeps both ends
// moving.
template <class Eval>
tCrossingScan::tRootPoint tCrossingScan::Root(const Eval &eval, tRootPoint lo, tRootPoint hi, bool useRate) const
{
    const bool hiNeg = hi.F < 0;
    const double dir = hiNeg ? -1 : 1;
    double fLo = lo.F, fHi = hi.F;
    int side = 0;
    tRootPoint last = std::fabs(lo.F) < std::fabs(hi.F) ? lo : hi;
    bool newton = useRate;
    double previous = NAN;
    for (int n = 0; n < 100 && hi.S.C - lo.S.C > O.Tol; ++n) {
        double c = NAN;
        if (newton && last.R != 0 && std::isfinite(last.R)) {
            const double aim = dir * std::fabs(last.R) * O.Tol / 2;
            c = last.S.C - (last.F - aim) / last.R;
            if (!(c > lo.S.C && c < hi.S.C))
                c = NAN;
        }
        if (std::isnan(c)) {
            c = hi.S.C - fHi * (hi.S.C - lo.S.C) / (fHi - fLo);
            if (!(c > lo.S.C && c < hi.S.C))
                c = (lo.S.C + hi.S.C) / 2;
        }
        const tRootPoint p = eval(c);
        const bool onHi = (p.F < 0) == hiNeg;
        if (onHi) {
            hi = p;
            fHi = p.F;
            if (side == 1)
                fLo /= 2;
            side = 1;
        } else {
            lo = p;
            fLo = p.F;
            if (side == -1)
                fHi /= 2;
            side = -1;
        }
        newton = useRate && std::fabs(p.F) <= std::fabs(last.F) / 2;
        last = p;
        if (onHi) {
            // The zero lies within Newton's own correction of p, or within the secant's
            // last move.
            if (useRate && p.R != 0 && std::fabs(p.F / p.R) < O.Tol)
                return p;
            if (!useRate && std::fabs(c - previous) < O.Tol)
                return p;
        }
        previous = c;
    }
    return hi;
}

tScanSample tCrossingScan::Turn(const tScanSample &a, const tScanSample &b) const
{
    auto eval = [&](double c) {
        const tScanSample s = H.Ecliptic(c);
        return tRootPoint{s.Ecl[3], 0, s};
    };
    return Root(eval, {a.Ecl[3], 0, a}, {b.Ecl[3], 0, b}, false).S;
}

tScanSample tCrossingScan::Crossing(const tScanSample &p, const tScanSample &q, double point) const
{
    auto eval = [&](double c) {
        const tScanSample s = H.Ecliptic(c);
        return tRootPoint{SignedArc(s.Ecl[0], point), s.Ecl[3], s};
    };
    return Root(eval, {SignedArc(p.Ecl[0], point), p.Ecl[3], p}, {SignedArc(q.Ecl[0], point), q.Ecl[3], q},
                O.Stations)
        .S;
}

double tCrossingScan::Excess(const tScanSample &s) const { return std::fabs(s.Eq[1]) - H.DeclLimit(s.C); }

double tCrossingScan::ExcessRate(const tScanSample &s) const { return Sign(s.Eq[1]) * s.Eq[4]; }

std::vector<tScanPoint> tCrossingScan::ActivePoints() const
{
    return H.Points ? H.Points(FActive) : std::vector<tScanPoint>{};
}

bool tCrossingScan::KnownInBounds(const tScanSample &s) const
{
    if (s.HasEq)
        return Excess(s) <= 0;
    if (!FHasEqBase || std::fabs(s.C - FEqBase.C) > O.EqMaxAge)
        return false;
    // The declination moves no more than the body does on the sphere.
    const double moved = std::fabs(SignedArc(s.Ecl[0], FEqBase.Ecl[0])) + std::fabs(s.Ecl[1] - FEqBase.Ecl[1]);
    return Excess(FEqBase) + moved + EqMargin < 0;
}

void tCrossingScan::Start(double c)
{
    FA = H.Ecliptic(c);
    if (O.Bounds) {
        H.Equatorial(FA);
        FEqBase = FA;
        FHasEqBase = true;
        FPath = 0;
    }
}

std::vector<tScanEvent> tCrossingScan::Next()
{
    tScanSample a = FA;
    tScanSample b = H.Ecliptic(a.C + O.Step);
    std::vector<tScanEvent> out;
    double path = std::fabs(b.Ecl[1] - a.Ecl[1]);
    const int da = Sign(a.Ecl[3]), db = Sign(b.Ecl[3]);
    if (O.Stations && da != db && da != 0 && db != 0) {
        const tScanSample t = Turn(a, b);
        Piece(a, t, out);
        AtStation(a, t, out);
        Piece(t, b, out);
        path += std::fabs(SignedArc(t.Ecl[0], a.Ecl[0])) + std::fabs(SignedArc(b.Ecl[0], t.Ecl[0]));
    } else {
        Piece(a, b, out);
        path += std::fabs(SignedArc(b.Ecl[0], a.Ecl[0]));
    }
    Bounds(a, b, path, out);
    std::stable_sort(out.begin(), out.end(),
                     [](const tScanEvent &x, const tScanEvent &y) { return x.At.C < y.At.C; });
    FA = b;
    return out;
}

// The passes of one monotonic piece.
void tCrossingScan::Piece(const tScanSample &p, const tScanSample &q, std::vector<tScanEvent> &out)
{
    const double from = p.Ecl[0], to = q.Ecl[0];
    if (O.Ingresses)
        for (int k = 0; k < 12; ++k) {
            const double boundary = 30.0 * k;
            if (Passes(SignedArc(from, boundary), SignedArc(to, boundary))) {
                tScanEvent e;
                e.Type = tScanEventType::Ingress;
                e.At = Crossing(p, q, boundary);
                out.push_back(e);
            }
        }
    auto pass = [&](const tScanPoint &point, const tScanSample &at) {
        tScanEvent e;
        e.Type = tScanEventType::Pass;
        e.At = at;
        e.Point = point;
        out.push_back(e);
        FHasRunPass = true;
        FRunPassLon = point.Lon;
    };
    if (!H.NextTarget) {
        for (const tScanPoint &point : ActivePoints())
            if (Passes(SignedArc(from, point.Lon), SignedArc(to, point.Lon)))
                pass(point, Crossing(p, q, point.Lon));
        return;
    }
    // Targets one after the other: only the active one counts, and the next one only from
    // the pass of the one before on (on a monotonic piece the points ahead of it).
    const double dir = Sign(SignedArc(to, from));
    bool met = false;
    tScanPoint last;
    tScanSample lastAt;
    // Each target once: with several at one place the round ends where it began.
    std::vector<int> done;
    while (std::find(done.begin(), done.end(), FActive) == done.end()) {
        const tScanPoint *best = nullptr;
        double bestAhead = 1e9;
        const std::vector<tScanPoint> points = ActivePoints();
        for (const tScanPoint &point : points) {
            if (!Passes(SignedArc(from, point.Lon), SignedArc(to, point.Lon)))
                continue;
            // How far along the piece the point lies.
            const double ahead = dir * SignedArc(point.Lon, from);
            const double lastAhead = met ? dir * SignedArc(last.Lon, from) : -1;
            if (ahead < lastAhead || ahead >= bestAhead)
                continue;
            best = &point;
            bestAhead = ahead;
        }
        if (!best)
            break;
        const tScanSample at = met && best->Lon == last.Lon ? lastAt : Crossing(p, q, best->Lon);
        pass(*best, at);
        done.push_back(FActive);
        met = true;
        last = *best;
        lastAt = at;
        FActive = H.NextTarget(FActive);
    }
}

// A turn at t after the piece from p: the active points it stops short of within the orb,
// then the station itself.
void tCrossingScan::AtStation(const tScanSample &p, const tScanSample &t, std::vector<tScanEvent> &out)
{
    const double dir = Sign(SignedArc(t.Ecl[0], p.Ecl[0]));
    for (const tScanPoint &point : ActivePoints()) {
        const double off = SignedArc(t.Ecl[0], point.Lon);
        if (off * dir < 0 && std::fabs(off) <= O.Orb) {
            tScanEvent e;
            e.Type = tScanEventType::Near;
            e.At = t;
            e.Point = point;
            out.push_back(e);
        }
    }
    tScanEvent e;
    e.Type = tScanEventType::Station;
    e.At = t;
    e.AfterPass = FHasRunPass && std::fabs(SignedArc(t.Ecl[0], FRunPassLon)) <= O.Orb;
    out.push_back(e);
    FHasRunPass = false;
}

// The changes of the out-of-bounds state between a and b. `path` bounds how far the body
// went on the sphere from a to b.
void tCrossingScan::Bounds(tScanSample &a, tScanSample &b, double path, std::vector<tScanEvent> &out)
{
    if (!O.Bounds)
        return;
    FPath += path;
    if (FHasEqBase && std::fabs(b.C - FEqBase.C) <= O.EqMaxAge && FPath + EqMargin < std::fabs(Excess(FEqBase)))
        return; // still on the side where the last equatorial values were
    if (!b.HasEq)
        H.Equatorial(b);
    if (!a.HasEq)
        H.Equatorial(a);
    FEqBase = b;
    FHasEqBase = true;
    FPath = 0;

    auto eqAt = [&](double c) {
        tScanSample s;
        s.C = c;
        H.Equatorial(s);
        return s;
    };
    auto change = [&](const tScanSample &lo, const tScanSample &hi) {
        auto eval = [&](double c) {
            const tScanSample s = eqAt(c);
            return tRootPoint{Excess(s), ExcessRate(s), s};
        };
        const tScanSample s = Root(eval, {Excess(lo), ExcessRate(lo), lo}, {Excess(hi), ExcessRate(hi), hi}, true).S;
        tScanEvent e;
        e.Type = tScanEventType::Bounds;
        e.At = H.Ecliptic(s.C);
        e.At.Eq = s.Eq;
        e.At.HasEq = true;
        e.Out = Excess(s) > 0;
        out.push_back(e);
    };
    const double fa = Excess(a), fb = Excess(b);
    if ((fa > 0) != (fb > 0)) {
        change(a, b);
        return;
    }
    // Both on one side: an excursion to the other side and back lies at a turn of |decl|
    // towards the limit. The rate of |decl| falls off towards the turn, so twice its value
    // at either end bounds how far the turn can reach.
    const double ra = ExcessRate(a), rb = ExcessRate(b), h = b.C - a.C;
    const bool in = fa <= 0;
    if (!(in ? (ra > 0 && rb < 0) : (ra < 0 && rb > 0)))
        return;
    const double reach = in ? std::min(fa + 2 * ra * h, fb - 2 * rb * h) : std::max(fa + 2 * ra * h, fb - 2 * rb * h);
    if (in ? reach <= 0 : reach > 0)
        return;
    auto rateAt = [&](double c) {
        const tScanSample s = eqAt(c);
        return tRootPoint{ExcessRate(s), 0, s};
    };
    const tScanSample turn = Root(rateAt, {ra, 0, a}, {rb, 0, b}, false).S;
    if ((Excess(turn) > 0) == (fa > 0))
        return;
    change(a, turn);
    change(turn, b);
}
