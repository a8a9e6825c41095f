#pragma once
// The first moment, from a given one on, at which a moving point passes a fixed one: the
// zero of an offset (degrees) whose rate the ephemeris returns along with the position.
//
// The span is stepped forward and split wherever the rate changes sign (a station), so
// that the offset is monotonic on every piece and every pass is bracketed: also the two
// passes hours apart on either side of a station, which lie within one step. A bracket is
// closed in on by Newton steps with the rate, falling back to halving whenever a step would
// leave the bracket or does not at least halve the offset.

#include <functional>

struct tPassSample
{
    double Offset; // degrees, in [-180, 180)
    double Rate;   // change of the offset per unit of the coordinate
};
// Computes the offset at a coordinate; the caller's state is then that of the coordinate.
using tPassEval = std::function<tPassSample(double coord)>;

struct tPassLimits
{
    double Step = 1;         // stepping width, negative to search back; at most one station per step
    double Until = 1e300;    // the search goes no further than this coordinate
    double CoordTol = 1e-6;  // a Newton correction smaller than this ends the refinement
    double MinWidth = 1e-9;  // and so does a bracket narrower than this
    double LeaveOrb = 1.05;  // moving away beyond this offset: no pass ahead
    int MaxSteps = 2000;
    bool UseRate = true;     // false: the rate means nothing; brackets are halved
};

struct tPassResult
{
    bool Found = false;
    double Coord = 0; // the pass, or the closest approach when none was found
};

// The last evaluation made is at the returned coordinate.
tPassResult FindFirstPass(const tPassEval &eval, double from, const tPassLimits &limits);
