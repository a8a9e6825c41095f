/*
 * Evaluates a trigonometric series at one moment. The Julian day becomes a count of centuries,
 * five polynomials in that time give angles in radians, and each table row combines these angles
 * into one phase that adds a cosine and a sine part to a sum. The sum stays in the table's small
 * unit until the end, where one division makes degrees of it. No state is kept between calls, so
 * they may come in any order.
 */
#include "Nutation.h"

#include <array>
#include <cmath>
#include <numbers>

namespace {

// One periodic term: the multiples of the fundamental arguments in its argument, and the
// amplitudes of its cosine (with its change per Julian century) and of its sine.
struct tTerm
{
    // The positions must match the order of args in NutationInObliquity, as the two are paired by
    // index. The row {0, 0, 2, -2, 2} stands for the phase 2F - 2D + 2 Omega.
    std::array<signed char, 5> Multiples; // l, l', F, D, Omega
    // CosRate is multiplied by the time in centuries before it is added to Cos, while Sin stays
    // constant. In the first row Cos is 92052331, that is 9.2052331 arc-seconds, and it grows by
    // 9086 units per century.
    int Cos, CosRate, Sin;                 // units of 0.1 micro-arcsecond
};

// IERS Conventions (2003), chapter 5, the luni-solar series of IAU 2000B (McCarthy and
// Luzum 2003): its obliquity columns, in the table's order.
constexpr tTerm Terms[] = {
    {{ 0,  0,  0,  0, 1},  92052331,   9086,  15377},
    {{ 0,  0,  2, -2, 2},   5730336,  -3015,  -4587},
    {{ 0,  0,  2,  0, 2},    978459,   -485,   1374},
    {{ 0,  0,  0,  0, 2},   -897492,    470,   -291},
    {{ 0,  1,  0,  0, 0},     73871,   -184,  -1924},
    {{ 0,  1,  2, -2, 2},    224386,   -677,   -174},
    {{ 1,  0,  0,  0, 0},     -6750,      0,    358},
    {{ 0,  0,  2,  0, 1},    200728,     18,    318},
    {{ 1,  0,  2,  0, 2},    129025,    -63,    367},
    {{ 0, -1,  2, -2, 2},    -95929,    299,    132},
    {{ 0,  0,  2, -2, 1},    -68982,     -9,     39},
    {{-1,  0,  2,  0, 2},    -53311,     32,     -4},
    {{-1,  0,  0,  2, 0},     -1235,      0,     82},
    {{ 1,  0,  0,  0, 1},    -33228,      0,     -9},
    {{-1,  0,  0,  0, 1},     31429,      0,    -75},
    {{-1,  0,  2,  2, 2},     25543,    -11,     66},
    {{ 1,  0,  2,  0, 1},     26366,      0,     78},
    {{-2,  0,  2,  0, 1},    -24236,    -10,     20},
    {{ 0,  0,  0,  2, 0},     -1220,      0,     29},
    {{ 0,  0,  2,  2, 2},     16452,    -11,     68},
    {{ 0, -2,  2, -2, 2},    -13870,      0,      0},
    {{-2,  0,  0,  2, 0},       477,      0,    -25},
    {{ 2,  0,  2,  0, 2},     13238,    -11,     59},
    {{ 1,  0,  2, -2, 2},    -12338,     10,     -3},
    {{-1,  0,  2,  0, 1},    -10758,      0,     -3},
    {{ 2,  0,  0,  0, 0},      -609,      0,     13},
    {{ 0,  0,  2,  0, 0},      -550,      0,     11},
    {{ 0,  1,  0,  0, 1},      8551,     -2,    -45},
    {{-1,  0,  0,  2, 1},     -8001,      0,     -1},
    {{ 0,  2,  2, -2, 2},      6850,    -42,     -5},
    {{ 0,  0, -2,  2, 0},      -167,      0,     13},
    {{ 1,  0,  0, -2, 1},      6953,      0,    -14},
    {{ 0, -1,  0,  0, 1},      6415,      0,     26},
    {{-1,  0,  2,  2, 1},      5222,      0,     15},
    {{ 0,  2,  0,  0, 0},       168,     -1,     10},
    {{ 1,  0,  2,  2, 2},      3268,      0,     19},
    {{-2,  0,  2,  0, 0},       104,      0,      2},
    {{ 0,  1,  2,  0, 2},     -3250,      0,     -5},
    {{ 0,  0,  2,  2, 1},      3353,      0,     14},
    {{ 0, -1,  2,  0, 2},      3070,      0,      4},
    {{ 0,  0,  0,  2, 1},      3272,      0,      4},
    {{ 1,  0,  2, -2, 1},     -3045,      0,     -1},
    {{ 2,  0,  2, -2, 2},     -2768,      0,     -4},
    {{-2,  0,  0,  2, 1},      3041,      0,     -5},
    {{ 2,  0,  2,  0, 1},      2695,      0,     12},
    {{ 0, -1,  2, -2, 1},      2719,      0,     -3},
    {{ 0,  0,  0, -2, 1},      2720,      0,     -9},
    {{-1, -1,  0,  2, 0},       -51,      0,      4},
    {{ 2,  0,  0, -2, 1},     -2206,      0,      1},
    {{ 1,  0,  0,  2, 0},      -199,      0,      2},
    {{ 0,  1,  2, -2, 1},     -1900,      0,      1},
    {{ 1, -1,  0,  0, 0},       -41,      0,      3},
    {{-2,  0,  2,  0, 2},      1313,      0,     -1},
    {{ 3,  0,  2,  0, 2},      1233,      0,      7},
    {{ 0, -1,  0,  2, 0},       -81,      0,      2},
    {{ 1, -1,  2,  0, 2},      1232,      0,      4},
    {{ 0,  0,  0,  1, 0},       -20,      0,     -2},
    {{-1, -1,  2,  2, 2},      1207,      0,      3},
    {{-1,  0,  2,  0, 0},        40,      0,     -2},
    {{ 0, -1,  2,  2, 2},      1129,      0,      5},
    {{-2,  0,  0,  0, 1},      1266,      0,     -4},
    {{ 1,  1,  2,  0, 2},     -1062,      0,     -3},
    {{ 2,  0,  0,  0, 1},     -1129,      0,     -2},
    {{-1,  1,  0,  1, 0},        -9,      0,      0},
    {{ 1,  1,  0,  0, 0},        35,      0,     -2},
    {{ 1,  0,  2,  0, 0},      -107,      0,      1},
    {{-1,  0,  2, -2, 1},      1073,      0,     -2},
    {{ 1,  0,  0,  0, 2},       854,      0,      0},
    {{-1,  0,  0,  1, 0},      -553,      0,   -139},
    {{ 0,  0,  2,  1, 2},      -710,      0,     -2},
    {{-1,  0,  2,  4, 2},       647,      0,      4},
    {{-1,  1,  0,  1, 1},      -700,      0,      0},
    {{ 0, -2,  2, -2, 1},       672,      0,      0},
    {{ 1,  0,  2,  2, 1},       663,      0,      4},
    {{-2,  0,  2,  2, 2},      -594,      0,     -2},
    {{-1,  0,  0,  0, 2},      -610,      0,      2},
    {{ 1,  1,  2, -2, 2},      -556,      0,      0},
};

// 360 * 3600; a whole turn in the unit of the polynomials.
constexpr double ArcSecondsPerTurn = 1296000;
// 1e7 table units make one arc-second, so a degree has 3.6e10 of them. This must change along with
// the unit of the table.
constexpr double UnitsPerDegree = 3600 * 1e7;

// A fundamental argument from its polynomial in Julian centuries (arc-seconds), in radians.
double Argument(const std::array<double, 5> &poly, double t)
{
    // Nested form of the fourth-degree polynomial, with the constant term first in the array and t
    // multiplied in from the inside out.
    const double as = poly[0] + t * (poly[1] + t * (poly[2] + t * (poly[3] + t * poly[4])));
    // Whole turns are dropped before the conversion: at t = 1 the Moon's anomaly has gone through
    // about 1325 of them. fmod keeps the sign, so the result lies between -2 pi and 2 pi and can
    // be negative, which sine and cosine accept. The node at t = 0.1 is about -246129 arc-seconds,
    // or -1.19 radians.
    return std::fmod(as, ArcSecondsPerTurn) * (2 * std::numbers::pi / ArcSecondsPerTurn);
}

} // namespace

// Expects terrestrial time; the function makes no correction from universal time. The result is
// signed and is meant to be added to the mean obliquity.
double NutationInObliquity(double jdTT)
{
    // Julian centuries of 36525 days from J2000, negative before it: day 2488070 gives 1 and day
    // 2415020 gives -1.
    const double t = (jdTT - 2451545.0) / 36525;
    // The Moon's mean anomaly, the Sun's mean anomaly, the Moon's mean argument of
    // latitude, its mean elongation from the Sun and the mean longitude of its node.
    const std::array<double, 5> args = {
        Argument({485868.249036, 1717915923.2178, 31.8792, 0.051635, -0.00024470}, t),
        Argument({1287104.793048, 129596581.0481, -0.5532, 0.000136, -0.00001149}, t),
        Argument({335779.526232, 1739527262.8478, -12.7512, -0.001037, 0.00000417}, t),
        Argument({1072260.703692, 1602961601.2090, -6.3706, 0.006593, -0.00003169}, t),
        Argument({450160.398036, -6962890.5431, 7.4722, 0.007702, -0.00005939}, t),
    };
    // Kept in units of 0.1 micro-arcsecond until the return.
    double sum = 0;
    // The smallest terms first, for the rounding.
    for (auto it = std::rbegin(Terms); it != std::rend(Terms); ++it) {
        // The phase of this term in radians. It starts from zero for each row, and arguments with
        // a multiple of 0 add nothing.
        double a = 0;
        for (size_t i = 0; i < args.size(); ++i)
            a += it->Multiples[i] * args[i];
        // CosRate * t is a double, so the integer amplitudes are widened before the sum. At t = 0
        // the first row has a phase of about 125 degrees and adds about -52.8 million units.
        sum += (it->Cos + it->CosRate * t) * std::cos(a) + it->Sin * std::sin(a);
    }
    // Those -52.8 million units come to about -0.0015 degrees.
    return sum / UnitsPerDegree;
}
