#pragma once
// A time-zone rule file ("tz_<key>.idx") read into records: the zone description, the
// hemisphere, the zone periods, the historical messages and the six lists of
// daylight-saving change rules. Reading checks every field, so a determination never
// computes with a half-read file.

#include <QByteArray>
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
    // A note about one moment (a change the file gives away from its true moment): shown
    // only for moments within a day of At, whatever the years say.
    bool Near = false;
    tLocalTime At = 0;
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

// The section "<zone.exact>": lines "Year,Month,Day,Hour,ExactYear,ExactMonth,ExactDay,h:mm[:ss]",
// the true local moment of a zone period start that "<zone.start>" can only give on the
// whole hour. The period then starts at its true moment and is no moved start any more;
// a line whose start names no period, or whose moment would put the periods out of
// order, is left unused.
bool ReadExactStarts(const QStringList &lines, tTZRuleFile &file, QString *error);

// The section "<messages.near>": lines "Year,Month,Day,h:mm[:ss]|English text|German text",
// appended to the messages as notes about that moment.
bool ReadNearMessages(const QStringList &lines, const QString &lanSuffix, tTZRuleFile &file, QString *error);

// The whole file: ReadZones, the six sections, the daylight-saving names, the moved and
// exact starts and the notes about moments.
// Refuses, naming the line, what a rule file cannot mean: control characters or overlong
// lines, years outside 1..9999, a month or day the calendar does not have, a time of day past
// 24:00, a zone offset beyond 15 hours, a weekday code outside the table, zone periods or
// rules out of order.
bool ReadRuleFile(const QStringList &lines, const QString &lanSuffix, tTZRuleFile &file, QString *error);

// Rule files are a few kilobytes; a far larger one is not one.
inline constexpr qint64 MaxRuleFileBytes = 4 * 1024 * 1024;

// The lines of a rule file's bytes (UTF-8, at most MaxRuleFileBytes; a byte-order mark and
// carriage returns dropped); false with a reason otherwise.
bool RuleLinesFromBytes(const QByteArray &data, QStringList &lines, QString *error);
// The same from a file.
bool LoadRuleFile(const QString &path, QStringList &lines, QString *error);

// "h" or "h:mm" in whole minutes; false for any other text.
bool ParseRuleHour(const QString &text, qint32 &minutes);
