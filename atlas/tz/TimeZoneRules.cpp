#include "TimeZoneRules.h"

#include "DateTexts.h"
#include "DegreeTexts.h"
#include "Ephemeris.h"
#include "LangData.h"
#include "Messages.h"
#include "TZChangeDates.h"

#include <cmath>

namespace {

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// One hour, two hours or half an hour: is the moment inside daylight-saving time?
bool inDST(bool south, const tChangeDate &start, const tChangeDate &end, tLocalTime dt)
{
    if (south != start.Inverted)
        return (start.Valid && dt >= start.Instant) || (end.Valid && dt < end.Instant);
    return start.Valid && start.Instant <= dt && dt < end.Instant;
}

QString question(const char *first, const char *second)
{
    return GetTrans(QLatin1String(first)) + QLatin1String("\n\n") + GetTrans(QLatin1String(second));
}

bool ask(const tTZServices &services, const QString &text)
{
    return services.AskYesNo && services.AskYesNo(text);
}

} // namespace

int GetCurrTZ(const tTZRuleFile &file, tLocalTime moment)
{
    int found = -1;
    for (size_t i = 0; i < file.Zones.size(); ++i) {
        if (file.Zones[i].ZoneStart > moment)
            break;
        found = int(i);
    }
    return found;
}

bool Overlap(tLocalTime end, tLocalTime moment) { return end <= moment && moment < end + 3600; }

bool HalfOverlap(tLocalTime end, tLocalTime moment) { return end <= moment && moment < end + 1800; }

int AddMinutesToZone(int zone, int minutes)
{
    const int total = zone / 100 * 60 + zone % 100 + minutes;
    return total / 60 * 100 + total % 60;
}

bool TZMomentFromTexts(const QString &dateText, const QString &timeText, tTZMoment &moment, QString *error)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    bool greg = false, jul = false;
    if (!DateFromString(dateText, year, month, day, greg, jul)) {
        setError(error, QStringLiteral("date \"%1\" cannot be read").arg(dateText));
        return false;
    }
    if (!TimeFromString(timeText, hour, minute, second)) {
        setError(error, QStringLiteral("time \"%1\" cannot be read").arg(timeText));
        return false;
    }
    moment.Year = year;
    if (year < 1) {
        LocalTimeOf(1, 1, 1, 12, 0, 0, moment.DT);
        return true;
    }
    if (jul) {
        // Julian calendar: through the Julian day, at the whole hour.
        const double jd = SweJulDay(year, month, day, hour, JulianCal);
        moment.DT = tLocalTime(std::llround((jd - 2415018.5) * double(SecondsPerDay)));
        return true;
    }
    if (!LocalTimeOf(year, month, day, hour, minute, second, moment.DT)) {
        setError(error, QStringLiteral("date \"%1\" does not exist").arg(dateText));
        return false;
    }
    return true;
}

bool DetermineTimeZone(const tTZRuleFile &file, const QString &dateText, const QString &timeText,
                       const QString &lanSuffix, const tTZServices &services, tTZResult &out,
                       QString *error)
{
    tTZMoment moment;
    return TZMomentFromTexts(dateText, timeText, moment, error)
           && DetermineTimeZone(file, moment, lanSuffix, services, out, error);
}

bool DetermineTimeZone(const tTZRuleFile &file, const tTZMoment &moment, const QString &lanSuffix,
                       const tTZServices &services, tTZResult &out, QString *error)
{
    const tLocalTime dt = moment.DT;
    const int year = moment.Year;
    out.Desc = file.Desc;

    const auto ruleError = [&services] {
        if (services.Inform)
            services.Inform(MultilineText(QStringLiteral("aMsgRuleErr"), 2));
    };
    tChangeDate d1s, d1e, d2s, d2e, dhs, dhe;
    if (!GetDSTChangeDate(year, file.Dst1Start, d1s, ruleError, error)
        || !GetDSTChangeDate(year, file.Dst1End, d1e, ruleError, error)
        || !GetDSTChangeDate(year, file.Dst2Start, d2s, ruleError, error)
        || !GetDSTChangeDate(year, file.Dst2End, d2e, ruleError, error)
        || !GetDSTChangeDate(year, file.DstHStart, dhs, ruleError, error)
        || !GetDSTChangeDate(year, file.DstHEnd, dhe, ruleError, error))
        return false;

    // Later kinds override earlier ones.
    QString dst = inDST(file.South, d1s, d1e, dt) ? QStringLiteral("1") : QStringLiteral("0");
    if (inDST(file.South, d2s, d2e, dt))
        dst = QStringLiteral("2");
    if (inDST(file.South, dhs, dhe, dt))
        dst = QStringLiteral("0:30");
    out.DST = dst;

    if (d1e.Valid && Overlap(d1e.Instant, dt) && ask(services, question("aMsgOverlap", "aMsgOverlapQ")))
        out.DST = QStringLiteral("1");
    if (d2e.Valid && Overlap(d2e.Instant, dt) && ask(services, question("aMsgOverlap2", "aMsgOverlapQ2")))
        out.DST = QStringLiteral("2");
    if (dhe.Valid && HalfOverlap(dhe.Instant, dt) && ask(services, question("aMsgOverlap", "aMsgOverlapQ")))
        out.DST = QStringLiteral("0:30");

    for (const tTZMessage &m : file.Messages)
        if ((m.StartYear == -1 || m.StartYear <= year) && (m.EndYear == -1 || m.EndYear >= year)
            && services.Inform)
            services.Inform(m.MsgText);

    const bool german = lanSuffix == QLatin1String("_de");
    const int zone = GetCurrTZ(file, dt);
    if (zone < 0) {
        out.TZ = TZToStr(LMTZone);
        out.TZName = german ? QStringLiteral("LZ") : QStringLiteral("LMT");
        return true;
    }
    const tTZZone &z = file.Zones[size_t(zone)];
    const int dstMinutes = out.DST == QLatin1String("0:30") ? 30 : out.DST.toInt() * 60;
    out.TZ = z.TZDelta == LMTZone ? TZToStr(LMTZone) : TZToStr(AddMinutesToZone(z.TZDelta, dstMinutes));
    out.TZName = german ? z.TZName_de : z.TZName_en;
    return true;
}

bool DetermineTimeZone(const QStringList &ruleLines, const QString &dateText,
                       const QString &timeText, const QString &lanSuffix,
                       const tTZServices &services, tTZResult &out, QString *error)
{
    tTZMoment moment;
    if (!TZMomentFromTexts(dateText, timeText, moment, error))
        return false;
    tTZRuleFile file;
    const bool read = ReadRuleFile(ruleLines, lanSuffix, file, error);
    out.Desc = file.Desc; // the description is read before anything can fail
    return read && DetermineTimeZone(file, moment, lanSuffix, services, out, error);
}
