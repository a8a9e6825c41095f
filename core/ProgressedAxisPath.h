#pragma once
// The progressed ascendant or midheaven along real time. Within each progressed year it
// moves evenly from the angle of that year to the angle of the next one (ProgressedAxis),
// so the path is a chain of straight pieces that meet at the years' first moments. The
// angles of each year are computed once.

#include <unordered_map>

struct tAxisValue
{
    double Lon = 0;   // [0, 360)
    double Speed = 0; // degrees a day of real time, constant within a year
};

class tProgressedAxisPath
{
public:
    tProgressedAxisPath(int iflag, int hsysIndex, double birthJD, double geolat, double geolon, int axis);

    // Which year's piece a moment is taken on: side 0 the year it lies in; at a year's
    // first moment (within rounding) side +1 takes the year that begins there and side -1
    // the year that ends there.
    double YearOf(double jd, int side = 0) const;
    // The first moment of progressed year k.
    double YearStart(double k) const;
    // The axis at jd on the piece of year k. False where the library cannot give an angle.
    bool At(double jd, double k, tAxisValue &out);
    bool At(double jd, int side, tAxisValue &out) { return At(jd, YearOf(jd, side), out); }
    // The arc the axis moves through in year k (0 to below 360).
    bool ArcOf(double k, double &arc);

private:
    bool Angle(double k, double &angle);

    int FFlag, FHouseSys, FAxis;
    double FBirth, FLat, FLon;
    std::unordered_map<long long, double> FAngles;
};
