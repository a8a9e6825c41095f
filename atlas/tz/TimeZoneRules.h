#pragma once
// The zone determination of the atlas: from a place's rule file and the chart's local
// date and time it decides the zone period in force, the daylight-saving state (one
// hour, two hours or half an hour), asks about a repeated hour (the end of daylight-saving
// time or any other change back), tells when the time did not exist (which moment is then
// used) and shows the file's historical notes. Everything is local wall-clock time.

#include "TZRuleFile.h"

#include <QString>
#include <QStringList>

#include <functional>

struct tTZResult
{
    QString Desc;   // zone description line -> alRuleDesc
    QString DST;    // "0", "1", "2" or "0:30" -> atlas_dst
    QString TZ;     // zone text as TZToStr writes it, or "L" -> atlas_tz
    QString TZName; // zone name (English or German), "LMT"/"LZ" -> atlas_tzname
};

struct tTZServices
{
    std::function<bool(const QString &text)> AskYesNo; // repeated-hour question; true = Yes
    std::function<void(const QString &text)> Inform;   // historical notes, rule errors
};

// Runs the zone determination on the lines of a loaded rule file for the local date and
// time texts as the panels hold them. Returns false (with a reason in *error) when the
// file or the date cannot be used; out then holds what was written before the failure.
bool DetermineTimeZone(const QStringList &ruleLines, const QString &dateText,
                       const QString &timeText, const QString &lanSuffix,
                       const tTZServices &services, tTZResult &out, QString *error);

// The entered moment as the determination uses it: the local date and time, and the year
// that selects the rules.
struct tTZMoment
{
    tLocalTime DT = 0;
    int Year = 0;
    bool Julian = false; // a Julian-calendar date: no gaps or repeated hours are looked for
};

// The moment of the panels' date and time texts (a Julian-calendar date through the Julian
// day at the whole hour, a year below 1 as noon of 1 January of year 1); false with a
// reason for a date or time that cannot be read.
bool TZMomentFromTexts(const QString &dateText, const QString &timeText, tTZMoment &moment, QString *error);

// The same on a file read once with ReadRuleFile (with the same lanSuffix) for a moment
// so read, for callers that determine many moments of one place.
bool DetermineTimeZone(const tTZRuleFile &file, const tTZMoment &moment, const QString &lanSuffix,
                       const tTZServices &services, tTZResult &out, QString *error);

// The index of the zone period in force at the moment, or -1 before the first one.
int GetCurrTZ(const tTZRuleFile &file, tLocalTime moment);

// Whether the moment lies in the repeated hour (Overlap) or half hour (HalfOverlap) that
// follows the given end of daylight-saving time.
bool Overlap(tLocalTime end, tLocalTime moment);
bool HalfOverlap(tLocalTime end, tLocalTime moment);

// Zone value (hours * 100 + minutes) plus a number of minutes, computed in minutes so
// that -0:25 plus one hour is +0:35.
int AddMinutesToZone(int zone, int minutes);
