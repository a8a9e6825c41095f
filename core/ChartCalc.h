#pragma once
// One chart calculation without drawing: the request holds what the window reads from its
// panels, selectors and settings; the result holds the new body list, the houses, the
// working values for the transit search and everything the window has to write back,
// show or draw afterwards. Messages are not shown here: the result names them, and the
// window shows them once the calculation has returned.
//
// Order for the window (the calculation's own steps are all in CalcChart):
//   1. selection memory and label reset of the space, date and time input checks;
//   2. r = CalcChart(request); on r.Refused or r.FailureKey only the message is shown;
//   3. write back (under QSignalBlocker) r.BirthItem, r.TransitItem, r.MidpointItem when
//      r.SelectorsChanged, r.CalcWhatOne / r.CalcWhatTwo, r.PersonOne / r.PersonTwo;
//      store r.List in the body list of r.ListOwner, r.ChartData in the space, the
//      midpoint records by r.MidpointUpdate / r.CompMidpointUpdate, the unknown flags,
//      the composite list and Davison texts when r.CompositeBuilt / r.DavisonBuilt;
//   4. draw the space (One, Two) with r.List, r.hcusps, r.WheelOffset, r.Work.Night,
//      and the composite with r.CompCusps, r.CompWheelOffset, r.CompNight;
//   5. Sabian text (r.SabiansDone), or the transit search when r.StartLists, on r.List
//      (the composite list in the composite space);
//   6. messages: "Err13" (r.ShowErr13), each key of r.AbortKeys, "HousesPorphyry" when
//      r.HousesPorphyry (the library drew other houses than the chosen ones).

#include "ChartInput.h"
#include "ChartTypes.h"
#include "Composite.h"

#include <QString>
#include <QStringList>

#include <memory>

struct tCalcRequest
{
    tOneTwoCo Space = one;      // the active tab; the composite space recomputes chart One
    tPanelTexts One, Two;       // panels of charts One and Two
    bool OneUnknown = false;    // stored time-unknown flags of the two charts (the chart
    bool TwoUnknown = false;    // being calculated gets a new one)
    bool CompUnknown = false;   // stored flag of the composite (kept while locked)
    int CalcWhatOne = 0, CalcWhatTwo = 0;
    int BirthItem = 0, TransitItem = 0, MidpointItem = 0; // selector item indexes
    bool Mundane = false;       // mundane mode button
    bool ShortOutput = false;
    bool NoLists = false;       // no transit list, no check for equal selections
    bool NoComposite = false;   // no midpoint, no composite refresh
    int CompSyn = 0;            // composite's outer ring: 0 none, 1 chart One, 2 chart Two
    int HouseSys = 0;           // house-system index (HouseSystemChars)
    bool Sidereal = false;      // sidereal zodiac
    bool CompositeLocked = false;
    // The current body lists (nullptr when a chart has none yet). The list of the chart
    // being calculated is replaced by the result; the other one is the natal chart of
    // progressions and directions and the second chart of the composite.
    const tPlanetList *ListOne = nullptr;
    const tPlanetList *ListTwo = nullptr;
    const tPlanetList *ListComp = nullptr; // the composite kept while locked
    const QStringList *SabianList = nullptr;
};

// What to do with a space's midpoint record.
enum class tMidpointUpdate {
    Keep,        // leave the record as it is
    Set,         // replace it by the result's record
    ClearString  // empty its mpString only
};

struct tCalcResult
{
    // The calculation did not run: a text it needs cannot be read (the panel of chart
    // RefusedPanel, field RefusedField as named by UnreadablePanelField). Nothing below
    // is set then but the modes, which stay as requested.
    bool Refused = false;
    tOneTwoCo RefusedPanel = one;
    QString RefusedField;

    // The calculation stopped: a value every position depends on cannot be computed (the
    // solar arc of a direction, the obliquity). FailureKey is the language key of the
    // message, FailureDetail the reason; List stays empty and nothing is to be drawn.
    QString FailureKey;
    QString FailureDetail;

    tOneTwoCo Space = one;
    tOneTwoCo ListOwner = one;          // chart whose body list List replaces (one for co)
    std::unique_ptr<tPlanetList> List;  // 31 entries sorted by OrderNo: bodies 0-18, cusps
                                        // 101-112 at 19-30 (ascendant 19, midheaven 28)
    tCalcWork Work;                     // working values, also for the transit search
    std::unique_ptr<tPlanetList> DirectionNatal; // a directed chart's natal bodies, calculated
                                        // from the natal panel (Work.NatalList points here)
    thouses hcusps{};                   // cusps of the chart
    bool HousesPorphyry = false;        // the chosen system failed here: Porphyry cusps
    tascmc ascmc{};                     // its angles (ascmc[1] the midheaven)
    double WheelOffset = 0;             // 0 when the time is unknown, else the ascendant
    tChartData ChartData;               // for the space

    // Window state to write back.
    int CalcWhatOne = 0, CalcWhatTwo = 0;
    int BirthItem = 0, TransitItem = 0, MidpointItem = 0;
    bool SelectorsChanged = false;
    QString PersonOne, PersonTwo;
    bool PersonOneChanged = false, PersonTwoChanged = false;
    bool OneUnknown = false, TwoUnknown = false, CompUnknown = false;
    bool OtherUnknown = false;          // time-unknown flag of the other chart's ring

    // Messages to show after the calculation.
    bool ShowErr13 = false;             // three-line message "Err13"
    QStringList AbortKeys;              // "Err01", "Err02", "Err03", "Err031" in order

    // Midpoint of the space (One and Two; the composite's is below).
    tMidpoints Midpoints;
    tMidpointUpdate MidpointUpdate = tMidpointUpdate::Keep;

    // Map window: place of a solar eclipse found with the Moon (Work.EclipseFound).
    QString EclipseLonText, EclipseLatText;

    // Lists.
    bool SabiansDone = false;           // birth selector on the Sabian symbols
    QStringList TextSabians;
    bool StartLists = false;            // start the transit search now

    // Composite space.
    bool CompositeRan = false;          // the composite step ran (both charts have lists)
    bool CompositeBuilt = false;        // CompList is new (not locked)
    std::unique_ptr<tPlanetList> CompList;
    thouses CompCusps{};
    double CompWheelOffset = 0;
    bool CompNight = false;
    tMidpoints CompMidpoints;
    tMidpointUpdate CompMidpointUpdate = tMidpointUpdate::Keep;
    bool DavisonBuilt = false;
    tDavison Davison;
};

// The calculation of one chart space, without drawing.
tCalcResult CalcChart(const tCalcRequest &req);

// The moment of a panel's texts with its own longitude (local mean time); the panel's
// longitude text that cannot be read counts as 0.
tInboxMoment PanelMoment(const tPanelTexts &panel);
