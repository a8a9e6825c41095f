#include "ChartInput.h"

#include "AngleMath.h"
#include "BodyCodes.h"
#include "DateTexts.h"
#include "DegreeTexts.h"
#include "Log.h"

#include <cmath>
#include <limits>
#include <memory>

namespace {

// The entry at index, or nullptr when there is none.
const tPlanet *EntryAt(const tPlanetList *list, int index)
{
    if (!list || index < 0 || index >= int(list->size()))
        return nullptr;
    return (*list)[size_t(index)].get();
}

template <size_t N>
int CodeAt(const std::array<int, N> &table, int position)
{
    if (position < 0 || position >= int(N))
        return -1;
    return table[size_t(position)];
}

// List index of a selector's body: the axes by their place in the list, the bodies by
// their position in calculation order.
int MidpointListIndex(tOneTwoCo space, int code, int bodyIndex)
{
    if (code == cAscendant)
        return 19;
    if (code == cMidheaven)
        return space == co ? 28 : 20;
    return bodyIndex;
}

// The solar arc at a progressed moment: the progressed Sun minus the natal Sun, [0, 360).
// Not a number, with the reason in why, when either Sun is missing.
double SolarArcAt(double progressedJD, int iflag, const tPlanet &natalSun, QString &why)
{
    if (natalSun.PlanetNo != cSun || !natalSun.Valid) {
        why = QStringLiteral("The natal Sun cannot be computed.");
        return std::numeric_limits<double>::quiet_NaN();
    }
    txx xx{};
    tSweError err{};
    if (SweCalcUt(progressedJD, cSun, iflag, xx, &err) < 0) {
        why = QStringLiteral("Sun: ") + QString::fromUtf8(err.data());
        return std::numeric_limits<double>::quiet_NaN();
    }
    return ReduceLon(xx[0] - natalSun.PlanetPos);
}

// The phase class or eclipse code of the Moon at lon with the Sun at sunLon; -1 when an
// eclipse test the positions call for fails (the phase would claim there is none). A
// solar eclipse's place goes to w.
int MoonPhaseAt(double moment, double sunLon, double lon, tCalcWork &w)
{
    const double ad = std::fabs(lon - sunLon);
    int eclipse = EclipseNone;
    if (std::fabs(180.0 - ad) <= 15.0)
        eclipse = IsLunarEclipse(w.iflag, moment, w.Lon, w.Lat);
    else if (ad <= 15.0 || std::fabs(360.0 - ad) <= 15.0) {
        double elon = 0, elat = 0;
        eclipse = IsSolarEclipse(w.iflag, moment, elon, elat);
        if (eclipse >= 0) {
            w.EclipseFound = true;
            w.EclipseLon = elon;
            w.EclipseLat = elat;
        }
    }
    if (eclipse == EclipseUnavailable)
        return -1;
    return eclipse >= 0 ? eclipse : GetPlanetPhase(sunLon, lon);
}

} // namespace

// ---- Date and time -------------------------------------------------------------------

tInboxMoment DateTimeFromInbox(const QString &date, const QString &time, const QString &zone,
                               double lon)
{
    tInboxMoment m;
    bool gregMark = false, julMark = false;
    m.DateOk = DateFromString(date, m.iyear, m.imonth, m.iday, gregMark, julMark);
    // Each text decides its own calendar: a flag carried over from the previous
    // conversion would turn a Gregorian panel Julian.
    const bool julian = julMark || (m.DateOk && !gregMark && BeforeGregorianReform(m.iyear, m.imonth, m.iday));
    m.gregflag = julian ? JulianCal : GregorianCal;

    m.TimeOk = TimeFromString(time, m.ihour, m.imin, m.isec);
    m.Unknown = time.trimmed().isEmpty();

    bool zoneOk = false;
    m.iTZ = StrToTZ(zone, &zoneOk);
    m.ZoneOk = zoneOk;
    // Both parts truncate toward zero, so -530 gives -5.5 and 9900 gives 99.
    m.dTZ = double(m.iTZ % 100) / 60.0 + double(m.iTZ / 100);

    const double hour = m.ihour + m.imin / 60.0 + m.isec / 3600.0;
    const double jd = SweJulDay(m.iyear, m.imonth, m.iday, hour, m.gregflag);
    if (m.dTZ == 99)
        m.JD = jd - (std::isfinite(lon) ? lon : 0.0) / 360.0; // local mean time
    else
        m.JD = jd - m.dTZ / 24.0;
    return m;
}

QString UnreadablePanelField(const tPanelTexts &panel, bool withReloc)
{
    const tInboxMoment m = DateTimeFromInbox(panel.Date, panel.Time, panel.Zone, 0);
    if (!m.DateOk)
        return QStringLiteral("date");
    if (!m.TimeOk)
        return QStringLiteral("time");
    if (!m.ZoneOk)
        return QStringLiteral("tz");
    int d = 0, min = 0, sec = 0;
    auto unreadable = [&](const QString &text, bool isLongitude) {
        return DegFromString(text, d, min, sec, isLongitude) == DirInvalid;
    };
    if (unreadable(panel.Lon, true))
        return QStringLiteral("lon");
    if (unreadable(panel.Lat, false))
        return QStringLiteral("lat");
    if (withReloc && unreadable(panel.RelocLon, true))
        return QStringLiteral("lon_reloc");
    if (withReloc && unreadable(panel.RelocLat, false))
        return QStringLiteral("lat_reloc");
    return {};
}

// ---- Progressions --------------------------------------------------------------------

bool NatalListUsable(const tPlanetList *list)
{
    if (!list || list->size() < 31)
        return false;
    for (const auto &p : *list)
        if (!p)
            return false;
    return true;
}

tProgressionOutcome PrepareProgressions(int mode, const tPlanetList *natalList,
                                        const tPanelTexts &natal, const tPanelTexts &own,
                                        tCalcWork &w)
{
    tProgressionOutcome out;
    out.Mode = (mode >= cwRadix && mode <= cwDirected) ? mode : cwRadix;
    out.Person = own.Person;

    if (!NatalListUsable(natalList)) {
        if (out.Mode > 0) {
            out.ShowErr13 = true;
            out.Mode = cwRadix;
        }
        return out;
    }

    if (out.Mode == cwRadix) {
        if (own.Person.startsWith(QLatin1String("Tr/Pr ")) || own.Person.startsWith(QLatin1String("Pr "))
            || own.Person.startsWith(QLatin1String("Dir ")))
            out.Person = QStringLiteral("Tr ") + own.Date;
        return out;
    }

    double natalLon = 0, natalLat = 0;
    GetLatLon(natal.Lon, natal.Lat, natalLon, natalLat);
    const tInboxMoment birth = DateTimeFromInbox(natal.Date, natal.Time, natal.Zone, natalLon);

    // Every direction is the natal point plus this arc: without it there is no chart.
    const double progressedJD = ProgressedDate(birth.JD, w.JD);
    QString why;
    const double arc = SolarArcAt(progressedJD, w.iflag, *(*natalList)[0], why);
    if (out.Mode == cwDirected && !std::isfinite(arc)) {
        out.FailureKey = QStringLiteral("ErrSolarArc");
        out.FailureDetail = why;
        qCWarning(lcCore).noquote() << "directed chart refused: no solar arc:" << why;
        return out;
    }

    w.NatalList = natalList;
    w.NatalJD = birth.JD;
    out.NatalUnknown = birth.Unknown;
    w.Years = (w.JD - w.NatalJD) / ProgressionYear;
    w.TargetJD = w.JD;
    w.JD = progressedJD;
    w.Lon = natalLon;
    w.Lat = natalLat;

    QString label;
    switch (out.Mode) {
    case cwProgressed:
        label = QStringLiteral("Pr");
        w.Mode = cwProgressed;
        break;
    case cwTransitProgressed:
        label = QStringLiteral("Tr/Pr");
        w.Mode = cwTransitProgressed;
        break;
    default:
        label = QStringLiteral("Dir");
        w.Mode = cwDirected;
        break;
    }

    w.SolarArc = arc;

    out.Person = label + u' ' + own.Date;
    w.ProgrAbort = true; // no transit list for a progressed or directed chart
    return out;
}

// ---- One body ------------------------------------------------------------------------

void ComputeBody(int code, int listIndex, tCalcWork &w, tPlanetList &list)
{
    const double moment = (w.Mode == cwTransitProgressed && !PlanetIsFast(code)) ? w.TargetJD : w.JD;

    double sunLon = 0;
    bool sunOk = false;
    if (code == cMoon) {
        txx sun{};
        sunOk = SweCalcUt(moment, cSun, w.iflag, sun) >= 0;
        sunLon = sun[0];
    }

    txx xx{}, eq{};
    bool error = false;
    if (w.Mode == cwDirected) {
        const tPlanet *natal = EntryAt(w.NatalList, listIndex);
        if (natal) {
            xx[0] = ReduceLon(natal->PlanetPos + w.SolarArc);
            // A body the natal chart could not compute has no direction either.
            error = !natal->Valid;
        } else
            error = true;
    } else
        error = swe_calc_both(code, w.iflag, xx, moment, eq) < 0;

    const double lon = error ? 0.0 : ReduceLon(xx[0]);

    // A phase needs both bodies: a missing one would stand at 0 degrees.
    const int phase = (code == cMoon && !error && sunOk) ? MoonPhaseAt(moment, sunLon, lon, w) : -1;

    // Only the Sun's house is used: it decides day or night.
    if (code == cSun) {
        int house = 0;
        if (!error && w.Mode == cwRadix && !w.TimeUnknown)
            house = int(SweHousePos(w.ARMC, w.Lat, w.Eps, HouseSystemLetter(w.iHouseSys), lon, 0,
                                    w.iflag, moment));
        w.Night = house < 7;
    }

    auto p = std::make_unique<tPlanet>();
    p->PlanetPos = lon;
    p->PlanetLat = w.Mode == cwDirected ? 0.0 : xx[1];
    p->PlanetDecl = w.Mode == cwDirected ? 0.0 : eq[1];
    p->H12 = mod30(lon);
    p->MCPos = 0;
    p->Speed = w.Mode == cwDirected ? 0.0 : xx[3];
    p->Retrograde = p->Speed < 0;
    p->OutOfBounds = std::fabs(p->PlanetDecl) > 1.00007 * w.Eps;
    p->Progressed = w.Mode == cwProgressed || (w.Mode == cwTransitProgressed && PlanetIsFast(code));
    p->Directed = w.Mode == cwDirected;
    p->RelSpeed = w.Mode == cwDirected ? -1.0 : GetAvgSpeed(code, p->Speed);
    p->MoonPhase = phase;
    p->OrderNo = w.BodyCounter++;
    p->PlanetNo = code;
    p->Valid = !error;
    list.push_back(std::move(p));
}

const tPlanet *AxisEntry(const tPlanetList &list, int code)
{
    // Ascendant 19 in both layouts; midheaven 28 once sorted, 20 while calculating.
    const int places[] = {19, code == cMidheaven ? 28 : 19, code == cMidheaven ? 20 : 19};
    for (int i : places) {
        const tPlanet *p = EntryAt(&list, i);
        if (p && p->PlanetNo == code)
            return p;
    }
    return nullptr;
}

// ---- Midpoint ------------------------------------------------------------------------

bool CalcMidpoint(tOneTwoCo space, const tPlanetList &list, int birthItem, int midpointItem,
                  tMidpoints &mp)
{
    const int birthCode = CodeAt(BirthPlanetCodes, birthItem + 1);
    const int midCode = CodeAt(MidpointPlanetCodes, midpointItem + 1);
    if (birthCode < 0 || midCode < 0)
        return false;
    // An axis is found in either layout of the list, whatever the space.
    const auto entry = [&](int code, int bodyIndex) {
        const tPlanet *p = EntryAt(&list, MidpointListIndex(space, code, bodyIndex));
        if (IsAxis(code) && (!p || p->PlanetNo != code))
            p = AxisEntry(list, code);
        return p;
    };
    const tPlanet *a = entry(birthCode, birthItem);
    const tPlanet *b = entry(midCode, midpointItem - 1);
    // A body the ephemeris could not compute stands at 0 in the list, not at its place.
    if (!a || !b || !a->Valid || !b->Valid)
        return false;
    mp.mpPos = Midpoint(a->PlanetPos, b->PlanetPos);
    mp.mpZod = ZodiacName(mp.mpPos);
    mp.mpString = GetPlanetName(birthCode) + u'/' + GetPlanetName(midCode);
    return true;
}

// ---- Sabian symbols ------------------------------------------------------------------

namespace {

QString SabianLine(const QStringList &lines, double pos, int shift)
{
    if (!std::isfinite(pos))
        return QString();
    const int degree = ((int(std::trunc(ReduceLon(pos))) + shift) % 360 + 360) % 360;
    return lines.value(degree); // a shorter language file gives an empty text
}

} // namespace

QStringList DoSabians(const tPlanetList &list, bool timeUnknown, const QStringList &sabianList)
{
    QStringList text;
    // A body the ephemeris could not compute has no degree: "./." as in the text view.
    auto add = [&](int nameCode, const tPlanet &p, int shift) {
        text << GetPlanetName(nameCode)
             << (p.Valid ? SabianLine(sabianList, p.PlanetPos, shift) : QStringLiteral("./."))
             << QString();
    };
    for (int i = 0; i < 19; ++i) {
        const tPlanet *p = EntryAt(&list, i);
        if (!p)
            continue;
        if (p->PlanetNo == cTrueNode) {
            add(cNorthNode, *p, 0);
            add(cSouthNode, *p, 180);
        } else
            add(p->PlanetNo, *p, 0);
    }
    if (!timeUnknown) {
        for (int code : {cAscendant, cMidheaven})
            if (const tPlanet *p = AxisEntry(list, code))
                add(code, *p, 0);
    }
    return text;
}

