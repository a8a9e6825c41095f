#pragma once
// The details of one row of a transit list: when the moving body enters and leaves the
// one-degree orb of an exact aspect and since when it has been within five degrees, or,
// for a station, when the body stands at the station's longitude outside its loop.
//
// Each detail is a short search of its own: the body is followed in hourly (or daily)
// steps from the row's moment until it passes the edge, and the crossing is then
// narrowed by bisection to about a second. Every walk has a step limit, so a body that
// never reaches the edge (or a library that cannot compute it) ends with "not found"
// instead of a long loop. Widget-free; every library call goes through Ephemeris.h.

#include "ChartTypes.h"
#include "Ephemeris.h"

#include <QString>

// What a list's rows were computed with, kept with the list when its search starts
// (a later calculation of the chart may change the chart's own record).
struct tListContext
{
    bool Valid = false;            // a search has made the list
    int Moving = -1;               // code of the moving body
    bool TargetProgressed = false; // the target was a progressed body or axis
    int iflag = SpeedFlag;         // ephemeris flags of the chart
    double dTZ = 0;                // zone offset of the list's dates in hours; 99 local mean time
    double Lon = 0;                // geographic longitude (east +), for local mean time
    int gregflag = GregorianCal;   // calendar of the list's dates
};

// Where a walk ended.
struct tEdgeWalk
{
    bool Found = false;   // the edge was crossed; When is the crossing
    double When = 0;      // Julian day (UT) of the crossing
    bool Station = false; // the body turned before it reached the edge
    bool Failed = false;  // the library could not compute the body
};

// Follows body `code` from `start` in steps of `step` days (negative: back in time)
// until its longitude lies beyond `edge` degrees from pos on the given side (side -1:
// below pos + edge, side +1: above it), at most maxSteps steps. With stopAtStation a
// speed whose sign differs from expectedDir (+1 / -1) ends the walk first. The crossing
// is narrowed to about a second.
tEdgeWalk WalkToEdge(int code, int iflag, double pos, double start, double step, double edge,
                     int side, bool stopAtStation, int expectedDir, int maxSteps);

// Step limits of the detail searches: hourly walks to the one-degree edges and to the
// station's longitude, daily walks to the five-degree edge.
inline constexpr int MaxHourlySteps = 2 * 366 * 24;
inline constexpr int MaxStationSteps = 3 * 366 * 24;
inline constexpr int MaxDailySteps = 100 * 366;

// Speed (degrees per day) at or below which a row without aspect is a station.
inline constexpr double StationSpeed = 0.001;

struct tRowDetails
{
    enum tKind { None, Aspect, Station };
    tKind Kind = None;
    // Aspect rows: moments of entering and leaving the one-degree orb and of entering the
    // five-degree orb; 0 when not found (a station came first, or the walk hit its limit).
    double Entry = 0, Exit = 0, Since = 0;
    // Station rows: the station turns the body direct (else retrograde), and the moment the
    // body stood at the station's longitude before the loop (turning direct) or stands
    // there again after it (turning retrograde); 0 when not found.
    bool TurnsDirect = false;
    double SamePos = 0;
};

// The details of a row. Rows of progressed and solar-arc lists, of lists with a
// progressed target, the marker row, and rows without aspect that are no station have
// none (Kind None).
tRowDetails TransitRowDetails(const tListContext &ctx, const tTransit &row);

// The local date of a moment as the list writes it (no weekday, not padded, no calendar
// mark); `fallback` for a moment of at most 1 (not found).
QString DetailDateText(double moment, const tListContext &ctx, const QString &fallback);

// The two detail lines of a row ("" when there are none): the orb or station line, and the
// five-degree line of an aspect row. Uses the current language.
struct tDetailTexts
{
    QString Info;  // "Within 1° from ... to ..." or the station line
    QString Since; // "   Within 5° since ..."
};
tDetailTexts TransitDetailTexts(const tListContext &ctx, const tTransit &row);
