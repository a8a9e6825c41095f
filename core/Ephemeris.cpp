#include "Ephemeris.h"
#include "EphemerisData.h"
#include "Log.h"
#include "ProgressedAxisPath.h"
#include "SweLock.h"

#include <QFile>
#include <QSet>

#include <swephexp.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>

static_assert(SpeedFlag == SEFLG_SPEED);
static_assert(EquatorialFlag == SEFLG_EQUATORIAL);
static_assert(SiderealFlag == SEFLG_SIDEREAL);
static_assert(EclNutBody == SE_ECL_NUT);
static_assert(EclAnnularBit == SE_ECL_ANNULAR);
static_assert(EclPartialBit == SE_ECL_PARTIAL);
static_assert(EclPenumbralBit == SE_ECL_PENUMBRAL);
static_assert(GregorianCal == SE_GREG_CAL && JulianCal == SE_JUL_CAL);
static_assert(sizeof(tSweError) == AS_MAXCH);
static_assert(MaxEphemerisPathBytes == AS_MAXCH - 1 - 13,
              "the library replaces longer paths by its built-in list");
static_assert(sizeof(HouseSystemChars) == HouseSystemCount + 1);

namespace {

// The system's data folder (Debian's swe-basic-data).
constexpr const char *SystemEpheDir = KESTROM_SWE_EPHEDIR;

constexpr double J2000 = 2451545.0;

// This thread computes from the system folder alone (see CalcUtChecked).
thread_local bool tSystemOnly = false;

double Norm360(double a)
{
    a = std::fmod(a, 360.0);
    if (a < 0)
        a += 360.0;
    if (a >= 360.0) // a tiny negative value plus 360 rounds to 360
        a -= 360.0;
    return a;
}

bool Finite(double a) { return std::isfinite(a); }

// The path list handed to every thread, set once at start-up and read by each worker.
struct tPathStore
{
    std::mutex m;
    QByteArray path = SystemEpheDir;
};

tPathStore &PathStore()
{
    static tPathStore store;
    return store;
}

QByteArray RememberedPath()
{
    tPathStore &s = PathStore();
    std::lock_guard<std::mutex> g(s.m);
    return s.path;
}

// The library prefers SE_EPHE_PATH to the path it is given. Called under the lock,
// so no library call can be reading the environment at the same time.
void ClearEnvironmentPath()
{
    if (qEnvironmentVariableIsSet("SE_EPHE_PATH"))
        qunsetenv("SE_EPHE_PATH");
}

void ApplyPath(const QByteArray &path)
{
    SweLocker lock;
    ClearEnvironmentPath();
    swe_set_ephe_path(path.constData());
    tSystemOnly = false;
}

// A damaged data file in the user's folder (empty or cut short) would make every body
// that needs it fail. The library names such a file in its error text; the thread then
// computes from the system folder alone. Bodies whose files only the user's folder holds
// are tried once more with the whole path list.
struct tDamageStore
{
    std::mutex m;
    QString first;     // the library's text about the first damaged file
    bool told = false; // it was handed to the window
};

tDamageStore &DamageStore()
{
    static tDamageStore store;
    return store;
}

// The error text names a damaged file of the user's folder (the first of the path list).
bool NamesDamagedUserFile(const char *err, const QByteArray &path)
{
    const qsizetype colon = path.indexOf(':');
    if (colon <= 0 || !std::strstr(err, " is damaged"))
        return false;
    QByteArray folder = path.left(colon);
    while (folder.endsWith('/'))
        folder.chop(1);
    return std::strstr(err, (folder + '/').constData()) != nullptr;
}

void NoteDamage(const char *err)
{
    tDamageStore &d = DamageStore();
    std::lock_guard<std::mutex> g(d.m);
    if (d.first.isEmpty()) {
        d.first = QString::fromUtf8(err).trimmed();
        qCWarning(lcCore).noquote() << "ephemeris file damaged, the system's files are used:" << d.first;
    }
}

// swe_calc_ut with the fallback above; called under the lock.
int CalcUtChecked(double tjd, int code, int iflag, double *xx, char *err)
{
    int ret = swe_calc_ut(tjd, code, iflag, xx, err);
    if (ret >= 0)
        return ret;
    const QByteArray full = RememberedPath();
    if (!tSystemOnly && NamesDamagedUserFile(err, full)) {
        NoteDamage(err);
        tSystemOnly = true;
        swe_set_ephe_path(SystemEpheDir);
        err[0] = 0;
        return swe_calc_ut(tjd, code, iflag, xx, err);
    }
    if (tSystemOnly) {
        // A file that only the user's folder has.
        swe_set_ephe_path(full.constData());
        char again[AS_MAXCH] = {};
        const int second = swe_calc_ut(tjd, code, iflag, xx, again);
        swe_set_ephe_path(SystemEpheDir);
        if (second >= 0) {
            err[0] = 0;
            return second;
        }
    }
    return ret;
}

// Whether a body that needs a file of its own has one: asked of the library once per state
// of the folders (EphemerisData.h), on the thread that asks first.
tBodyDataIndex &DataIndex()
{
    static tBodyDataIndex index(
        [](int code) {
            double xx[6] = {};
            char err[AS_MAXCH] = {};
            SweLocker lock;
            return CalcUtChecked(J2000, code, SEFLG_SPEED, xx, err) >= 0;
        },
        std::chrono::seconds(1));
    return index;
}

char *ErrBuf(tSweError *serr, tSweError &own)
{
    char *p = serr ? serr->data() : own.data();
    p[0] = 0;
    return p;
}

void SetErr(char *p, const char *text)
{
    std::strncpy(p, text, AS_MAXCH - 1);
    p[AS_MAXCH - 1] = 0;
}

// A body the folders hold no data for fails at once, with the library's kind of text.
bool NoData(int code, char *err)
{
    if (BodyHasData(code))
        return false;
    const QByteArray text = "SwissEph file '" + MissingDataFile(code).toLatin1()
                            + "' not found in the ephemeris folders " + RememberedPath();
    SetErr(err, text.constData());
    return true;
}

// A failed library call leaves one warning per distinct reason: a body without its data
// file fails at every calculation, and the log must stay readable.
void LogFailure(const QByteArray &what, const char *err)
{
    static std::mutex m;
    static QSet<QString> seen;
    const QString line = QString::fromLatin1(what) + QStringLiteral(": ") + QString::fromUtf8(err).trimmed();
    {
        std::lock_guard<std::mutex> g(m);
        if (seen.size() >= 200 || seen.contains(line))
            return;
        seen.insert(line);
    }
    qCWarning(lcCore).noquote() << "ephemeris:" << line;
}

int LunarKind(int ret)
{
    if (ret & SE_ECL_PARTIAL)
        return EclipsePartialLunar;
    if (ret & SE_ECL_PENUMBRAL)
        return EclipsePenumbralLunar;
    return EclipseTotalLunar;
}

} // namespace

char HouseSystemLetter(int hsysIndex)
{
    if (hsysIndex < 0 || hsysIndex >= HouseSystemCount)
        return HouseSystemChars[0];
    return HouseSystemChars[hsysIndex];
}

// ---- Data path ---------------------------------------------------------------------

bool SetEphemerisPath(const QString &ephDir, QString *error)
{
    QByteArray path = SystemEpheDir;
    QString why;
    if (!ephDir.isEmpty()) {
        const QByteArray dir = QFile::encodeName(ephDir);
        // The library splits its path list at these characters: a folder containing
        // one would be read as several folders, some of them relative to the working
        // folder.
        if (dir.contains(':') || dir.contains(';'))
            why = QStringLiteral("The ephemeris folder \"%1\" contains ':' or ';', which "
                                 "cannot be used in the ephemeris path.").arg(ephDir);
        else {
            const QByteArray list = dir + ':' + SystemEpheDir;
            if (list.size() > MaxEphemerisPathBytes)
                why = QStringLiteral("The ephemeris path \"%1\" is %2 bytes long; at most %3 "
                                     "bytes can be used.")
                          .arg(QFile::decodeName(list))
                          .arg(list.size())
                          .arg(MaxEphemerisPathBytes);
            else
                path = list;
        }
    }
    {
        tPathStore &s = PathStore();
        std::lock_guard<std::mutex> g(s.m);
        s.path = path;
    }
    {
        tDamageStore &d = DamageStore();
        std::lock_guard<std::mutex> g(d.m);
        d.first.clear();
        d.told = false;
    }
    ApplyPath(path);
    // Setting the same folder again (the settings saved anew) looks at its files again.
    DataIndex().Recheck();
    if (!why.isEmpty()) {
        qCWarning(lcCore).noquote() << "ephemeris path refused:" << why;
        if (error)
            *error = why + QStringLiteral(" Only %1 is used.").arg(QString::fromUtf8(SystemEpheDir));
        return false;
    }
    if (error)
        error->clear();
    return true;
}

QString TakeEphemerisDamage()
{
    tDamageStore &d = DamageStore();
    std::lock_guard<std::mutex> g(d.m);
    if (d.told || d.first.isEmpty())
        return {};
    d.told = true;
    return d.first;
}

bool BodyHasData(int code)
{
    return DataIndex().HasData(code, RememberedPath());
}

QString EphemerisPath()
{
    return QFile::decodeName(RememberedPath());
}

void CloseEphemeris()
{
    SweLocker lock;
    swe_close();
}

tEphemerisThread::tEphemerisThread()
{
    ApplyPath(RememberedPath());
}

tEphemerisThread::~tEphemerisThread()
{
    CloseEphemeris();
}

// ---- Wrappers ----------------------------------------------------------------------

int SweCalcUt(double tjd, int code, int iflag, txx &xx, tSweError *serr)
{
    tSweError own;
    char *err = ErrBuf(serr, own);
    if (!Finite(tjd)) {
        xx.fill(0);
        SetErr(err, "moment is not a number");
        LogFailure("body " + QByteArray::number(code), err);
        return ERR;
    }
    if (NoData(code, err)) {
        xx.fill(0);
        LogFailure("body " + QByteArray::number(code), err);
        return ERR;
    }
    int ret;
    {
        SweLocker lock;
        ret = CalcUtChecked(tjd, code, iflag, xx.data(), err);
    }
    if (ret < 0) {
        xx.fill(0);
        LogFailure("body " + QByteArray::number(code), err);
    }
    return ret;
}

int swe_calc_both(int code, int iflag, txx &xx, double tjd, txx &xxEq, tSweError *serr)
{
    tSweError own;
    char *err = ErrBuf(serr, own);
    if (!Finite(tjd)) {
        xx.fill(0);
        xxEq.fill(0);
        SetErr(err, "moment is not a number");
        LogFailure("body " + QByteArray::number(code), err);
        return -1;
    }
    int r1 = ERR, r2 = ERR;
    if (!NoData(code, err)) {
        SweLocker lock;
        r1 = CalcUtChecked(tjd, code, iflag, xx.data(), err);
        // After a failed ecliptic call the equatorial one would fail the same way.
        if (r1 >= 0)
            r2 = CalcUtChecked(tjd, code, iflag | SEFLG_EQUATORIAL, xxEq.data(), err);
    }
    if (r1 < 0 || r2 < 0) {
        xx.fill(0);
        xxEq.fill(0);
        LogFailure("body " + QByteArray::number(code), err);
        return -1;
    }
    return 0;
}

bool SweEclNut(double tjd, txx &xx)
{
    return SweCalcUt(tjd, SE_ECL_NUT, 0, xx) >= 0;
}

double SweTrueObliquity(double tjd)
{
    txx xx{};
    if (SweEclNut(tjd, xx) && Finite(xx[0]))
        return xx[0];
    LogFailure("obliquity", "no finite value at this moment");
    return std::numeric_limits<double>::quiet_NaN();
}

int SweHousesEx(double tjd, int iflag, double geolat, double geolon, char hsys,
                thouses &cusps, tascmc &ascmc)
{
    cusps.fill(0);
    ascmc.fill(0);
    if (!Finite(tjd) || !Finite(geolat) || !Finite(geolon))
        return ERR;
    // The library writes up to 37 cusps for Gauquelin sectors; give it room for any letter.
    double c[37] = {};
    SweLocker lock;
    const int ret = swe_houses_ex(tjd, iflag, geolat, geolon, hsys, c, ascmc.data());
    std::memcpy(cusps.data(), c, sizeof(double) * cusps.size());
    return ret;
}

double SweHousePos(double armc, double geolat, double eps, char hsys, double lon, double lat,
                   int iflag, double tjd, tSweError *serr)
{
    tSweError own;
    char *err = ErrBuf(serr, own);
    if (!Finite(armc) || !Finite(geolat) || !Finite(eps) || !Finite(lon) || !Finite(lat)) {
        SetErr(err, "argument is not a number");
        return 0;
    }
    SweLocker lock;
    if (iflag & SEFLG_SIDEREAL) {
        if (!Finite(tjd)) {
            SetErr(err, "moment is not a number");
            return 0;
        }
        // The exact amount the sidereal flag took off (mean ayanamsa plus nutation).
        double daya = 0;
        if (swe_get_ayanamsa_ex_ut(tjd, iflag, &daya, err) < 0)
            return 0;
        lon = swe_degnorm(lon + daya);
    }
    double xpin[2] = {lon, lat};
    return swe_house_pos(armc, geolat, eps, hsys, xpin, err);
}

double SweDeltaT(double tjd)
{
    if (!Finite(tjd))
        return std::numeric_limits<double>::quiet_NaN();
    tSweError err;
    SweLocker lock;
    return swe_deltat_ex(tjd, SEFLG_SWIEPH, err.data());
}

double SweSidTime(double tjd)
{
    SweLocker lock;
    return swe_sidtime(tjd);
}

double SweAyanamsa(double tjd, int iflag)
{
    double daya = 0;
    tSweError err;
    SweLocker lock;
    if (swe_get_ayanamsa_ex_ut(tjd, iflag | SEFLG_SIDEREAL, &daya, err.data()) < 0)
        return 0;
    return daya;
}

double SweJulDay(int year, int month, int day, double hour, int gregflag)
{
    SweLocker lock;
    return swe_julday(year, month, day, hour, gregflag);
}

bool SweRevJul(double jd, int gregflag, int &year, int &month, int &day, double &hour)
{
    // The library turns the day into an int year; keep it inside that range.
    if (!(std::fabs(jd) <= 1e10)) {
        year = month = day = 0;
        hour = 0;
        return false;
    }
    SweLocker lock;
    swe_revjul(jd, gregflag, &year, &month, &day, &hour);
    return true;
}

QString SwePlanetName(int code)
{
    char name[AS_MAXCH] = {};
    {
        SweLocker lock;
        swe_get_planet_name(code, name);
    }
    name[AS_MAXCH - 1] = 0;
    return QString::fromUtf8(name);
}

// ---- Progressions ------------------------------------------------------------------

double ProgressedDate(double base, double target)
{
    return base + (target - base) / ProgressionYear;
}

double ReProgressDate(double base, double progressed)
{
    return base + (progressed - base) * ProgressionYear;
}

double InterpolateAxis(double a1, double a2, double f)
{
    if (a2 < a1)
        a2 += 360.0;
    return Norm360(a1 + (a2 - a1) * f);
}

bool ProgressedAxis(txx &xx, int iflag, int hsysIndex, double birthJD, double targetJD,
                    double geolat, double geolon, int axis)
{
    xx.fill(0);
    if (axis < 0 || axis > 1 || !Finite(birthJD) || !Finite(targetJD) || !Finite(geolat)
        || !Finite(geolon))
        return false;
    tProgressedAxisPath path(iflag, hsysIndex, birthJD, geolat, geolon, axis);
    tAxisValue v;
    SweLocker lock; // both years from one consistent library state
    if (!path.At(targetJD, 0, v))
        return false;
    xx[0] = v.Lon;
    return true;
}

bool InferiorCycle(int a, int b, bool isMundane)
{
    return isMundane && a == 0 && (b == 2 || b == 3);
}

// ---- Eclipses ----------------------------------------------------------------------
// The library writes ten place values, twenty attributes and ten times whatever the
// outcome; every call has buffers of that size of its own.

namespace {

// The answer of an eclipse call that failed: the reason goes to err and the log.
int EclipseFailed(const char *what, char *err, const char *why = nullptr)
{
    if (why)
        SetErr(err, why);
    LogFailure(what, err);
    return EclipseUnavailable;
}

} // namespace

int IsSolarEclipse(int iflag, double tjd, double &lon, double &lat, tSweError *serr)
{
    tSweError own;
    char *err = ErrBuf(serr, own);
    if (!Finite(tjd))
        return EclipseFailed("solar eclipse", err, "moment is not a number");
    double geopos[10] = {};
    double attr[20] = {};
    int ret;
    {
        SweLocker lock;
        ret = swe_sol_eclipse_where(tjd, iflag, geopos, attr, err);
    }
    if (ret < 0)
        return EclipseFailed("solar eclipse", err);
    if (ret == 0)
        return EclipseNone;
    lon = geopos[0];
    lat = geopos[1];
    if (ret & SE_ECL_ANNULAR)
        return EclipseAnnularSolar;
    if (ret & SE_ECL_PARTIAL)
        return EclipsePartialSolar;
    return EclipseTotalSolar;
}

int IsLunarEclipse(int iflag, double tjd, double geolon, double geolat, tSweError *serr)
{
    tSweError own;
    char *err = ErrBuf(serr, own);
    if (!Finite(tjd) || !Finite(geolon) || !Finite(geolat))
        return EclipseFailed("lunar eclipse", err, "moment or place is not a number");
    double geopos[10] = {geolon, geolat, 0};
    double attr[20] = {};
    int ret;
    {
        SweLocker lock;
        ret = swe_lun_eclipse_how(tjd, iflag, geopos, attr, err);
    }
    if (ret < 0)
        return EclipseFailed("lunar eclipse", err);
    if (ret == 0)
        return EclipseNone;
    return LunarKind(ret);
}

int IsNearLunarEclipse(int iflag, double tjd, double geolon, double geolat, tSweError *serr)
{
    tSweError own;
    char *err = ErrBuf(serr, own);
    if (!Finite(tjd) || !Finite(geolon) || !Finite(geolat))
        return EclipseFailed("lunar eclipse", err, "moment or place is not a number");
    double geopos[10] = {geolon, geolat, 0};
    double attr[20] = {};
    double tret[10] = {};
    int ret;
    {
        SweLocker lock;
        ret = swe_lun_eclipse_when_loc(tjd - 1, iflag, geopos, tret, attr, 0, err);
    }
    if (ret < 0)
        return EclipseFailed("lunar eclipse", err);
    if (ret == 0 || std::fabs(tret[0] - tjd) > 1.0)
        return EclipseNone;
    return LunarKind(ret);
}
