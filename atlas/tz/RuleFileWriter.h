#pragma once
// Writes the rule file of an IANA zone from its history in QTimeZone (Debian tzdata), in
// the form the zone determination reads: zone periods for every change of standard
// offset (starting on a whole hour), daylight-saving rules per year for one hour ("1"),
// two hours ("2") and half an hour ("0:30"), compressed into weekday codes where a code
// fits a run of years, otherwise fixed days. What the form cannot hold is brought as close
// as it allows and counted in tRuleFileStats.

#include <QByteArray>
#include <QString>
#include <QStringList>

struct tRuleFileStats
{
    int ZonePeriods = 0;
    int RuleLines = 0;
    // Standard offsets with seconds (mean times of capitals such as Amsterdam's +0:19:32),
    // written rounded to the minute.
    int RoundedOffsets = 0;
    // Changes of standard offset whose skipped or repeated span holds no whole hour, so
    // that the period starts up to an hour away from the true change.
    int OffHourZoneChanges = 0;
    // Changes the file gives away from their true moment (zone periods on the whole hour
    // where the true moment cannot be carried, daylight-saving changes on the whole minute),
    // each told by a note about that moment.
    int MovedChanges = 0;
    // Zone period starts given on the whole hour whose true moment the file carries
    // ("<zone.exact>"), so that the determination is exact there.
    int ExactStarts = 0;
    // Daylight-saving spans written as zone periods of their own: a second summer in the
    // same year (a year holds one start and one end), or an end that does not turn the
    // clock back by the hour (half hour) the reader asks about.
    int DaylightSpansAsPeriods = 0;
    int SecondSummers = 0;
    int EndsWithoutRepeatedHour = 0;
    // Stretches of daylight saving by an amount other than 30, 60 or 120 minutes (or a
    // negative one that cannot be turned around), written into the zone offset.
    int OddDaylightAmounts = 0;
};

// Writes the rule file of one IANA zone (history from QTimeZone / Debian tzdata) so that
// DetermineTimeZone gives the IANA UTC offset. English and German zone names are given.
bool WriteRuleFile(const QByteArray &ianaId, const QString &filePath, QString *error);

// The lines of that file.
bool RuleFileLines(const QByteArray &ianaId, QStringList &lines, QString *error,
                   tRuleFileStats *stats = nullptr);
