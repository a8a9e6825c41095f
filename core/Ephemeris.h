#pragma once
// Access to the Swiss Ephemeris library. Every call into the library goes through the
// functions of this file: each one holds `SweLocker` for the duration of the call, so
// that a user-interface call never overlaps a search-thread call, and no other part of
// the program needs the library's header.
//
// Debian's build of the library keeps its state (data path, open files, caches) per
// thread: the thread that calls `SetEphemerisPath` is set up by it, every other thread
// that calculates holds a `tEphemerisThread` for its whole life.

#include "ChartTypes.h"

#include <QString>

#include <array>

// Library flags and constants as the program passes them (checked against the
// library's own values in Ephemeris.cpp).
constexpr int SpeedFlag = 256;         // SEFLG_SPEED
constexpr int EquatorialFlag = 2048;   // SEFLG_EQUATORIAL
constexpr int SiderealFlag = 65536;    // SEFLG_SIDEREAL
constexpr int EclNutBody = -1;         // SE_ECL_NUT: obliquity and nutation
constexpr int EclAnnularBit = 8;       // SE_ECL_ANNULAR
constexpr int EclPartialBit = 16;      // SE_ECL_PARTIAL
constexpr int EclPenumbralBit = 64;    // SE_ECL_PENUMBRAL
constexpr int GregorianCal = 1;        // calendar flag of julday/revjul
constexpr int JulianCal = 0;

// One day after birth stands for one tropical year of this length.
constexpr double ProgressionYear = 365.2422454;

// Eclipse codes, shared with the Moon phase classes 0..23; -1 means no eclipse, -2 that
// the library failed, so whether there is one is not known.
constexpr int EclipseNone = -1;
constexpr int EclipseUnavailable = -2;
constexpr int EclipseTotalSolar = 24;
constexpr int EclipseAnnularSolar = 25;
constexpr int EclipsePartialSolar = 26;
constexpr int EclipseTotalLunar = 27;
constexpr int EclipsePartialLunar = 28;
constexpr int EclipsePenumbralLunar = 29;

// The library's house-system letters, indexed by the house-system setting:
// 0 Placidus, 1 Koch, 2 Regiomontanus, 3 Campanus, 4 Porphyry, 5 equal houses.
inline constexpr char HouseSystemChars[] = "PKRCOE";
constexpr int HouseSystemCount = 6;
// The letter for a setting index; an index out of range gives Placidus.
char HouseSystemLetter(int hsysIndex);

// The library's error text buffer (it writes up to 255 characters and a zero).
using tSweError = std::array<char, 256>;

// ---- Data path and thread set-up -------------------------------------------------

// The longest path list the library takes; a longer one it silently replaces by its
// built-in list, which begins with the working folder.
constexpr int MaxEphemerisPathBytes = 242;

// Sets the library's data path to ephDir + ":" + the system's data folder (the system
// folder alone when ephDir is empty) on the calling thread and remembers it for
// `tEphemerisThread`. SE_EPHE_PATH is removed from the environment first, since the
// library would prefer it to the argument. A path list over MaxEphemerisPathBytes, or
// an ephDir containing a list separator (':' or ';'), is refused: the system folder
// alone is set and remembered instead, false is returned and *error (when given)
// explains why.
bool SetEphemerisPath(const QString &ephDir, QString *error = nullptr);
// The path list in force for new threads (the system folder until one is set).
QString EphemerisPath();
// A damaged data file in the user's ephemeris folder (empty or cut short) makes the
// library fail for every body that needs it. The thread that meets one computes from the
// system folder from then on (trying the whole list only for what the system folder
// lacks). The library's text about the first such file, handed out once after each
// SetEphemerisPath; "" otherwise.
QString TakeEphemerisDamage();
// Releases the library's files and caches on the calling thread (shutdown).
void CloseEphemeris();

// Held by a worker thread for its whole life: sets the remembered data path when it
// is made and closes the library's files of that thread when it ends.
class tEphemerisThread
{
public:
    tEphemerisThread();
    ~tEphemerisThread();
    tEphemerisThread(const tEphemerisThread &) = delete;
    tEphemerisThread &operator=(const tEphemerisThread &) = delete;
};

// ---- Thin wrappers (all moments are Julian days in universal time) ----------------

// One body position. Returns the library's result: below 0 is a failure, and xx is
// then all zero. serr, when given, receives the library's error text. Each failure
// leaves a warning in the log, once per reason.
int SweCalcUt(double tjd, int code, int iflag, txx &xx, tSweError *serr = nullptr);

// Ecliptic and equatorial position of one body in one go: xx with iflag, xxEq with
// iflag plus the equatorial flag (its element 1 is the declination). Returns -1 when
// either call failed, else 0.
int swe_calc_both(int code, int iflag, txx &xx, double tjd, txx &xxEq, tSweError *serr = nullptr);

// Obliquity and nutation (body -1, flag 0): element 0 the true obliquity, 1 the mean
// obliquity, 2 the nutation in longitude, 3 the nutation in obliquity. False on failure.
bool SweEclNut(double tjd, txx &xx);
// The true obliquity of the ecliptic in degrees; not a number when the library fails
// or gives no finite value (a moment far outside any calendar): 0 would turn every
// declination bound and house position wrong without a word.
double SweTrueObliquity(double tjd);
// Terrestrial minus universal time in days at a moment, as the library's calls in universal
// time take it (the ephemeris files' tidal acceleration); not a number for a moment that is not one.
double SweDeltaT(double tjd);

// House cusps (elements 1..12) and angles (0 ascendant, 1 midheaven, 2 ARMC, ...).
// Returns the library's result: -1 where the system cannot be drawn (Placidus and Koch
// near the poles), in which case the library has filled Porphyry cusps.
int SweHousesEx(double tjd, int iflag, double geolat, double geolon, char hsys,
                thouses &cusps, tascmc &ascmc);

// House position 1.0 to below 13.0 of a point at longitude lon and latitude lat.
// armc is the local sidereal time in degrees, eps the true obliquity. The library needs
// a tropical longitude: when iflag carries the sidereal flag, lon is taken as sidereal
// and the ayanamsa at tjd is added back first. Returns 0 on failure.
double SweHousePos(double armc, double geolat, double eps, char hsys, double lon, double lat,
                   int iflag, double tjd, tSweError *serr = nullptr);

// Greenwich sidereal time in hours.
double SweSidTime(double tjd);
// The ayanamsa that the sidereal flag subtracts at tjd (the library's default mode).
double SweAyanamsa(double tjd, int iflag = SpeedFlag | SiderealFlag);

// Calendar date and decimal hour to Julian day and back; gregflag 1 Gregorian, 0 Julian.
double SweJulDay(int year, int month, int day, double hour, int gregflag);
// False (all outputs 0) for a day that is not a number or lies beyond any calendar
// year the library can hold (|jd| > 1e10).
bool SweRevJul(double jd, int gregflag, int &year, int &month, int &day, double &hour);

// The library's name of a body.
QString SwePlanetName(int code);

// ---- Progressions -----------------------------------------------------------------

// base + (target - base) / ProgressionYear: the progressed date of target.
double ProgressedDate(double base, double target);
// base + (progressed - base) * ProgressionYear: the inverse of ProgressedDate.
double ReProgressDate(double base, double progressed);

// a1 + (a2 - a1) * f, with a2 taken one turn further when it is below a1 (an angle
// always moves forward); the result is reduced into [0, 360).
double InterpolateAxis(double a1, double a2, double f);

// The progressed ascendant (axis 0) or midheaven (axis 1) at targetJD in xx[0], all
// other elements 0: interpolated between the angles of the whole progressed years
// before and after targetJD. Returns false (xx all zero) for an axis other than 0 or 1
// or a moment that is not a finite number.
bool ProgressedAxis(txx &xx, int iflag, int hsysIndex, double birthJD, double targetJD,
                    double geolat, double geolon, int axis);

// True when a is the Sun, b Mercury or Venus and the mundane mode is on.
bool InferiorCycle(int a, int b, bool isMundane);

// ---- Eclipses (buffers of their own for every call) --------------------------------

// Each gives EclipseUnavailable when the library fails; serr, when given, receives its reason.

// 24 total, 25 annular or 26 partial solar eclipse at tjd, with the place of the
// greatest eclipse in lon/lat; -1 (lon and lat untouched) when there is none.
int IsSolarEclipse(int iflag, double tjd, double &lon, double &lat, tSweError *serr = nullptr);
// 27 total, 28 partial or 29 penumbral lunar eclipse at tjd, else -1.
int IsLunarEclipse(int iflag, double tjd, double geolon, double geolat, tSweError *serr = nullptr);
// The kind (27, 28, 29) of a lunar eclipse visible at the place whose greatest phase
// lies within one day of tjd, else -1.
int IsNearLunarEclipse(int iflag, double tjd, double geolon, double geolat,
                       tSweError *serr = nullptr);
