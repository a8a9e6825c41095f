#pragma once
// One pass of a moving body through time, in steps, for the transit search. Each step is
// split where the speed changes sign (a station) and, for points that are angles from a
// second moving body, where that angle turns, so that the longitude and the angle are
// monotonic on every piece and every point the body passes is bracketed by a sign change
// of its offset from the point. The events are closed in on with the speed the ephemeris
// returns (BracketRoot) and are handed back in the order of time, each with the body's
// values at its moment and its out-of-bounds state:
// - stations, at the first moment of the new direction;
// - passes of the active aspect points;
// - "near": a turn short of an active point, within the orb, at the turn;
// - "leave" (EndAfterNear): where the offset next leaves the orb of a point it turned short of;
// - sign ingresses, at the first moment in the new sign;
// - changes of the out-of-bounds state (|declination| against a limit), also a short
//   excursion that begins and ends between two samples.
//
// The step must be shorter than the shortest stretch between two stations of the body and
// than a quarter of its declination cycle; nothing is sampled more than once, except where
// a step is halved to rule out two turns of the angle within it (RateBend). Where a speed
// jumps (NextJump), the step is cut; a turn of the angle at the jump itself counts as a
// turn there.

#include "ChartTypes.h"

#include <functional>
#include <vector>

struct tScanSample
{
    double C = 0;       // scan coordinate: a day, or a progressed day
    bool HasEcl = false; // Ecl holds the ecliptic values at C (set by the Ecliptic hook)
    txx Ecl{};          // longitude in [0, 360), latitude, distance and their speeds
    bool HasEq = false; // Eq holds the equatorial values at C
    txx Eq{};           // right ascension, declination, distance and their speeds
    double TargetLon = 0, TargetSpeed = 0; // a second moving body (Relative)
};

struct tScanPoint
{
    double Lon = 0; // the aspect point on the ecliptic (Relative: the angle from the target)
    int Kind = 0;   // the caller's aspect kind
    int Target = 0; // the caller's target the point belongs to
};

enum class tScanEventType { Station, Pass, Near, Leave, Ingress, Bounds };

struct tScanEvent
{
    tScanEventType Type = tScanEventType::Station;
    tScanSample At;
    tScanPoint Point;       // Pass, Near and Leave
    int Channel = -1;       // the channel of a station, pass, near or leave; -1 for all
    bool Out = false;       // out of bounds at this moment (for a bounds change: from it on)
    bool AfterPass = false; // Station: the body turns within the orb beyond a point it has just passed
    int BoundsBeside = 0;   // Ingress: a bounds change within BoundsWindow, +1 out, -1 in after it
};

struct tScanHooks
{
    // The ecliptic values at a coordinate (one library call).
    std::function<tScanSample(double c)> Ecliptic;
    // Fills s.Eq at s.C (one library call, or none when they follow from s.Ecl; a sample
    // without them may get its ecliptic values too).
    std::function<void(tScanSample &s)> Equatorial;
    // The out-of-bounds limit (degrees of declination) at a coordinate, for a body at
    // declination decl (the limit may be approximate where it cannot decide the side).
    std::function<double(double c, double decl)> DeclLimit;
    // The aspect points of a target (with several channels: of a channel).
    std::function<std::vector<tScanPoint>(int target)> Points;
    // Targets met one after the other: the target after the one just passed. Empty: the
    // one target stays active.
    std::function<int(int target)> NextTarget;
    // Where a speed may jump (a body or target that moves in straight pieces): the first
    // such coordinate after c. Empty: nowhere. The scan takes a sample there, with the
    // values that hold from there on (Ecliptic) and with those that held up to there
    // (BeforeJump, which turns the first into the second without a library call).
    std::function<double(double c)> NextJump;
    std::function<void(tScanSample &s)> BeforeJump;
};

struct tScanOptions
{
    double Step = 1;        // sampling step (coordinate units)
    double Tol = 1e-6;      // moments are found to this (coordinate units)
    double Orb = 1.0;       // "near" and "just passed" distance in degrees
    double EqMaxAge = 365;  // equatorial values older than this are computed again
    bool Stations = true;   // the speed has a meaning: split at its sign changes
    bool Relative = false;  // the points are angles from a second moving body
    bool Ingresses = false;
    bool Bounds = false;
    double BoundsWindow = 0; // see tScanEvent::BoundsBeside
    // Relative: a bound of the second derivative of the angle's rate (degrees per unit
    // cubed). The rate may then keep its sign at both ends of a step and still have
    // crossed zero twice in between (a second body about as fast as the first at the
    // peak of its speed); such a step is halved until that is ruled out or found.
    double RateBend = 0;
    // A bound of the fourth derivative of the declination (degrees per unit to the fourth);
    // 0: not known. With it a turn of |declination| between two samples is ruled out or
    // found from the cubic through their values and rates, else from the rates alone.
    double DeclFourth = 0;
    bool EndAfterNear = false; // report Leave events
    int FirstTarget = 0;
    // Several sets of points followed in one pass (searches of one body over several
    // targets): Points is asked per channel, and each channel gets its own passes, nears
    // and stations, exactly as a pass over its points alone would give them; ingresses and
    // bounds changes are the body's own and come once for all. Not with NextTarget or
    // EndAfterNear.
    int Channels = 1;
};

class tCrossingScan
{
public:
    tCrossingScan(const tScanHooks &hooks, const tScanOptions &options);

    // The first sample.
    void Start(double c);
    // One step on: its events in the order of time.
    std::vector<tScanEvent> Next();
    // The last sample.
    const tScanSample &Sample() const { return FA; }

private:
    struct tRootPoint
    {
        double C = 0, F = 0, R = 0;
        tScanSample S;
    };
    double Offset(const tScanSample &s) const;
    double OffsetRate(const tScanSample &s) const;
    tScanSample Turn(const tScanSample &a, const tScanSample &b, bool relative) const;
    void Piece(const tScanSample &p, const tScanSample &q, std::vector<tScanEvent> &out);
    void NearAt(const tScanSample &p, const tScanSample &t, std::vector<tScanEvent> &out);
    void StationAt(const tScanSample &t, std::vector<tScanEvent> &out);
    void Bounds(tScanSample &a, tScanSample &b, double path, std::vector<tScanEvent> &out);
    bool OutAt(const tScanSample &s) const;
    double SinDistance(const tScanSample &s) const;
    tScanSample Crossing(const tScanSample &p, const tScanSample &q, double point, bool relative) const;
    double Excess(const tScanSample &s) const;
    double ExcessRate(const tScanSample &s) const;
    bool BeyondByCubic(const tScanSample &a, const tScanSample &b, tScanSample &beyond,
                       const std::function<tScanSample(double)> &eqAt) const;
    // The cubic with the values F0, F1 and the rates M0, M1 (per unit of s) at s = 0 and 1.
    struct tCubic
    {
        double F0 = 0, F1 = 0, M0 = 0, M1 = 0;
        double Value(double s) const;
        double Rate(double s) const;
        static double Zero(const std::function<double(double)> &f);
        double Root(double from, double to) const;
    };
    tCubic ExcessCubic(const tScanSample &a, const tScanSample &b) const;
    std::vector<tScanPoint> ActivePoints(int channel) const;
    void SplitAtDips(const tScanSample &a, const tScanSample &b, std::vector<tScanSample> &out, int depth) const;
    void Leaves(const tScanSample &p, const tScanSample &q, std::vector<tScanEvent> &out);
    void Stretch(const tScanSample &a, const tScanSample &b, double &path, std::vector<tScanEvent> &out);

    tScanHooks H;
    tScanOptions O;
    tScanSample FA;
    int FActive = 0;
    // Per channel: the last pass since the last station (for AfterPass), as an offset.
    std::vector<bool> FHasRunPass;
    std::vector<double> FRunPassLon;
    // Where the equatorial values were last computed, and the way the body has gone since.
    tScanSample FEqBase;
    bool FHasEqBase = false;
    double FPath = 0;
    // Points turned short of whose orb the offset has not left yet (EndAfterNear).
    std::vector<tScanPoint> FNearOpen;
    // The start of the last monotonic piece (the way the offset went up to a jump).
    tScanSample FPieceFrom;
};
