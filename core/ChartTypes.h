#pragma once
// Records shared by the calculation, the drawing, the files and the search.

#include <array>
#include <memory>
#include <vector>

// One ephemeris result: longitude, latitude, distance and their daily speeds
// (right ascension, declination, distance and speeds for an equatorial call).
using txx = std::array<double, 6>;
// House cusps 1 to 12 in elements 1 to 12; element 0 unused.
using thouses = std::array<double, 13>;
// The angle array of a house calculation: 0 ascendant, 1 midheaven, ...
using tascmc = std::array<double, 10>;

// Which chart space an operation works on.
enum tOneTwoCo { one = 0, two = 1, co = 2 };

// One computed body of a chart.
class tPlanet
{
public:
    double PlanetPos = 0;  // ecliptic longitude, [0, 360)
    double PlanetLat = 0;  // ecliptic latitude
    double PlanetDecl = 0; // declination
    double H12 = 0;        // degree within the sign (mod30 of PlanetPos)
    double MCPos = 0;      // the midheaven of the house calculation, midheaven entry only
    double Speed = 0;      // degrees per day; -1 for axes and cusps, 0 for directed bodies
    double RelSpeed = 0;   // |Speed| / mean speed; -1 where there is none
    int OrderNo = 0;       // sort key: 0..18 bodies, 101..112 cusps
    int PlanetNo = 0;      // body code
    bool Retrograde = false;
    bool OutOfBounds = false;
    bool Progressed = false;
    bool Directed = false;
    int MoonPhase = -1;    // Moon only: phase class 0..23 or eclipse code 24..29
    bool Valid = false;    // the ephemeris call succeeded
};

// A chart's bodies (capacity 31): an owning list.
using tPlanetList = std::vector<std::unique_ptr<tPlanet>>;

// The per-space calculation results written at the end of each calculation.
struct tChartData
{
    int cdTransitPlanet = -1;
    double cdJD = 0;        // Julian day (UT) of the chart
    double cdTZ = 0;        // zone in hours, 99 = local mean time
    double cdLat = 0;       // north positive
    double cdLon = 0;       // east positive
    double cdSidTime = 0;   // Greenwich sidereal time in hours at cdJD
    double cdEps = 0;       // true obliquity at cdJD
    bool cdSidereal = false; // the longitudes are sidereal (the library's default ayanamsa)
    bool cdTimeUnknown = false;
    bool cdProgressed = false;
    int cdGregFlag = 1;     // 1 Gregorian, 0 Julian
};

// One found transit or progression event.
struct tTransit
{
    double Pos = 0;  // the moving body's longitude at the event; -1 in a list's marker row
    double When = 0; // Julian day (UT)
    int Dir = 0;     // +1 / -1 exact aspect of a direct / retrograde body, 0 otherwise
};
