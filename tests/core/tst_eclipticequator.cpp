// The equatorial values of a body derived from its ecliptic ones and the true obliquity,
// against the library's own equatorial call (SEFLG_EQUATORIAL): exact obliquity, and the
// obliquity interpolated between knots four days apart as the transit search takes it for
// the Moon.

#include "EclipticToEquator.h"
#include "Ephemeris.h"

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
    void interpolatedObliquityKeepsTheDeclination();
};

void TestEclipticEquator::agreesWithTheLibrary_data()
{
    QTest::addColumn<int>("body");
    QTest::addColumn<double>("jd");
    QTest::newRow("Moon 1850") << int(SE_MOON) << 2396758.3;
    QTest::newRow("Moon 2006, major standstill") << int(SE_MOON) << 2453800.7;
    QTest::newRow("Moon 2024, at 5 degrees latitude") << int(SE_MOON) << 2460400.1;
    QTest::newRow("Moon 2390") << int(SE_MOON) << 2594000.9;
    QTest::newRow("Sun at the June solstice 2000") << int(SE_SUN) << 2451716.5;
    QTest::newRow("Mercury 1990") << int(SE_MERCURY) << 2447900.2;
    QTest::newRow("Mars 2003") << int(SE_MARS) << 2452880.0;
    QTest::newRow("Pluto 1930, 17 degrees latitude") << int(SE_PLUTO) << 2426000.5;
    QTest::newRow("Chiron 1977") << int(SE_CHIRON) << 2443400.4;
}

void TestEclipticEquator::agreesWithTheLibrary()
{
    QFETCH(int, body);
    QFETCH(double, jd);
    const txx ecl = Library(jd, body, SEFLG_SPEED);
    const txx ref = Library(jd, body, SEFLG_SPEED | SEFLG_EQUATORIAL);
    QVERIFY(!std::isnan(ecl[0]) && !std::isnan(ref[0]));
    const txx eq = EquatorialFromEcliptic(ecl, TrueObliquity(jd));
    QVERIFY2(RaDiff(eq[0], ref[0]) < 0.001 * ArcSecond, qPrintable(QString::number((eq[0] - ref[0]) * 3600)));
    QVERIFY2(std::fabs(eq[1] - ref[1]) < 0.001 * ArcSecond, qPrintable(QString::number((eq[1] - ref[1]) * 3600)));
    QCOMPARE(eq[2], ref[2]);
    // The library turns its velocity with the same rotation; the obliquity's own drift is
    // below a thousandth of an arc-second a day.
    QVERIFY2(std::fabs(eq[3] - ref[3]) < 0.01 * ArcSecond, qPrintable(QString::number((eq[3] - ref[3]) * 3600)));
    QVERIFY2(std::fabs(eq[4] - ref[4]) < 0.01 * ArcSecond, qPrintable(QString::number((eq[4] - ref[4]) * 3600)));
}

void TestEclipticEquator::interpolatedObliquityKeepsTheDeclination()
{
    // Two lunar months of 2025 (near the Moon's major standstill), a sample every 0.07 day,
    // each knot computed once.
    tObliquityOfDate obliquity;
    int knots = 0;
    const auto compute = [&knots](double jd, double &value) {
        ++knots;
        value = TrueObliquity(jd);
        return value > 0;
    };
    double worst = 0;
    const double from = 2460680.5, to = from + 59;
    int samples = 0;
    for (double jd = from; jd < to; jd += 0.07, ++samples) {
        double eps = 0;
        QVERIFY(obliquity.At(jd, eps, compute));
        const txx eq = EquatorialFromEcliptic(Library(jd, SE_MOON, SEFLG_SPEED), eps);
        worst = std::max(worst, std::fabs(eq[1] - Library(jd, SE_MOON, SEFLG_SPEED | SEFLG_EQUATORIAL)[1]));
    }
    QVERIFY2(worst < 0.05 * ArcSecond, qPrintable(QStringLiteral("%1\"").arg(worst * 3600)));
    // Knots from the one before the first sample's to the second after the last's.
    QCOMPARE(knots, int(std::floor(to / 4)) - int(std::floor(from / 4)) + 4);
    QVERIFY(samples > 800);
    qInfo("declination within %.4f\" of the library's over %d samples, %d obliquity knots", worst * 3600, samples,
          knots);
}

QTEST_GUILESS_MAIN(TestEclipticEquator)
#include "tst_eclipticequator.moc"
