// Astrocartography lines against spherical astronomy: the midheaven line lies where the
// local sidereal time equals the point's right ascension, the ascendant line where the
// horizon equation cos H = -tan(phi) tan(delta) puts the point on the eastern horizon.
// Right ascension and declination come from the library's own coordinate transform.

#include "AcgLines.h"
#include "AcgTrace.h"
#include "Ephemeris.h"
#include "MapPage.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QtTest>

#include <swephexp.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double Rad = std::numbers::pi / 180.0;
// The scan stops within one 0.01 step west of the crossing; the library's house position
// adds a little more.
constexpr double Tol = 0.02;

struct tEquatorial
{
    double RA = 0, Dec = 0;
};

tEquatorial ToEquatorial(double lon, double lat, double eps)
{
    double in[3] = {lon, lat, 1.0};
    double out[3] = {0, 0, 0};
    swe_cotrans(in, out, -eps);
    return {out[0], out[1]};
}

// Difference of two longitudes on the circle, in [-180, 180).
double LonDiff(double a, double b)
{
    double d = std::fmod(a - b + 540.0, 360.0);
    if (d < 0)
        d += 360.0;
    return d - 180.0;
}

// Longitude where the point rises (east = false: sets) at latitude phi; nothing when it
// never crosses the horizon there.
std::optional<double> HorizonLon(const tEquatorial &eq, double phi, double gst, bool rising)
{
    const double c = -std::tan(phi * Rad) * std::tan(eq.Dec * Rad);
    if (std::abs(c) >= 1.0)
        return std::nullopt;
    const double h0 = std::acos(c) / Rad;
    return (rising ? eq.RA - h0 : eq.RA + h0) - 15.0 * gst;
}

tAcgRequest Request(double lon, double lat, int axis, double eps, double gst, int hsys)
{
    tAcgRequest r;
    r.PointLon = lon;
    r.PointLat = lat;
    r.Axis = axis;
    r.Eps = eps;
    r.SidTime = gst;
    r.HouseSys = hsys;
    r.JD = 2451545.0;
    return r;
}

// Columns of a line request: the point, the axis, obliquity, sidereal time, house system.
void AddRequestColumns()
{
    QTest::addColumn<double>("lon");
    QTest::addColumn<double>("lat");
    QTest::addColumn<int>("axis");
    QTest::addColumn<double>("eps");
    QTest::addColumn<double>("gst");
    QTest::addColumn<int>("hsys");
}

// The points of a line at the fixed latitudes, with their index into AcgLatitudes.
std::vector<std::pair<int, tAcgPoint>> FixedPoints(const tAcgLine &line)
{
    std::vector<std::pair<int, tAcgPoint>> out;
    for (size_t i = 0; i < line.Points.size(); ++i)
        if (line.LatIndex[i] >= 0)
            out.emplace_back(line.LatIndex[i], line.Points[i]);
    return out;
}

// Every consecutive pair of points is joined by the page: never across the whole map.
void CheckNoJump(const tAcgLine &line)
{
    for (size_t i = 1; i < line.Points.size(); ++i)
        QVERIFY2(std::abs(line.Points[i].Lon - line.Points[i - 1].Lon) < 180.0,
                 qPrintable(QStringLiteral("jump between points %1 and %2").arg(i - 1).arg(i)));
    QVERIFY(line.CentreLon >= -180.0 && line.CentreLon < 180.0);
}

// The map's vertical coordinate of a latitude (web Mercator) and back.
double MercatorY(double lat)
{
    return std::log(std::tan(std::numbers::pi / 4.0 + lat * Rad / 2.0));
}
double MercatorLat(double y)
{
    return (2.0 * std::atan(std::exp(y)) - std::numbers::pi / 2.0) / Rad;
}

// The line as the page draws it: the points of the page's text (five significant
// digits), joined straight on the web-Mercator map, each segment cut into short pieces
// and taken back to degrees.
std::vector<tAcgPoint> DrawnPath(const tAcgLine &line)
{
    static const QRegularExpression number(QStringLiteral(R"(transform\(\[(-?[0-9.]+), (-?[0-9.]+)\])"));
    std::vector<tAcgPoint> pts;
    for (auto it = number.globalMatch(MapPolyText(line)); it.hasNext();) {
        const auto m = it.next();
        pts.push_back({m.captured(1).toDouble(), m.captured(2).toDouble()});
    }
    std::vector<tAcgPoint> path;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        const double y0 = MercatorY(pts[i].Lat), y1 = MercatorY(pts[i + 1].Lat);
        for (int k = 0; k < 16; ++k) {
            const double t = k / 16.0;
            path.push_back({pts[i].Lon + t * (pts[i + 1].Lon - pts[i].Lon), MercatorLat(y0 + t * (y1 - y0))});
        }
    }
    if (!pts.empty())
        path.push_back(pts.back());
    return path;
}

// How far a place lies from the drawn path, in degrees (a degree of longitude counted as
// one of latitude).
double DistanceToPath(const std::vector<tAcgPoint> &path, double lon, double lat)
{
    double best = 1e9;
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        const double bx = path[i + 1].Lon - path[i].Lon, by = path[i + 1].Lat - path[i].Lat;
        const double px = LonDiff(lon, path[i].Lon), py = lat - path[i].Lat;
        const double len2 = bx * bx + by * by;
        const double t = len2 > 0 ? std::clamp((px * bx + py * by) / len2, 0.0, 1.0) : 0.0;
        best = std::min(best, std::hypot(px - t * bx, py - t * by));
    }
    return best;
}

// The longitude of the drawn path where it first reaches a latitude.
std::optional<double> PathLonAt(const std::vector<tAcgPoint> &path, double lat)
{
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        const double a = path[i].Lat, b = path[i + 1].Lat;
        if ((a - lat) * (b - lat) <= 0 && a != b)
            return path[i].Lon + (lat - a) / (b - a) * (path[i + 1].Lon - path[i].Lon);
    }
    return std::nullopt;
}

// A body of the chart at jd, straight from the library.
struct tSkyPoint
{
    double Lon = 0, Lat = 0, Eps = 0, Gst = 0;
};
tSkyPoint SkyPoint(double jd, int body)
{
    double xx[6] = {}, nut[6] = {};
    char serr[256] = {};
    swe_calc_ut(jd, body, SEFLG_SWIEPH, xx, serr);
    swe_calc_ut(jd, SE_ECL_NUT, 0, nut, serr);
    return {xx[0], xx[1], nut[0], swe_sidtime(jd)};
}

// Cusp `cusp` of a place less the point's longitude, from the library's houses; nothing
// where the library cannot draw the system.
std::optional<double> CuspPast(const tSkyPoint &sky, char hsys, int cusp, double lon, double lat)
{
    double cusps[13] = {}, ascmc[10] = {};
    if (swe_houses_armc(std::fmod(lon + 15.0 * sky.Gst + 720.0, 360.0), lat, sky.Eps, hsys, cusps, ascmc) < 0)
        return std::nullopt;
    return LonDiff(cusps[cusp], sky.Lon);
}

// Where the cusp passes the point at a latitude, between two longitudes: the cusp is
// behind the point at the western one and past it at the eastern one.
std::optional<double> CuspCrossing(const tSkyPoint &sky, char hsys, int cusp, double lat, double west, double east)
{
    const auto w = CuspPast(sky, hsys, cusp, west, lat), e = CuspPast(sky, hsys, cusp, east, lat);
    if (!w || !e || !(*w <= 0 && *e > 0 && *e - *w < 90))
        return std::nullopt;
    for (int i = 0; i < 60; ++i) {
        const double mid = (west + east) / 2.0;
        const auto m = CuspPast(sky, hsys, cusp, mid, lat);
        if (!m)
            return std::nullopt;
        (*m <= 0 ? west : east) = mid;
    }
    return west;
}

// Whether the cusp passes the point anywhere on a latitude.
bool CuspCrossesAt(const tSkyPoint &sky, char hsys, int cusp, double lat)
{
    for (double lon = -180; lon < 180; lon += 0.5)
        if (CuspCrossing(sky, hsys, cusp, lat, lon, lon + 0.5))
            return true;
    return false;
}

} // namespace

class TestAcgLines : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(SetEphemerisPath(QString())); }

    // Midheaven and imum-coeli lines: one meridian of ten points at RA - 15 GST.
    void meridian_data()
    {
        AddRequestColumns();
        QTest::newRow("cusp 10, Placidus") << 45.0 << 0.0 << 9 << 23.44 << 0.0 << 0;
        QTest::newRow("midheaven, equal houses") << 45.0 << 3.0 << 15 << 23.44 << 0.0 << 5;
        QTest::newRow("midheaven with latitude") << 200.0 << 3.5 << 15 << 23.0 << 7.3 << 0;
        QTest::newRow("imum coeli with latitude") << 200.0 << 3.5 << 13 << 23.0 << 7.3 << 1;
        QTest::newRow("cusp 4, Koch") << 301.7 << -5.1 << 3 << 23.9 << 18.9 << 1;
        QTest::newRow("midheaven near the date line") << 123.4 << -1.2 << 15 << 23.44 << 20.2 << 3;
    }
    void meridian()
    {
        QFETCH(double, lon);
        QFETCH(double, lat);
        QFETCH(int, axis);
        QFETCH(double, eps);
        QFETCH(double, gst);
        QFETCH(int, hsys);
        const tAcgLine line = AcgLine(Request(lon, lat, axis, eps, gst, hsys));
        const bool useLat = axis >= 12;
        const tEquatorial eq = ToEquatorial(lon, useLat ? lat : 0.0, eps);
        const bool ic = axis == 3 || axis == 13;
        const double expected = eq.RA + (ic ? 180.0 : 0.0) - 15.0 * gst;

        // The ten latitudes, and the map's edges: a meridian goes on to the poles.
        const auto fixed = FixedPoints(line);
        QCOMPARE(int(fixed.size()), 10);
        for (size_t i = 0; i < fixed.size(); ++i) {
            QCOMPARE(fixed[i].first, int(i));
            QCOMPARE(fixed[i].second.Lat, double(AcgLatitudes[i]));
        }
        QCOMPARE(int(line.Points.size()), 12);
        QVERIFY(line.Points.front().Lat > 85.0 && line.Points.back().Lat < -85.0);
        for (const tAcgPoint &p : line.Points)
            QVERIFY2(std::abs(LonDiff(p.Lon, expected)) < 1e-9,
                     qPrintable(QStringLiteral("%1 against %2").arg(p.Lon).arg(expected)));
        QVERIFY(std::abs(LonDiff(line.CentreLon, expected)) < 1e-9);
        CheckNoJump(line);
    }

    // Ascendant and descendant lines against the horizon equation, at every latitude of
    // the list; where the point never rises or sets there is no point.
    void horizon_data()
    {
        AddRequestColumns();
        QTest::addColumn<int>("points");
        QTest::newRow("Sun-like point, cusp 1") << 10.0 << 0.0 << 0 << 23.44 << 3.0 << 0 << 10;
        QTest::newRow("ascendant with latitude, Placidus") << 160.0 << 4.0 << 12 << 23.44 << 11.5 << 0 << 10;
        // Declination about -24.7 and 24.3: no rising at 66 North and 66 South.
        QTest::newRow("ascendant, Regiomontanus") << 250.0 << -3.0 << 12 << 23.2 << 5.25 << 2 << 8;
        QTest::newRow("ascendant, Campanus") << 75.0 << 1.5 << 12 << 23.7 << 16.0 << 3 << 8;
        QTest::newRow("descendant, Placidus") << 330.0 << -2.0 << 14 << 23.44 << 22.0 << 0 << 10;
        QTest::newRow("cusp 1, Koch") << 120.0 << 0.0 << 0 << 23.44 << 9.0 << 1 << 10;
        QTest::newRow("cusp 1, equal houses") << 275.0 << 0.0 << 0 << 23.44 << 1.0 << 5 << 10;
        // Declination about 29.4: circumpolar at 66 and 63 North, never up at 66 and 63 South.
        QTest::newRow("circumpolar, Placidus") << 90.0 << 6.0 << 12 << 23.44 << 4.0 << 0 << 6;
        QTest::newRow("circumpolar, descendant") << 90.0 << 6.0 << 14 << 23.44 << 4.0 << 2 << 6;
        // Crosses the date line between 10 North and 10 South.
        QTest::newRow("across the date line") << 90.0 << 0.0 << 0 << 23.44 << 12.0 << 0 << 10;
    }
    void horizon()
    {
        QFETCH(double, lon);
        QFETCH(double, lat);
        QFETCH(int, axis);
        QFETCH(double, eps);
        QFETCH(double, gst);
        QFETCH(int, hsys);
        QFETCH(int, points);
        QElapsedTimer clock;
        clock.start();
        const tAcgLine line = AcgLine(Request(lon, lat, axis, eps, gst, hsys));
        QVERIFY2(clock.elapsed() < 5000, "the scan must end, also where the point never crosses");
        const tEquatorial eq = ToEquatorial(lon, axis >= 12 ? lat : 0.0, eps);

        const auto fixed = FixedPoints(line);
        QCOMPARE(int(fixed.size()), points);
        QVERIFY(!line.Meridian);
        size_t n = 0;
        for (size_t i = 0; i < AcgLatitudes.size(); ++i) {
            const auto expected = HorizonLon(eq, AcgLatitudes[i], gst, axis != 14);
            if (!expected)
                continue;
            QVERIFY2(n < fixed.size(), "a latitude with a crossing has no point");
            const tAcgPoint &p = fixed[n].second;
            QCOMPARE(p.Lat, double(AcgLatitudes[i]));
            QCOMPARE(fixed[n].first, int(i));
            QVERIFY2(std::abs(LonDiff(p.Lon, *expected)) < 1e-6,
                     qPrintable(QStringLiteral("latitude %1: %2 against %3").arg(AcgLatitudes[i]).arg(p.Lon).arg(*expected)));
            if (i == 4)
                QVERIFY(std::abs(LonDiff(line.CentreLon, *expected)) < 1e-6);
            ++n;
        }
        QCOMPARE(n, fixed.size());
        CheckNoJump(line);
    }

    // Bodies far off the ecliptic in every house system, against the sky: the ascendant
    // and descendant with the body's latitude are its own rising and setting, cusps 1 and
    // 7 those of its ecliptic point, the midheaven and imum-coeli axes the meridian of its
    // right ascension (cusps 10 and 4 too where cusp 10 is the midheaven). Every other
    // cusp line lies where that cusp of the place, as the library draws it, passes the
    // point. Positions, obliquity and sidereal time straight from the library.
    void sky_data()
    {
        QTest::addColumn<double>("jd");
        QTest::addColumn<int>("body");
        QTest::addColumn<int>("hsys");
        const struct
        {
            const char *name;
            double jd;
            int body;
        } bodies[] = {
            {"Pluto 2000", 2451545.0, SE_PLUTO},   // latitude +10.9
            {"Pholus 2000", 2451545.0, SE_PHOLUS}, // latitude +24.1
            {"Pholus 1990", 2447893.0, SE_PHOLUS}, // latitude -15.4
            // Latitude -5.3, declination -28.7: never rises at 63 and 66 North.
            {"Moon 2006", 2454008.5, SE_MOON},
        };
        for (const auto &b : bodies)
            for (int h = 0; h < HouseSystemCount; ++h)
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(b.name)).arg(QLatin1Char(HouseSystemChars[h]))))
                    << b.jd << b.body << h;
    }
    void sky()
    {
        QFETCH(double, jd);
        QFETCH(int, body);
        QFETCH(int, hsys);
        double xx[6] = {}, nut[6] = {};
        char serr[256] = {};
        QVERIFY2(swe_calc_ut(jd, body, SEFLG_SWIEPH, xx, serr) >= 0, serr);
        QVERIFY(swe_calc_ut(jd, SE_ECL_NUT, 0, nut, serr) >= 0);
        const double lon = xx[0], lat = xx[1], eps = nut[0], gst = swe_sidtime(jd);
        const char letter = HouseSystemChars[hsys];

        for (int axis = 0; axis < AcgAxisCount; ++axis) {
            const bool useLat = axis >= 12;
            tAcgRequest req = Request(lon, useLat ? lat : 0.0, axis, eps, gst, hsys);
            req.JD = jd;
            const tAcgLine line = AcgLine(req);
            const tEquatorial eq = ToEquatorial(lon, useLat ? lat : 0.0, eps);
            const QString where = QStringLiteral("axis %1").arg(axis);
            CheckNoJump(line);

            const bool mcIsCusp10 = letter != 'E';
            const bool meridian = axis == 13 || axis == 15 || ((axis == 3 || axis == 9) && mcIsCusp10);
            if (meridian) {
                const double expected = eq.RA + (axis == 3 || axis == 13 ? 180.0 : 0.0) - 15.0 * gst;
                QCOMPARE(int(FixedPoints(line).size()), 10);
                for (const tAcgPoint &p : line.Points)
                    QVERIFY2(std::abs(LonDiff(p.Lon, expected)) < Tol, qPrintable(where));
                continue;
            }
            if (axis == 0 || axis == 6 || axis == 12 || axis == 14) {
                const bool rising = axis == 0 || axis == 12;
                const auto fixed = FixedPoints(line);
                size_t n = 0;
                for (size_t i = 0; i < AcgLatitudes.size(); ++i) {
                    const auto expected = HorizonLon(eq, AcgLatitudes[i], gst, rising);
                    if (!expected)
                        continue;
                    QVERIFY2(n < fixed.size() && fixed[n].first == int(i),
                             qPrintable(where + QStringLiteral(": no point at latitude %1").arg(AcgLatitudes[i])));
                    QVERIFY2(std::abs(LonDiff(fixed[n].second.Lon, *expected)) < Tol,
                             qPrintable(where + QStringLiteral(", latitude %1: %2 against %3")
                                                    .arg(AcgLatitudes[i]).arg(fixed[n].second.Lon).arg(*expected)));
                    ++n;
                }
                QVERIFY2(n == fixed.size(), qPrintable(where + QStringLiteral(": a point where the body never crosses")));
                continue;
            }
            // Cusp axis + 1 of the place, at every point of the line: not yet past the point
            // at the line, past it just east of it.
            QVERIFY2(!FixedPoints(line).empty(), qPrintable(where));
            for (const tAcgPoint &p : line.Points) {
                auto cuspLess = [&](double atLon) {
                    double cusps[13] = {}, ascmc[10] = {};
                    swe_houses_armc(std::fmod(atLon + 15.0 * gst + 720.0, 360.0), p.Lat, eps, letter, cusps, ascmc);
                    return LonDiff(cusps[axis + 1], lon);
                };
                // Inside the polar circles: beyond them the library's cusps turn half round
                // where the ecliptic changes sides of the horizon.
                if (std::abs(p.Lat) >= 90.0 - eps)
                    continue;
                QVERIFY2(cuspLess(p.Lon - Tol) <= 0 && cuspLess(p.Lon + Tol) > 0,
                         qPrintable(where + QStringLiteral(", latitude %1 at %2").arg(p.Lat).arg(p.Lon)));
            }
        }
    }

    // The case reported by a user: Pluto at J2000, Porphyry, rises at 50 North at -105.15,
    // not on cusp 1 at -91.52 where it stands 8 degrees high.
    void plutoRisingPorphyry()
    {
        const double jd = 2451545.0;
        double xx[6] = {}, nut[6] = {};
        char serr[256] = {};
        QVERIFY(swe_calc_ut(jd, SE_PLUTO, SEFLG_SWIEPH, xx, serr) >= 0);
        QVERIFY(swe_calc_ut(jd, SE_ECL_NUT, 0, nut, serr) >= 0);
        tAcgRequest req = Request(xx[0], xx[1], 12, nut[0], swe_sidtime(jd), 4);
        req.JD = jd;
        const tAcgLine line = AcgLine(req);
        const auto at50 = std::find(line.LatIndex.begin(), line.LatIndex.end(), 2);
        QVERIFY(at50 != line.LatIndex.end());
        const double lon50 = line.Points[size_t(at50 - line.LatIndex.begin())].Lon;
        QVERIFY2(std::abs(lon50 - -105.15) < 0.01, qPrintable(QString::number(lon50)));
    }

    // With equal houses cusp 10 is not the midheaven: the cusp-10 line is a curve, and
    // each of its points lies where cusp 10 of that place passes the point.
    void equalHousesCusp10()
    {
        const double eps = 23.44, gst = 0.0, point = 45.0;
        const tAcgLine line = AcgLine(Request(point, 0, 9, eps, gst, 5));
        QVERIFY(!line.Meridian);
        QCOMPARE(int(FixedPoints(line).size()), 10);
        for (const tAcgPoint &p : line.Points) {
            if (std::abs(p.Lat) >= 90.0 - eps)
                continue;
            auto cusp10 = [&](double lon) {
                double cusps[13] = {}, ascmc[10] = {};
                swe_houses_armc(std::fmod(lon + 15.0 * gst + 720.0, 360.0), p.Lat, eps, 'E', cusps, ascmc);
                return LonDiff(cusps[10], point);
            };
            QVERIFY2(cusp10(p.Lon - Tol) <= 0 && cusp10(p.Lon + Tol) > 0,
                     qPrintable(QStringLiteral("latitude %1 at %2").arg(p.Lat).arg(p.Lon)));
        }
        // The midheaven axis stays the meridian of the right ascension (42.54 here).
        const tAcgLine mc = AcgLine(Request(point, 0, 15, eps, gst, 5));
        QVERIFY(mc.Meridian);
        QVERIFY(std::abs(mc.CentreLon - 42.54) < 0.01);
    }

    // A sidereal chart gives its longitudes less the ayanamsa: the lines stay where the
    // tropical point puts them.
    void sidereal_data()
    {
        QTest::addColumn<int>("axis");
        QTest::newRow("midheaven") << 15;
        QTest::newRow("ascendant") << 12;
    }
    void sidereal()
    {
        QFETCH(int, axis);
        const double jd = 2460000.5, tropical = 140.0;
        tAcgRequest trop = Request(tropical, 2.0, axis, 23.44, 6.0, 0);
        trop.JD = jd;
        tAcgRequest sid = trop;
        sid.iflag = SiderealFlag;
        sid.PointLon = tropical - SweAyanamsa(jd);
        const auto a = FixedPoints(AcgLine(trop)), b = FixedPoints(AcgLine(sid));
        QCOMPARE(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i)
            QVERIFY(std::abs(LonDiff(a[i].second.Lon, b[i].second.Lon)) < Tol);
    }

    // The drawn line (straight segments between its points on the map, as the page draws
    // them from its text) against the true curve everywhere along it, not only at the ten
    // latitudes: the horizon from spherical astronomy, every other cusp from the library's
    // houses of each place. The line goes on beyond 66 degrees up to where the curve ends
    // or the map does, and not further.
    void followsTrueCurve_data()
    {
        QTest::addColumn<double>("jd");
        QTest::addColumn<int>("body");
        QTest::addColumn<int>("axis");
        QTest::addColumn<int>("hsys");
        const double berlin1956 = 2435645.9; // 1956-06-21, 09:36 UT
        QTest::newRow("Sun 1956, ascendant") << berlin1956 << int(SE_SUN) << 12 << 0;
        QTest::newRow("Sun 1956, cusp 1") << berlin1956 << int(SE_SUN) << 0 << 1;
        QTest::newRow("Moon 2006, descendant") << 2454008.5 << int(SE_MOON) << 14 << 0;
        QTest::newRow("Pholus 2000, ascendant") << 2451545.0 << int(SE_PHOLUS) << 12 << 2;
        QTest::newRow("Sun 1956, cusp 11, Placidus") << berlin1956 << int(SE_SUN) << 10 << 0;
        QTest::newRow("Sun 1956, cusp 11, Koch") << berlin1956 << int(SE_SUN) << 10 << 1;
        QTest::newRow("Mars 1990, cusp 2, Koch") << 2447893.0 << int(SE_MARS) << 1 << 1;
        QTest::newRow("Venus 2000, cusp 12, Regiomontanus") << 2451545.0 << int(SE_VENUS) << 11 << 2;
        QTest::newRow("Jupiter 2000, cusp 3, Campanus") << 2451545.0 << int(SE_JUPITER) << 2 << 3;
        QTest::newRow("Saturn 2000, cusp 5, Porphyry") << 2451545.0 << int(SE_SATURN) << 4 << 4;
        QTest::newRow("Sun 2000, cusp 10, equal houses") << 2451545.0 << int(SE_SUN) << 9 << 5;
        QTest::newRow("Moon 2006, cusp 8, equal houses") << 2454008.5 << int(SE_MOON) << 7 << 5;
    }
    void followsTrueCurve()
    {
        QFETCH(double, jd);
        QFETCH(int, body);
        QFETCH(int, axis);
        QFETCH(int, hsys);
        const tSkyPoint sky = SkyPoint(jd, body);
        const bool useLat = axis >= 12;
        tAcgRequest req = Request(sky.Lon, useLat ? sky.Lat : 0.0, axis, sky.Eps, sky.Gst, hsys);
        req.JD = jd;
        QElapsedTimer clock;
        clock.start();
        const tAcgLine line = AcgLine(req);
        qInfo("%d points in %lld ms", int(line.Points.size()), clock.elapsed());
        CheckNoJump(line);
        const std::vector<tAcgPoint> path = DrawnPath(line);
        QVERIFY(path.size() > 1);
        double worst = 0;
        auto near = [&](double lon, double lat) {
            const double d = DistanceToPath(path, lon, lat);
            worst = std::max(worst, d);
            if (d < AcgTraceTolerance)
                return true;
            qWarning("the curve at %.4f, %.4f lies %.4f from the drawn line", lon, lat, d);
            return false;
        };

        if (axis == 0 || axis == 6 || axis == 12 || axis == 14) {
            // The horizon, followed by the hour angle from one end of the curve to the other.
            const tEquatorial eq = ToEquatorial(sky.Lon, useLat ? sky.Lat : 0.0, sky.Eps);
            const bool rising = axis == 0 || axis == 12;
            for (double h = 0; h <= 180.0; h += 0.02) {
                const double lat = std::atan(-std::cos(h * Rad) / std::tan(eq.Dec * Rad)) / Rad;
                if (std::abs(lat) <= AcgMapEdgeLat)
                    QVERIFY(near((rising ? eq.RA - h : eq.RA + h) - 15.0 * sky.Gst, lat));
            }
            // Every point of the line on the horizon, on its side of the meridian.
            for (const tAcgPoint &p : line.Points) {
                const double ha = (p.Lon + 15.0 * sky.Gst - eq.RA) * Rad;
                const double sinAlt = std::sin(p.Lat * Rad) * std::sin(eq.Dec * Rad)
                                      + std::cos(p.Lat * Rad) * std::cos(eq.Dec * Rad) * std::cos(ha);
                QVERIFY2(std::abs(std::asin(sinAlt) / Rad) < 1e-6, qPrintable(QStringLiteral("off the horizon at %1").arg(p.Lat)));
                QVERIFY(rising ? std::sin(ha) <= 1e-9 : std::sin(ha) >= -1e-9);
            }
        } else {
            // Inside the polar circles, where the library's houses keep their orientation
            // (beyond them its cusps turn half round where the ecliptic changes sides of
            // the horizon; Placidus and Koch have no cusps there at all).
            const char letter = HouseSystemChars[hsys];
            const double polar = 90.0 - sky.Eps;
            if (letter == 'P' || letter == 'K')
                QVERIFY(line.Points.front().Lat < polar && line.Points.back().Lat > -polar);
            // Right at the circles the library's Koch house positions and Koch cusps part
            // by more than the map's tolerance: the last half degree is left out.
            const double north = std::min(path.front().Lat, polar - 0.5), south = std::max(path.back().Lat, 0.5 - polar);
            for (double lat = north; lat >= south; lat -= 0.05) {
                const auto drawn = PathLonAt(path, lat);
                QVERIFY2(drawn, qPrintable(QStringLiteral("no line at %1 (%2 to %3)").arg(lat).arg(north).arg(south)));
                // Where the curve runs almost east-west the drawn longitude at a latitude
                // may lie a little way off: the crossing nearest to it.
                std::optional<double> lon;
                for (double d = 0; d < 5.0 && !lon; d += 0.1)
                    for (const double from : {*drawn + d, *drawn - d - 0.1})
                        if (!lon)
                            lon = CuspCrossing(sky, letter, axis + 1, lat, from, from + 0.1);
                QVERIFY2(lon, qPrintable(QStringLiteral("no crossing within 5 degrees of the line at %1").arg(lat)));
                QVERIFY(near(*lon, lat));
            }
            // Beyond its ends the curve does not go on.
            for (double lat = north + 0.5; lat < polar; lat += 0.5)
                QVERIFY2(!CuspCrossesAt(sky, letter, axis + 1, lat), qPrintable(QStringLiteral("the curve goes on at %1").arg(lat)));
            for (double lat = south - 0.5; lat > -polar; lat -= 0.5)
                QVERIFY2(!CuspCrossesAt(sky, letter, axis + 1, lat), qPrintable(QStringLiteral("the curve goes on at %1").arg(lat)));
        }
        qInfo("furthest from the curve: %.4f degrees", worst);
    }

    void badAxis()
    {
        QVERIFY(AcgLine(Request(10, 0, 16, 23.44, 0, 0)).Points.empty());
        QVERIFY(AcgLine(Request(10, 0, -1, 23.44, 0, 0)).Points.empty());
    }

    // The point of the selectors: a body, or its midpoint with another; the latitude only
    // on the axes that use it.
    void pointOf()
    {
        tPlanetList list;
        auto add = [&](double lon, double lat, bool valid) {
            auto p = std::make_unique<tPlanet>();
            p->PlanetPos = lon;
            p->PlanetLat = lat;
            p->Valid = valid;
            list.push_back(std::move(p));
        };
        add(350, 2, true);  // 0
        add(20, -4, true);  // 1
        add(0, 0, false);   // 2: no position (a body without ephemeris file)

        auto own = AcgPointOf(list, 0, 0, 12);
        QVERIFY(own);
        QCOMPARE(own->Lon, 350.0);
        QCOMPARE(own->Lat, 2.0);
        auto mid = AcgPointOf(list, 0, 2, 12); // midpoint item 2 is body 1
        QVERIFY(mid);
        QCOMPARE(mid->Lon, 5.0);   // the shorter arc over 0
        QCOMPARE(mid->Lat, -1.0);
        auto cusp = AcgPointOf(list, 0, 2, 9);
        QVERIFY(cusp);
        QCOMPARE(cusp->Lat, 0.0);
        QVERIFY(!AcgPointOf(list, 2, 0, 12));
        QVERIFY(!AcgPointOf(list, 0, 3, 12));
        QVERIFY(!AcgPointOf(list, 5, 0, 12));
        QVERIFY(!AcgPointOf(list, -1, 0, 12));
    }
};

QTEST_GUILESS_MAIN(TestAcgLines)
#include "tst_acglines.moc"
