#include "Composite.h"

#include "AngleMath.h"
#include "BodyCodes.h"
#include "ChartInput.h"
#include "DateTexts.h"
#include "DegreeTexts.h"
#include "Ephemeris.h"

#include <algorithm>
#include <cmath>

std::unique_ptr<tPlanetList> BuildComposite(const tPlanetList *one, const tPlanetList *two,
                                            thouses &hcusps)
{
    if (!one || !two || one->empty() || two->empty())
        return nullptr;
    auto comp = std::make_unique<tPlanetList>();
    comp->reserve(31);
    thouses cusps{};
    const size_t n = std::min(one->size(), two->size());
    double previous = 0;
    for (size_t i = 0; i < n; ++i) {
        const tPlanet *a = (*one)[i].get();
        const tPlanet *b = (*two)[i].get();
        if (!a || !b)
            continue;
        double m = Midpoint(a->PlanetPos, b->PlanetPos);
        const int code = a->PlanetNo;
        auto p = std::make_unique<tPlanet>();
        if (code == cAscendant)
            cusps[1] = m;
        if (code == cMidheaven)
            p->MCPos = Midpoint(a->MCPos, b->MCPos);
        if (code > cAscendant && IsCusp(code)) {
            // Each cusp stays on the side of the previous one: the shorter-arc midpoint of
            // two cusps can lie opposite to where the house sequence runs.
            const double d = m - previous;
            if (d > 90 && d < 270)
                m -= 180;
            else if (d > -270 && d < -90)
                m += 180;
            m = ReduceLon(m);
            cusps[size_t(CuspHouse(code))] = m;
        }
        if (code == cMidheaven && std::fabs(std::remainder(p->MCPos - m, 360.0)) > 90) {
            // The midheaven goes with cusp 10: when that cusp was moved to the other side,
            // the shorter-arc midpoint of the two midheavens would mark the imum coeli.
            p->MCPos = ReduceLon(p->MCPos + 180);
        }
        p->PlanetNo = code;
        p->OrderNo = int(i);
        p->Valid = a->Valid && b->Valid;
        p->PlanetPos = m;
        p->PlanetLat = 0;
        p->PlanetDecl = 0;
        p->H12 = mod30(m);
        p->Progressed = p->Directed = p->Retrograde = p->OutOfBounds = false;
        p->Speed = -1;
        p->RelSpeed = -1;
        p->MoonPhase = -1;
        previous = m;
        comp->push_back(std::move(p));
    }
    hcusps = cusps;
    return comp;
}

thouses CompositeCusps(const tPlanetList &comp)
{
    thouses cusps{};
    for (int i = 1; i <= 12; ++i) {
        const size_t k = size_t(18 + i);
        if (k < comp.size() && comp[k])
            cusps[size_t(i)] = comp[k]->PlanetPos;
    }
    return cusps;
}

bool CompositeNight(const tPlanetList &comp, double wheelOffset)
{
    if (comp.empty() || !comp[0])
        return true;
    return mod360(comp[0]->PlanetPos - wheelOffset + 360) < 180;
}

double DavisonLongitude(double lon1, double lon2)
{
    double m = (lon1 + lon2) / 2;
    if (std::fabs(lon2 - lon1) > 180)
        m = m > 0 ? m - 180 : m + 180;
    return m;
}

namespace {

// A midpoint of two places written to the arc-second: the mean of two whole minutes is
// often a half minute, which the whole-minute display text would round away.
QString davisonCoordinate(bool isLongitude, double value)
{
    const tDirCode dir = value < 0 ? (isLongitude ? DirWest : DirSouth) : (isLongitude ? DirEast : DirNorth);
    const long long total = std::llround(std::fabs(value) * 3600.0);
    return StringFromDeg(int(total / 3600), int(total / 60 % 60), int(total % 60), dir, DegSign);
}

} // namespace

tDavison DavisonData(const tPanelTexts &one, const tPanelTexts &two, bool compUnknown)
{
    tDavison d;
    d.Person1 = one.Person;
    d.Person2 = two.Person;

    double lon1 = 0, lat1 = 0, lon2 = 0, lat2 = 0;
    GetLatLon(one.Lon, one.Lat, lon1, lat1);
    GetLatLon(two.Lon, two.Lat, lon2, lat2);
    const tInboxMoment m1 = DateTimeFromInbox(one.Date, one.Time, one.Zone, lon1);
    const tInboxMoment m2 = DateTimeFromInbox(two.Date, two.Time, two.Zone, lon2);

    d.JD = (m1.JD + m2.JD) / 2;
    // The texts carry the moment to the nearest second: a minute cut off would move the
    // ascendant by up to a quarter of a degree. The quarter second added after rounding
    // keeps the calendar conversion off the boundary between two seconds (or two days).
    const double wholeSeconds = std::round(d.JD * 86400.0) / 86400.0;
    int year = 0, month = 0, day = 0;
    double hour = 0;
    SweRevJul(wholeSeconds + 0.25 / 86400.0, GregorianCal, year, month, day, hour);
    const bool beforeReform = BeforeGregorianReform(year, month, day);
    // The date check reads an unmarked date before the reform as Julian: mark it.
    d.Date = StringFromDate(year, month, day, beforeReform, false, false, false);
    if (!compUnknown) {
        const int seconds = std::clamp(int(std::floor(hour * 3600.0)), 0, 86399);
        d.Time = StringFromTime(seconds / 3600, seconds / 60 % 60, seconds % 60);
    }
    d.TZ = QStringLiteral("0");
    d.LonValue = DavisonLongitude(lon1, lon2);
    d.LatValue = (lat1 + lat2) / 2;
    d.Lon = davisonCoordinate(true, d.LonValue);
    d.Lat = davisonCoordinate(false, d.LatValue);
    return d;
}
