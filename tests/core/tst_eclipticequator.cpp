// The equatorial values of a body derived from its ecliptic ones and the true obliquity,
// against the library's own equatorial call (SEFLG_EQUATORIAL): exact obliquity, and the
// obliquity as the transit search takes it (the library's mean obliquity at knots ten
// years apart and the nutation in obliquity of the series), across the library's range.

#include "EclipticToEquator.h"
#include "Ephemeris.h"
#include "Nutation.h"

#include <QtTest>

#include <swephexp.h>

#include <cmath>

namespace {

constexpr double ArcSecond = 1.0 / 3600;

txx Library(double jd, int body, int flags)
{
    txx xx{};
    char serr[256] = {};
    if (swe_calc_ut(jd, body, flags, xx.data(), serr) < 0)
        xx.fill(qQNaN());
    return xx;
}

double TrueObliquity(double jd) { return Library(jd, SE_ECL_NUT, 0)[0]; }

double DeltaT(double jd)
{
    char serr[256] = {};
    return swe_deltat_ex(jd, SEFLG_SWIEPH, serr);
}

double JdOfYear(double year) { return 2451545.0 + (year - 2000) * 365.25; }

double RaDiff(double a, double b)
{
    const double d = std::fabs(a - b);
    return std::min(d, 360 - d);
}

} // namespace

class TestEclipticEquator : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(SetEphemerisPath(QString())); }
    void agreesWithTheLibrary_data();
    void agreesWithTheLibrary();
    void nutationInObliquityMatchesTheLibrary();
    void obliquityOfDateKeepsTheDeclination_data();
    void obliquityOfDateKeepsTheDeclination();
};

void TestEclipticEquator::agreesWithTheLibrary_data()
{
    QTest::addColumn<int>("body");
    QTest::addColumn<double>("jd");
    // The library turns the velocity of a body with the same rotation. Of the lunar node and
    // apogee it takes the equatorial speeds from positions a moment apart, with the drift of
    // the true obliquity in them (the nutation's, up to 0.1" a day).
    QTest::addColumn<double>("speedTol"); // arc-seconds a day
    QTest::newRow("Moon 1850") << int(SE_MOON) << 2396758.3 << 0.01;
    QTest::newRow("Moon 2006, major standstill") << int(SE_MOON) << 2453800.7 << 0.01;
    QTest::newRow("Moon 2024, at 5 degrees latitude") << int(SE_MOON) << 2460400.1 << 0.01;
    QTest::newRow("Moon 2390") << int(SE_MOON) << 2594000.9 << 0.01;
    QTest::newRow("Sun at the June solstice 2000") << int(SE_SUN) << 2451716.5 << 0.01;
    QTest::newRow("Mercury 1990") << int(SE_MERCURY) << 2447900.2 << 0.01;
    QTest::newRow("Mars 2003") << int(SE_MARS) << 2452880.0 << 0.01;
    QTest::newRow("Pluto 1930, 17 degrees latitude") << int(SE_PLUTO) << 2426000.5 << 0.01;
    QTest::newRow("Chiron 1977") << int(SE_CHIRON) << 2443400.4 << 0.01;
    QTest::newRow("mean node 1950") << int(SE_MEAN_NODE) << 2433300.6 << 0.1;
    QTest::newRow("true node 2010") << int(SE_TRUE_NODE) << 2455200.2 << 0.1;
    QTest::newRow("mean apogee 1975") << int(SE_MEAN_APOG) << 2442500.8 << 0.1;
    QTest::newRow("osculating apogee 2030") << int(SE_OSCU_APOG) << 2462600.3 << 0.1;
    QTest::newRow("Ceres 2015") << int(SE_CERES) << 2457100.5 << 0.01;
}

void TestEclipticEquator::agreesWithTheLibrary()
{
    QFETCH(int, body);
    QFETCH(double, jd);
    QFETCH(double, speedTol);
    const txx ecl = Library(jd, body, SEFLG_SPEED);
    const txx ref = Library(jd, body, SEFLG_SPEED | SEFLG_EQUATORIAL);
    QVERIFY(!std::isnan(ecl[0]) && !std::isnan(ref[0]));
    const txx eq = EquatorialFromEcliptic(ecl, TrueObliquity(jd));
    QVERIFY2(RaDiff(eq[0], ref[0]) < 0.001 * ArcSecond, qPrintable(QString::number((eq[0] - ref[0]) * 3600)));
    QVERIFY2(std::fabs(eq[1] - ref[1]) < 0.001 * ArcSecond, qPrintable(QString::number((eq[1] - ref[1]) * 3600)));
    QCOMPARE(eq[2], ref[2]);
    QVERIFY2(std::fabs(eq[3] - ref[3]) < speedTol * ArcSecond, qPrintable(QString::number((eq[3] - ref[3]) * 3600)));
    QVERIFY2(std::fabs(eq[4] - ref[4]) < speedTol * ArcSecond, qPrintable(QString::number((eq[4] - ref[4]) * 3600)));
}

void TestEclipticEquator::nutationInObliquityMatchesTheLibrary()
{
    // The library's nutation in obliquity (SE_ECL_NUT, element 3) at a moment in universal
    // time is the series at that moment in terrestrial time; 20,000 moments from -5000 to
    // 5000, at no fixed phase of any term.
    double worst = 0, worstJd = 0;
    const double from = JdOfYear(-5000), to = JdOfYear(5000);
    const double step = (to - from) / 20000 + 0.3183;
    for (double jd = from; jd < to; jd += step) {
        const double lib = Library(jd, SE_ECL_NUT, 0)[3];
        QVERIFY(!std::isnan(lib));
        const double d = std::fabs(NutationInObliquity(jd + DeltaT(jd)) - lib);
        if (d > worst) {
            worst = d;
            worstJd = jd;
        }
    }
    QVERIFY2(worst < 1e-6 * ArcSecond, qPrintable(QStringLiteral("%1\" at JD %2").arg(worst * 3600).arg(worstJd, 0, 'f', 1)));
    // Not a vanishing series: it is 9" at most, a few arc-seconds most of the time.
    QVERIFY(std::fabs(NutationInObliquity(2451545.0)) > 5 * ArcSecond);
    QVERIFY(std::fabs(NutationInObliquity(2451545.0)) < 10 * ArcSecond);
}

void TestEclipticEquator::obliquityOfDateKeepsTheDeclination_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("days");
    QTest::addColumn<double>("step");
    // Two lunar months near the Moon's major standstill, sampled as closely as a search.
    QTest::newRow("2025, two months") << 2460680.5 << 59.0 << 0.07;
    // A hundred years at a time, a knot every 500 samples, also beyond the range of the
    // ephemeris files (1800 to 2400) to the ends of the library's own (-3000 to 3000).
    QTest::newRow("1800 to 1900") << JdOfYear(1800) << 36525.0 << 7.31;
    QTest::newRow("2300 to 2400") << JdOfYear(2300) << 36525.0 << 7.31;
    QTest::newRow("-3000 to -2900") << JdOfYear(-3000) << 36525.0 << 7.31;
    QTest::newRow("2900 to 3000") << JdOfYear(2900) << 36525.0 << 7.31;
}

// The true obliquity as the search takes it is the library's, and the Moon's declination
// turned from its ecliptic position with it is the library's equatorial one; each knot is
// computed once.
void TestEclipticEquator::obliquityOfDateKeepsTheDeclination()
{
    QFETCH(double, from);
    QFETCH(double, days);
    QFETCH(double, step);
    tObliquityOfDate obliquity;
    int knots = 0;
    const auto compute = [&knots](double jd, tObliquityOfDate::tKnot &knot) {
        ++knots;
        knot.Mean = Library(jd, SE_ECL_NUT, 0)[1];
        knot.DeltaT = DeltaT(jd);
        return knot.Mean > 0;
    };
    double worstEps = 0, worstDecl = 0, last = from;
    int samples = 0;
    const double to = from + days;
    for (double jd = from; jd < to; jd += step, ++samples) {
        last = jd;
        double eps = 0;
        QVERIFY(obliquity.At(jd, eps, compute));
        const txx ecl = Library(jd, SE_MOON, SEFLG_SPEED), ref = Library(jd, SE_MOON, SEFLG_SPEED | SEFLG_EQUATORIAL);
        QVERIFY(!std::isnan(ecl[0]) && !std::isnan(ref[0]));
        worstEps = std::max(worstEps, std::fabs(eps - TrueObliquity(jd)));
        worstDecl = std::max(worstDecl, std::fabs(EquatorialFromEcliptic(ecl, eps)[1] - ref[1]));
    }
    QVERIFY2(worstEps < 1e-5 * ArcSecond, qPrintable(QStringLiteral("obliquity %1\"").arg(worstEps * 3600)));
    // Within the files' range the same ephemeris on both sides; beyond it the library's
    // fallback takes a difference of times of its own, which moves the nutation by less.
    QVERIFY2(worstDecl < 0.001 * ArcSecond, qPrintable(QStringLiteral("declination %1\"").arg(worstDecl * 3600)));
    const double k = tObliquityOfDate::KnotDays;
    // Knots from the one before the first sample's to the second after the last's.
    QCOMPARE(knots, int(std::floor(last / k)) - int(std::floor(from / k)) + 4);
    qInfo("obliquity within %.2e\", declination within %.2e\" of the library's over %d samples, %d knots",
          worstEps * 3600, worstDecl * 3600, samples, knots);
}

QTEST_GUILESS_MAIN(TestEclipticEquator)
#include "tst_eclipticequator.moc"
