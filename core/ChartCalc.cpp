#include "ChartCalc.h"

#include "AngleMath.h"
#include "BodyCodes.h"
#include "DegreeTexts.h"
#include "Ephemeris.h"
#include "LangData.h"

#include <cmath>
#include <utility>

namespace {

template <size_t N>
int TableAt(const std::array<int, N> &table, int position)
{
    if (position < 0 || position >= int(N))
        return -1;
    return table[size_t(position)];
}

double SpanDaysAt(int position)
{
    if (position < 0 || position >= int(BodySpanDays.size()))
        position = 0;
    return BodySpanDays[size_t(position)];
}

bool IsSlowTransit(int code)
{
    switch (code) {
    case cJupiter: case cSaturn: case cUranus: case cNeptune: case cPluto: case cChiron: case cPholus:
    case cProgressedBase: case cProgressedAscendant: case cProgressedMidheaven:
    case cNessus: case cAsbolus: case cQuaoar:
        return true;
    default:
        return code >= cProgressedBase + 2 && code <= cLastProgressed; // progressed Mercury on
    }
}

// Search end year for transit codes whose data end early.
bool EndsIn2095(int code)
{
    // progressed Quaoar and Sedna, then the asteroids themselves
    return code == cProgressedBase + 11 || code == cProgressedBase + 12 || code == cNessus
           || code == cAsbolus || code == cQuaoar || code == cSedna;
}

// The panel of the chart the calculation makes, the other panel and the other chart's list.
const tPanelTexts &OwnPanel(const tCalcRequest &req, tOneTwoCo owner) { return owner == one ? req.One : req.Two; }
const tPanelTexts &OtherPanel(const tCalcRequest &req, tOneTwoCo owner) { return owner == one ? req.Two : req.One; }
const tPlanetList *OtherList(const tCalcRequest &req, tOneTwoCo owner)
{
    return owner == one ? req.ListTwo : req.ListOne;
}

// An axis or cusp entry: no latitude, no speed, flagged like the chart's mode.
std::unique_ptr<tPlanet> CuspEntry(int code, double pos, const tCalcWork &w)
{
    auto p = std::make_unique<tPlanet>();
    p->PlanetPos = ReduceLon(pos);
    p->PlanetLat = 0;
    p->PlanetDecl = 0;
    p->H12 = mod30(p->PlanetPos);
    p->Progressed = w.Mode == cwProgressed || w.Mode == cwTransitProgressed;
    p->Directed = w.Mode == cwDirected;
    p->Retrograde = false;
    p->OutOfBounds = false;
    p->Speed = -1;
    p->RelSpeed = -1;
    p->MoonPhase = -1;
    p->PlanetNo = code;
    p->OrderNo = code;
    p->Valid = true;
    return p;
}

// Houses of the chart: natal cusps plus the solar arc for directions, interpolated
// between whole progressed years for progressions, else the library's houses. False
// when the library could not draw the chosen system (Placidus and Koch near the poles)
// and gave Porphyry cusps instead.
bool ComputeHouses(tCalcWork &w, thouses &hcusps, tascmc &ascmc)
{
    bool chosen = true;
    const char hsys = HouseSystemLetter(w.iHouseSys);
    hcusps.fill(0);
    ascmc.fill(0);
    if (w.Mode == cwDirected) {
        const tPlanetList &natal = *w.NatalList;
        for (int i = 1; i <= 12; ++i)
            hcusps[size_t(i)] = ReduceLon(natal[size_t(18 + i)]->PlanetPos + w.SolarArc);
        ascmc[0] = hcusps[1];
        ascmc[1] = ReduceLon(natal[28]->MCPos + w.SolarArc);
    } else if (w.Mode == cwProgressed || w.Mode == cwTransitProgressed) {
        // Whole years counted down (floor): before birth the two years still differ.
        const double k = std::floor(w.Years);
        const double f = w.Years - k;
        thouses c1, c2;
        tascmc a1, a2;
        chosen = SweHousesEx(ProgressedDate(w.NatalJD, w.NatalJD + k * ProgressionYear), w.iflag,
                             w.Lat, w.Lon, hsys, c1, a1) >= 0;
        chosen = SweHousesEx(ProgressedDate(w.NatalJD, w.NatalJD + (k + 1) * ProgressionYear), w.iflag,
                             w.Lat, w.Lon, hsys, c2, a2) >= 0 && chosen;
        for (int i = 1; i <= 12; ++i)
            hcusps[size_t(i)] = InterpolateAxis(c1[size_t(i)], c2[size_t(i)], f);
        ascmc = a1;
        ascmc[1] = InterpolateAxis(a1[1], a2[1], f);
    } else {
        chosen = SweHousesEx(w.JD, w.iflag, w.Lat, w.Lon, hsys, hcusps, ascmc) >= 0;
        for (int i = 1; i <= 12; ++i)
            hcusps[size_t(i)] = ReduceLon(hcusps[size_t(i)]);
    }
    return chosen;
}

} // namespace

tInboxMoment PanelMoment(const tPanelTexts &panel)
{
    double lon = 0, lat = 0;
    GetLatLon(panel.Lon, panel.Lat, lon, lat);
    return DateTimeFromInbox(panel.Date, panel.Time, panel.Zone, lon);
}

namespace {

// Settings and chart space; which chart the calculation makes (the composite space
// recomputes chart One) and which of the two keeps its mode.
void SetUpSpace(const tCalcRequest &req, tCalcResult &r)
{
    tCalcWork &w = r.Work;
    const tOneTwoCo space = (req.Space == two || req.Space == co) ? req.Space : one;
    r.Space = w.Space = space;
    w.iHouseSys = (req.HouseSys >= 0 && req.HouseSys < HouseSystemCount) ? req.HouseSys : 0;
    w.iflag = SpeedFlag | (req.Sidereal ? SiderealFlag : 0);
    w.EndYear = 2399;

    const tOneTwoCo owner = space == two ? two : one;
    r.ListOwner = owner;

    // Only one chart can be progressed or directed from the other.
    r.CalcWhatOne = req.CalcWhatOne;
    r.CalcWhatTwo = req.CalcWhatTwo;
    if (owner == one && r.CalcWhatOne > 0)
        r.CalcWhatTwo = 0;
    if (owner == two && r.CalcWhatTwo > 0)
        r.CalcWhatOne = 0;
    w.Event = space != co && OwnPanel(req, owner).Kind == KindEvent;
}

// Every text the calculation reads must be read completely: the chart's own panel,
// the natal panel of a progression or direction, the other panel of the Davison data.
// A text that cannot be read would count as 0 or today and give a wrong chart. True
// when the calculation is refused.
bool RefuseUnreadable(const tCalcRequest &req, tCalcResult &r)
{
    const tOneTwoCo owner = r.ListOwner;
    const tPanelTexts &own = OwnPanel(req, owner);
    const tPlanetList *otherList = OtherList(req, owner);
    const QString bad = UnreadablePanelField(own, own.RelocOn);
    const int mode = owner == one ? r.CalcWhatOne : r.CalcWhatTwo;
    const bool progression = r.Space != co && mode > 0 && NatalListUsable(otherList);
    const bool davison = !req.NoComposite && !req.CompositeLocked && otherList && !otherList->empty();
    const QString badOther = (progression || davison) ? UnreadablePanelField(OtherPanel(req, owner), false) : QString();
    if (bad.isEmpty() && badOther.isEmpty())
        return false;
    r.Refused = true;
    r.RefusedPanel = !bad.isEmpty() ? owner : (owner == one ? two : one);
    r.RefusedField = !bad.isEmpty() ? bad : badOther;
    return true;
}

// Input: the moment is converted with the birth longitude, the relocation only
// changes the place the houses are computed for. Then the placeholder names of charts
// without a person.
void ReadMoment(const tCalcRequest &req, tCalcResult &r)
{
    tCalcWork &w = r.Work;
    const tOneTwoCo owner = r.ListOwner;
    const tPanelTexts &own = OwnPanel(req, owner);
    double lon = 0, lat = 0;
    GetLatLon(own.Lon, own.Lat, lon, lat);
    w.Panel = DateTimeFromInbox(own.Date, own.Time, own.Zone, lon);
    w.JD = w.Panel.JD;
    if (own.RelocOn)
        GetLatLon(own.RelocLon, own.RelocLat, lon, lat);
    w.Lon = lon;
    w.Lat = lat;
    r.OneUnknown = owner == one ? w.Panel.Unknown : req.OneUnknown;
    r.TwoUnknown = owner == two ? w.Panel.Unknown : req.TwoUnknown;
    w.TimeUnknown = w.Panel.Unknown;
    r.OtherUnknown = owner == one ? req.TwoUnknown : req.OneUnknown;
    r.CompUnknown = req.CompositeLocked ? req.CompUnknown : (r.OneUnknown || r.TwoUnknown);
    r.ChartData.cdJD = w.JD;

    r.PersonOne = req.One.Person;
    r.PersonTwo = req.Two.Person;
    if (r.PersonOne.endsWith(u'|') && r.CalcWhatOne == 0)
        r.PersonOne = GetTrans(QStringLiteral("One"));
    if (r.PersonTwo.endsWith(u'|') && r.CalcWhatTwo == 0)
        r.PersonTwo = GetTrans(QStringLiteral("Two"));
}

// The natal list of a direction, calculated from the natal panel as it reads now;
// nullptr when it cannot be had.
std::unique_ptr<tPlanetList> DirectionNatalList(const tCalcRequest &req, tOneTwoCo owner)
{
    tCalcRequest natalReq;
    natalReq.Space = owner == one ? two : one;
    natalReq.One = req.One;
    natalReq.Two = req.Two;
    natalReq.OneUnknown = req.OneUnknown;
    natalReq.TwoUnknown = req.TwoUnknown;
    natalReq.HouseSys = req.HouseSys;
    natalReq.Sidereal = req.Sidereal;
    natalReq.NoLists = true;
    natalReq.NoComposite = true;
    tCalcResult natal = CalcChart(natalReq);
    if (natal.List && NatalListUsable(natal.List.get()))
        return std::move(natal.List);
    return nullptr;
}

// Progressions and directions from the other chart. The composite space takes chart
// One as its panel reads, unprogressed: the composite is made of two radix charts,
// and chart One's mode stays for its own tab.
void ProgressOrDirect(const tCalcRequest &req, tCalcResult &r)
{
    tCalcWork &w = r.Work;
    const tOneTwoCo owner = r.ListOwner;
    const tPlanetList *otherList = OtherList(req, owner);
    tPanelTexts ownNow = OwnPanel(req, owner);
    ownNow.Person = owner == one ? r.PersonOne : r.PersonTwo;
    int &mode = owner == one ? r.CalcWhatOne : r.CalcWhatTwo;
    // A direction moves the natal bodies and cusps themselves: they come from the
    // natal panel as it reads now, as the natal moment of the arc does, never from a
    // list calculated before the panel was changed.
    const tPlanetList *natalList = otherList;
    if (mode == cwDirected && NatalListUsable(otherList)) {
        if (auto natal = DirectionNatalList(req, owner)) {
            r.DirectionNatal = std::move(natal);
            natalList = r.DirectionNatal.get();
        }
    }
    const tProgressionOutcome po = PrepareProgressions(mode, natalList, OtherPanel(req, owner), ownNow, w);
    r.FailureKey = po.FailureKey;
    r.FailureDetail = po.FailureDetail;
    mode = po.Mode;
    (owner == one ? r.PersonOne : r.PersonTwo) = po.Person;
    r.ShowErr13 = po.ShowErr13;
    // Houses and axes progressed or directed from a birth without time would be
    // those of a noon birth: the chart has no time of its own then.
    if (po.NatalUnknown) {
        w.TimeUnknown = true;
        (owner == one ? r.OneUnknown : r.TwoUnknown) = true;
    }
}

// Selector validation, then the codes the selectors stand for.
void ChooseSelectors(const tCalcRequest &req, tCalcResult &r)
{
    tCalcWork &w = r.Work;
    int bi = req.BirthItem, ti = req.TransitItem, mi = req.MidpointItem;
    auto swapIfFaster = [&] {
        if (SpeedRankAt(bi + 1) < SpeedRankAt(ti + 1))
            std::swap(bi, ti);
    };
    if (req.Mundane) {
        if (!req.NoLists && bi == ti)
            r.AbortKeys << QStringLiteral("Err01");
        else if (SpeedRankAt(bi + 1) >= 100 || SpeedRankAt(ti + 1) >= 100)
            r.AbortKeys << QStringLiteral("Err02");
        else {
            mi = 0;
            swapIfFaster();
        }
    } else if (PlanetIsProgr(TableAt(BirthPlanetCodes, bi + 1))
               && PlanetIsProgr(TableAt(TransitPlanetCodes, ti + 1))) {
        mi = 0;
        swapIfFaster();
    }

    w.BirthCode = TableAt(BirthPlanetCodes, bi + 1);
    if (bi >= 19 && !IsAxis(w.BirthCode))
        mi = 0;
    w.MidpointCode = TableAt(MidpointPlanetCodes, mi + 1);
    if (w.MidpointCode == w.BirthCode) {
        mi = 0;
        w.MidpointCode = -1;
    }
    if (w.MidpointCode < 0) {
        if (r.Space == co)
            r.CompMidpointUpdate = tMidpointUpdate::ClearString;
        else
            r.MidpointUpdate = tMidpointUpdate::ClearString;
    }
    w.TransitCode = TableAt(TransitPlanetCodes, ti + 1);
    r.BirthItem = bi;
    r.TransitItem = ti;
    r.MidpointItem = mi;
    r.SelectorsChanged = bi != req.BirthItem || ti != req.TransitItem || mi != req.MidpointItem;
}

// End year, refused combinations and sampling of the transit search.
void PlanTransitSearch(const tCalcRequest &req, tCalcResult &r)
{
    tCalcWork &w = r.Work;
    const int year = w.Panel.iyear;
    if (w.Event) {
        if (w.TransitCode == cMoon)
            w.EndYear = year + 2;
        else if (w.TransitCode < cMars)
            w.EndYear = year + 5;
        else if (w.TransitCode == cMars || w.TransitCode == cJupiter || w.TransitCode == cCeres)
            w.EndYear = year + 20;
        else
            w.EndYear = year + 100;
    } else if (w.TransitCode == cMoon && !req.ShortOutput)
        w.EndYear = year + 2;
    if (EndsIn2095(w.TransitCode))
        w.EndYear = 2095;

    // Combinations the search cannot handle.
    const bool birthProgr = PlanetIsProgr(w.BirthCode);
    if (birthProgr && PlanetIsProgr(w.TransitCode) && w.BirthCode == w.TransitCode)
        r.AbortKeys << QStringLiteral("Err03");
    if (birthProgr && IsProgressedAxis(w.TransitCode))
        r.AbortKeys << QStringLiteral("Err031");
    w.Abort = !r.AbortKeys.isEmpty();

    // Sampling.
    w.SlowTransit = IsSlowTransit(w.TransitCode);
    // A progressed target moves too, so both steps shrink to a third-ish of their size.
    const double span = SpanDaysAt(r.TransitItem + 1);
    const double factor = birthProgr ? 0.3 : 1.0;
    w.SampleStep = span / 360.0 * factor;
    w.FineStep = span / 40000.0 * factor;
}

// The bodies and the two axes, in calculation order.
std::unique_ptr<tPlanetList> CalcBodiesAndAxes(tCalcResult &r)
{
    tCalcWork &w = r.Work;
    auto list = std::make_unique<tPlanetList>();
    list->reserve(31);
    w.BodyCounter = 0;
    for (int i = 0; i < 19; ++i)
        ComputeBody(BirthPlanetCodes[size_t(i + 1)], i, w, *list);
    list->push_back(CuspEntry(cAscendant, r.hcusps[1], w));
    auto mc = CuspEntry(cMidheaven, r.hcusps[10], w);
    mc->MCPos = ReduceLon(r.ascmc[1]);
    list->push_back(std::move(mc));
    return list;
}

void FillChartRecord(tCalcResult &r)
{
    const tCalcWork &w = r.Work;
    r.ChartData.cdTZ = w.Panel.dTZ;
    r.ChartData.cdProgressed = PlanetIsProgr(w.BirthCode);
    r.ChartData.cdLat = w.Lat;
    r.ChartData.cdLon = w.Lon;
    r.ChartData.cdSidTime = w.SidTime;
    r.ChartData.cdEps = w.Eps;
    r.ChartData.cdSidereal = (w.iflag & SiderealFlag) != 0;
    r.ChartData.cdTransitPlanet = w.TransitCode;
    r.ChartData.cdGregFlag = w.Panel.gregflag;
    r.ChartData.cdTimeUnknown = w.TimeUnknown;
}

// Composite and Davison data, when both charts have lists.
void CalcCompositeAndDavison(const tCalcRequest &req, tCalcResult &r)
{
    const tOneTwoCo owner = r.ListOwner;
    const tPlanetList *listOne = owner == one ? r.List.get() : req.ListOne;
    const tPlanetList *listTwo = owner == two ? r.List.get() : req.ListTwo;
    if (!listOne || !listTwo || listOne->empty() || listTwo->empty())
        return;
    r.CompositeRan = true;
    if (!req.CompositeLocked) {
        r.CompList = BuildComposite(listOne, listTwo, r.CompCusps);
        r.CompositeBuilt = r.CompList != nullptr;
    }
    const tPlanetList *comp = r.CompositeBuilt ? r.CompList.get() : req.ListComp;
    if (r.Work.MidpointCode >= 0 && !req.CompositeLocked && comp) {
        r.CompMidpointUpdate = CalcMidpoint(co, *comp, r.BirthItem, r.MidpointItem, r.CompMidpoints)
                                   ? tMidpointUpdate::Set
                                   : tMidpointUpdate::ClearString;
    } else if (r.Work.MidpointCode < 0)
        r.CompMidpointUpdate = tMidpointUpdate::ClearString;
    if (req.CompositeLocked && comp)
        r.CompCusps = CompositeCusps(*comp);
    r.CompWheelOffset = r.CompUnknown ? 0.0 : r.CompCusps[1];
    // Without a time there is no horizon: a night chart, as charts One and Two.
    r.CompNight = comp && !r.CompUnknown ? CompositeNight(*comp, r.CompWheelOffset) : true;
    if (!req.CompositeLocked) {
        tPanelTexts p1 = req.One, p2 = req.Two;
        p1.Person = r.PersonOne;
        p2.Person = r.PersonTwo;
        r.Davison = DavisonData(p1, p2, r.CompUnknown);
        r.DavisonBuilt = true;
    }
}

// Lists: the Sabian text now, or the transit search for the window to start. In the
// composite space both work on the composite, which exists only from here on.
void SabiansOrLists(const tCalcRequest &req, tCalcResult &r)
{
    const tCalcWork &w = r.Work;
    if (w.BirthCode != cSabianSymbols) {
        r.StartLists = !req.NoLists && !w.Abort && !w.ProgrAbort;
        return;
    }
    r.SabiansDone = true;
    static const QStringList noLines;
    const QStringList &lines = req.SabianList ? *req.SabianList : noLines;
    const tPlanetList *comp = r.CompositeBuilt ? r.CompList.get() : req.ListComp;
    if (r.Space == co && comp)
        r.TextSabians = DoSabians(*comp, r.CompUnknown, lines);
    else
        r.TextSabians = DoSabians(*r.List, w.TimeUnknown, lines);
}

} // namespace

tCalcResult CalcChart(const tCalcRequest &req)
{
    tCalcResult r;
    tCalcWork &w = r.Work;
    SetUpSpace(req, r);
    if (RefuseUnreadable(req, r))
        return r;
    ReadMoment(req, r);
    if (r.Space != co)
        ProgressOrDirect(req, r);
    r.PersonOneChanged = r.PersonOne != req.One.Person;
    r.PersonTwoChanged = r.PersonTwo != req.Two.Person;

    if (!r.FailureKey.isEmpty())
        return r;

    // Obliquity, sidereal time, houses. Without the obliquity every bound and house
    // position would be wrong.
    w.Eps = SweTrueObliquity(w.JD);
    if (!std::isfinite(w.Eps)) {
        r.FailureKey = QStringLiteral("ErrObliquity");
        r.FailureDetail = QStringLiteral("Julian day %1").arg(w.JD, 0, 'f', 5);
        return r;
    }
    w.SidTime = SweSidTime(w.JD);
    w.ARMC = ReduceLon((w.Lon / 15.0 + w.SidTime) * 15.0);
    r.HousesPorphyry = !ComputeHouses(w, r.hcusps, r.ascmc);

    ChooseSelectors(req, r);
    PlanTransitSearch(req, r);
    auto list = CalcBodiesAndAxes(r);

    // Midpoint of charts One and Two (the composite space takes the composite's below).
    if (r.Space != co && w.MidpointCode >= 0 && !req.NoComposite) {
        r.MidpointUpdate = CalcMidpoint(r.Space, *list, r.BirthItem, r.MidpointItem, r.Midpoints)
                               ? tMidpointUpdate::Set
                               : tMidpointUpdate::ClearString;
    }
    r.WheelOffset = w.TimeUnknown ? 0.0 : r.hcusps[1];
    if (w.EclipseFound) {
        r.EclipseLonText = StringFromLatLon(true, DegSign, false, w.EclipseLon);
        r.EclipseLatText = StringFromLatLon(false, DegSign, false, w.EclipseLat);
    }
    FillChartRecord(r);

    // The other cusps, then the list in its final order.
    for (int i = 2; i <= 12; ++i)
        if (i != 10)
            list->push_back(CuspEntry(CuspCode(i), r.hcusps[size_t(i)], w));
    SortPlanetsByOrder(*list);
    r.List = std::move(list);

    if (!req.NoComposite)
        CalcCompositeAndDavison(req, r);
    SabiansOrLists(req, r);
    return r;
}
