#include "RuleFileWriter.h"

#include "DSTRuleLines.h"
#include "DateTexts.h"
#include "DegreeTexts.h"
#include "TZRuleFile.h"
#include "ZoneHistory.h"

#include <QSaveFile>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace {

constexpr int FirstYear = 1800;
constexpr int LastYear = 2100;
constexpr qint64 Never = std::numeric_limits<qint64>::min() / 4;
constexpr qint64 Forever = std::numeric_limits<qint64>::max() / 4;
// Seconds from 30 December 1899 to 1 January 1970.
constexpr qint64 UnixEpochLocal = 25569 * SecondsPerDay;

qint64 floorDiv(qint64 a, qint64 b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
qint64 ceilTo(qint64 value, qint64 step) { return -floorDiv(-value, step) * step; }

// One stretch of the zone on the local wall clock, from Start to the next one's Start.
struct tLocalStretch
{
    tLocalTime Start = Never;
    tLocalTime WindowEnd = Never; // end of the skipped or repeated span before Start
    int StdMinutes = 0;
    int DstMinutes = 0;
    bool Lmt = false;
    QString Abbreviation;
};

int roundedMinutes(int seconds) { return int(std::lround(double(seconds) / 60.0)); }

// The kinds of daylight saving and the amounts each one must cover.
enum tKind { Dst1, Dst2, DstH, KindCount };

bool covers(tKind kind, int dstMinutes)
{
    switch (kind) {
    case Dst1: return dstMinutes == 60 || dstMinutes == 120; // double summer time lies inside summer time
    case Dst2: return dstMinutes == 120;
    case DstH: return dstMinutes == 30;
    default: return false;
    }
}

class tZoneBuilder
{
public:
    tZoneBuilder(const std::vector<tZoneStretch> &history, tRuleFileStats &stats) : m_stats(stats)
    {
        for (const tZoneStretch &s : history) {
            tLocalStretch l;
            l.StdMinutes = roundedMinutes(s.Standard);
            l.DstMinutes = s.Daylight / 60;
            l.Lmt = s.LocalMeanTime;
            l.Abbreviation = s.Abbreviation;
            m_local.push_back(l);
            m_utcStart.push_back(s.UtcStart);
            m_offset.push_back(s.Offset);
        }
    }

    void build()
    {
        for (int round = 0; round < 50; ++round) {
            placeChanges();
            if (!foldInexpressibleSpans())
                break;
        }
        for (size_t i = 1; i < m_local.size(); ++i)
            if (stdChanges(i) && m_local[i].Start > m_local[i].WindowEnd
                && !(i + 1 < m_local.size() && m_local[i + 1].Start <= m_local[i].Start))
                ++m_stats.OffHourZoneChanges;
    }

    const std::vector<tLocalStretch> &stretches() const { return m_local; }

    // A change the file cannot give at its true moment: the local start of its skipped or
    // repeated span, and where the file starts it instead.
    struct tMovedChange
    {
        tLocalTime Exact, Written;
        int OffsetBefore, OffsetAfter; // seconds
        bool PeriodStart;              // a zone period's start, on the whole hour
        // The file can carry the true moment: a period start whose skipped or repeated
        // span, as the reader computes it from minutes, lies inside the true one.
        bool Exactly() const
        {
            const int minutes = roundedMinutes(OffsetAfter) - roundedMinutes(OffsetBefore);
            return PeriodStart && Written % 3600 == 0 && std::abs(minutes) * 60 <= std::abs(OffsetAfter - OffsetBefore);
        }
    };
    std::vector<tMovedChange> movedChanges() const
    {
        std::vector<tMovedChange> out;
        for (size_t i = 1; i < m_local.size(); ++i) {
            if (m_local[i].Start == m_exact[i] || m_offset[i] == m_offset[i - 1])
                continue;
            // A change hidden by a later one at the same written moment is no change of the file.
            if (i + 1 < m_local.size() && m_local[i + 1].Start <= m_local[i].Start)
                continue;
            out.push_back({m_exact[i], m_local[i].Start, m_offset[i - 1], m_offset[i], stdChanges(i)});
        }
        return out;
    }

    // The spans of one kind in the year, clipped to the year, ascending.
    std::vector<std::pair<tLocalTime, tLocalTime>> spansInYear(tKind kind, int year) const
    {
        tLocalTime ys = 0, ye = 0;
        LocalTimeOf(year, 1, 1, 0, 0, 0, ys);
        LocalTimeOf(year + 1, 1, 1, 0, 0, 0, ye);
        std::vector<std::pair<tLocalTime, tLocalTime>> out;
        for (const auto &span : m_spans[kind]) {
            const tLocalTime a = std::max(span.From, ys), b = std::min(span.To, ye);
            if (a < b)
                out.emplace_back(a, b);
        }
        return out;
    }

private:
    struct tSpan
    {
        tLocalTime From, To;
        size_t FirstStretch, LastStretch;
    };

    bool stdChanges(size_t i) const
    {
        return m_local[i].StdMinutes != m_local[i - 1].StdMinutes || m_local[i].Lmt != m_local[i - 1].Lmt;
    }

    // Where each change lies on the local clock: at the start of its skipped or repeated
    // span, so that the end of summer time is the first of the two repeated hours. Zone
    // periods start on whole hours.
    void placeChanges()
    {
        m_local[0].Start = Never;
        m_exact.assign(m_local.size(), Never);
        for (size_t i = 1; i < m_local.size(); ++i) {
            const qint64 t = m_utcStart[i] + UnixEpochLocal;
            const tLocalTime lo = t + std::min(m_offset[i - 1], m_offset[i]);
            m_exact[i] = lo;
            m_local[i].WindowEnd = t + std::max(m_offset[i - 1], m_offset[i]);
            const tLocalTime at = ceilTo(lo, stdChanges(i) ? 3600 : 60);
            m_local[i].Start = std::max(at, m_local[i - 1].Start);
        }
        for (int k = 0; k < KindCount; ++k) {
            m_spans[k].clear();
            for (size_t i = 0; i < m_local.size(); ++i) {
                if (!covers(tKind(k), m_local[i].DstMinutes))
                    continue;
                const tLocalTime to = i + 1 < m_local.size() ? m_local[i + 1].Start : Forever;
                if (to <= m_local[i].Start)
                    continue;
                if (!m_spans[k].empty() && m_spans[k].back().To == m_local[i].Start)
                    m_spans[k].back().To = to, m_spans[k].back().LastStretch = i;
                else
                    m_spans[k].push_back({m_local[i].Start, to, i, i});
            }
        }
    }

    // A year holds one start and one end per kind: one span inside the year, or one from
    // the year's start and one to its end. Other spans become zone periods of their own.
    // So does a span whose end does not turn the clock back by exactly the hour (half
    // hour) that the reader asks about: the end of summer time together with a change of
    // zone would otherwise bring a question about an hour that is not repeated.
    bool foldInexpressibleSpans()
    {
        for (int k = 0; k < KindCount; ++k) {
            std::vector<bool> fold(m_spans[k].size(), false);
            bool any = false;
            const int asked = k == DstH ? 1800 : 3600;
            for (size_t s = 0; s < m_spans[k].size(); ++s) {
                const size_t next = m_spans[k][s].LastStretch + 1;
                if (next < m_local.size() && m_offset[next - 1] - m_offset[next] != asked) {
                    fold[s] = any = true;
                    ++m_stats.EndsWithoutRepeatedHour;
                }
            }
            for (int year = FirstYear; year <= LastYear; ++year) {
                tLocalTime ys = 0, ye = 0;
                LocalTimeOf(year, 1, 1, 0, 0, 0, ys);
                LocalTimeOf(year + 1, 1, 1, 0, 0, 0, ye);
                std::vector<size_t> in;
                for (size_t s = 0; s < m_spans[k].size(); ++s)
                    if (!fold[s] && m_spans[k][s].From < ye && m_spans[k][s].To > ys)
                        in.push_back(s);
                if (in.size() <= 1)
                    continue;
                const tSpan &first = m_spans[k][in.front()], &last = m_spans[k][in.back()];
                const bool head = first.From <= ys, tail = last.To >= ye;
                if (in.size() == 2 && head && tail)
                    continue;
                // Keep the head and tail, or the longest inner span, whichever covers more.
                const auto clipped = [&](size_t s) {
                    return std::min(m_spans[k][s].To, ye) - std::max(m_spans[k][s].From, ys);
                };
                const auto isEdge = [&](size_t s) { return (head && s == in.front()) || (tail && s == in.back()); };
                const qint64 edges = (head ? clipped(in.front()) : 0) + (tail ? clipped(in.back()) : 0);
                size_t longest = in.front();
                qint64 longestLength = -1;
                for (size_t s : in)
                    if (!isEdge(s) && clipped(s) > longestLength)
                        longest = s, longestLength = clipped(s);
                for (size_t s : in)
                    if (!fold[s] && (edges >= longestLength ? !isEdge(s) : s != longest)) {
                        fold[s] = any = true;
                        ++m_stats.SecondSummers;
                    }
            }
            if (!any)
                continue;
            for (size_t s = 0; s < fold.size(); ++s) {
                if (!fold[s])
                    continue;
                for (size_t i = m_spans[k][s].FirstStretch; i <= m_spans[k][s].LastStretch; ++i) {
                    m_local[i].StdMinutes += m_local[i].DstMinutes;
                    m_local[i].DstMinutes = 0;
                }
                ++m_stats.DaylightSpansAsPeriods;
            }
            return true; // the spans changed; place the changes again
        }
        return false;
    }

    tRuleFileStats &m_stats;
    std::vector<tLocalStretch> m_local;
    std::vector<qint64> m_utcStart;
    std::vector<int> m_offset;
    std::vector<tLocalTime> m_exact; // true local start of each change's span
    std::vector<tSpan> m_spans[KindCount];
};

// Zone names: the abbreviation, numeric ones as "UTC+05"; the common European
// abbreviations in their German forms.
QString englishName(const QString &abbreviation)
{
    if (abbreviation.startsWith(u'+') || abbreviation.startsWith(u'-'))
        return QStringLiteral("UTC") + abbreviation;
    return abbreviation;
}

QString germanName(const QString &abbreviation)
{
    static const std::map<QString, QString> german = {
        {QStringLiteral("CET"), QStringLiteral("MEZ")}, {QStringLiteral("MET"), QStringLiteral("MEZ")},
        {QStringLiteral("EET"), QStringLiteral("OEZ")}, {QStringLiteral("WET"), QStringLiteral("WEZ")},
        {QStringLiteral("CEST"), QStringLiteral("MESZ")}, {QStringLiteral("MEST"), QStringLiteral("MESZ")},
        {QStringLiteral("EEST"), QStringLiteral("OESZ")}, {QStringLiteral("CEMT"), QStringLiteral("MEHSZ")}, {QStringLiteral("WEST"), QStringLiteral("WESZ")},
    };
    const auto it = german.find(abbreviation);
    return it != german.end() ? it->second : englishName(abbreviation);
}

QString zoneText(int minutes) { return TZToStr(minutes / 60 * 100 + minutes % 60); }

QStringList zoneLines(const std::vector<tLocalStretch> &local, tRuleFileStats &stats)
{
    QStringList lines;
    size_t i = 0;
    while (i < local.size() && local[i].Lmt)
        ++i;
    while (i < local.size()) {
        // Named after the period's standard time where it has one; a new name of the
        // standard time (summer time written as a period, then standard time of the
        // same offset) starts a new period.
        QString name = local[i].Abbreviation;
        bool named = local[i].DstMinutes == 0;
        size_t j = i + 1;
        for (; j < local.size() && local[j].StdMinutes == local[i].StdMinutes && !local[j].Lmt; ++j) {
            if (local[j].DstMinutes != 0)
                continue;
            if (named && local[j].Abbreviation != name)
                break;
            name = local[j].Abbreviation;
            named = true;
        }
        name.remove(u',');
        int year = 1, month = 1, day = 1, hour = 0;
        if (local[i].Start != Never) {
            const qint64 dayNumber = floorDiv(local[i].Start, SecondsPerDay);
            DateFromDayNumber(dayNumber, year, month, day);
            hour = int((local[i].Start - dayNumber * SecondsPerDay) / 3600);
        }
        const bool empty = j < local.size() && local[j].Start <= local[i].Start;
        if (!empty) {
            QString line = QStringLiteral("%1,%2,%3,%4,%5,%6").arg(year).arg(month).arg(day)
                               .arg(zoneText(local[i].StdMinutes), englishName(name), germanName(name));
            if (hour != 0)
                line += u',' + QString::number(hour);
            lines << line;
        }
        i = j;
    }
    stats.ZonePeriods = int(lines.size());
    return lines;
}

QString offsetText(int seconds)
{
    const int a = std::abs(seconds);
    QString text = QStringLiteral("%1%2:%3").arg(QChar(seconds < 0 ? u'-' : u'+')).arg(a / 3600).arg(a / 60 % 60, 2, 10, QLatin1Char('0'));
    if (a % 60 != 0)
        text += QStringLiteral(":%1").arg(a % 60, 2, 10, QLatin1Char('0'));
    return text;
}

struct tLocalParts
{
    int Year = 1, Month = 1, Day = 1, Hour = 0, Minute = 0, Second = 0;
};

tLocalParts partsOf(tLocalTime t)
{
    tLocalParts p;
    const qint64 dayNumber = floorDiv(t, SecondsPerDay);
    DateFromDayNumber(dayNumber, p.Year, p.Month, p.Day);
    const qint64 s = t - dayNumber * SecondsPerDay;
    p.Hour = int(s / 3600);
    p.Minute = int(s / 60 % 60);
    p.Second = int(s % 60);
    return p;
}

QString clockText(const tLocalParts &p)
{
    QString text = QStringLiteral("%1:%2").arg(p.Hour, 2, 10, QLatin1Char('0')).arg(p.Minute, 2, 10, QLatin1Char('0'));
    if (p.Second != 0)
        text += QStringLiteral(":%1").arg(p.Second, 2, 10, QLatin1Char('0'));
    return text;
}

QString dateText(const tLocalParts &p)
{
    return QStringLiteral("%1.%2.%3").arg(p.Day, 2, 10, QLatin1Char('0')).arg(p.Month, 2, 10, QLatin1Char('0')).arg(p.Year);
}

// Notes for the changes the file gives away from their true moment (daylight-saving changes
// on the whole minute, offsets with seconds), each about that moment. Zone period starts
// need none where the file carries their true moment (exactStartLines).
template <typename tChanges>
QStringList movedChangeMessages(const tChanges &changes, tRuleFileStats &stats)
{
    QStringList lines;
    for (const auto &c : changes) {
        if (c.Exact == Never || c.Written == Never || c.Exactly())
            continue;
        const tLocalParts exact = partsOf(c.Exact), written = partsOf(c.Written);
        const QString old = offsetText(c.OffsetBefore), now = offsetText(c.OffsetAfter);
        const QString at = clockText(exact), given = clockText(written);
        lines << QStringLiteral("%1,%2,%3,%4|On %5 the offset changed from %6 to %7 at %4 local time; this atlas "
                                "starts the new offset at %8, so a time between is given with the old one.|"
                                "Am %5 wechselte die Zonenzeit um %4 Ortszeit von %6 zu %7; dieser Atlas l\u00e4sst "
                                "die neue Zonenzeit um %8 beginnen, eine Zeit dazwischen hat noch die alte.")
                     .arg(exact.Year).arg(exact.Month).arg(exact.Day)
                     .arg(at, dateText(exact), old, now, given);
        ++stats.MovedChanges;
    }
    return lines;
}

// The true local moment of each zone period start the file gives on the whole hour.
template <typename tChanges>
QStringList exactStartLines(const tChanges &changes, tRuleFileStats &stats)
{
    QStringList lines;
    for (const auto &c : changes) {
        if (c.Exact == Never || c.Written == Never || !c.Exactly())
            continue;
        const tLocalParts written = partsOf(c.Written), exact = partsOf(c.Exact);
        lines << QStringLiteral("%1,%2,%3,%4,%5,%6,%7,%8").arg(written.Year).arg(written.Month).arg(written.Day)
                     .arg(written.Hour).arg(exact.Year).arg(exact.Month).arg(exact.Day).arg(clockText(exact));
        ++stats.ExactStarts;
    }
    lines.removeDuplicates();
    return lines;
}

// Daylight-saving names: a line whenever the name of summer time changes.
QStringList dstNameLines(const std::vector<tLocalStretch> &local);

// Notes for the years whose standard offset had seconds that the file cannot hold, one
// per such offset.
QStringList roundingMessages(const std::vector<tZoneStretch> &history, tRuleFileStats &stats)
{
    struct tYears
    {
        int From, To;
    };
    std::map<int, tYears> years; // standard offset in seconds -> years
    std::vector<int> order;
    for (size_t i = 0; i < history.size(); ++i) {
        const tZoneStretch &s = history[i];
        if (s.LocalMeanTime || s.Standard % 60 == 0)
            continue;
        const int from = QDateTime::fromSecsSinceEpoch(s.UtcStart, Qt::UTC).date().year();
        const int to = i + 1 < history.size()
                           ? QDateTime::fromSecsSinceEpoch(history[i + 1].UtcStart, Qt::UTC).date().year()
                           : -1;
        const auto it = years.find(s.Standard);
        if (it == years.end()) {
            years[s.Standard] = {from, to};
            order.push_back(s.Standard);
        } else {
            it->second.To = to;
        }
    }
    QStringList lines;
    for (int offset : order) {
        ++stats.RoundedOffsets;
        const int a = std::abs(offset);
        const QString exact = QStringLiteral("%1%2:%3:%4")
                                  .arg(QChar(offset < 0 ? u'-' : u'+'))
                                  .arg(a / 3600)
                                  .arg(a / 60 % 60, 2, 10, QLatin1Char('0'))
                                  .arg(a % 60, 2, 10, QLatin1Char('0'));
        const QString rounded = zoneText(roundedMinutes(offset));
        lines << QStringLiteral("%1,%2|The offset %3 of these years is given as %4.|"
                                "Die Zonenzeit %3 dieser Jahre ist als %4 angegeben.")
                     .arg(years[offset].From)
                     .arg(years[offset].To)
                     .arg(exact, rounded);
    }
    return lines;
}

QStringList dstNameLines(const std::vector<tLocalStretch> &local)
{
    QStringList lines;
    QString last;
    for (const tLocalStretch &s : local) {
        if (s.DstMinutes == 0 || s.Lmt || s.Start == Never)
            continue;
        QString name = s.Abbreviation;
        name.remove(u',');
        if (name.isEmpty() || name == last)
            continue;
        last = name;
        const tLocalParts p = partsOf(s.Start);
        lines << QStringLiteral("%1,%2,%3,%4,%5").arg(p.Year).arg(p.Month).arg(p.Day).arg(englishName(name), germanName(name));
    }
    return lines;
}

} // namespace

bool RuleFileLines(const QByteArray &ianaId, QStringList &lines, QString *error, tRuleFileStats *stats)
{
    tRuleFileStats localStats;
    tRuleFileStats &st = stats ? *stats : localStats;
    st = tRuleFileStats();
    std::vector<tZoneStretch> history;
    if (!ReadZoneHistory(ianaId, history, error))
        return false;
    std::vector<tZoneStretch> normalized = history;
    st.OddDaylightAmounts = NormalizeZoneHistory(normalized);

    tZoneBuilder builder(normalized, st);
    builder.build();

    // Daylight-saving state of every year and kind.
    std::array<std::vector<tYearSpans>, KindCount> years;
    for (int k = 0; k < KindCount; ++k)
        for (int y = FirstYear; y <= LastYear; ++y)
            years[size_t(k)].push_back(ClassifyYear(y, builder.spansInYear(tKind(k), y)));
    const bool south = MostlyInverted(years);

    lines.clear();
    const QTimeZone zone(ianaId);
    const QString comment = zone.comment();
    lines << QStringLiteral("<zone.desc>")
          << (comment.isEmpty() ? QString::fromLatin1(ianaId)
                                : QStringLiteral("%1 (%2)").arg(QString::fromLatin1(ianaId), comment));
    if (south)
        lines << QStringLiteral("<dst.hemisphere>") << QStringLiteral("south");
    lines << QStringLiteral("<zone.start>") << zoneLines(builder.stretches(), st) << QStringLiteral("</zone.start>");
    QStringList moved;
    for (const auto &c : builder.movedChanges()) {
        if (c.Written == Never || c.Written % 3600 != 0)
            continue; // daylight-saving changes: whole minutes, not zone period starts
        const tLocalParts p = partsOf(c.Written);
        moved << QStringLiteral("%1,%2,%3,%4").arg(p.Year).arg(p.Month).arg(p.Day).arg(p.Hour);
    }
    moved.removeDuplicates();
    if (!moved.isEmpty())
        lines << QStringLiteral("<zone.moved>") << moved << QStringLiteral("</zone.moved>");
    const QStringList dstNames = dstNameLines(builder.stretches());
    if (!dstNames.isEmpty())
        lines << QStringLiteral("<dst.names>") << dstNames << QStringLiteral("</dst.names>");
    static const char *const tags[KindCount] = {"dst1", "dst2", "dsth"};
    for (int k = 0; k < KindCount; ++k) {
        QStringList starts, ends;
        DSTRuleLines(FirstYear, years[size_t(k)], south, starts, ends);
        if (starts.isEmpty() && ends.isEmpty())
            continue;
        const QString tag = QLatin1String(tags[k]);
        lines << QStringLiteral("<%1.start>").arg(tag) << starts << QStringLiteral("</%1.start>").arg(tag)
              << QStringLiteral("<%1.end>").arg(tag) << ends << QStringLiteral("</%1.end>").arg(tag);
        st.RuleLines += int(starts.size() + ends.size());
    }
    const QStringList exact = exactStartLines(builder.movedChanges(), st);
    if (!exact.isEmpty())
        lines << QStringLiteral("<zone.exact>") << exact << QStringLiteral("</zone.exact>");
    const QStringList messages = roundingMessages(history, st);
    if (!messages.isEmpty())
        lines << QStringLiteral("<messages>") << messages << QStringLiteral("</messages>");
    const QStringList near = movedChangeMessages(builder.movedChanges(), st);
    if (!near.isEmpty())
        lines << QStringLiteral("<messages.near>") << near << QStringLiteral("</messages.near>");
    return true;
}

bool WriteRuleFile(const QByteArray &ianaId, const QString &filePath, QString *error)
{
    QStringList lines;
    if (!RuleFileLines(ianaId, lines, error))
        return false;
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(filePath, file.errorString());
        return false;
    }
    file.write(lines.join(u'\n').toUtf8());
    file.write("\n");
    if (!file.commit()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(filePath, file.errorString());
        return false;
    }
    return true;
}
