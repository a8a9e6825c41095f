#pragma once
// The transit-list search of a chart space, apart from the window: where a list starts,
// the request its worker gets, the list's headings, the context of its rows' details, and
// the row the rendered list opens at. The window reads its panels and controls and hands
// in what they hold; nothing here touches a widget.

#include "ChartInput.h"
#include "TransitDetails.h"
#include "TransitSearch.h"

#include <QString>
#include <QStringList>

#include <optional>

// Where a list search starts. Passed from the list start to the request and the rows'
// details context; the controller keeps the last one for rendering.
struct tListStart
{
    double Start = 0;          // first moment searched
    int FirstYear = 0;         // first year of the list
    int EndYear = 0;           // last year of the list
    QString AnchorYear;        // the rendered list opens at this year's first line
    double Zone = 0;           // zone of the list's dates in hours; 99 local mean time
    int Gregflag = 0;          // calendar of the list's dates
    tOneTwoCo ZoneSpace = one; // the chart whose birth place gives local mean time
    double NatalDay = 0;       // base moment of progressed axes
    // Set only for a list that runs around the other chart's moment: whether that
    // chart's birth time is unknown, which its space takes over.
    std::optional<bool> OtherUnknown;
};

// What the window's controls hold besides the calculation's working values.
struct tListChoices
{
    bool Mundane = false;     // mundane mode: cycles instead of transits
    bool ShortOutput = false;
    int BirthIndex = 0;       // rows of the target and partner selectors
    int MidpointIndex = 0;
};

class tTransitListSearch
{
public:
    // A Moon list of a natal chart runs around the moment of the other chart's panel,
    // in that panel's zone and calendar.
    static bool RunsAroundOtherChart(const tCalcWork &work);
    static tOneTwoCo OtherChart(tOneTwoCo space);

    // The list start of a space's search, kept as the last one begun. other: the other
    // chart's panel moment, read only when RunsAroundOtherChart; todayYear: this year.
    const tListStart &Begin(tOneTwoCo space, const tCalcWork &work, const tInboxMoment &other,
                            int todayYear);
    QString AnchorYear() const { return FLast.AnchorYear; }
    // The range of the progress bar: the years searched, 1 to 100.
    static int ProgressYears(const tListStart &from);
    // The row the rendered list opens at: five rows above the first line holding the
    // anchor year of the last start, else the first row.
    int OpeningRow(const QStringList &lines) const;

    // The list's title: the moving body over target (and partner), or the cycle.
    static QString Title(int moving, int target, int partner, bool mundane);
    // Language key of the list's heading.
    static QString HeadingKey(int moving, int target, bool mundane, bool slow);
    // Language key of why a search cannot be made; empty when it can.
    static QString RefusalKey(tOneTwoCo space, int moving, int target);

    // The request of a list search: a copy of everything the search reads. composite is
    // the composite's list, read in the composite space only.
    static tTransitRequest RequestOf(tOneTwoCo space, const tCalcWork &work, const tListStart &from,
                                     const tPlanetList &natal, const tPlanetList *composite,
                                     const tListChoices &choices);
    // What the details of the rows are computed with; zoneLon is the longitude of the
    // birth place of from.ZoneSpace.
    static tListContext ContextOf(const tCalcWork &work, const tListStart &from, double zoneLon);

private:
    tListStart FLast;
};
