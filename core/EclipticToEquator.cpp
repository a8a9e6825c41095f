/*
 * Turns longitude and latitude into a unit vector, rotates it and its daily rate by the obliquity,
 * and reads angles and speeds back; distance and its speed pass through unchanged.
 */
#include "EclipticToEquator.h"

#include <cmath>
#include <numbers>

txx EquatorialFromEcliptic(const txx &ecl, double obliquity)
{
    constexpr double rad = std::numbers::pi / 180;
    const double lon = ecl[0] * rad, lat = ecl[1] * rad, eps = obliquity * rad;
    const double dLon = ecl[3] * rad, dLat = ecl[4] * rad;
    const double cl = std::cos(lon), sl = std::sin(lon), cb = std::cos(lat), sb = std::sin(lat);
    const double ce = std::cos(eps), se = std::sin(eps);
    // The unit vector on the ecliptic and its rate, turned about the x axis (the equinox).
    const double x = cb * cl, y = cb * sl, z = sb;
    const double dx = -sb * cl * dLat - cb * sl * dLon;
    const double dy = -sb * sl * dLat + cb * cl * dLon;
    const double dz = cb * dLat;
    // Longitude 90, latitude 0 gives y = 1, z = 0, so the declination comes out equal to the
    // obliquity.
    const double ye = y * ce - z * se, ze = y * se + z * ce;
    const double dye = dy * ce - dz * se, dze = dy * se + dz * ce;
    const double rho2 = x * x + ye * ye, rho = std::sqrt(rho2);
    txx eq{};
    double ra = std::atan2(ye, x) / rad;
    if (ra < 0)
        ra += 360;
    eq[0] = ra;
    eq[1] = std::atan2(ze, rho) / rad;
    eq[2] = ecl[2];
    // The derivative of atan2(ye, x); at a celestial pole rho2 is 0 and the rate undefined, so 0
    // is returned.
    eq[3] = rho2 > 0 ? (x * dye - ye * dx) / rho2 / rad : 0;
    // ze is the sine of the declination and rho its cosine, hence the division.
    eq[4] = rho > 0 ? dze / rho / rad : 0;
    eq[5] = ecl[5];
    return eq;
}
