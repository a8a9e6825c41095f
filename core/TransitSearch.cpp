#include "TransitSearch.h"

#include "AngleMath.h"
#include "BracketRoot.h"
#include "CrossingScan.h"
#include "DegreeTexts.h"
#include "EclipticToEquator.h"
#include "Ephemeris.h"
#include "LangData.h"
#include "Log.h"
#include "ProgressedAxisPath.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <new>
#include <optional>

namespace {

// The orb of "near" lines: a turn of the angle this close short of an aspect.
constexpr double OrbSample = 1.0;

// Declination limit: the obliquity widened by this factor.
constexpr double DeclLimitFactor = 1.00007;

// The largest fourth derivative of the Moon's declination, 0.42 degree a day^4 (1900-2200
// and -2900 to -2600, at its standstills near perigee), doubled.
constexpr double MoonDeclFourth = 0.8;

// Local offset value of local mean time.
constexpr double LMTOffset = 99;

int Sign(double v) { return (v > 0) - (v < 0); }

bool IsLibraryBody(int code) { return (code >= 0 && code < cOwnCodes) || IsAsteroid(code); }
bool IsArcOrDirectedAxis(int code) { return IsArcBody(code) || IsDirectedAxis(code); }
// Targets whose position GetProgrPos can give: progressed Sun to Mars and the axes.
bool IsProgressedTarget(int code)
{
    return (code >= cProgressedBase && code <= cProgressedBase + cMars) || IsProgressedAxis(code);
}

// How fast a body can go and how soon it may turn again, for the scan's step, and how
// sharply its speed bends (the largest second derivative of the speed the library gives
// over 1900-2200, doubled; single jumps of the speed between the library's segments
// left aside, as they move no longitude).
struct tPace
{
    int Code;
    double StationDays; // shortest stretch between two stations; 0: it never turns
    double MaxSpeed;    // degrees a day
    double Bend;        // degrees a day cubed
};
// Quaoar, Sedna, Nessus and Asbolus stay beyond Jupiter's orbit (Asbolus comes closest,
// to 6.8 AU): they turn less often, go slower and bend less than Jupiter, whose figures
// bound theirs. The progressed axes move in straight pieces (no bend within a year), about
// a degree and at most 20 degrees a progressed day between the pieces the scan cuts.
constexpr tPace Paces[] = {
    {0, 0, 1.1, 8e-5},      {1, 0, 15.5, 0.5},      {2, 19, 2.3, 0.1},      {3, 40, 1.3, 0.009},
    {4, 58, 0.8, 0.002},    {5, 115, 0.25, 2.5e-4}, {6, 130, 0.14, 1.2e-4}, {7, 145, 0.07, 2e-4},
    {8, 150, 0.04, 8e-5},   {9, 150, 0.05, 4e-5},   {10, 0, 0.06, 3e-5},    {12, 0, 0.12, 3e-5},
    {15, 120, 0.15, 1.2e-4}, {16, 120, 0.1, 1.2e-4}, {17, 75, 0.5, 7e-4},
    {60000, 115, 0.25, 2.5e-4}, {100377, 115, 0.25, 2.5e-4}, {17066, 115, 0.25, 2.5e-4},
    {18405, 115, 0.25, 2.5e-4}, {cProgressedAscendant, 0, 15, 0}, {cProgressedMidheaven, 0, 15, 0}};

// The pace of the body behind a moving code; nullptr when it is not known.
const tPace *PaceOf(int moving)
{
    const int body = IsProgressedBody(moving) ? ProgressedBodyOf(moving)
                     : IsArcOrDirectedAxis(moving)      ? 0
                                              : moving;
    for (const tPace &p : Paces)
        if (p.Code == body)
            return &p;
    return nullptr;
}

// The bend of a body's speed; for a body of unknown pace the sharpest of all, the Moon's.
double BendOf(int moving)
{
    const tPace *p = PaceOf(moving);
    return p ? p->Bend : PaceOf(1)->Bend;
}

bool NeverTurns(int moving)
{
    const tPace *p = PaceOf(moving);
    return p && p->StationDays == 0;
}


// Kinds of aspect: 1 conjunction, 2 opposition, 3 trine, 4 square, 6 sextile,
// 7 quincunx, 8 semisquare, 9 sesquiquadrate, 12 contact in all-planets mode.
constexpr int KindContact = 12;
struct tKindAngles
{
    int Kind;
    double Small, Large;
};
// In the order the classification tests them.
constexpr tKindAngles KindTable[] = {
    {1, 0, 360}, {2, 180, 180}, {3, 120, 240}, {4, 90, 270},
    {6, 60, 300}, {7, 150, 210}, {9, 135, 225}, {8, 45, 315}};

// The search's way out of any depth: thrown inside this file only, caught by Run.
struct tAbort
{
    tSearchVerdict Verdict;
    QString Detail;
    QString Key; // language key of the message; "" for the verdict's own
};

class tSearch
{
public:
    tSearch(const tTransitRequest &r, const std::atomic<bool> &stop, const tTransitProgress &progress,
            const tTransitSink &sink, tEphemerisTrace *trace)
        : R(r), FStopFlag(stop), FProgress(progress), FSink(sink), FTrace(trace)
    {
    }

    tTransitResult Run();

    // The parts of Run: Begin writes the marker row, checks and prepares (false when the
    // search ended there); Loop runs the pass of a group whose first member computes for
    // all; Finish gives the result.
    bool Begin();
    static void Loop(const std::vector<tSearch *> &group);
    tTransitResult Finish();

private:
    const tTransitRequest &R;
    const std::atomic<bool> &FStopFlag;
    const tTransitProgress &FProgress;
    const tTransitSink &FSink;
    tEphemerisTrace *FTrace;
    tTransitResult FResult;
    bool FAborted = false;
    void Abort(const tAbort &a);

    // Mode of the request.
    bool FAllHouses = false, FAllPlanets = false, FInferior = false;
    bool FMovingProgr = false;  // progressed or solar-arc moving body: steps in progressed time
    bool FTargetProgr = false;  // progressed target
    bool FTargetMoves = false;  // target longitude changes with time (progressed or mundane)
    char FHouseLetter = 'P';
    double FLocalOffset = 0;    // days from universal to local time of the date texts
    double FEndJD = 0;          // the scan ends at this sample moment whatever it finds
    std::vector<tPlanet> FNatal;  // the natal list, sorted for the all-planets mode
    int FNatalCount = 0;

    // Scan state.
    double FSample = 0;         // sample moment
    double FProgr = 0;          // progressed moment
    txx Fxx{}, FxxEq{};
    double FLon = 0;            // moving longitude, [0, 360)
    int FDir = 0;               // direction sign of the last compute
    bool FStation = false, FIngress = false, FBounds = false, FIngressBounds = false;
    bool FOut = false;          // out of bounds after the last bounds change
    double FTargetLon = 0, FTargetSpeed = 0;
    int FTarget = 0;            // current target code
    int FTargetIndex = 0;       // all-planets mode: entry of FNatal
    double FLastAspectPos = -1; // longitude of the last aspect line (-1: none yet)
    int FCurYear = 0;           // year of the last date text written
    int FSampleYear = 0;        // year of the sample moment (local)
    double FSampleYearFrom = 1, FSampleYearTo = 0; // moments where FSampleYear holds
    int FBarPosition = 0;

    // ---- helpers ----
    [[noreturn]] void Fail(const QString &detail) { throw tAbort{tSearchVerdict::Failed, detail, QString()}; }
    [[noreturn]] void Refuse(const QString &detail, const QString &key = QString())
    {
        throw tAbort{tSearchVerdict::BadRequest, detail, key};
    }
    void CheckStop()
    {
        if (FStopFlag.load(std::memory_order_relaxed))
            throw tAbort{tSearchVerdict::Stopped, QString(), QString()};
    }
    double Coord() const { return FMovingProgr ? FProgr : FSample; }
    QString BodyName(int code) const
    {
        QString n = R.Texts.PlanetName(code);
        if (n.isEmpty())
            n = SwePlanetName(code);
        return n.isEmpty() ? QString::number(code) : n;
    }

    void Validate();
    void Prepare();
    bool Ended() const { return !(R.FiYear + 100 > FCurYear && FCurYear <= R.FEndYear); }

    // The one-pass scan (tCrossingScan) of the moving body over its targets.
    double ScanStep() const;
    double RateBend() const;
    tScanHooks Hooks();
    tScanOptions Options() const;
    std::vector<tScanPoint> PointsOf(int target);
    void WriteScanEvent(const tScanEvent &e);
    double DeclLimitAt(double coord);
    double DeclLimitOfYear(int year);
    QHash<int, double> FLimits; // DeclLimitOfYear by year
    // While the declination is farther than this from the limit of the first year, the
    // limits of other years (the obliquity drifts by 0.013 degree a century) cannot put it
    // on the other side.
    static constexpr double NominalLimitBand = 0.05;
    double FNominalLimit = 0;
    // The progressed axes of the request, moving or as target.
    std::optional<tProgressedAxisPath> FMovingAxis, FTargetAxis;
    double FMovingAxisSpeed = 0; // along the scan, at the last compute
    tAxisValue AxisAt(tProgressedAxisPath &path, int side);
    double MomentOf(double coord) const { return FMovingProgr ? ReProgressDate(R.Ftjdut, coord) : coord; }
    double CoordOf(double moment) const { return FMovingProgr ? ProgressedDate(R.Ftjdut, moment) : moment; }
    double NextAxisKnot(double coord);
    void BeforeAxisKnot(tScanSample &s);
    bool FKnownOut = false; // out of bounds at the event being written

    // Ephemeris.
    void CalcUt(int code, double tjd, txx &xx);
    // The scan follows the longitude (DoCalc); the equatorial values come with each event
    // it hands back, and are computed apart (DoCalcEquatorial) where it needs them.
    void DoCalcEquatorial();
    bool EquatorialFollowsEcliptic() const;
    void DeriveEquatorial(const txx &ecl);
    double ObliquityAt(double tjd);
    tObliquityOfDate FObliquity;
    tScanSample EclipticSample(double c);
    double LonAt(int code, double tjd);
    double GetProgrPos(int code);
    void DoCalc();
    int DirectionOf(double speed) const
    {
        if (R.FIsMundane && !FInferior)
            return Sign(speed - FTargetSpeed);
        return Sign(speed);
    }

    // Scan.
    void SetCoord(double c);
    void SetMoments(double c);

    // Contacts.
    double TargetLon(int code);
    double CuspLon(int code);
    double CompLon(int index);
    bool KindListed(int kind) const;

    // Output.
    void Emit(const QString &line, const tTransit &record);
    QString DateText(bool withWeekday);
    QString PositionText(bool mayQuote) const;
    void WriteEvent(int kind, bool near);
    tTransit StationAfterLine(QString &line);
    int NextCusp(int cusp) const;
    int NextPlanet(int index) const;
    int FirstValidFrom(int index, int dir) const;
    void UpdateSampleYear();
    void Progress();
};

// ---- Request checks --------------------------------------------------------------------

void tSearch::Validate()
{
    const int m = R.FiTransit, t = R.FiBirthplanet;
    if (!(IsLibraryBody(m) || IsProgressedBody(m) || IsProgressedAxis(m) || IsArcOrDirectedAxis(m)))
        Refuse(QStringLiteral("The moving body %1 cannot be searched.").arg(m));
    if (!(t == TargetAllHouses || t == TargetAllPlanets || t == TargetEphemerisOnly || IsCusp(t)
          || IsProgressedTarget(t) || IsLibraryBody(t)))
        Refuse(QStringLiteral("The target %1 cannot be searched.").arg(t));
    const double steps[] = {R.FTransitSpeed, R.FRefineSpeed};
    for (double s : steps)
        if (!std::isfinite(s) || s <= 0)
            Refuse(QStringLiteral("The sampling steps must be positive."));
    if (R.FTransitSpeed > 1000 || R.FRefineSpeed > R.FTransitSpeed
        || R.FTransitSpeed / R.FRefineSpeed > 1e5)
        Refuse(QStringLiteral("The sampling steps do not fit each other."));
    const double moments[] = {R.FTransitDay, R.FNatalDay, R.Ftjdut, R.Fglon, R.Fglat, R.Farmc,
                              R.Feps_true, R.FdTZ};
    for (double v : moments)
        if (!std::isfinite(v))
            Refuse(QStringLiteral("A moment or place of the request is not a number."));
    if (std::fabs(R.FTransitDay) > 1e8 || std::fabs(R.Ftjdut) > 1e8 || std::fabs(R.FNatalDay) > 1e8)
        Refuse(QStringLiteral("A moment of the request lies outside the calendar."));
    if (R.Fgregflag != GregorianCal && R.Fgregflag != JulianCal)
        Refuse(QStringLiteral("Unknown calendar flag."));
    if (R.FiYear < -20000 || R.FiYear > 20000 || R.FEndYear < -20000 || R.FEndYear > 20000)
        Refuse(QStringLiteral("The years of the request lie outside the calendar."));

    const bool arcs = IsArcOrDirectedAxis(m);
    const bool progrMoving = IsProgressedBody(m) || IsProgressedAxis(m);
    if ((FAllHouses || FAllPlanets) && arcs)
        Refuse(QStringLiteral("Solar arcs cannot be searched over all planets or houses."),
               QStringLiteral("NoArcs"));
    if (R.FIsWhat == co && (FAllHouses || FAllPlanets || FTargetProgr || progrMoving || arcs))
        Refuse(QStringLiteral("This search cannot be made for the composite chart."),
               QStringLiteral("NoComposites"));
    if (R.FIsMundane && !(IsLibraryBody(m) && IsLibraryBody(t)))
        Refuse(QStringLiteral("Mundane mode needs two transiting bodies."));
    if (R.FiMidpoint >= 0) {
        if (FAllHouses || FAllPlanets || FTargetProgr || R.FIsMundane || t == TargetEphemerisOnly)
            Refuse(QStringLiteral("A midpoint needs a natal body or axis as target."));
        if (!(IsAxis(R.FiMidpoint) || IsLibraryBody(R.FiMidpoint)))
            Refuse(QStringLiteral("The midpoint partner %1 cannot be used.").arg(R.FiMidpoint));
    }
    if (R.FIsWhat == co) {
        const auto n = qsizetype(R.FPlanetListComp.size());
        auto need = [&](qsizetype i) {
            if (i < 0 || i >= n)
                Refuse(QStringLiteral("The composite chart has no entry %1.").arg(i));
        };
        // The composite list is read by selector position; the position must name the code.
        auto names = [&](auto &table, int item, int code) {
            const qsizetype pos = qsizetype(item) + 1;
            if (pos < 1 || pos >= qsizetype(table.size()) || table[size_t(pos)] != code)
                Refuse(QStringLiteral("Selector item %1 does not stand for body %2.").arg(item).arg(code));
        };
        if (IsCusp(t)) {
            need(CuspListIndex(t));
        } else if (t != TargetEphemerisOnly) {
            names(R.Tables.BirthPlanetCodes, R.FcBirthIndex, t);
            need(R.FcBirthIndex);
        }
        if (IsAxis(R.FiMidpoint)) {
            need(CuspListIndex(R.FiMidpoint));
        } else if (R.FiMidpoint >= 0) {
            names(R.Tables.MidpointPlanetCodes, R.FcMidpointIndex, R.FiMidpoint);
            need(R.FcMidpointIndex - 1);
        }
    }
    if (FAllPlanets && FNatalCount == 0)
        Refuse(QStringLiteral("The chart has no valid bodies."));
}

// ---- Ephemeris -------------------------------------------------------------------------

void tSearch::CalcUt(int code, double tjd, txx &xx)
{
    if (FTrace)
        FTrace->push_back({tjd, code, R.FiFlag, false});
    tSweError err{};
    if (SweCalcUt(tjd, code, R.FiFlag, xx, &err) < 0)
        Fail(BodyName(code) + QStringLiteral(": ") + QString::fromUtf8(err.data()));
}

double tSearch::LonAt(int code, double tjd)
{
    txx xx{};
    CalcUt(code, tjd, xx);
    return ReduceLon(xx[0]);
}

// The longitude of a progressed target; for a body also its speed along the scan
// (FTargetSpeed: a progressed day passes in a year of the sample moments).
double tSearch::GetProgrPos(int code)
{
    txx xx{};
    if (IsProgressedAxis(code)) {
        const tAxisValue v = AxisAt(*FTargetAxis, 1);
        FTargetSpeed = v.Speed;
        return v.Lon;
    }
    CalcUt(ProgressedBodyOf(code), FProgr, xx);
    FTargetSpeed = FMovingProgr ? xx[3] : xx[3] / ProgressionYear;
    return ReduceLon(xx[0]);
}

// An axis at the sample moment, on the piece of the year that begins there (side +1) or
// ends there (side -1); its speed along the scan.
tAxisValue tSearch::AxisAt(tProgressedAxisPath &path, int side)
{
    tAxisValue v;
    if (!path.At(FSample, side, v))
        Fail(QStringLiteral("The progressed axis cannot be computed."));
    if (FMovingProgr)
        v.Speed *= ProgressionYear;
    return v;
}

// The first coordinate after coord where an axis of the request changes its speed: the
// first moment of a progressed year, or within a year through which an axis sweeps more
// than 20 degrees (near the polar circles), the end of a twentieth part of the sweep.
double tSearch::NextAxisKnot(double coord)
{
    tProgressedAxisPath &grid = FMovingAxis ? *FMovingAxis : *FTargetAxis; // one base moment
    for (double k = grid.YearOf(MomentOf(coord), 1);; ++k) {
        double arc = 0;
        for (auto *axis : {&FMovingAxis, &FTargetAxis}) {
            double a = 0;
            if (*axis && !(*axis)->ArcOf(k, a))
                Fail(QStringLiteral("The progressed axis cannot be computed."));
            arc = std::max(arc, a);
        }
        const int pieces = std::max(1, int(std::ceil(arc / 20)));
        for (int j = 1; j <= pieces; ++j) {
            const double c = CoordOf(grid.YearStart(k) + ProgressionYear * j / pieces);
            if (c > coord)
                return c;
        }
    }
}

// A sample at a knot, turned into the values of the piece that ends there.
void tSearch::BeforeAxisKnot(tScanSample &s)
{
    SetMoments(s.C);
    if (FMovingAxis) {
        const tAxisValue v = AxisAt(*FMovingAxis, -1);
        s.Ecl[0] = v.Lon;
        s.Ecl[3] = v.Speed;
    }
    if (FTargetAxis) {
        const tAxisValue v = AxisAt(*FTargetAxis, -1);
        s.TargetLon = v.Lon;
        s.TargetSpeed = v.Speed;
    }
}

void tSearch::DoCalc()
{
    const int c = R.FiTransit;
    if (IsProgressedBody(c)) {
        CalcUt(ProgressedBodyOf(c), FProgr, Fxx);
    } else if (IsProgressedAxis(c)) {
        // The lists give the axis no speed of its own; the scan gets it apart.
        const tAxisValue v = AxisAt(*FMovingAxis, 1);
        Fxx.fill(0);
        Fxx[0] = v.Lon;
        FMovingAxisSpeed = v.Speed;
        FxxEq.fill(0);
    } else if (IsArcOrDirectedAxis(c)) {
        // The Sun's values at the progressed moment, with the longitude replaced by the
        // natal point carried forward by the solar arc; no declination of its own.
        CalcUt(cSun, FProgr, Fxx);
        const tPlanet *sun = nullptr, *base = nullptr;
        const int baseCode = IsArcBody(c) ? ArcBodyOf(c) : -1;
        for (const tPlanet &p : R.FPlanetList) {
            if (p.PlanetNo == cSun && !sun)
                sun = &p;
            if (baseCode >= 0 && p.PlanetNo == baseCode && !base)
                base = &p;
        }
        if (!sun || !sun->Valid)
            Fail(QStringLiteral("The natal Sun is missing."));
        double basePos;
        if (c == cDirectedAscendant)
            basePos = R.Fhcusps[1];
        else if (c == cDirectedMidheaven)
            basePos = R.Fhcusps[10];
        else if (base && base->Valid)
            basePos = base->PlanetPos;
        else
            Fail(BodyName(baseCode) + QStringLiteral(": the natal position is missing."));
        double arc = Fxx[0] - sun->PlanetPos;
        if (arc < 0)
            arc += 360;
        Fxx[0] = ReduceLon(basePos + arc);
        FxxEq.fill(0);
    } else {
        CalcUt(c, FSample, Fxx);
    }
}

// The equatorial values of the moving body at the present moment; bodies without a
// declination of their own get zeros.
void tSearch::DoCalcEquatorial()
{
    const int c = R.FiTransit;
    if (IsProgressedAxis(c) || IsArcOrDirectedAxis(c)) {
        FxxEq.fill(0);
        return;
    }
    const int code = IsProgressedBody(c) ? ProgressedBodyOf(c) : c;
    const double tjd = IsProgressedBody(c) ? FProgr : FSample;
    const int flags = R.FiFlag | EquatorialFlag;
    if (FTrace)
        FTrace->push_back({tjd, code, flags, false});
    tSweError err{};
    if (SweCalcUt(tjd, code, flags, FxxEq, &err) < 0)
        Fail(BodyName(code) + QStringLiteral(": ") + QString::fromUtf8(err.data()));
}

// A body's equatorial values of date are its ecliptic ones of the same call turned by the
// true obliquity, which the search has to a micro-arc-second without a call of its own:
// the declination costs no call (it took a quarter to a third of them). In the sidereal
// zodiac the longitude would want the ayanamsa as well, and other flags other frames.
bool tSearch::EquatorialFollowsEcliptic() const
{
    const int c = R.FiTransit;
    return (IsLibraryBody(c) || IsProgressedBody(c)) && (R.FiFlag & ~SpeedFlag) == 0;
}

// The true obliquity of the ecliptic at a moment, the library's to a micro-arc-second.
double tSearch::ObliquityAt(double tjd)
{
    double obliquity = 0;
    const bool ok = FObliquity.At(tjd, obliquity, [this](double jd, tObliquityOfDate::tKnot &knot) {
        if (FTrace)
            FTrace->push_back({jd, EclNutBody, 0, false});
        txx xx{};
        if (!SweEclNut(jd, xx) || !(xx[1] > 0))
            return false;
        knot.Mean = xx[1];
        knot.DeltaT = SweDeltaT(jd);
        return std::isfinite(knot.DeltaT);
    });
    if (!ok || !(obliquity > 0))
        Fail(QStringLiteral("The obliquity of the ecliptic cannot be computed."));
    return obliquity;
}

// The equatorial values of the moving body from its ecliptic values at the present moment.
void tSearch::DeriveEquatorial(const txx &ecl)
{
    FxxEq = EquatorialFromEcliptic(ecl, ObliquityAt(IsProgressedBody(R.FiTransit) ? FProgr : FSample));
}

// The limit for a year: the obliquity on 1 December of the year before, widened.
double tSearch::DeclLimitOfYear(int year)
{
    const auto it = FLimits.constFind(year);
    if (it != FLimits.constEnd())
        return *it;
    const double limit = DeclLimitFactor * ObliquityAt(SweJulDay(year - 1, 12, 1, 0, GregorianCal));
    FLimits.insert(year, limit);
    return limit;
}

// ---- Scan --------------------------------------------------------------------------

// Puts the sample at a scan coordinate (the progressed moment for progressed and
// solar-arc moving bodies, else the sample moment) and updates a target that moves.
void tSearch::SetCoord(double c)
{
    SetMoments(c);
    if (FTargetProgr)
        FTargetLon = GetProgrPos(FTarget);
    if (R.FIsMundane) {
        txx xx{};
        CalcUt(FTarget, FSample, xx);
        FTargetLon = ReduceLon(xx[0]);
        FTargetSpeed = xx[3];
    }
}

// The sample and progressed moments of a scan coordinate.
void tSearch::SetMoments(double c)
{
    if (FMovingProgr) {
        FProgr = c;
        FSample = ReProgressDate(R.Ftjdut, FProgr);
    } else {
        FSample = c;
        FProgr = ProgressedDate(R.Ftjdut, FSample);
    }
}

// ---- Contacts ----------------------------------------------------------------------

double tSearch::CuspLon(int code)
{
    if (R.FIsWhat == co)
        return CompLon(CuspListIndex(code));
    return ReduceLon(R.Fhcusps[size_t(CuspHouse(code))]);
}

// An entry of the composite list (its index was checked with the request).
double tSearch::CompLon(int index)
{
    const tPlanet &p = R.FPlanetListComp[size_t(index)];
    if (!p.Valid || !std::isfinite(p.PlanetPos))
        Fail(BodyName(p.PlanetNo) + QStringLiteral(": the composite chart has no position."));
    return ReduceLon(p.PlanetPos);
}

double tSearch::TargetLon(int code)
{
    if (IsCusp(code))
        return CuspLon(code);
    if (code == TargetEphemerisOnly)
        return 0;
    if (R.FIsWhat == co)
        return CompLon(R.FcBirthIndex);
    if (IsProgressedTarget(code))
        return GetProgrPos(code);
    if (R.FIsMundane) {
        txx xx{};
        CalcUt(code, FSample, xx);
        FTargetSpeed = xx[3];
        return ReduceLon(xx[0]);
    }
    return LonAt(code, R.Ftjdut);
}

// Whether the lists show aspects of this kind in this request.
bool tSearch::KindListed(int kind) const
{
    if (R.FiBirthplanet == TargetEphemerisOnly)
        return false;
    if (FAllHouses && kind > 1)
        return false;
    if (R.FiMidpoint >= 0 && (kind == 3 || kind == 6))
        return false;
    if (R.FiTransit == cMoon && (kind == 3 || kind == 6 || kind == 7 || kind == KindContact))
        return false;
    if (R.FShortOutput && kind != 1)
        return false;
    if (FInferior && kind != 1)
        return false;
    return true;
}

// ---- Output ------------------------------------------------------------------------

void tSearch::Emit(const QString &line, const tTransit &record)
{
    FResult.Lines.append(line);
    FResult.Transits.push_back(record);
    if (FSink)
        FSink(line, record);
}

QString tSearch::DateText(bool withWeekday)
{
    int y = 0, m = 0, d = 0;
    double h = 0;
    SweRevJul(FSample + FLocalOffset, R.Fgregflag, y, m, d, h);
    FCurYear = y;
    QString text = StringFromDate(y, m, d, {.Weekday = withWeekday, .Padded = true}, R.DateEnv) + u' ';
    if (!FAllHouses && !FAllPlanets) {
        const int hour = std::clamp(int(h), 0, 23);
        int minute = int(std::lround((h - hour) * 60));
        minute = std::clamp(minute, 0, 59); // 60 stays in the hour it belongs to
        text += QStringLiteral("%1:%2 ").arg(hour, 2).arg(minute, 2, 10, QLatin1Char('0'));
    }
    return text;
}

QString tSearch::PositionText(bool mayQuote) const
{
    const bool quoted = mayQuote && FKnownOut;
    return ZodiacName(FLon, {.Quoted = quoted, .Wide = true});
}

// Writes the event of the current state (kind 0: station, ingress or bounds change),
// unless it is a duplicate of the last mundane record.
void tSearch::WriteEvent(int kind, bool near)
{
    const bool eventOnly = kind == 0;
    const bool lunationPair = R.FiTransit == 1 && FTarget == 0 && R.FIsMundane;
    const bool lunation = lunationPair && kind > 2;

    QString date = DateText(!FAllPlanets);
    QString pos = PositionText(true);
    if (FAllPlanets)
        pos += u' ';
    else if (FStation && !near)
        pos += FDir == 1 ? QStringLiteral("   S") : QStringLiteral(" R S");
    else if (!FStation && Fxx[3] < 0 && !near)
        pos += QStringLiteral(" R");
    if (near)
        pos += u' ' + R.Texts.Near;
    if (lunationPair && (kind == 1 || kind == 2)) {
        double elon = 0, elat = 0;
        tSweError err{};
        const int eclipse = kind == 1 ? IsSolarEclipse(R.FiFlag, FSample, elon, elat, &err)
                                      : IsNearLunarEclipse(R.FiFlag, FSample, R.Fglon, R.Fglat, &err);
        // A failed test is no answer: the line would claim a lunation without an eclipse.
        if (eclipse == EclipseUnavailable)
            Fail((kind == 1 ? QStringLiteral("Solar eclipse at ") : QStringLiteral("Lunar eclipse at "))
                 + date.trimmed() + QStringLiteral(": ") + QString::fromUtf8(err.data()));
        if (eclipse >= EclipseTotalSolar && eclipse <= EclipsePenumbralLunar)
            pos += u' ' + R.Texts.Phase(eclipse);
    }

    QString glyph, name;
    if (kind == 1 && FAllHouses) {
        glyph = QString::number(CuspHouse(FTarget));
    } else if (kind >= 1 && kind <= 9) {
        glyph = GlyphChars.mid(12 + kind - 1, 1);
    } else if (kind == KindContact) {
        glyph = QStringLiteral(" "); // the list reads a glyph part on every line
        name = u' ' + R.Texts.PlanetName(FTarget);
    } else {
        glyph = FIngress ? QStringLiteral("-") : QStringLiteral(" ");
    }

    QString text;
    if (eventOnly && FBounds) {
        date.chop(1);
        date += u'~';
        text = glyph + date + QStringLiteral("   ")
               + StringFromLatLon(false, DegSign, true, FxxEq[1]);
    } else {
        text = glyph + date + pos + name;
    }
    if (eventOnly && (FBounds || FIngressBounds))
        text += FOut ? QStringLiteral(" +") : QStringLiteral(" -");

    // In mundane mode an aspect at the place of the one before is left out.
    const bool duplicate = R.FIsMundane && !eventOnly && FLastAspectPos >= 0
                           && std::fabs(SignedArc(FLastAspectPos, FLon, 360)) <= 0.01;
    if (duplicate)
        return;
    if (!eventOnly)
        FLastAspectPos = FLon;
    QString prefix;
    if (eventOnly)
        prefix = QStringLiteral("CG");
    else if (FAllHouses || FAllPlanets)
        prefix = QStringLiteral("CB");
    else if (lunation)
        prefix = QStringLiteral("GG");
    else
        prefix = QStringLiteral("GB");
    const int dir = (!eventOnly && !near && !R.FIsMundane) ? FDir : 0;
    Emit(prefix + text, tTransit{FLon, FSample, dir});
}

// The cusp the moving body meets after this one (the mean node goes backwards).
int tSearch::NextCusp(int cusp) const
{
    int next = cusp + (R.FiTransit == cMeanNode ? -1 : 1);
    if (next > cLastCusp)
        next = cFirstCusp;
    if (next < cFirstCusp)
        next = cLastCusp;
    return next;
}

int tSearch::FirstValidFrom(int index, int dir) const
{
    const int n = int(FNatal.size());
    for (int k = 0; k < n; ++k) {
        const int i = ((index + dir * k) % n + n) % n;
        if (FNatal[size_t(i)].Valid)
            return i;
    }
    return 0;
}

// The natal entry the moving body meets after this one.
int tSearch::NextPlanet(int index) const
{
    const int dir = R.FiTransit == cMeanNode ? -1 : 1;
    return FirstValidFrom(index + dir, dir);
}

// The line of a station met while the body is still within the orb of the aspect it has
// just made exact: its position is never quoted.
tTransit tSearch::StationAfterLine(QString &line)
{
    const QString date = DateText(true);
    QString pos = PositionText(false);
    pos += FDir == 1 ? QStringLiteral("   S") : QStringLiteral(" R S");
    line = QStringLiteral("CG ") + date + pos;
    return tTransit{FLon, FSample, 0};
}

void tSearch::UpdateSampleYear()
{
    const double local = FSample + FLocalOffset;
    if (local >= FSampleYearFrom && local < FSampleYearTo)
        return;
    int y = 0, m = 0, d = 0;
    double h = 0;
    SweRevJul(local, R.Fgregflag, y, m, d, h);
    FSampleYear = y;
    FSampleYearFrom = SweJulDay(y, 1, 1, 0, R.Fgregflag);
    FSampleYearTo = SweJulDay(y + 1, 1, 1, 0, R.Fgregflag);
}

void tSearch::Progress()
{
    UpdateSampleYear();
    // The bar's maximum is the end year (at most a hundred years on); the last event may
    // lie beyond it.
    const int top = std::clamp(R.FEndYear - R.FiYear, 0, 100);
    const int years = std::clamp(std::max(FCurYear, FSampleYear) - R.FiYear, 0, top);
    if (years > FBarPosition) {
        FBarPosition = years;
        if (FProgress)
            FProgress(years);
    }
}

// ---- One-pass scan ---------------------------------------------------------------------

// The bound of the bend of the angle's rate between the moving body and a progressed
// target, along the scan (a target in progressed time bends Y^3 times less per day).
double tSearch::RateBend() const
{
    const double moving = BendOf(R.FiTransit), target = BendOf(R.FiBirthplanet);
    return moving + (FMovingProgr ? target : target / std::pow(ProgressionYear, 3));
}

double tSearch::ScanStep() const
{
    const double step = TransitScanStep(R.FiTransit, R.FTransitSpeed);
    if (FTargetProgr) {
        // In progressed time the target turns at its own pace too.
        return FMovingProgr ? std::min(step, TransitScanStep(R.FiBirthplanet, R.FTransitSpeed)) : step;
    }
    if (!R.FIsMundane)
        return step;
    // The angle between two bodies turns where their speeds agree, which may come sooner
    // than either body's own stations when both of them turn.
    const double other = TransitScanStep(R.FiBirthplanet, R.FTransitSpeed);
    const bool bothTurn = !NeverTurns(R.FiTransit) && !NeverTurns(R.FiBirthplanet);
    return std::min(step, other) / (bothTurn ? 3 : 1);
}

// The out-of-bounds limit for the year (local time) of a scan coordinate.
double tSearch::DeclLimitAt(double coord)
{
    const double sample = FMovingProgr ? ReProgressDate(R.Ftjdut, coord) : coord;
    int y = 0, m = 0, d = 0;
    double h = 0;
    SweRevJul(sample + FLocalOffset, R.Fgregflag, y, m, d, h);
    return DeclLimitOfYear(y);
}

// The aspect points of a target that the lists show.
std::vector<tScanPoint> tSearch::PointsOf(int target)
{
    std::vector<tScanPoint> out;
    if (FAllHouses) {
        if (KindListed(1))
            out.push_back({CuspLon(target), 1, target});
    } else if (FAllPlanets) {
        if (!KindListed(KindContact))
            return out;
        const tPlanet &p = FNatal[size_t(target)];
        if (!R.FH12Transit)
            out.push_back({p.PlanetPos, KindContact, target});
        else
            for (int k = 0; k < 12; ++k)
                out.push_back({p.H12 + 30.0 * k, KindContact, target});
    } else {
        // Mundane and progressed targets: angles from the second body.
        const double base = FTargetMoves ? 0 : FTargetLon;
        for (const tKindAngles &k : KindTable) {
            if (!KindListed(k.Kind))
                continue;
            out.push_back({ReduceLon(base + k.Small), k.Kind, target});
            if (std::fabs(SignedArc(k.Large, k.Small)) > 0)
                out.push_back({ReduceLon(base + k.Large), k.Kind, target});
        }
    }
    for (tScanPoint &p : out)
        p.Lon = ReduceLon(p.Lon);
    return out;
}

tScanSample tSearch::EclipticSample(double c)
{
    CheckStop();
    SetCoord(c);
    DoCalc();
    tScanSample s;
    s.C = c;
    s.HasEcl = true;
    s.Ecl = Fxx;
    s.Ecl[0] = ReduceLon(Fxx[0]);
    if (FMovingAxis)
        s.Ecl[3] = FMovingAxisSpeed;
    s.TargetLon = FTargetLon;
    s.TargetSpeed = FTargetSpeed;
    return s;
}

tScanHooks tSearch::Hooks()
{
    tScanHooks h;
    h.Ecliptic = [this](double c) { return EclipticSample(c); };
    if (FMovingAxis || FTargetAxis) {
        h.NextJump = [this](double c) { return NextAxisKnot(c); };
        h.BeforeJump = [this](tScanSample &s) { BeforeAxisKnot(s); };
    }
    h.Equatorial = [this](tScanSample &s) {
        CheckStop();
        if (EquatorialFollowsEcliptic()) {
            if (s.HasEcl)
                SetMoments(s.C);
            else
                s = EclipticSample(s.C);
            DeriveEquatorial(s.Ecl);
        } else {
            SetMoments(s.C);
            DoCalcEquatorial();
        }
        s.Eq = FxxEq;
        s.HasEq = true;
    };
    FNominalLimit = DeclLimitAt(Coord());
    h.DeclLimit = [this](double c, double decl) {
        return std::fabs(std::fabs(decl) - FNominalLimit) > NominalLimitBand ? FNominalLimit : DeclLimitAt(c);
    };
    h.Points = [this](int target) { return PointsOf(target); };
    if (FAllHouses)
        h.NextTarget = [this](int cusp) { return NextCusp(cusp); };
    else if (FAllPlanets)
        h.NextTarget = [this](int index) { return NextPlanet(index); };
    return h;
}

tScanOptions tSearch::Options() const
{
    tScanOptions o;
    o.Step = ScanStep();
    // A tenth of a second in real time (a progressed day stands for a year).
    o.Tol = FMovingProgr ? 1e-6 / ProgressionYear : 1e-6;
    // The margin of the equatorial skip covers a year's drift of the obliquity and of a
    // sidereal zero point.
    o.EqMaxAge = FMovingProgr ? 1 : 365;
    o.Orb = OrbSample;
    if ((IsProgressedBody(R.FiTransit) ? ProgressedBodyOf(R.FiTransit) : R.FiTransit) == cMoon)
        o.DeclFourth = MoonDeclFourth;
    o.Relative = FTargetMoves;
    if (FTargetProgr) {
        o.RateBend = RateBend();
        o.EndAfterNear = true;
    }
    o.Ingresses = !(FAllPlanets || (R.FIsMundane && !FInferior)
                    || (R.FiTransit < cJupiter && !(R.FiBirthplanet == TargetEphemerisOnly || FInferior)));
    // Short output lists no bounds changes, but its positions are quoted out of bounds.
    o.Bounds = !IsArcOrDirectedAxis(R.FiTransit) && !FMovingAxis;
    o.FirstTarget = FAllHouses ? FTarget : FAllPlanets ? FTargetIndex : 0;
    // A bounds change that a sampling step of the request would most likely have met
    // together with an ingress (within half a step) is marked on the ingress line too; it
    // has its own line as well.
    o.BoundsWindow = R.FShortOutput ? -1 : R.FTransitSpeed / 2;
    return o;
}

void tSearch::Loop(const std::vector<tSearch *> &group)
{
    tSearch &lead = *group.front();
    const size_t n = group.size();
    std::vector<bool> done(n, false);
    size_t running = n;
    auto end = [&](size_t k) {
        if (!done[k]) {
            done[k] = true;
            --running;
        }
    };
    try {
        // The first member computes; each member writes the events of its own points and
        // those of the body.
        tScanHooks h = lead.Hooks();
        tScanOptions o = lead.Options();
        if (n > 1) {
            h.Points = [&group](int channel) { return group[size_t(channel)]->PointsOf(0); };
            o.Channels = int(n);
        }
        tCrossingScan scan(h, o);
        scan.Start(lead.Coord());
        for (;;) {
            for (const tScanEvent &e : scan.Next()) {
                for (size_t k = 0; k < n; ++k) {
                    if (done[k] || (n > 1 && e.Channel >= 0 && size_t(e.Channel) != k))
                        continue;
                    tSearch &s = *group[k];
                    // A long step (a progressed axis takes years at a time) may reach past the end.
                    if (s.MomentOf(e.At.C) > s.FEndJD) {
                        end(k);
                        continue;
                    }
                    s.WriteScanEvent(e);
                    if (s.Ended())
                        end(k);
                }
                if (!running)
                    return;
            }
            const double c = scan.Sample().C;
            lead.SetCoord(c);
            lead.CheckStop();
            for (size_t k = 0; k < n; ++k) {
                if (done[k])
                    continue;
                tSearch &s = *group[k];
                if (&s != &lead)
                    s.SetMoments(c);
                s.Progress();
                if (s.Ended() || s.FSample >= s.FEndJD)
                    end(k);
            }
            if (!running)
                return;
        }
    } catch (const tAbort &a) {
        // A stop or a failing call: every member still under way would have met it too.
        for (size_t k = 0; k < n; ++k)
            if (!done[k])
                group[k]->Abort(a);
    }
}

void tSearch::WriteScanEvent(const tScanEvent &e)
{
    SetMoments(e.At.C);
    if (FTargetMoves) {
        FTargetLon = e.At.TargetLon;
        FTargetSpeed = e.At.TargetSpeed;
    }
    Fxx = e.At.Ecl;
    if (FMovingAxis)
        Fxx[3] = 0;
    FLon = e.At.Ecl[0];
    FDir = DirectionOf(Fxx[3]);
    // The scan knows the out-of-bounds state of every event; a bounds line shows its
    // declination.
    FxxEq = e.At.Eq;
    FKnownOut = e.Out;
    FStation = e.Type == tScanEventType::Station;
    FIngress = e.Type == tScanEventType::Ingress;
    FBounds = e.Type == tScanEventType::Bounds;
    FIngressBounds = false;
    FOut = e.Out;
    switch (e.Type) {
    case tScanEventType::Station:
        if (FAllHouses || FAllPlanets || (R.FIsMundane && !FInferior))
            return;
        if (e.AfterPass) {
            QString line;
            const tTransit record = StationAfterLine(line);
            Emit(line, record);
        } else {
            WriteEvent(0, false);
        }
        return;
    case tScanEventType::Bounds:
        if (!R.FShortOutput)
            WriteEvent(0, false);
        return;
    case tScanEventType::Ingress:
        FIngressBounds = e.BoundsBeside != 0;
        FOut = e.BoundsBeside > 0;
        WriteEvent(0, false);
        return;
    case tScanEventType::Pass:
    case tScanEventType::Near:
        if (FAllHouses) {
            FTarget = e.Point.Target;
            FTargetLon = CuspLon(FTarget);
        } else if (FAllPlanets) {
            FTargetIndex = e.Point.Target;
            FTarget = FNatal[size_t(FTargetIndex)].PlanetNo;
        }
        WriteEvent(e.Point.Kind, e.Type == tScanEventType::Near);
        return;
    case tScanEventType::Leave: {
        // The contact a progressed target was turned short of ends where its orb is left.
        const QString glyph = GlyphChars.mid(12 + std::clamp(e.Point.Kind, 1, 9) - 1, 1);
        const QString date = DateText(true);
        Emit(QStringLiteral("GB") + glyph + date + PositionText(false) + u' ' + R.Texts.End,
             tTransit{FLon, FSample, 0});
        return;
    }
    }
}

// ---- The search ------------------------------------------------------------------------

void tSearch::Prepare()
{
    const int m = R.FiTransit;
    FHouseLetter = HouseSystemLetter(R.FiHouseSys);
    FLocalOffset = R.FdTZ == LMTOffset ? R.FLMTLon / 360.0 : R.FdTZ / 24.0;
    // The scan ends by itself in the year after the end year, or a hundred years after the
    // first, also when it writes nothing there.
    const int lastYear = std::min(R.FEndYear + 1, R.FiYear + 100);
    FEndJD = SweJulDay(lastYear + 1, 1, 1, 0, R.Fgregflag) - FLocalOffset;

    FTarget = R.FiBirthplanet;
    FSample = R.FTransitDay;
    FProgr = ProgressedDate(R.Ftjdut, FSample);

    // Target of the all-houses mode: the next cusp the moving body will reach.
    if (FAllHouses) {
        if (m == cProgressedAscendant)
            FTarget = CuspCode(2);
        else if (m == cProgressedMidheaven)
            FTarget = CuspCode(11);
        else {
            const int body = IsProgressedBody(m) ? ProgressedBodyOf(m) : m;
            const double lon = LonAt(body, R.Ftjdut);
            tSweError err{};
            const double hp = SweHousePos(R.Farmc, R.Fglat, R.Feps_true, FHouseLetter, lon, 0,
                                          R.FiFlag, R.Ftjdut, &err);
            if (!(hp >= 1 && hp < 13))
                Fail(QStringLiteral("House position: ") + QString::fromUtf8(err.data()));
            FTarget = CuspCode(1 + int(hp));
            if (FTarget > cLastCusp)
                FTarget = cFirstCusp;
            if (m == cMeanNode && --FTarget < cFirstCusp)
                FTarget = cLastCusp;
        }
    }

    FSample -= m == cMoon ? 40 : 180;
    FProgr = ProgressedDate(R.Ftjdut, FSample);

    if (FAllPlanets) {
        DoCalc();
        FLon = ReduceLon(Fxx[0]);
        const bool h12 = R.FH12Transit;
        const double value = h12 ? mod30(FLon) : FLon;
        int index = -1;
        for (int i = 0; i < int(FNatal.size()); ++i) {
            const tPlanet &p = FNatal[size_t(i)];
            if (p.Valid && (h12 ? p.H12 : p.PlanetPos) > value) {
                index = i;
                break;
            }
        }
        if (index < 0)
            index = FirstValidFrom(0, 1);
        if (m == cMeanNode)
            index = FirstValidFrom(index - 1, -1);
        FTargetIndex = index;
        FTarget = FNatal[size_t(index)].PlanetNo;
    } else {
        FTargetLon = TargetLon(FTarget);
        if (R.FiMidpoint >= 0) {
            const int mp = R.FiMidpoint;
            double partner;
            if (IsAxis(mp))
                partner = R.FIsWhat == co ? CuspLon(mp) : ReduceLon(R.Fhcusps[size_t(CuspHouse(mp))]);
            else if (R.FIsWhat == co)
                partner = CompLon(R.FcMidpointIndex - 1);
            else
                partner = LonAt(mp, R.Ftjdut);
            FTargetLon = Midpoint(partner, FTargetLon);
        }
    }

    FCurYear = R.FiYear;
    FDir = 0;
}

bool tSearch::Begin()
{
    const int m = R.FiTransit;
    const int t = R.FiBirthplanet;
    FAllHouses = t == TargetAllHouses;
    FAllPlanets = t == TargetAllPlanets;
    FInferior = InferiorCycle(t, m, R.FIsMundane);
    FMovingProgr = IsProgressedBody(m) || IsProgressedAxis(m) || IsArcOrDirectedAxis(m);
    FTargetProgr = IsProgressedTarget(t);
    FTargetMoves = FTargetProgr || R.FIsMundane;
    if (IsProgressedAxis(m))
        FMovingAxis.emplace(R.FiFlag, R.FiHouseSys, R.FNatalDay, R.Fglat, R.Fglon, m - cProgressedAscendant);
    if (IsProgressedAxis(t))
        FTargetAxis.emplace(R.FiFlag, R.FiHouseSys, R.FNatalDay, R.Fglat, R.Fglon, t - cProgressedAscendant);

    // The natal entries of the all-planets mode, in the order the moving body meets them.
    FNatal = R.FPlanetList;
    if (FNatal.size() > 21)
        FNatal.resize(21);
    for (tPlanet &p : FNatal) {
        p.Valid = p.Valid && std::isfinite(p.PlanetPos);
        p.PlanetPos = p.Valid ? ReduceLon(p.PlanetPos) : 0;
        p.H12 = mod30(p.PlanetPos);
    }
    FNatalCount = int(std::count_if(FNatal.begin(), FNatal.end(), [](const tPlanet &p) { return p.Valid; }));
    if (FAllPlanets) {
        if (R.FH12Transit)
            SortPlanetsByH12(FNatal);
        else
            SortPlanetsByPos(FNatal);
    }

    try {
        // The marker row opens every list, also one that ends before anything is found.
        Emit(QStringLiteral("AB"), tTransit{-1.0, 0.0, 0});
        Validate();
        Prepare();
    } catch (const tAbort &a) {
        Abort(a);
    }
    return !FAborted;
}

void tSearch::Abort(const tAbort &a)
{
    FAborted = true;
    FResult.Verdict = a.Verdict;
    FResult.Detail = a.Detail;
    FResult.MessageKey = a.Key;
    if (a.Verdict == tSearchVerdict::Failed || a.Verdict == tSearchVerdict::BadRequest)
        qCWarning(lcCore).noquote() << "transit search ended:" << a.Detail << a.Key;
}

tTransitResult tSearch::Run()
{
    if (Begin())
        Loop({this});
    return Finish();
}

tTransitResult tSearch::Finish()
{
    if (!FAborted)
        FResult.Verdict = FResult.Lines.size() > 1 ? tSearchVerdict::Finished : tSearchVerdict::NothingFound;
    switch (FResult.Verdict) {
    case tSearchVerdict::NothingFound:
        FResult.MessageKey = QLatin1String(SearchNothingFoundKey);
        break;
    case tSearchVerdict::Failed:
        FResult.MessageKey = QLatin1String(SearchFailedKey);
        break;
    case tSearchVerdict::BadRequest:
        if (FResult.MessageKey.isEmpty())
            FResult.MessageKey = QLatin1String(SearchBadRequestKey);
        break;
    default:
        break;
    }
    return std::move(FResult);
}

} // namespace

// ---- Public ----------------------------------------------------------------------------

// A third of the shortest stretch between two stations of the body behind the code, and
// no more than 30 degrees of its fastest motion.
double TransitScanStep(int moving, double requestStep)
{
    const tPace *p = PaceOf(moving);
    if (!p)
        return requestStep;
    double step = 30 / p->MaxSpeed;
    if (p->StationDays > 0)
        step = std::min(step, p->StationDays / 3);
    return step;
}

tTransitTexts tTransitTexts::Current()
{
    tTransitTexts t;
    t.Near = GetTrans(QStringLiteral("near"));
    t.End = GetTrans(QStringLiteral("end"));
    t.PhaseShort = PlanetPhaseShort();
    const tBodyTables tables = BodyTablesSnapshot();
    auto add = [&t](int code) {
        if (code >= 0 && !t.PlanetNames.contains(code))
            t.PlanetNames.insert(code, GetPlanetName(code));
    };
    for (int c : tables.BirthPlanetCodes)
        add(c);
    for (int c : tables.ChartBodies)
        add(c);
    for (int c : TransitPlanetCodes)
        add(c);
    for (int c = cFirstCusp; c <= cLastCusp; ++c)
        add(c);
    add(cTrueNode);
    add(cMeanLilith);
    add(cInterpolatedLilith);
    return t;
}

QString tTransitTexts::PlanetName(int code) const
{
    return PlanetNames.value(code);
}

QString tTransitTexts::Phase(int phase) const
{
    const qsizetype item = qsizetype(phase) + 1;
    if (phase < 0 || item >= PhaseShort.size())
        return QString();
    return PhaseShort.at(item);
}

namespace {

// The result of a search that ended on an exception: the reason is told and logged.
tTransitResult UnexpectedEnd(const char *key, const QString &english, const QString &arg = QString())
{
    tTransitResult r;
    r.Verdict = tSearchVerdict::Failed;
    r.MessageKey = QLatin1String(SearchEndedKey);
    r.Detail = english.contains(QLatin1String("%1")) ? english.arg(arg) : english;
    r.DetailKey = QLatin1String(key);
    r.DetailArg = arg;
    qCWarning(lcCore).noquote() << "transit search:" << r.Detail;
    return r;
}

} // namespace

tTransitResult RunTransitSearch(const tTransitRequest &request, const std::atomic<bool> &stop,
                                const tTransitProgress &progress, const tTransitSink &sink,
                                tEphemerisTrace *trace)
{
    // Nothing in the search throws past Run on purpose; what does is said by its kind.
    try {
        tSearch search(request, stop, progress, sink, trace);
        return search.Run();
    } catch (const std::bad_alloc &) {
        return UnexpectedEnd(SearchOutOfMemoryKey, QStringLiteral("The search ran out of memory."));
    } catch (const std::exception &e) {
        return UnexpectedEnd(SearchExceptionKey, QStringLiteral("The search failed: %1"), QString::fromLocal8Bit(e.what()));
    } catch (...) {
        return UnexpectedEnd(SearchUnknownErrorKey, QStringLiteral("The search failed on an unknown error."));
    }
}

std::vector<tPlanet> TransitNatalList(const tPlanetList &list)
{
    std::vector<tPlanet> out;
    out.reserve(21);
    for (const auto &p : list)
        if (p && p->OrderNo >= 0 && p->OrderNo <= 18)
            out.push_back(*p);
    for (int axis : {cAscendant, cMidheaven})
        for (const auto &p : list)
            if (p && p->OrderNo == axis) {
                out.push_back(*p);
                break;
            }
    return out;
}

std::vector<tPlanet> CopyPlanetList(const tPlanetList &list)
{
    std::vector<tPlanet> out;
    out.reserve(list.size());
    for (const auto &p : list)
        out.push_back(p ? *p : tPlanet{});
    return out;
}
