#pragma once
#include <QString>
#include <QStringList>

#include <functional>

struct tTZResult {
    QString Desc;    // zone description line -> alRuleDesc
    QString DST;     // "0", "1", "2" or "0:30" -> atlas_dst
    QString TZ;      // zone text as TZToStr writes it, or "L" -> atlas_tz
    QString TZName;  // zone name (English or German), "LMT"/"LZ" -> atlas_tzname
};
struct tTZServices {
    std::function<bool(const QString &text)> AskYesNo;  // repeated-hour question; true = Yes
    std::function<void(const QString &text)> Inform;     // historical notes, rule errors
};
// Runs the zone determination on the lines of a loaded rule file for the local date and
// time texts as the panels hold them. Returns false (with a reason in *error) when the
// file or the date cannot be used; out then holds what was written before the failure.
bool DetermineTimeZone(const QStringList &ruleLines, const QString &dateText,
                       const QString &timeText, const QString &lanSuffix,
                       const tTZServices &services, tTZResult &out, QString *error);
