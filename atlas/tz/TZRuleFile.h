#pragma once
// A time-zone rule file ("tz_<key>.idx") read into records: the zone description, the
// hemisphere, the zone periods, the historical messages and the six lists of
// daylight-saving change rules. Reading checks every field, so a determination never
// computes with a half-read file.

#include <QString>
#include <QStringList>

#include <vector>

// Local wall-clock moments in whole seconds since 30 December 1899 00:00. Integers, so
// that "on or after the change" compares exactly.
using tLocalTime = qint64;

inline constexpr qint64 SecondsPerDay = 86400;

// Seconds of the local moment; false for a date the calendar rejects.
bool LocalTimeOf(int year, int month, int day, int hour, int minute, int second, tLocalTime &out);

// One change rule: from rStartYear on, the change falls on rMonth / rDay at rHour.
struct tTZRule
{
    qint32 rStartYear = 0;
    qint32 rMonth = 0;
    qint32 rDay = 0;     // > 0 day of month, 0 no change, < 0 weekday code
    qint32 rHour = 0;    // local time of the change in whole minutes after midnight ("2:30" is 150)
    bool rInvert = false; // the "!" mark: hemisphere rule reversed for these years
};

struct tTZZone
{
    qint32 TZDelta = 0;       // hours * 100 + minutes, both carrying the sign
    tLocalTime ZoneStart = 0;
    QString TZName_en;
    QString TZName_de;
};

struct tTZMessage
{
    qint32 StartYear = -1; // -1 open
    qint32 EndYear = -1;
    QString MsgText;
};

using tTZRuleList = std::vector<tTZRule>;

// The name of daylight-saving time from a day on (until the next such line): "CEST" over
// "CET". A file without them names daylight-saving time like the zone period.
struct tTZDstName
{
    tLocalTime Start = 0;
    QString Name_en;
    QString Name_de;
};

struct tTZRuleFile
{
    QString Desc;
    bool South = false;
    std::vector<tTZZone> Zones;
    std::vector<tTZMessage> Messages;
    // In the order dst1 start, dst1 end, dst2 start, dst2 end, dsth start, dsth end.
    tTZRuleList Dst1Start, Dst1End, Dst2Start, Dst2End, DstHStart, DstHEnd;
    std::vector<tTZDstName> DstNames; // ascending
    // Zone period starts that lie away from the true change (the file starts periods on
    // whole hours): no skipped or repeated time is told there; a message explains instead.
    std::vector<tLocalTime> MovedStarts;
};

// Description, hemisphere, zone periods and messages (the German message texts when
// lanSuffix is "_de"). False with a reason for a broken line or a file without zone periods.
bool ReadZones(const QStringList &lines, const QString &lanSuffix, tTZRuleFile &file, QString *error);

// The rule lines between the two tag lines; an absent section is empty. False with a
// reason for a broken or empty line, or a start tag without its end tag.
bool ReadSection(const QStringList &lines, const QString &startTag, const QString &endTag,
                 tTZRuleList &target, QString *error);

// The section "<dst.names>": lines "Year,Month,Day,English name,German name". An absent
// section is empty; false with a reason for a broken line.
bool ReadDstNames(const QStringList &lines, std::vector<tTZDstName> &target, QString *error);

// The section "<zone.moved>": lines "Year,Month,Day,Hour", the starts of zone periods
// that lie away from the true change. An absent section is empty.
bool ReadMovedStarts(const QStringList &lines, std::vector<tLocalTime> &target, QString *error);

// The whole file: ReadZones, the six sections, the daylight-saving names and the moved starts.
bool ReadRuleFile(const QStringList &lines, const QString &lanSuffix, tTZRuleFile &file, QString *error);

// "h" or "h:mm" in whole minutes; false for any other text.
bool ParseRuleHour(const QString &text, qint32 &minutes);
