#include "DragSearch.h"

#include "AngleMath.h"
#include "BodyCodes.h"
#include "ChartInput.h"
#include "Ephemeris.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int TrueNodeCode = 11;
constexpr int HardStepLimit = 100000;

// Days a body needs to come round the zodiac as seen from the Earth; two of them bound
// the walk, so that every longitude the body reaches at all lies inside it.
double CycleDays(int code)
{
    switch (code) {
    case 1: return 27.32;
    case 4: return 687;      // Mars
    case 17: return 1680;    // Ceres
    case 5: return 4333;     // Jupiter
    case 6: return 10759;    // Saturn
    case 7: return 30687;    // Uranus
    case 8: return 60190;    // Neptune
    case 9: return 90560;    // Pluto
    case 15: return 18500;   // Chiron
    case 16: return 33500;   // Pholus
    case 10:
    case 11: return 6798;    // the nodes
    case 12:
    case 21: return 3232;    // Lilith
    case 17066:
    case 18405:
    case 60000:
    case 100377: return 100000; // the far bodies: a century of the walk at most
    default: return 365.25;  // Sun, Mercury, Venus and the axes of progressions
    }
}

// Progressions and solar arcs move a progressed day per year of the moment; their walk
// is bounded by two cycles of the progressed body, and by this many years.
constexpr double MaxProgressedYears = 1000;


} // namespace

bool backwards(double a, double b)
{
    const double d = a - b;
    return (d > -180 && d < 0) || d > 180;
}

bool DragLongitude(const tDragRequest &req, double jd, double &lon)
{
    txx xx{};
    switch (req.Kind) {
    case tDragKind::Axis: {
        thouses cusps{};
        tascmc ascmc{};
        SweHousesEx(jd, req.iflag, req.Lat, req.Lon, HouseSystemLetter(req.iHouseSys), cusps, ascmc);
        lon = req.Code == cMidheaven ? ascmc[1] : ascmc[0];
        break;
    }
    case tDragKind::ProgressedAxis:
        if (!ProgressedAxis(xx, req.iflag, req.iHouseSys, req.NatalJD, jd, req.Lat, req.Lon,
                            req.Code == cMidheaven ? 1 : 0))
            return false;
        lon = xx[0];
        break;
    case tDragKind::Progressed:
        if (SweCalcUt(ProgressedDate(req.NatalJD, jd), req.Code, req.iflag, xx) < 0)
            return false;
        lon = xx[0];
        break;
    case tDragKind::SolarArc: {
        if (SweCalcUt(ProgressedDate(req.NatalJD, jd), 0, req.iflag, xx) < 0)
            return false;
        const double arc = ReduceLon(xx[0] - req.SunLon);
        lon = req.BodyLon + arc;
        break;
    }
    case tDragKind::Natal:
        if (SweCalcUt(jd, req.Code, req.iflag, xx) < 0)
            return false;
        lon = xx[0];
        break;
    }
    if (!std::isfinite(lon))
        return false;
    lon = ReduceLon(lon);
    return true;
}

tDragResult FindDragMoment(const tDragRequest &req)
{
    tDragResult r;
    r.JD = req.Start;
    if (req.Step == 0 || !std::isfinite(req.Step) || !std::isfinite(req.Start)) {
        r.Outcome = tDragOutcome::NotReached;
        return r;
    }
    auto diffAt = [&](double jd, double &d) {
        double lon = 0;
        ++r.Calls;
        if (!DragLongitude(req, jd, lon))
            return false;
        d = SignedArc(lon, req.Target);
        return true;
    };

    double prevJD = req.Start, prevD = 0;
    if (!diffAt(prevJD, prevD)) {
        r.Outcome = tDragOutcome::LibraryFailed;
        return r;
    }
    const int steps = int(std::min<double>(HardStepLimit, std::ceil(std::abs(req.Span / req.Step))));
    for (int i = 1; i <= steps; ++i) {
        // From the start each time, so that rounding does not add up over the walk.
        const double jd = req.Start + i * req.Step;
        double d = 0;
        if (!diffAt(jd, d)) {
            r.Outcome = tDragOutcome::LibraryFailed;
            return r;
        }
        // A sign change with a small difference is a crossing; one of nearly 360 is the
        // far side of the circle (+180 to -180) and none.
        const bool crossed = (d == 0) || ((prevD < 0) != (d < 0) && std::abs(d - prevD) < 90);
        if (crossed) {
            double lo = prevJD, dLo = prevD, hi = jd, dHi = d;
            for (int k = 0; k < 80 && std::abs(dHi) > DragTolerance && std::abs(dLo) > DragTolerance; ++k) {
                const double mid = (lo + hi) / 2;
                if (mid == lo || mid == hi)
                    break;
                double dMid = 0;
                if (!diffAt(mid, dMid)) {
                    r.Outcome = tDragOutcome::LibraryFailed;
                    return r;
                }
                if ((dMid < 0) == (dLo < 0)) {
                    lo = mid;
                    dLo = dMid;
                } else {
                    hi = mid;
                    dHi = dMid;
                }
            }
            r.JD = std::abs(dLo) < std::abs(dHi) ? lo : hi;
            r.Outcome = tDragOutcome::Found;
            return r;
        }
        prevJD = jd;
        prevD = d;
    }
    r.Outcome = tDragOutcome::NotReached;
    return r;
}

tDragResult KeepAscendant(double jd, double rotation, double lat, double lon, int iflag, int iHouseSys)
{
    tDragRequest req;
    req.Kind = tDragKind::Axis;
    req.Code = cAscendant;
    req.Target = ReduceLon(rotation);
    req.Start = jd;
    req.Lat = lat;
    req.Lon = lon;
    req.iflag = iflag;
    req.iHouseSys = iHouseSys;
    double ascendant = 0;
    if (!DragLongitude(req, jd, ascendant))
        return {tDragOutcome::LibraryFailed, jd, 1};
    // 24-second steps through one day: the ascendant comes round once in it.
    req.Step = (backwards(req.Target, ascendant) ? -1.0 : 1.0) / 3600;
    req.Span = 1.0;
    tDragResult r = FindDragMoment(req);
    if (r.Outcome != tDragOutcome::Found)
        r.JD = jd;
    return r;
}

int DragListEntry(int position)
{
    if (position == 22)
        return 29;
    if (position >= 19 && position <= 21)
        return position - 1;
    return position;
}

void SetDragStep(tDragRequest &req, int entry, double bodyLon)
{
    const double span = entry >= 0 && entry < int(BodySpanDays.size()) ? BodySpanDays[size_t(entry)] : 365;
    double step = 0;
    switch (req.Kind) {
    case tDragKind::Progressed:
    case tDragKind::ProgressedAxis: step = span / 180; break;
    case tDragKind::SolarArc: step = BodySpanDays[1]; break; // one progressed day
    case tDragKind::Natal:
    case tDragKind::Axis: step = span / 1800; break;
    }
    if (IsAxis(req.Code) && req.Kind != tDragKind::SolarArc)
        step = req.Kind == tDragKind::ProgressedAxis ? 1.0 : 1.0 / 1800;
    if (backwards(req.Target, bodyLon))
        step = -step;
    // The node runs backwards through the signs, and so does its progressed position; a
    // solar arc carries it forward like every other body.
    if (req.Code == TrueNodeCode && req.Kind != tDragKind::SolarArc)
        step = -step;

    switch (req.Kind) {
    case tDragKind::Natal: req.Span = 2 * CycleDays(req.Code); break;
    case tDragKind::Axis: req.Span = 2.0; break;
    case tDragKind::Progressed:
    case tDragKind::ProgressedAxis:
    case tDragKind::SolarArc:
        req.Span = std::min(2 * CycleDays(req.Kind == tDragKind::Progressed ? req.Code : 0) * ProgressionYear,
                            MaxProgressedYears * ProgressionYear);
        break;
    }
    // A span longer than the walk allows widens the step; the bisection keeps the
    // moment exact, and no body turns round within one such step.
    const double minStep = req.Span / MaxDragSteps;
    if (std::abs(step) < minStep)
        step = step < 0 ? -minStep : minStep;
    req.Step = step;
}

double DropLongitude(double x, double y, double cx, double cy, double rotation)
{
    const double dx = x - cx;
    const double dy = y - cy;
    const double angle = std::atan2(dy, dx) * 57.29577951308232;
    // Halves go to the even neighbour, as the default rounding mode does.
    return ReduceLon(std::nearbyint(rotation + 180 - angle));
}

bool DragMomentTexts(double jd, double tz, double geolon, int gregFlag, const tDateTextEnv &env,
                     QString &date, QString &time)
{
    // To the nearest second first, so that 13:00 computed as 12:59:59.9999 is not cut to 12:59.
    const double local = std::round((jd + (tz == 99 ? geolon / 360 : tz / 24)) * 86400) / 86400;
    int year = 0, month = 0, day = 0;
    double hour = 0;
    if (!std::isfinite(local) || !SweRevJul(local, gregFlag, year, month, day, hour))
        return false;
    // The input check marks only dates before the calendar reform as Julian: a date of
    // the other calendar keeps its letter.
    const bool beforeReform = BeforeGregorianReform(year, month, day);
    const bool markJulian = gregFlag == 0 && !beforeReform;
    const bool markGregorian = gregFlag != 0 && beforeReform;
    date = StringFromDate(year, month, day, {.Gregorian = markGregorian, .Julian = markJulian}, env);
    if (date.isEmpty())
        return false;
    const int seconds = std::clamp(int(std::lround(hour * 3600)), 0, 86399);
    time = StringFromTime(seconds / 3600, seconds % 3600 / 60, 0, env);
    return !time.isEmpty();
}
