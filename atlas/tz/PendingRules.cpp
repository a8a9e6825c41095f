// Placeholder of the zone rules until the rule module lands: the "rule file" names the zone
// and the offsets come straight from QTimeZone.
#include "RuleFileWriter.h"
#include "TimeZoneRules.h"

#include "DateTexts.h"
#include "DegreeTexts.h"

#include <QDateTime>
#include <QFile>
#include <QTimeZone>

bool WriteRuleFile(const QByteArray &ianaId, const QString &filePath, QString *error)
{
    QFile f(filePath);
    // The zone is tested first, so an unknown id neither creates nor truncates the file.
    if (!QTimeZone(ianaId).isValid() || !f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("cannot write");
        return false;
    }
    // DetermineTimeZone expects this as its first line and takes the id from after the space.
    f.write("ZONE " + ianaId + "\n");
    return true;
}

bool DetermineTimeZone(const QStringList &ruleLines, const QString &dateText, const QString &timeText,
                       const QString &, const tTZServices &, tTZResult &out, QString *error)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    bool greg = true, julian = false;
    // value(0) yields an empty string for an empty list, which then fails the "ZONE " test instead
    // of reading out of range.
    const QTimeZone zone(ruleLines.value(0).section(QLatin1Char(' '), 1).toLatin1());
    if (!ruleLines.value(0).startsWith(QLatin1String("ZONE ")) || !zone.isValid()
        || !DateFromString(dateText, y, mo, d, greg, julian) || !TimeFromString(timeText, h, mi, s)) {
        if (error)
            *error = QStringLiteral("unusable");
        return false;
    }
    const QDateTime local(QDate(y, mo, d), QTime(h, mi), zone);
    // Both in minutes; dst is what the total offset adds to standard time.
    const int std = zone.standardTimeOffset(local) / 60, dst = zone.offsetFromUtc(local) / 60 - std;
    // Packs hours and minutes as hhmm: 330 becomes 530, and -210 becomes -330 because division and
    // remainder both keep the sign.
    out.TZ = TZToStr(std / 60 * 100 + std % 60);
    out.DST = dst == 30 ? QStringLiteral("0:30") : QString::number(dst / 60);
    out.TZName = zone.abbreviation(local);
    out.Desc = QString::fromLatin1(zone.id());
    return true;
}
