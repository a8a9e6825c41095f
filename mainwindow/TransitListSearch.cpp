/*
 * Turns a chart's working values into the inputs of a transit list search. Begin settles the first
 * moment, the years, the zone and the calendar; its result then goes to RequestOf and ContextOf,
 * so that the rows and their details agree on them. OpeningRow relies on the last Begin for its
 * anchor year, the only state kept between calls. The remaining functions depend on their
 * arguments and the loaded texts.
 */
#include "TransitListSearch.h"

#include "BodyCodes.h"
#include "DateTexts.h"
#include "LangData.h"

#include <QtGlobal>

namespace {

// The cusps 1 to 12 of a calculated chart's list (entries cFirstCusp to cLastCusp).
thouses CuspsOf(const tPlanetList &list)
{
    // Starts as zeros, so a cusp missing from the list reads 0.
    thouses c{};
    for (const auto &p : list)
        if (p && IsCusp(p->OrderNo))
            c[size_t(CuspHouse(p->OrderNo))] = p->PlanetPos;
    return c;
}

} // namespace

bool tTransitListSearch::RunsAroundOtherChart(const tCalcWork &work)
{
    return work.TransitCode == cMoon && !work.Event;
}

tOneTwoCo tTransitListSearch::OtherChart(tOneTwoCo space)
{
    // The composite, like chart two, gets chart one.
    return space == one ? two : one;
}

// The result refers to FLast, so the next Begin overwrites what an earlier caller still holds by
// reference.
const tListStart &tTransitListSearch::Begin(tOneTwoCo space, const tCalcWork &work,
                                            const tInboxMoment &other, int todayYear)
{
    const int moving = work.TransitCode;
    tListStart from;
    from.Start = work.JD;
    from.FirstYear = work.Panel.iyear;
    from.EndYear = work.EndYear;
    from.Zone = work.Panel.dTZ;
    from.Gregflag = work.Panel.gregflag;
    // Local mean time is that of the birth place, whatever place the chart is relocated to.
    from.ZoneSpace = space == two ? two : one;
    // The list starts 365 days before the other chart's moment. With that chart in 2000, the years
    // run from 1999 to 2002.
    if (RunsAroundOtherChart(work)) {
        from.ZoneSpace = OtherChart(space);
        from.OtherUnknown = other.Unknown;
        from.Start = other.JD - 365;
        from.FirstYear = other.iyear - 1;
        from.EndYear = from.FirstYear + 3;
        from.Zone = other.dTZ;
        from.Gregflag = other.gregflag;
    }

    // The anchor is taken before the start moves back four years (1460 days): an event in 2010
    // lists from 2006 but opens at 2010. A Moon list is not moved.
    if (work.Event) {
        from.AnchorYear = QString::number(from.FirstYear);
        if (moving != cMoon) {
            from.Start -= 1460;
            from.FirstYear -= 4;
        }
    } else {
        // For the Moon, FirstYear was set to the year before the other chart's, so adding 1 gives
        // that chart's own year.
        from.AnchorYear = QString::number(moving == cMoon ? from.FirstYear + 1 : todayYear);
    }

    // In a list around the other chart, Start belongs to that chart, while progressed axes still
    // need this chart's own moment.
    from.NatalDay = RunsAroundOtherChart(work) ? work.JD : from.Start;
    FLast = from;
    return FLast;
}

int tTransitListSearch::ProgressYears(const tListStart &from)
{
    // A list within one year still gives 1, and 1900 to 2050 gives 100.
    return qBound(1, from.EndYear - from.FirstYear, 100);
}

int tTransitListSearch::OpeningRow(const QStringList &lines) const
{
    if (FLast.AnchorYear.isEmpty())
        return 0;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines.at(i).contains(FLast.AnchorYear))
            return int(qMax<qsizetype>(0, i - 5));
    return 0;
}

QString tTransitListSearch::Title(int moving, int target, int partner, bool mundane)
{
    QString title = GetPlanetName(moving);
    if (mundane) {
        if (moving == cMoon && target == cSun)
            return GetTrans(QStringLiteral("Lunation"));
        return GetTrans(QStringLiteral("BtnCycle")) + u' ' + title + u'/' + GetPlanetName(target);
    }
    if (target == TargetEphemerisOnly)
        return title;
    // Returns before the partner is looked at, so a Sun over Sun list has the same title with or
    // without one.
    if (moving == cSun && target == cSun)
        return GetTrans(QStringLiteral("Solar"));
    title += u' ' + GetTrans(QStringLiteral("over")) + u' ' + GetPlanetName(target, true);
    if (partner >= 0)
        title += QStringLiteral(" / ") + GetPlanetName(partner);
    return title;
}

// The order of the tests decides: a progressed body over all houses gets Head04, because its kind
// is tested before the houses, while a transiting one gets Head06.
QString tTransitListSearch::HeadingKey(int moving, int target, bool mundane, bool slow)
{
    const bool allPlanets = target == TargetAllPlanets;
    if (mundane)
        return QStringLiteral("Planetary Cycle");
    if (target == TargetEphemerisOnly)
        return QStringLiteral("Head01");
    if (PlanetIsProgr(moving))
        return allPlanets ? QString::fromLatin1(slow ? "Head02" : "Head03") : QStringLiteral("Head04");
    if (PlanetIsArc(moving))
        return QStringLiteral("Head08");
    if (allPlanets)
        return QString::fromLatin1(slow ? "Head05" : "Head06");
    if (target == TargetAllHouses)
        return QStringLiteral("Head06");
    return QStringLiteral("Head07");
}

// The composite has no progressions, directions or searches over all houses or bodies,
// and solar arcs none over all houses or bodies.
QString tTransitListSearch::RefusalKey(tOneTwoCo space, int moving, int target)
{
    const bool allHouses = target == TargetAllHouses;
    const bool allPlanets = target == TargetAllPlanets;
    const bool movingArc = PlanetIsArc(moving);
    // Tested first, so an arc over all houses in the composite is refused as NoComposites, not
    // NoArcs.
    if (space == co && (allHouses || allPlanets || PlanetIsProgr(target) || PlanetIsProgr(moving) || movingArc))
        return QStringLiteral("NoComposites");
    if ((allPlanets || allHouses) && movingArc)
        return QStringLiteral("NoArcs");
    return QString();
}

tTransitRequest tTransitListSearch::RequestOf(tOneTwoCo space, const tCalcWork &work,
                                              const tListStart &from, const tPlanetList &natal,
                                              const tPlanetList *composite, const tListChoices &choices)
{
    tTransitRequest req;
    req.FPlanetList = TransitNatalList(natal);
    if (space == co && composite)
        req.FPlanetListComp = CopyPlanetList(*composite);
    req.FiTransit = work.TransitCode;
    req.FiBirthplanet = work.BirthCode;
    req.FiMidpoint = work.MidpointCode;
    req.FiYear = from.FirstYear;
    req.FEndYear = from.EndYear;
    req.FH12Transit = work.SlowTransit;
    // The start of the search, which Begin may have moved; Ftjdut below stays the chart's own
    // moment.
    req.FTransitDay = from.Start;
    req.FNatalDay = from.NatalDay;
    req.FTransitSpeed = work.SampleStep;
    req.FRefineSpeed = work.FineStep;
    req.Ftjdut = work.JD;
    req.FiFlag = work.iflag;
    req.Fglon = work.Lon;
    req.Fglat = work.Lat;
    req.FiHouseSys = work.iHouseSys;
    req.Farmc = work.ARMC;
    req.Feps_true = work.Eps;
    req.FIsMundane = choices.Mundane;
    req.Fhcusps = CuspsOf(natal);
    req.FShortOutput = choices.ShortOutput;
    req.FIsWhat = space;
    // A selector with nothing chosen gives -1, which is passed on as row 0.
    req.FcBirthIndex = qMax(0, choices.BirthIndex);
    req.FcMidpointIndex = qMax(0, choices.MidpointIndex);
    req.FdTZ = from.Zone;
    req.Fgregflag = from.Gregflag;
    req.Texts = tTransitTexts::Current();
    req.DateEnv = tDateTextEnv::Current();
    return req;
}

tListContext tTransitListSearch::ContextOf(const tCalcWork &work, const tListStart &from, double zoneLon)
{
    tListContext context;
    context.Valid = true;
    context.Moving = work.TransitCode;
    context.TargetProgressed = PlanetIsProgr(work.BirthCode);
    context.iflag = work.iflag;
    // Zone and calendar come from the list start, not from work.Panel, which differs when the list
    // runs around the other chart.
    context.dTZ = from.Zone;
    context.Lon = zoneLon;
    context.gregflag = from.Gregflag;
    return context;
}
