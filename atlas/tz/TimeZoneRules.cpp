#include "TimeZoneRules.h"

#include "AtlasLog.h"

#include "DateTexts.h"
#include "DegreeTexts.h"
#include "Ephemeris.h"
#include "LangData.h"
#include "Messages.h"
#include "TZChangeDates.h"

#include <algorithm>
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
        moment.Julian = true;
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

namespace {

// The six change instants of a year.
struct tYearChanges
{
    tChangeDate D1s, D1e, D2s, D2e, DHs, DHe;
};

bool changesOfYear(const tTZRuleFile &file, int year, const std::function<void()> &ruleError,
                   tYearChanges &c, QString *error)
{
    return GetDSTChangeDate(year, file.Dst1Start, c.D1s, ruleError, error)
           && GetDSTChangeDate(year, file.Dst1End, c.D1e, ruleError, error)
           && GetDSTChangeDate(year, file.Dst2Start, c.D2s, ruleError, error)
           && GetDSTChangeDate(year, file.Dst2End, c.D2e, ruleError, error)
           && GetDSTChangeDate(year, file.DstHStart, c.DHs, ruleError, error)
           && GetDSTChangeDate(year, file.DstHEnd, c.DHe, ruleError, error);
}

// What the file gives for one local moment, before any question is asked.
struct tState
{
    QString DST;      // "0", "1", "2" or "0:30"
    int Zone = -1;    // zone period, -1 before the first
    bool Local = true; // local mean time: no offset to compare
    int Minutes = 0;  // UTC offset in minutes
};

QString dstState(const tTZRuleFile &file, const tYearChanges &c, tLocalTime dt)
{
    // Later kinds override earlier ones.
    QString dst = inDST(file.South, c.D1s, c.D1e, dt) ? QStringLiteral("1") : QStringLiteral("0");
    if (inDST(file.South, c.D2s, c.D2e, dt))
        dst = QStringLiteral("2");
    if (inDST(file.South, c.DHs, c.DHe, dt))
        dst = QStringLiteral("0:30");
    return dst;
}

int dstMinutes(const QString &dst) { return dst == QLatin1String("0:30") ? 30 : dst.toInt() * 60; }

tState stateOf(const tTZRuleFile &file, tLocalTime dt, const QString &dst)
{
    tState st;
    st.DST = dst;
    st.Zone = GetCurrTZ(file, dt);
    st.Local = st.Zone < 0 || file.Zones[size_t(st.Zone)].TZDelta == LMTZone;
    if (!st.Local) {
        const int z = file.Zones[size_t(st.Zone)].TZDelta;
        st.Minutes = z / 100 * 60 + z % 100 + dstMinutes(dst);
    }
    return st;
}

int yearOf(tLocalTime t)
{
    int y = 0, m = 0, d = 0;
    DateFromDayNumber(t >= 0 ? t / SecondsPerDay : -((-t + SecondsPerDay - 1) / SecondsPerDay), y, m, d);
    return y;
}

// The state at another moment than the one entered (the other side of a change).
bool stateAt(const tTZRuleFile &file, tLocalTime t, tState &st)
{
    tYearChanges c;
    if (!changesOfYear(file, yearOf(t), [] {}, c, nullptr))
        return false;
    st = stateOf(file, t, dstState(file, c, t));
    return true;
}

QString offsetText(int minutes) { return TZToStr(minutes / 60 * 100 + minutes % 60); }

QString durationText(int minutes)
{
    return QStringLiteral("%1:%2 h").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString clockText(tLocalTime t)
{
    const qint64 s = t - (t >= 0 ? t / SecondsPerDay : -((-t + SecondsPerDay - 1) / SecondsPerDay)) * SecondsPerDay;
    return QStringLiteral("%1:%2").arg(s / 3600, 2, 10, QLatin1Char('0')).arg(s / 60 % 60, 2, 10, QLatin1Char('0'));
}

// A change of the UTC offset near the moment: where it lies on the local clock and the
// offsets before and after it.
struct tNearChange
{
    tLocalTime At = 0;
    tState Before, After;
};

// The change whose skipped or repeated span holds the moment, if any. Changes lie at the
// zone period starts and the daylight-saving instants; a span is at most a day long
// (Samoa skipped 30 December 2011).
bool changeAround(const tTZRuleFile &file, const tYearChanges &c, tLocalTime dt, tNearChange &out)
{
    std::vector<tLocalTime> candidates;
    for (const tChangeDate *d : {&c.D1s, &c.D1e, &c.D2s, &c.D2e, &c.DHs, &c.DHe})
        if (d->Valid)
            candidates.push_back(d->Instant);
    for (const tTZZone &z : file.Zones)
        if (std::find(file.MovedStarts.begin(), file.MovedStarts.end(), z.ZoneStart) == file.MovedStarts.end())
            candidates.push_back(z.ZoneStart);
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    // The latest change before the moment decides.
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
        const tLocalTime at = *it;
        if (at > dt)
            continue;
        if (dt - at > 26 * 3600)
            break;
        tNearChange n;
        n.At = at;
        if (!stateAt(file, at - 1, n.Before) || !stateAt(file, at, n.After) || n.Before.Local || n.After.Local)
            continue;
        const int diff = n.After.Minutes - n.Before.Minutes;
        if (diff != 0 && dt < at + qint64(std::abs(diff)) * 60) {
            out = n;
            return true;
        }
    }
    return false;
}

// The notes that concern the moment: those of its year, and those about a moment within a
// day of it.
QStringList notesFor(const tTZRuleFile &file, tLocalTime dt, int year)
{
    QStringList notes;
    for (const tTZMessage &m : file.Messages)
        if (m.Near ? std::abs(dt - m.At) <= SecondsPerDay
                   : (m.StartYear == -1 || m.StartYear <= year) && (m.EndYear == -1 || m.EndYear >= year))
            notes << m.MsgText;
    return notes;
}

} // namespace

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
    tYearChanges c;
    if (!changesOfYear(file, year, ruleError, c, error))
        return false;
    out.DST = dstState(file, c, dt);

    // The repeated hour at the end of daylight-saving time.
    bool asked = false;
    const auto askEnd = [&](const tChangeDate &end, bool half, const char *first, const char *second,
                            const char *state) {
        if (!end.Valid || !(half ? HalfOverlap(end.Instant, dt) : Overlap(end.Instant, dt)))
            return;
        asked = true;
        if (ask(services, question(first, second)))
            out.DST = QLatin1String(state);
    };
    askEnd(c.D1e, false, "aMsgOverlap", "aMsgOverlapQ", "1");
    askEnd(c.D2e, false, "aMsgOverlap2", "aMsgOverlapQ2", "2");
    askEnd(c.DHe, true, "aMsgOverlap", "aMsgOverlapQ", "0:30");

    tState state = stateOf(file, dt, out.DST);
    // A time that never existed, or one that occurred twice for another reason (a change
    // of standard time, a fold of half an hour or two hours): said, or asked.
    tNearChange near;
    if (!state.Local && !moment.Julian && changeAround(file, c, dt, near)) {
        const int diff = near.After.Minutes - near.Before.Minutes;
        if (diff > 0 && services.Inform) {
            const tLocalTime before = dt - qint64(diff) * 60;
            services.Inform(GetTrans(QStringLiteral("aMsgGap"))
                                .arg(clockText(dt), durationText(diff), clockText(near.At),
                                     offsetText(state.Minutes), clockText(before)));
        } else if (diff < 0 && !asked) {
            const QString text = GetTrans(QStringLiteral("aMsgRepeated"))
                                     .arg(durationText(-diff), clockText(near.At - qint64(diff) * 60),
                                          offsetText(near.Before.Minutes), offsetText(near.After.Minutes))
                                 + QLatin1String("\n\n")
                                 + GetTrans(QStringLiteral("aMsgRepeatedQ"))
                                       .arg(offsetText(near.Before.Minutes), offsetText(near.After.Minutes));
            if (ask(services, text)) {
                state = near.Before;
                out.DST = state.DST;
            }
        }
    }

    const QStringList notes = notesFor(file, dt, year);
    if (!notes.isEmpty() && services.Inform)
        services.Inform(notes.join(QLatin1String("\n\n"))); // one message, however many

    const bool german = lanSuffix == QLatin1String("_de");
    const int zone = state.Zone;
    if (zone < 0) {
        out.TZ = TZToStr(LMTZone);
        out.TZName = german ? QStringLiteral("LZ") : QStringLiteral("LMT");
        return true;
    }
    const tTZZone &z = file.Zones[size_t(zone)];
    out.TZ = z.TZDelta == LMTZone ? TZToStr(LMTZone) : TZToStr(AddMinutesToZone(z.TZDelta, dstMinutes(out.DST)));
    out.TZName = german ? z.TZName_de : z.TZName_en;
    // Daylight-saving time has a name of its own where the file gives one.
    if (out.DST != QLatin1String("0")) {
        const tTZDstName *name = nullptr;
        for (const tTZDstName &n : file.DstNames) {
            if (n.Start > dt)
                break;
            name = &n;
        }
        if (name)
            out.TZName = german && !name->Name_de.isEmpty() ? name->Name_de : name->Name_en;
    }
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
    if (!read)
        qCWarning(lcAtlas) << "time-zone rule file refused:" << (error ? *error : QString());
    return read && DetermineTimeZone(file, moment, lanSuffix, services, out, error);
}
