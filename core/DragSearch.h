#pragma once
// The search behind dragging a body on the wheel: the moment at which a body (natal,
// progressed, solar-arc, or an axis) stands at a given longitude, and the shift within the
// day that keeps the ascendant where it was. Widget-free; every library call goes through
// the locked wrappers of Ephemeris.h.
//
// The search walks from the chart's moment in steps of a fixed size, in the direction of
// the shorter arc to the target, and watches the signed circular difference between the
// body and the target. A change of sign between two steps (and not the jump from +180 to
// -180 on the far side) is a crossing, which bisection narrows to far below an arc-second.
// The walk is bounded: a body that does not get there within the span is reported, never
// searched for without end.

#include "AngleMath.h"
#include "ChartTypes.h"
#include "DateTexts.h"

#include <QString>

// What kind of position is dragged.
enum class tDragKind {
    Natal,          // a body at the moment itself
    Progressed,     // a body at the progressed date of the moment
    SolarArc,       // a natal body moved by the solar arc of the moment
    Axis,           // the ascendant or midheaven of the moment
    ProgressedAxis  // the progressed ascendant or midheaven
};

enum class tDragOutcome {
    Found,
    NotReached,   // the body does not reach the target within the searched span
    LibraryFailed // the ephemeris library could not compute the body
};

struct tDragRequest
{
    tDragKind Kind = tDragKind::Natal;
    int Code = 0;          // library body code (axes: cAscendant, cMidheaven)
    double Target = 0;     // longitude sought, [0, 360)
    double Start = 0;      // the chart's moment, Julian day (UT)
    double NatalJD = 0;    // birth moment of progressions and solar arcs
    double BodyLon = 0;    // the body's longitude in the chart (solar arcs move it)
    double SunLon = 0;     // the Sun's longitude in the chart (the solar arc's origin)
    double Lat = 0, Lon = 0;
    int iflag = 0;         // ephemeris flags of the chart
    int iHouseSys = 0;     // house-system index
    double Step = 0;       // signed step in days
    double Span = 0;       // days searched at most, in the direction of the step
};

struct tDragResult
{
    tDragOutcome Outcome = tDragOutcome::NotReached;
    double JD = 0;   // the moment found (Found), else the start
    int Calls = 0;   // positions computed
};

// A crossing is narrowed until the body lies this close to the target (degrees).
constexpr double DragTolerance = 1e-6;
// The walk takes at most this many steps; a longer span widens the step.
constexpr int MaxDragSteps = 6000;

// True when a lies behind b on the shorter way round the circle: a - b strictly between
// -180 and 0, or above 180.
bool backwards(double a, double b);

// The position of the dragged body at jd (step of the walk); false when the library
// failed.
bool DragLongitude(const tDragRequest &req, double jd, double &lon);

// The first moment from req.Start on, in the direction of req.Step, at which the body
// stands at req.Target.
tDragResult FindDragMoment(const tDragRequest &req);

// The moment near jd (within one day, in the direction of the shorter arc) at which the
// ascendant stands at `rotation`. Not found (near the poles some degrees never rise):
// the outcome says so and JD is jd.
tDragResult KeepAscendant(double jd, double rotation, double lat, double lon, int iflag, int iHouseSys);

// The list entry (1-based, as in the body-span table) of a label position 1..22: the
// positions 19 to 21 count one lower, the midheaven (22) is entry 29.
int DragListEntry(int position);

// The search data of a dragged body: its step and the span searched, from the kind set in req.
// entry: DragListEntry of the label; code: the chart-body code (the true node for the
// south node); bodyLon: its longitude in the chart.
void SetDragStep(tDragRequest &req, int entry, double bodyLon);

// The whole-degree longitude of a drop point (x, y) on a wheel drawn around (cx, cy)
// with the rotation given: the point left of the centre is the rotation; longitudes
// grow counter-clockwise (y grows downward). Halves round to the even degree.
double DropLongitude(double x, double y, double cx, double cy, double rotation);

// The input texts of a moment in the chart's zone: tz in hours (99 local mean time, then
// the longitude gives the offset), gregFlag the chart's calendar. The date carries "j"
// for a Julian date on or after 15 October 1582 and "g" for a Gregorian one before it,
// so that the input check computes it in the same calendar; the time has hours and
// minutes. False when the moment cannot be written as a date.
bool DragMomentTexts(double jd, double tz, double geolon, int gregFlag, const tDateTextEnv &env,
                     QString &date, QString &time);
