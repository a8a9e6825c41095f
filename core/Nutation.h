#pragma once
// The nutation in obliquity: the part of the true obliquity of the ecliptic that changes
// within days (9.2" over the Moon's node cycle of 18.6 years, 0.57" over half a year, 0.1"
// over half a month). The series is the IAU 2000B model's 77 luni-solar terms, with the
// fundamental arguments of Simon et al. (1994) to the fourth power of time, as the
// ephemeris library takes it: the library's true obliquity is its mean obliquity plus this.

// jdTT: Julian day in terrestrial time. Returns degrees.
double NutationInObliquity(double jdTT);
