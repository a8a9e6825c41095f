#include "CrossingScan.h"

#include "AngleMath.h"
#include "BracketRoot.h"

#include <algorithm>
#include <cmath>

namespace {

// sin(declination) = sin(lat) cos(eps) + cos(lat) sin(eps) sin(lon) changes by no more
// than |d lat| + sin(eps) |d lon|; the obliquity stays below 24.5 degrees.
const double SinEpsMax = std::sin(24.5 * M_PI / 180);
// The path is measured in longitudes, whose zero point drifts by 0.014 degree a year in the
// sidereal zodiac, and the limit drifts with the obliquity: within the age of equatorial
// values (a year) the sine of 0.01 degree covers both.
constexpr double EqMargin = 1.75e-4;
constexpr double Rad = M_PI / 180;

int Sign(double v) { return (v > 0) - (v < 0); }

// A rate that goes from one sign to the other (not from or to zero).
bool Changes(double x, double y) { return Sign(x) != Sign(y) && x != 0 && y != 0; }

// A sign change of an offset that is a pass, not the jump across +-180.
bool Passes(double fp, double fq) { return (fp < 0) != (fq < 0) && std::fabs(fp) < 90 && std::fabs(fq) < 90; }

} // namespace

tCrossingScan::tCrossingScan(const tScanHooks &hooks, const tScanOptions &options) : H(hooks), O(options)
{
    if (O.Channels < 1 || H.NextTarget || O.EndAfterNear)
        O.Channels = 1;
    FActive = O.FirstTarget;
    FHasRunPass.assign(size_t(O.Channels), false);
    FRunPassLon.assign(size_t(O.Channels), 0.0);
}

// Where the aspect points lie: the longitude, or the angle from the second body.
double tCrossingScan::Offset(const tScanSample &s) const
{
    return O.Relative ? ReduceLon(s.Ecl[0] - s.TargetLon) : s.Ecl[0];
}

double tCrossingScan::OffsetRate(const tScanSample &s) const
{
    return O.Relative ? s.Ecl[3] - s.TargetSpeed : s.Ecl[3];
}

// The turn of the body (relative: of the angle from the second body) between a and b.
tScanSample tCrossingScan::Turn(const tScanSample &a, const tScanSample &b, bool relative) const
{
    auto rate = [&](const tScanSample &s) { return relative ? OffsetRate(s) : s.Ecl[3]; };
    auto eval = [&](double c) {
        const tScanSample s = H.Ecliptic(c);
        return tRootPoint{c, rate(s), 0, s};
    };
    return BracketRoot(eval, tRootPoint{a.C, rate(a), 0, a}, tRootPoint{b.C, rate(b), 0, b}, O.Tol, false).S;
}

// Where the longitude (relative: the angle from the second body) passes the point.
tScanSample tCrossingScan::Crossing(const tScanSample &p, const tScanSample &q, double point, bool relative) const
{
    auto at = [&](const tScanSample &s) {
        return relative ? tRootPoint{s.C, SignedArc(Offset(s), point), OffsetRate(s), s}
                        : tRootPoint{s.C, SignedArc(s.Ecl[0], point), s.Ecl[3], s};
    };
    auto eval = [&](double c) { return at(H.Ecliptic(c)); };
    return BracketRoot(eval, at(p), at(q), O.Tol, O.Stations).S;
}

double tCrossingScan::Excess(const tScanSample &s) const { return std::fabs(s.Eq[1]) - H.DeclLimit(s.C, s.Eq[1]); }

double tCrossingScan::ExcessRate(const tScanSample &s) const { return Sign(s.Eq[1]) * s.Eq[4]; }

std::vector<tScanPoint> tCrossingScan::ActivePoints(int channel) const
{
    if (!H.Points)
        return {};
    return H.Points(O.Channels > 1 ? channel : FActive);
}

// How far the sine of the declination is from the sine of the limit.
double tCrossingScan::SinDistance(const tScanSample &s) const
{
    const double limit = H.DeclLimit(s.C, s.Eq[1]);
    return std::fabs(std::sin(std::fabs(s.Eq[1]) * Rad) - std::sin(limit * Rad));
}

// Out of bounds at a sample whose side is known: its own equatorial values, or else those
// of the last sample that had them (the body has not gone far enough since to cross).
bool tCrossingScan::OutAt(const tScanSample &s) const
{
    if (!O.Bounds)
        return false;
    return Excess(s.HasEq ? s : FEqBase) > 0;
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
    const double end = a.C + O.Step;
    std::vector<tScanEvent> out;
    double path = 0; // along the longitude
    tScanSample from = a;
    for (double jump = H.NextJump ? H.NextJump(a.C) : end; jump < end; jump = H.NextJump(jump)) {
        const tScanSample after = H.Ecliptic(jump);
        tScanSample before = after;
        H.BeforeJump(before);
        Stretch(from, before, path, out);
        // A turn right at the jump.
        if (O.Stations && Changes(before.Ecl[3], after.Ecl[3]))
            StationAt(after, out);
        if (O.Relative && O.Stations && Changes(OffsetRate(before), OffsetRate(after)))
            NearAt(FPieceFrom, before, out);
        from = after;
    }
    tScanSample b = H.Ecliptic(end);
    Stretch(from, b, path, out);
    const bool outAtA = OutAt(a);
    Bounds(a, b, (SinEpsMax * path + std::fabs(b.Ecl[1] - a.Ecl[1])) * Rad, out);
    std::stable_sort(out.begin(), out.end(),
                     [](const tScanEvent &x, const tScanEvent &y) { return x.At.C < y.At.C; });
    // Every change of the state within the step is among the events: the state of each
    // event follows from the one at the step's start.
    bool outNow = outAtA;
    for (tScanEvent &e : out) {
        if (e.Type == tScanEventType::Bounds)
            outNow = e.Out;
        else
            e.Out = outNow;
    }
    for (tScanEvent &e : out) {
        if (e.Type != tScanEventType::Ingress)
            continue;
        for (const tScanEvent &b : out)
            if (b.Type == tScanEventType::Bounds && std::fabs(b.At.C - e.At.C) <= O.BoundsWindow)
                e.BoundsBeside = b.Out ? 1 : -1;
    }
    FA = b;
    return out;
}

// A stretch without jumps of the speeds, from a to b: its events, and the way along the
// longitude added to path.
void tCrossingScan::Stretch(const tScanSample &a, const tScanSample &b, double &path, std::vector<tScanEvent> &out)
{
    std::vector<tScanSample> stops{a};
    if (O.Relative && O.Stations && O.RateBend > 0)
        SplitAtDips(a, b, stops, 0);
    stops.push_back(b);
    for (size_t n = 1; n < stops.size(); ++n) {
        const tScanSample &sa = stops[n - 1], &sb = stops[n];
        // The stretch in pieces on which both the longitude and the offset of the points
        // are monotonic: split at the body's station and at the turn of the angle from a
        // second body (at most one of each in a stretch).
        struct tCut
        {
            tScanSample S;
            bool Station = false, PassTurn = false;
        };
        std::vector<tCut> cuts{{sa}};
        if (O.Stations && Changes(sa.Ecl[3], sb.Ecl[3]))
            cuts.push_back({Turn(sa, sb, false), true, !O.Relative});
        if (O.Relative && O.Stations && Changes(OffsetRate(sa), OffsetRate(sb)))
            cuts.push_back({Turn(sa, sb, true), false, true});
        std::sort(cuts.begin() + 1, cuts.end(), [](const tCut &x, const tCut &y) { return x.S.C < y.S.C; });
        cuts.push_back({sb});
        for (size_t k = 1; k < cuts.size(); ++k) {
            const tScanSample &p = cuts[k - 1].S, &q = cuts[k].S;
            Piece(p, q, out);
            Leaves(p, q, out);
            if (cuts[k].PassTurn)
                NearAt(p, q, out);
            if (cuts[k].Station)
                StationAt(q, out);
            path += std::fabs(SignedArc(q.Ecl[0], p.Ecl[0]));
            FPieceFrom = p;
        }
    }
}

// The passes of one monotonic piece.
void tCrossingScan::Piece(const tScanSample &p, const tScanSample &q, std::vector<tScanEvent> &out)
{
    if (O.Ingresses)
        for (int k = 0; k < 12; ++k) {
            const double boundary = 30.0 * k;
            if (Passes(SignedArc(p.Ecl[0], boundary), SignedArc(q.Ecl[0], boundary))) {
                tScanEvent e;
                e.Type = tScanEventType::Ingress;
                e.At = Crossing(p, q, boundary, false);
                out.push_back(e);
            }
        }
    const double from = Offset(p), to = Offset(q);
    auto pass = [&](const tScanPoint &point, const tScanSample &at, int channel) {
        tScanEvent e;
        e.Type = tScanEventType::Pass;
        e.At = at;
        e.Point = point;
        e.Channel = channel;
        out.push_back(e);
        FHasRunPass[size_t(channel)] = true;
        FRunPassLon[size_t(channel)] = point.Lon;
    };
    if (!H.NextTarget) {
        for (int channel = 0; channel < O.Channels; ++channel)
            for (const tScanPoint &point : ActivePoints(channel))
                if (Passes(SignedArc(from, point.Lon), SignedArc(to, point.Lon)))
                    pass(point, Crossing(p, q, point.Lon, O.Relative), channel);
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
        const std::vector<tScanPoint> points = ActivePoints(0);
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
        const tScanSample at = met && best->Lon == last.Lon ? lastAt : Crossing(p, q, best->Lon, O.Relative);
        pass(*best, at, 0);
        done.push_back(FActive);
        met = true;
        last = *best;
        lastAt = at;
        FActive = H.NextTarget(FActive);
    }
}

// A turn at t after the piece from p: the active points it stops short of within the orb.
void tCrossingScan::NearAt(const tScanSample &p, const tScanSample &t, std::vector<tScanEvent> &out)
{
    const double dir = Sign(SignedArc(Offset(t), Offset(p)));
    for (int channel = 0; channel < O.Channels; ++channel)
    for (const tScanPoint &point : ActivePoints(channel)) {
        const double off = SignedArc(Offset(t), point.Lon);
        if (off * dir < 0 && std::fabs(off) <= O.Orb) {
            tScanEvent e;
            e.Type = tScanEventType::Near;
            e.At = t;
            e.Point = point;
            e.Channel = channel;
            out.push_back(e);
            if (O.EndAfterNear) {
                auto same = [&](const tScanPoint &x) { return x.Lon == point.Lon && x.Kind == point.Kind; };
                if (std::none_of(FNearOpen.begin(), FNearOpen.end(), same))
                    FNearOpen.push_back(point);
            }
        }
    }
}

// Where the offset leaves the orb of a point it turned short of, on a monotonic piece.
void tCrossingScan::Leaves(const tScanSample &p, const tScanSample &q, std::vector<tScanEvent> &out)
{
    const double from = Offset(p), to = Offset(q);
    for (auto it = FNearOpen.begin(); it != FNearOpen.end();) {
        bool left = false;
        for (double side : {-1.0, 1.0}) {
            const double edge = ReduceLon(it->Lon + side * O.Orb);
            if (!Passes(SignedArc(from, edge), SignedArc(to, edge)) || std::fabs(SignedArc(to, it->Lon)) <= O.Orb)
                continue;
            tScanEvent e;
            e.Type = tScanEventType::Leave;
            e.At = Crossing(p, q, edge, O.Relative);
            e.Point = *it;
            e.Channel = 0;
            out.push_back(e);
            left = true;
            break;
        }
        it = left ? FNearOpen.erase(it) : it + 1;
    }
}

// Adds samples between a and b (in order) until on every stretch the angle's rate either
// changes sign or, by the bound of its bend, cannot have dipped across zero and back:
// with |r''| <= K the rate lies above the chord by at most K h^2 / 8.
void tCrossingScan::SplitAtDips(const tScanSample &a, const tScanSample &b, std::vector<tScanSample> &out,
                                int depth) const
{
    const double ra = OffsetRate(a), rb = OffsetRate(b), h = b.C - a.C;
    if (Sign(ra) != Sign(rb) || depth >= 40 || h <= O.Tol)
        return;
    if (std::min(std::fabs(ra), std::fabs(rb)) > O.RateBend * h * h / 8)
        return;
    const tScanSample m = H.Ecliptic((a.C + b.C) / 2);
    SplitAtDips(a, m, out, depth + 1);
    out.push_back(m);
    SplitAtDips(m, b, out, depth + 1);
}

// The station at t.
void tCrossingScan::StationAt(const tScanSample &t, std::vector<tScanEvent> &out)
{
    for (int channel = 0; channel < O.Channels; ++channel) {
        const size_t k = size_t(channel);
        tScanEvent e;
        e.Type = tScanEventType::Station;
        e.At = t;
        e.Channel = channel;
        e.AfterPass = FHasRunPass[k] && std::fabs(SignedArc(Offset(t), FRunPassLon[k])) <= O.Orb;
        out.push_back(e);
        FHasRunPass[k] = false;
    }
}

// The changes of the out-of-bounds state between a and b. `path` bounds how far the sine of
// the declination can have gone from a to b.
void tCrossingScan::Bounds(tScanSample &a, tScanSample &b, double path, std::vector<tScanEvent> &out)
{
    if (!O.Bounds)
        return;
    FPath += path;
    if (FHasEqBase && std::fabs(b.C - FEqBase.C) <= O.EqMaxAge && FPath + EqMargin < SinDistance(FEqBase))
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
            return tRootPoint{c, Excess(s), ExcessRate(s), s};
        };
        // With a bound of the fourth derivative the cubic through both ends is close enough
        // to start from.
        const double first = O.DeclFourth > 0 ? ExcessCubic(lo, hi).Root(lo.C, hi.C) : NAN;
        const tScanSample s = BracketRoot(eval, tRootPoint{lo.C, Excess(lo), ExcessRate(lo), lo},
                                          tRootPoint{hi.C, Excess(hi), ExcessRate(hi), hi}, O.Tol, true, first)
                                  .S;
        tScanEvent e;
        e.Type = tScanEventType::Bounds;
        e.At = s.HasEcl ? s : H.Ecliptic(s.C);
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
    if (O.DeclFourth > 0) {
        tScanSample beyond;
        if (BeyondByCubic(a, b, beyond, eqAt)) {
            change(a, beyond);
            change(beyond, b);
        }
        return;
    }
    // The rate falls off towards the turn: from either end the turn lies no further than
    // twice the linear estimate of the rate's zero, and the rate's own size bounds the rise.
    const double bend = std::fabs(rb - ra) / h;
    const double fromA = std::fabs(ra) * std::min(h, 2 * std::fabs(ra) / bend);
    const double fromB = std::fabs(rb) * std::min(h, 2 * std::fabs(rb) / bend);
    const double reach = in ? std::min(fa + fromA, fb + fromB) : std::max(fa - fromA, fb - fromB);
    if (in ? reach <= 0 : reach > 0)
        return;
    auto rateAt = [&](double c) {
        const tScanSample s = eqAt(c);
        return tRootPoint{c, ExcessRate(s), 0, s};
    };
    const tScanSample turn = BracketRoot(rateAt, tRootPoint{a.C, ra, 0, a}, tRootPoint{b.C, rb, 0, b}, O.Tol, false).S;
    if ((Excess(turn) > 0) == (fa > 0))
        return;
    change(a, turn);
    change(turn, b);
}

// The cubic on [0, 1] (from a to b) through the excess and its rate at a and b.
tCrossingScan::tCubic tCrossingScan::ExcessCubic(const tScanSample &a, const tScanSample &b) const
{
    const double h = b.C - a.C;
    return {Excess(a), Excess(b), ExcessRate(a) * h, ExcessRate(b) * h};
}

double tCrossingScan::tCubic::Value(double s) const
{
    return (2 * s * s * s - 3 * s * s + 1) * F0 + (s * s * s - 2 * s * s + s) * M0 + (-2 * s * s * s + 3 * s * s) * F1
           + (s * s * s - s * s) * M1;
}

double tCrossingScan::tCubic::Rate(double s) const
{
    return (6 * s * s - 6 * s) * (F0 - F1) + (3 * s * s - 4 * s + 1) * M0 + (3 * s * s - 2 * s) * M1;
}

// Where f, of one sign at 0 and the other at 1, changes sign (by halving).
double tCrossingScan::tCubic::Zero(const std::function<double(double)> &f)
{
    const bool startPositive = f(0) > 0;
    double s0 = 0, s1 = 1;
    for (int k = 0; k < 50; ++k) {
        const double mid = (s0 + s1) / 2;
        ((f(mid) > 0) == startPositive ? s0 : s1) = mid;
    }
    return (s0 + s1) / 2;
}

// The coordinate between from and to where the cubic's value changes sign.
double tCrossingScan::tCubic::Root(double from, double to) const
{
    return from + Zero([this](double x) { return Value(x); }) * (to - from);
}

// Whether |declination| reaches to the other side of the limit between a and b, at whose
// ends it is on one side and turns towards the limit in between; beyond is a sample there.
// The cubic through the excess and its rate at both ends is within K h^4 / 384 of the excess
// (K the bound of its fourth derivative): where the cubic's turn stays short of the limit by
// more, nothing is beyond. Else a sample at that turn either is beyond or splits the step,
// and the part with the turn is looked at again (the bound falls 16-fold with each half).
bool tCrossingScan::BeyondByCubic(const tScanSample &a, const tScanSample &b, tScanSample &beyond,
                                  const std::function<tScanSample(double)> &eqAt) const
{
    const bool in = Excess(a) <= 0;
    tScanSample lo = a, hi = b;
    for (int n = 0; n < 60; ++n) {
        const double h = hi.C - lo.C;
        const tCubic cubic = ExcessCubic(lo, hi);
        // The rate of the cubic goes from one sign to the other: its turn.
        const double s = cubic.Zero([&](double x) { return cubic.Rate(x); });
        const double peak = cubic.Value(s);
        // The limits of two years differ by a fraction of an arc-second.
        const double jump = std::fabs((std::fabs(lo.Eq[1]) - cubic.F0) - (std::fabs(hi.Eq[1]) - cubic.F1));
        const double reach = O.DeclFourth * h * h * h * h / 384 + jump + 1e-6;
        if (in ? peak + reach <= 0 : peak - reach > 0)
            return false;
        if (h <= O.Tol)
            return false;
        // At the cubic's turn, but not so near an end that the part left is hardly shorter.
        const tScanSample m = eqAt(lo.C + std::clamp(s, 0.2, 0.8) * h);
        if ((Excess(m) > 0) == in) {
            beyond = m;
            return true;
        }
        const double rm = ExcessRate(m);
        if (rm == 0)
            return false;
        ((rm > 0) == (cubic.M0 > 0) ? lo : hi) = m;
    }
    return false;
}

