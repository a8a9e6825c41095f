#include "AcgTrace.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double Rad = std::numbers::pi / 180.0;
// The curve is looked at every 2.5 degrees of latitude at least, so that no bend between
// two looks goes unseen.
constexpr double GridStep = 2.5;
// A segment is split while its midpoint lies further than this from the curve: the
// midpoint shows most of a segment's error, not all of it.
constexpr double SplitTolerance = AcgTraceTolerance / 4.0;
// No segment shorter than this in latitude is split again, and an end is found to it.
constexpr double MinLatStep = 1e-7;

// The map's vertical coordinate of a latitude (web Mercator, in radians).
double MercatorY(double lat)
{
    return std::log(std::tan(std::numbers::pi / 4.0 + lat * Rad / 2.0));
}

// lon moved by whole turns next to ref.
double NextTo(double lon, double ref)
{
    return lon - 360.0 * std::round((lon - ref) / 360.0);
}

struct tSample
{
    double Lat = 0;
    int FixedIndex = -1;
    std::optional<double> Lon;
};

class tTracer
{
public:
    explicit tTracer(const tAcgCrossingAt &crossing) : FCrossing(crossing) {}

    std::optional<double> At(double lat, std::optional<double> near) const
    {
        std::optional<double> lon = FCrossing(lat, near);
        if (lon && !std::isfinite(*lon))
            return std::nullopt;
        if (lon && near)
            *lon = NextTo(*lon, *near);
        return lon;
    }

    // The last latitude from `in` (where the curve is) toward `out` (where it is not)
    // at which the curve still crosses.
    tAcgTracePoint End(tAcgTracePoint in, double out) const
    {
        in.FixedIndex = -1;
        while (std::abs(out - in.Lat) > MinLatStep) {
            const double mid = (in.Lat + out) / 2.0;
            if (const auto lon = At(mid, in.Lon))
                in = {*lon, mid, -1};
            else
                out = mid;
        }
        return in;
    }

    // Points strictly between a and b until every segment lies close to the curve.
    void Refine(const tAcgTracePoint &a, const tAcgTracePoint &b, std::vector<tAcgTracePoint> &out) const
    {
        const double dLat = b.Lat - a.Lat;
        if (std::abs(dLat) < MinLatStep)
            return;
        const double lat = (a.Lat + b.Lat) / 2.0;
        // Where the page's straight segment (straight on the Mercator map) passes that latitude.
        const double t = (MercatorY(lat) - MercatorY(a.Lat)) / (MercatorY(b.Lat) - MercatorY(a.Lat));
        const double dLon = b.Lon - a.Lon;
        const double chord = a.Lon + t * dLon;
        const auto lon = At(lat, chord);
        if (!lon)
            return;
        // Off the chord across the segment, not along the parallel: where the curve runs
        // almost east-west a longitude apart is only a little apart.
        const double off = std::abs(*lon - chord) * std::abs(dLat) / std::hypot(dLon, dLat);
        if (off <= SplitTolerance)
            return;
        const tAcgTracePoint m{*lon, lat, -1};
        Refine(a, m, out);
        out.push_back(m);
        Refine(m, b, out);
    }

private:
    const tAcgCrossingAt &FCrossing;
};

// The fixed latitudes with the map's edges and the grid between them, north to south.
std::vector<tSample> Latitudes(const std::vector<double> &fixedLats)
{
    std::vector<tSample> marks;
    marks.push_back({AcgMapEdgeLat, -1, {}});
    for (size_t i = 0; i < fixedLats.size(); ++i)
        if (std::abs(fixedLats[i]) < AcgMapEdgeLat)
            marks.push_back({fixedLats[i], int(i), {}});
    marks.push_back({-AcgMapEdgeLat, -1, {}});
    std::stable_sort(marks.begin(), marks.end(), [](const tSample &a, const tSample &b) { return a.Lat > b.Lat; });
    std::vector<tSample> all;
    for (size_t i = 0; i < marks.size(); ++i) {
        all.push_back(marks[i]);
        if (i + 1 == marks.size())
            break;
        const double span = marks[i].Lat - marks[i + 1].Lat;
        if (span < MinLatStep) {
            // The same latitude twice: the fixed latitude's index wins over the edge's.
            if (marks[i + 1].FixedIndex < 0)
                marks[i + 1].FixedIndex = marks[i].FixedIndex;
            all.pop_back();
            continue;
        }
        const int steps = int(std::ceil(span / GridStep));
        for (int s = 1; s < steps; ++s)
            all.push_back({marks[i].Lat - span * s / steps, -1, {}});
    }
    return all;
}

} // namespace

std::vector<tAcgTracePoint> AcgTrace(const tAcgCrossingAt &crossing, const std::vector<double> &fixedLats)
{
    const tTracer tracer(crossing);
    std::vector<tSample> samples = Latitudes(fixedLats);
    std::optional<double> last;
    for (tSample &s : samples) {
        s.Lon = tracer.At(s.Lat, last);
        if (s.Lon)
            last = s.Lon;
    }

    std::vector<tAcgTracePoint> points;
    for (size_t i = 0; i < samples.size(); ++i) {
        const tSample &s = samples[i];
        if (!s.Lon)
            continue;
        const tAcgTracePoint here{*s.Lon, s.Lat, s.FixedIndex};
        const bool after = i > 0 && !samples[i - 1].Lon;
        if (after || points.empty()) {
            // The curve begins between the latitude before and this one.
            const tAcgTracePoint begin = i > 0 ? tracer.End(here, samples[i - 1].Lat) : here;
            if (std::abs(begin.Lat - here.Lat) >= MinLatStep) {
                points.push_back(begin);
                tracer.Refine(begin, here, points);
            }
        } else {
            tracer.Refine(points.back(), here, points);
        }
        points.push_back(here);
        if (i + 1 < samples.size() && !samples[i + 1].Lon) {
            const tAcgTracePoint end = tracer.End(here, samples[i + 1].Lat);
            if (std::abs(end.Lat - here.Lat) >= MinLatStep) {
                tracer.Refine(here, end, points);
                points.push_back(end);
            }
        }
    }
    for (size_t i = 1; i < points.size(); ++i)
        points[i].Lon = NextTo(points[i].Lon, points[i - 1].Lon);
    return points;
}
