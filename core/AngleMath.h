#pragma once
// Angle arithmetic shared by the calculation, the aspect drawing, the dignity table,
// the transit search, the drag search and the map. Angles are degrees (double).

#include "ChartTypes.h"

#include <vector>

// A reduction of an angle by a fixed modulus; the aspect drawing takes one of the
// family below as an argument and applies it to every angle it tests.
using tMod = double (*)(double);

// x - N * trunc(x / N): the result keeps the sign of x and lies strictly between -N
// and N (mod360(-10) is -10, mod360(370) is 10). Callers that need a non-negative
// value add N first, or use ReduceLon for longitudes.
double mod360(double x);
double mod270(double x);
double mod240(double x);
double mod210(double x);
double mod180(double x);
double mod150(double x);
double mod120(double x);
double mod90(double x);
double mod72(double x);
double mod70(double x);
double mod60(double x);
double modH7(double x); // N = 360 / 7, the seventh harmonic
double mod45(double x);
double modH9(double x); // N = 40, the ninth harmonic
double mod30(double x);
double mod0(double x);  // no reduction

// A longitude brought into [0, 360): every longitude a routine hands on goes through
// this, so that sign tables (index longitude / 30) are never read past their end.
double ReduceLon(double x);

// a - b on a circle of circumference `period`, in [-period/2, period/2).
double SignedArc(double a, double b, double period = 360);

// Whether a and b, two values on a circle of circumference `period` (each within 0 up
// to the period), lie within `orb` of each other; the boundary of the circle is
// crossed by shifting one value by one period. An orb of 0 means equal up to rounding.
bool InOrb(double a, double b, double period, double orb);

// Midpoint of two longitudes on the shorter arc, in [0, 360). Exactly opposite
// longitudes give (a + b) / 2.
double Midpoint(double a, double b);

// Stable sort by degree within the sign (H12) with a plain order on the key; NaN last.
void SortPlanetsByH12(std::vector<tPlanet> &list);
