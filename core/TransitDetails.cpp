#include "TransitDetails.h"

#include "AngleMath.h"
#include "BodyCodes.h"
#include "DateTexts.h"
#include "LangData.h"

#include <cmath>

namespace {

constexpr double Hour = 1.0 / 24.0;
// The bisection stops once the crossing is bracketed to this many days (under a second).
constexpr double CrossingPrecision = 1e-5;
constexpr int MaxBisections = 40;
constexpr double LMTOffset = 99;

int Sign(double v) { return (v > 0) - (v < 0); }

} // namespace

tEdgeWalk WalkToEdge(int code, int iflag, double pos, double start, double step, double edge,
                     int side, bool stopAtStation, int expectedDir, int maxSteps)
{
    tEdgeWalk r;
    if (!std::isfinite(pos) || !std::isfinite(start) || !std::isfinite(step) || step == 0)
        return r;
    auto beyond = [&](double lon) {
        const double d = SignedArc(lon, pos);
        return side < 0 ? d < edge : d > edge;
    };

    double inside = start; // the last moment known not to be beyond the edge
    for (int i = 1; i <= maxSteps; ++i) {
        const double m = start + i * step;
        txx xx{};
        if (SweCalcUt(m, code, iflag, xx) < 0) {
            r.Failed = true;
            return r;
        }
        if (stopAtStation && Sign(xx[3]) != expectedDir) {
            r.Station = true;
            return r;
        }
        if (!beyond(xx[0])) {
            inside = m;
            continue;
        }
        // Between `inside` and `m` the body passes the edge: narrow it down.
        double in = inside, out = m;
        for (int k = 0; k < MaxBisections && std::fabs(out - in) > CrossingPrecision; ++k) {
            const double mid = (in + out) / 2;
            if (SweCalcUt(mid, code, iflag, xx) < 0) {
                r.Failed = true;
                return r;
            }
            (beyond(xx[0]) ? out : in) = mid;
        }
        r.Found = true;
        r.When = (in + out) / 2;
        return r;
    }
    return r; // the step limit: not found
}

tRowDetails TransitRowDetails(const tListContext &ctx, const tTransit &row)
{
    tRowDetails d;
    const int code = ctx.Moving;
    if (!ctx.Valid || row.Pos < 0 || !std::isfinite(row.Pos) || !std::isfinite(row.When)
        || row.When <= 1)
        return d;
    if (PlanetIsProgr(code) || PlanetIsArc(code) || ctx.TargetProgressed || code < 0)
        return d;

    if (row.Dir == 0) {
        txx xx{};
        if (SweCalcUt(row.When, code, ctx.iflag, xx) < 0 || std::fabs(xx[3]) > StationSpeed)
            return d;
        // The motion a day before tells which way the body turns.
        if (SweCalcUt(row.When - 1, code, ctx.iflag, xx) < 0)
            return d;
        d.Kind = tRowDetails::Station;
        d.TurnsDirect = xx[3] < 0;
        const tEdgeWalk w = d.TurnsDirect
            // Back through the retrograde loop to where the body first reached this degree.
            ? WalkToEdge(code, ctx.iflag, row.Pos, row.When, -Hour, 0, -1, false, 0, MaxStationSteps)
            // On through the loop to where the body comes back to this degree.
            : WalkToEdge(code, ctx.iflag, row.Pos, row.When, Hour, 0, +1, false, 0, MaxStationSteps);
        d.SamePos = w.Found ? w.When : 0;
        return d;
    }

    const int dir = row.Dir > 0 ? 1 : -1;
    d.Kind = tRowDetails::Aspect;
    // The lower edge lies behind a direct body and ahead of a retrograde one, the upper
    // edge the other way round.
    const tEdgeWalk lower =
        WalkToEdge(code, ctx.iflag, row.Pos, row.When, -dir * Hour, -1, -1, true, dir, MaxHourlySteps);
    const tEdgeWalk upper =
        WalkToEdge(code, ctx.iflag, row.Pos, row.When, dir * Hour, 1, +1, true, dir, MaxHourlySteps);
    // Back in time the five-degree edge lies below the row's longitude for a direct body
    // and above it for a retrograde one (the mean node).
    const tEdgeWalk since = WalkToEdge(code, ctx.iflag, row.Pos, row.When, -1.0, dir * -5.0, -dir,
                                       false, 0, MaxDailySteps);
    const double lowerWhen = lower.Found ? lower.When : 0;
    const double upperWhen = upper.Found ? upper.When : 0;
    d.Entry = dir > 0 ? lowerWhen : upperWhen;
    d.Exit = dir > 0 ? upperWhen : lowerWhen;
    d.Since = since.Found ? since.When : 0;
    return d;
}

QString DetailDateText(double moment, const tListContext &ctx, const QString &fallback)
{
    if (!(moment > 1) || !std::isfinite(moment))
        return fallback;
    const double local = moment + (ctx.dTZ == LMTOffset ? ctx.Lon / 360.0 : ctx.dTZ / 24.0);
    int y = 0, m = 0, d = 0;
    double hour = 0;
    if (!SweRevJul(local, ctx.gregflag, y, m, d, hour))
        return fallback;
    const QString text = StringFromDate(y, m, d);
    return text.isEmpty() ? fallback : text;
}

tDetailTexts TransitDetailTexts(const tListContext &ctx, const tTransit &row)
{
    tDetailTexts t;
    const tRowDetails d = TransitRowDetails(ctx, row);
    const QString last = GetTrans(QStringLiteral("last transit"));
    const QString next = GetTrans(QStringLiteral("next transit"));
    switch (d.Kind) {
    case tRowDetails::None:
        break;
    case tRowDetails::Station:
        t.Info = GetTrans(d.TurnsDirect ? QStringLiteral("MsgSD") : QStringLiteral("MsgSR")) + u' '
                 + DetailDateText(d.SamePos, ctx, d.TurnsDirect ? last : next);
        break;
    case tRowDetails::Aspect:
        t.Info = GetTrans(QStringLiteral("MsgOrb1")) + u' ' + DetailDateText(d.Entry, ctx, last) + u' '
                 + GetTrans(QStringLiteral("to")) + u' ' + DetailDateText(d.Exit, ctx, next);
        t.Since = QStringLiteral("   ") + GetTrans(QStringLiteral("MsgOrb5")) + u' '
                  + DetailDateText(d.Since, ctx, last);
        break;
    }
    return t;
}
