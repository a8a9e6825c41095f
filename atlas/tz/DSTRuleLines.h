#pragma once
// Daylight-saving spans of each year turned into the start and end rule lines of a rule
// file: one line per run of years that one rule describes, a weekday code of the table
// where one fits the run, otherwise a fixed day.

#include "TZRuleFile.h"

#include <QStringList>

#include <array>
#include <utility>
#include <vector>

// One year's daylight saving of one kind as a start and an end.
struct tYearSpans
{
    bool HasStart = false;
    tLocalTime Start = 0;
    bool HasEnd = false;
    tLocalTime End = 0;
    // The year runs from its start to End and from Start to its end (southern summer);
    // otherwise from Start to End.
    bool Inverted = false;
    bool Empty = true;
};

// The spans of the year (ascending, inside the year): none, one, or one from the year's
// start and one to its end.
tYearSpans ClassifyYear(int year, const std::vector<std::pair<tLocalTime, tLocalTime>> &spans);

// True when most years with daylight saving have it around the turn of the year.
bool MostlyInverted(const std::array<std::vector<tYearSpans>, 3> &years);

// The start and end lines for the years firstYear, firstYear + 1, ...; both empty when
// no year has daylight saving.
void DSTRuleLines(int firstYear, const std::vector<tYearSpans> &years, bool south,
                  QStringList &starts, QStringList &ends);
