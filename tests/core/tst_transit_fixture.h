/*
 * Builds complete input for a transit search from one fixed birth moment and place. MakeChart
 * computes the natal bodies, cusps and angles; MakeRequest copies them into a request, adds the
 * texts and derives the step sizes from the moving body's span. Requests hold their own values, so
 * a test can alter one field without touching another request.
 */
#pragma once
// A natal chart and search requests for the transit search tests and benchmark, built
// straight from the ephemeris wrappers.

#include "BodyCodes.h"
#include "Ephemeris.h"
#include "TransitSearch.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace transit_fixture {

// 15 June 1990, 12:00 UT, Berlin.
inline constexpr double BirthJD = 2448058.0;
inline constexpr double Lon = 13.4;
inline constexpr double Lat = 52.5;

struct tChart
{
    std::vector<tPlanet> List; // 19 bodies, ascendant, midheaven
    thouses Cusps{};
    double Armc = 0, Eps = 0;
};

inline tChart MakeChart(double jd = BirthJD, int iflag = SpeedFlag)
{
    tChart c;
    tascmc ascmc{};
    SweHousesEx(jd, iflag, Lat, Lon, 'P', c.Cusps, ascmc);
    c.Armc = ascmc[2];
    c.Eps = SweTrueObliquity(jd);
    const tBodyTables t = BodyTablesSnapshot();
    for (int i = 0; i < 19; ++i) {
        tPlanet p;
        // Entry 0 of the code table is skipped, so body i comes from entry i + 1.
        p.PlanetNo = t.BirthPlanetCodes[size_t(i + 1)];
        p.OrderNo = i;
        txx xx{}, eq{};
        // One call fills both the ecliptic and the equatorial position. A failing body is still
        // appended, only marked invalid, so list positions stay fixed.
        p.Valid = swe_calc_both(p.PlanetNo, iflag, xx, jd, eq) >= 0;
        p.PlanetPos = xx[0];
        p.Speed = xx[3];
        p.PlanetDecl = eq[1];
        p.H12 = std::fmod(xx[0], 30.0);
        c.List.push_back(p);
    }
    // Code minus 100 is the cusp number: 101 reads cusp 1, 110 reads cusp 10.
    for (int code : {101, 110}) {
        tPlanet p;
        p.PlanetNo = p.OrderNo = code;
        p.PlanetPos = c.Cusps[size_t(code - 100)];
        p.H12 = std::fmod(p.PlanetPos, 30.0);
        p.Speed = p.RelSpeed = -1;
        p.Valid = true;
        c.List.push_back(p);
    }
    return c;
}

inline int TransitIndex(int code)
{
    for (size_t i = 1; i < TransitPlanetCodes.size(); ++i)
        if (TransitPlanetCodes[i] == code)
            return int(i);
    // An unlisted code falls back to entry 1, so requests with odd bodies still get a usable span.
    return 1;
}

inline tTransitTexts Texts()
{
    tTransitTexts t;
    t.Near = QStringLiteral("near");
    t.End = QStringLiteral("end");
    // The order matters: Phase(0) yields the second entry, "NM", not the leading dash.
    t.PhaseShort = QStringLiteral("-,NM,Bals,315°,315°,3rdQ,270°,270°,Diss,225°,225°,Full,FM,FM,"
                                  "Gibb,135°,135°,1stQ,90°,90°,Cres,45°,45°,New,NM,TSE,ASE,PSE,"
                                  "TLE,PLE,NLE")
                       .split(u',');
    const tBodyTables tables = BodyTablesSnapshot();
    for (int c : tables.BirthPlanetCodes)
        if (c >= 0)
            t.PlanetNames.insert(c, QStringLiteral("P%1").arg(c));
    return t;
}

// A search of `moving` over `target` from `startJD` (UT) on, the way the window sets it up
// for a chart at the fixture's place with zone 0.
inline tTransitRequest MakeRequest(int moving, int target, double startJD, int firstYear,
                                   int endYear, const tChart &chart = MakeChart())
{
    tTransitRequest r;
    r.FPlanetList = chart.List;
    r.FiTransit = moving;
    r.FiBirthplanet = target;
    r.FiYear = firstYear;
    r.FEndYear = endYear;
    r.FTransitDay = startJD;
    r.FNatalDay = startJD;
    r.Ftjdut = BirthJD;
    const double span = BodySpanDays[size_t(TransitIndex(moving))];
    const bool progrTarget = PlanetIsProgr(target);
    // A span of 360 days gives one-day steps, or 0.3 day for a progressed target. The refinement
    // step is about 111 times finer.
    r.FTransitSpeed = span / 360 * (progrTarget ? 0.3 : 1);
    r.FRefineSpeed = span / 40000 * (progrTarget ? 0.3 : 1);
    r.FH12Transit = (moving >= 5 && moving <= 9) || moving == 15 || moving == 16;
    // With a sidereal chart the caller must change this flag too, or natal and moving positions
    // use different zodiacs.
    r.FiFlag = SpeedFlag;
    r.Fglon = Lon;
    r.Fglat = Lat;
    r.Farmc = chart.Armc;
    r.Feps_true = chart.Eps;
    r.Fhcusps = chart.Cusps;
    r.FdTZ = 0;
    r.Texts = Texts();
    r.DateEnv.FS = tFormatSettings();
    r.DateEnv.EraMarker = QStringLiteral(" BC");
    return r;
}

} // namespace transit_fixture
