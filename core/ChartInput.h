#pragma once
// The steps of one chart calculation that turn an input panel into numbers and bodies:
// date, time and zone to a Julian day; the preparation of a progressed, transit-progressed
// or directed chart from the other (natal) chart; one body into a body list; the selected
// midpoint; the Sabian-symbol text.
//
// Everything here works on explicit records and touches no widget: the window reads its
// panels into a tPanelTexts, the calculation keeps its running values in a tCalcWork, and
// whatever the window has to show or write back comes out in return values. Called on the
// user-interface thread (the body tables it reads are the user-interface thread's).

#include "ChartTypes.h"
#include "DateTexts.h" // BeforeGregorianReform
#include "Ephemeris.h"

#include <QString>
#include <QStringList>

// The texts of a chart's input panel and of its second panel (relocation).
struct tPanelTexts
{
    QString Person;
    QString Date, Time, Zone;
    QString Lon, Lat;           // birth place
    bool RelocOn = false;       // relocation button down
    QString RelocLon, RelocLat; // relocated place
    int Kind = 0;               // item index of the kind list; 3 is an event
};

// Item index of the kind list that marks an event chart.
inline constexpr int KindEvent = 3;

// Calculation modes of charts One and Two.
enum tCalcWhat { cwRadix = 0, cwProgressed = 1, cwTransitProgressed = 2, cwDirected = 3 };

// One panel's date, time and zone as a moment.
struct tInboxMoment
{
    double JD = 0; // Julian day, universal time
    int iyear = 0, imonth = 0, iday = 0;
    int ihour = 12, imin = 0, isec = 0;
    int iTZ = 0;      // zone, hours * 100 + minutes; 9900 local mean time
    double dTZ = 0;   // zone in hours; 99 local mean time
    int gregflag = 1; // calendar of this date text: 1 Gregorian, 0 Julian
    bool Unknown = false; // the time text was empty: noon was used
    bool DateOk = true;   // verdicts of the date, time and zone readers; a text that
    bool TimeOk = true;   // cannot be read gives today / the current time / zone 0
    bool ZoneOk = true;
};

// The moment of a panel. lon is the panel's longitude (east positive), used for local
// mean time (zone "L"). The calendar comes from this date text alone: a "j" mark, or a
// date before 15 October 1582 without a "g" mark (the date check completes those with
// "j"), is Julian; everything else Gregorian.
tInboxMoment DateTimeFromInbox(const QString &date, const QString &time, const QString &zone,
                               double lon);

// The first text of a panel that cannot be read completely, by the name of its field:
// "date", "time", "tz", "lon", "lat", then "lon_reloc" and "lat_reloc" when withReloc;
// "" when every text can be read. An empty time (unknown: noon) and empty coordinates
// (0°00) are readable.
QString UnreadablePanelField(const tPanelTexts &panel, bool withReloc);

// Running values of one calculation, shared by its steps and handed on to the transit
// search when it starts.
struct tCalcWork
{
    tOneTwoCo Space = one;
    bool Event = false;            // the chart is an event (never for the composite space)
    int iflag = SpeedFlag;         // ephemeris flags (speed, sidereal)
    int iHouseSys = 0;             // house-system index (HouseSystemChars)
    double Lon = 0, Lat = 0;       // place in use (relocated, or the natal place in modes 1-3)
    double JD = 0;                 // moment of the bodies (the progressed date in modes 1-3)
    tInboxMoment Panel;            // the chart's own panel moment (year, zone, calendar)
    bool TimeUnknown = false;

    // Modes 1 to 3.
    double NatalJD = 0;            // birth moment of the natal (other) chart
    double Years = 0;              // years from birth to the target
    double TargetJD = 0;           // the chart's own moment, unprogressed
    double SolarArc = 0;           // progressed Sun minus natal Sun, [0, 360); not a number
                                   // when either Sun cannot be computed (modes 1 and 2)
    tCalcWhat Mode = cwRadix;      // which of modes 1 to 3, if any
    const tPlanetList *NatalList = nullptr; // the natal chart's bodies in modes 1 to 3

    double Eps = 0;                // true obliquity at JD
    double SidTime = 0;            // Greenwich sidereal time at JD, hours
    double ARMC = 0;               // local sidereal time in degrees, [0, 360)

    int BirthCode = -1, TransitCode = -1, MidpointCode = -1;
    bool Night = false;            // the Sun below the horizon (or house unknown)

    int EndYear = 2399;            // transit search: last year
    double SampleStep = 0;         // transit search: sampling step and refinement step
    double FineStep = 0;
    bool SlowTransit = false;

    int BodyCounter = 0;
    bool Abort = false;            // an error key was raised: no transit list
    bool ProgrAbort = false;       // a progression was prepared: no transit list

    // A Moon within 15 degrees of the Sun at a solar eclipse: place of greatest eclipse.
    bool EclipseFound = false;
    double EclipseLon = 0, EclipseLat = 0;
};

// The natal list is usable for progressions and directions: it exists and has the full
// layout of a calculated chart (bodies 0-18, cusps at 19-30).
bool NatalListUsable(const tPlanetList *list);

// What the progression preparation asks the window to do.
struct tProgressionOutcome
{
    int Mode = 0;           // the chart's mode afterwards (0 when the natal chart is missing)
    QString Person;         // the chart's person text afterwards
    bool ShowErr13 = false; // show the three-line message "Err13" after the calculation
    bool NatalUnknown = false; // the natal chart has no birth time: no houses, no axes
    // A direction without a solar arc: the Sun at the progressed date or the natal Sun
    // cannot be computed. The chart cannot be made; the language key of the message and
    // the reason (the library's text).
    QString FailureKey;
    QString FailureDetail;
};

// Prepares a progressed (1), transit-progressed (2) or directed (3) chart with the other
// chart as natal chart, or restores the person text of a chart that returns to mode 0.
// Fills w's mode flags, moments, years and solar arc, and sets the natal place as the
// place in use; w.JD must hold the chart's own moment. own is the chart's panel (person
// and date text), natal the other chart's panel. A direction whose solar arc cannot be
// had sets FailureKey and leaves w as it was.
tProgressionOutcome PrepareProgressions(int mode, const tPlanetList *natalList,
                                        const tPanelTexts &natal, const tPanelTexts &own,
                                        tCalcWork &w);

// Computes one body into list (appended) from the working values. listIndex is the
// body's position in the natal list (directions). Sets w.Night for the Sun and the
// eclipse place for the Moon. The Moon's phase is -1 (not shown) when the Sun, the Moon
// or the eclipse test beside them cannot be computed.
void ComputeBody(int code, int listIndex, tCalcWork &w, tPlanetList &list);

// The axis entry of a calculated chart: ascendant (101) or midheaven (110), whether the
// list is in calculation order (axes at 19 and 20) or sorted (19 and 28). nullptr when
// the list has none.
const tPlanet *AxisEntry(const tPlanetList &list, int code);

// The selected midpoint of a space.
struct tMidpoints
{
    double mpPos = 0;  // longitude, [0, 360)
    QString mpZod;     // its position text
    QString mpString;  // "name/name"
};

// Midpoint of the birth selector's body and the midpoint selector's body (item indexes
// of the two selectors) in list. False, and mp untouched, when either item does not
// name an entry of the list.
bool CalcMidpoint(tOneTwoCo space, const tPlanetList &list, int birthItem, int midpointItem,
                  tMidpoints &mp);

// The Sabian-symbol text of a chart: per body its name, its degree's line of sabianList
// (360 lines, line 0 the first degree of Aries) and an empty line; the south node after
// the true node; the ascendant and midheaven unless timeUnknown. A missing line gives
// an empty text.
QStringList DoSabians(const tPlanetList &list, bool timeUnknown, const QStringList &sabianList);

