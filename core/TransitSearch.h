#pragma once
// The transit, progression and direction search: it walks time forward in steps and
// follows one moving body (a transiting body, a progressed body or axis, a solar-arc body
// or axis) against one target (a natal body or cusp, a progressed natal body or axis, the
// midpoint of two natal points, every natal body or every cusp in turn, a second
// transiting body in mundane mode, or nothing in the ephemeris-only mode) and writes one
// list line and one tTransit record for each event it meets: exact aspects, stations,
// sign ingresses, changes of the out-of-bounds state, eclipse notes at lunations and
// end-of-influence notes. The moving body is sampled once per step and the events are
// bracketed between samples (tCrossingScan; against a target that moves, on the angle
// between the two). A progressed axis moves in straight pieces a year long
// (tProgressedAxisPath); the scan takes a sample where its pace changes.
//
// The search reads nothing but its request: the body lists, tables, texts and date
// formats are copied into it on the user-interface thread before the search starts, so
// RunTransitSearch may run on any thread (TTransitThread runs it on a worker). Every
// ephemeris call goes through Ephemeris.h and is checked; a failing call ends the search
// with a message instead of following a position that never changes.

#include "BodyCodes.h"
#include "ChartTypes.h"
#include "DateTexts.h"

#include <QHash>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <vector>

// Target codes of the birth selector that are not bodies, by the search's names.
inline constexpr int TargetAllHouses = cAllHouses;
inline constexpr int TargetAllPlanets = cAllPlanets;
inline constexpr int TargetEphemerisOnly = cEphemerisOnly;

// The language texts the list lines need, taken on the user-interface thread.
struct tTransitTexts
{
    QString Near;                     // GetTrans("near")
    QString End;                      // GetTrans("end")
    QStringList PhaseShort;           // PlanetPhaseShort(): item phase + 1 per phase/eclipse code
    QHash<int, QString> PlanetNames;  // GetPlanetName(code) of every code a target can have

    // The current language's texts (call on the user-interface thread).
    static tTransitTexts Current();
    // The name of a code; "" when the code was not taken.
    QString PlanetName(int code) const;
    // Item phase + 1 of PhaseShort; "" when it does not exist.
    QString Phase(int phase) const;
};

// Everything one search needs, copied when it is made. Field names follow the search's
// own names; where a field comes from in the window is noted.
struct tTransitRequest
{
    // Natal bodies: the 19 bodies, the ascendant and the midheaven (TransitNatalList of
    // the chart space's body list). The search sorts its own copy where the all-planets
    // mode needs the order.
    std::vector<tPlanet> FPlanetList;
    // The composite list (cusp c at entry CuspListIndex(c)); needed only in the composite space.
    std::vector<tPlanet> FPlanetListComp;
    // The selector tables as they stood (the composite list is read by selector position).
    tBodyTables Tables = BodyTablesSnapshot();

    int FiTransit = 0;          // moving body code (TransitPlanetCodes)
    int FiBirthplanet = 0;      // target code, or TargetAllHouses, TargetAllPlanets, TargetEphemerisOnly
    int FiMidpoint = -1;        // midpoint partner code, -1 for none
    int FiYear = 2000;          // first year (year of the start moment)
    int FEndYear = 2399;        // last year
    bool FH12Transit = false;   // slow moving body: all-planets contacts by degree within the sign
    double FTransitDay = 0;     // start moment (Julian day UT)
    double FNatalDay = 0;       // base moment of progressed axes
    double FTransitSpeed = 0;   // sampling step in days (progressed days for progressed bodies)
    double FRefineSpeed = 0;    // refinement step (checked against the sampling step)
    double Ftjdut = 0;          // the chart's own moment (birth)
    int FiFlag = 256;           // ephemeris flags of the chart (speed, sidereal)
    double Fglon = 0, Fglat = 0; // geographic longitude (east +) and latitude of the chart
    int FiHouseSys = 0;         // house-system index (HouseSystemChars)
    double Farmc = 0;           // sidereal time of the chart in degrees
    double Feps_true = 0;       // true obliquity of the chart
    bool FIsMundane = false;    // the target is a second transiting body
    thouses Fhcusps{};          // the chart's cusps 1 to 12 in elements 1 to 12
    bool FShortOutput = false;  // conjunctions only, no bounds changes
    tOneTwoCo FIsWhat = one;    // chart space of the search
    int FcBirthIndex = 0;       // item index of the target in the birth selector
    int FcMidpointIndex = 0;    // item index of the partner in the midpoint selector
    double FdTZ = 0;            // zone offset in hours; 99 local mean time
    double FLMTLon = 0;         // longitude whose local mean time the dates are in (zone 99):
                                // the birth place of the panel whose zone the list uses
    int Fgregflag = 1;          // 1 Gregorian, 0 Julian calendar of the date texts

    tTransitTexts Texts;        // tTransitTexts::Current()
    tDateTextEnv DateEnv;       // tDateTextEnv::Current()
};

// How a search ended.
enum class tSearchVerdict {
    Finished,     // it reached its end year and found at least one event
    NothingFound, // it reached its end with the marker row alone
    Stopped,      // the stop flag was set; what was found until then is kept
    Failed,       // an ephemeris call failed; what was found until then is kept
    BadRequest    // the request cannot be searched; the marker row alone
};

// Language keys of the verdicts that need a message ("" for the others).
inline constexpr char SearchNothingFoundKey[] = "SearchNothingFound";
inline constexpr char SearchFailedKey[] = "SearchFailed";
// The search ended on an error of its own (memory, an exception), not of the library.
inline constexpr char SearchEndedKey[] = "SearchEnded";
// What ended it, told after that heading ("%1" is the exception's own text).
inline constexpr char SearchOutOfMemoryKey[] = "SearchOutOfMemory";
inline constexpr char SearchExceptionKey[] = "SearchException";
inline constexpr char SearchUnknownErrorKey[] = "SearchUnknownError";
inline constexpr char SearchBadRequestKey[] = "SearchBadRequest";

struct tTransitResult
{
    // Line n belongs to record n. Line 0 is the marker row "AB" (record Pos -1), whatever
    // the verdict; every line begins with its two-letter class prefix ("AB", "CB", "CG",
    // "GB", "GG").
    QStringList Lines;
    std::vector<tTransit> Transits;
    tSearchVerdict Verdict = tSearchVerdict::Finished;
    QString MessageKey; // language key of the verdict's message, "" when there is none
    QString Detail;     // the reason in plain words (the library's error text on failure)
    // A search that ended on an error of its own also names the reason by language key
    // ("" otherwise); "%1" in its text stands for DetailArg. Detail is its English text.
    QString DetailKey;
    QString DetailArg;
};
Q_DECLARE_METATYPE(tTransitResult)

// One library calculation the search asked for (for the benchmark's bare replay).
struct tEphemerisCall
{
    double tjd;
    int code;
    int iflag;
    bool both; // ecliptic and equatorial (swe_calc_both) rather than one call
};
using tEphemerisTrace = std::vector<tEphemerisCall>;

// Progress: whole years since FiYear reached so far (0 to 100), reported when it grows.
using tTransitProgress = std::function<void(int years)>;
// Called for every line as it is written, with its record.
using tTransitSink = std::function<void(const QString &line, const tTransit &record)>;

// The search. Runs on the calling thread (which must have its ephemeris set up, see
// tEphemerisThread) until the end year is passed, stop is set (it is read in every
// loop, so the search ends within milliseconds), or an ephemeris call fails. Never
// throws.
tTransitResult RunTransitSearch(const tTransitRequest &request, const std::atomic<bool> &stop,
                                const tTransitProgress &progress = {},
                                const tTransitSink &sink = {},
                                tEphemerisTrace *trace = nullptr);

// The step of the search's one pass for a moving body (days; progressed days for
// progressed bodies and solar arcs): at most one station per step. Bodies whose stations
// are not known keep the request's step.
double TransitScanStep(int moving, double requestStep);

// The search's copy of a chart's natal bodies: the entries with OrderNo 0 to 18 in list
// order, then the ascendant (101) and the midheaven (110) entries.
std::vector<tPlanet> TransitNatalList(const tPlanetList &list);
// A value copy of an owning list, index for index (a missing entry is an invalid one).
std::vector<tPlanet> CopyPlanetList(const tPlanetList &list);
