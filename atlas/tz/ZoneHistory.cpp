#include "ZoneHistory.h"

#include <QTimeZone>

#include <limits>

namespace {

bool isKeptDaylight(int seconds) { return seconds == 0 || seconds == 1800 || seconds == 3600 || seconds == 7200; }

// Qt gives no standard offset (the lowest int) where tzdata does not tell it; the whole
// offset counts as standard then.
void setOffsets(tZoneStretch &s, const QTimeZone::OffsetData &d)
{
    s.Offset = d.offsetFromUtc;
    const bool known = d.standardTimeOffset != std::numeric_limits<int>::min()
                       && d.daylightTimeOffset != std::numeric_limits<int>::min();
    s.Standard = known ? d.standardTimeOffset : d.offsetFromUtc;
    s.Daylight = known ? d.daylightTimeOffset : 0;
}

bool isLocalMeanTime(const QString &abbreviation)
{
    return abbreviation == QLatin1String("LMT") || abbreviation == QLatin1String("-00");
}

} // namespace

bool ReadZoneHistory(const QByteArray &ianaId, std::vector<tZoneStretch> &out, QString *error)
{
    out.clear();
    const QTimeZone zone(ianaId);
    if (!zone.isValid()) {
        if (error)
            *error = QStringLiteral("unknown time zone %1").arg(QString::fromLatin1(ianaId));
        return false;
    }
    const QDateTime from(QDate(1800, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime to(QDate(2101, 1, 1), QTime(0, 0), Qt::UTC);
    // Qt's own fixed-offset zones ("UTC+05:45") give no offset data, only the single values.
    QTimeZone::OffsetData first;
    first.offsetFromUtc = zone.offsetFromUtc(from);
    first.standardTimeOffset = zone.standardTimeOffset(from);
    first.daylightTimeOffset = zone.daylightTimeOffset(from);
    first.abbreviation = zone.abbreviation(from);
    tZoneStretch s;
    s.UtcStart = from.toSecsSinceEpoch();
    setOffsets(s, first);
    s.Abbreviation = first.abbreviation;
    s.LocalMeanTime = isLocalMeanTime(first.abbreviation);
    out.push_back(s);

    QDateTime at = from;
    for (int guard = 0; guard < 100000; ++guard) {
        QTimeZone::OffsetData t = zone.nextTransition(at);
        // Qt 6.4 finds nothing after the file's last listed change when asked from that
        // very instant, though its rule for later years goes on; one second later it does.
        if (!t.atUtc.isValid())
            t = zone.nextTransition(at.addSecs(1));
        if (!t.atUtc.isValid() || t.atUtc >= to || t.atUtc <= at)
            break;
        at = t.atUtc;
        const tZoneStretch &last = out.back();
        s.UtcStart = t.atUtc.toSecsSinceEpoch();
        setOffsets(s, t);
        s.Abbreviation = t.abbreviation;
        s.LocalMeanTime = last.LocalMeanTime && isLocalMeanTime(t.abbreviation);
        if (s.Offset == last.Offset && s.Standard == last.Standard && s.Daylight == last.Daylight
            && s.LocalMeanTime == last.LocalMeanTime)
            continue; // a change of name only
        out.push_back(s);
    }
    return true;
}

int NormalizeZoneHistory(std::vector<tZoneStretch> &stretches)
{
    int odd = 0;
    const size_t n = stretches.size();
    // Negative amounts ("winter time"): the lower offset becomes standard time. A stretch of
    // the higher offset becomes summer time over it only where it lies between two such
    // winters of the same standard offset; before the first winter and after the last one
    // the higher offset is the standard time it was (Windhoek before 1994 and after 2017).
    std::vector<tZoneStretch> orig = stretches;
    const auto isWinter = [&orig](size_t i, const tZoneStretch &like) {
        return orig[i].Daylight < 0 && !orig[i].LocalMeanTime && orig[i].Standard == like.Standard;
    };
    for (size_t i = 0; i < n; ++i) {
        const tZoneStretch &o = orig[i];
        if (o.Daylight >= 0 || o.LocalMeanTime)
            continue;
        stretches[i].Standard = o.Offset;
        stretches[i].Daylight = 0;
        if (i + 2 < n && orig[i + 1].Standard == o.Standard && orig[i + 1].Daylight == 0 && isWinter(i + 2, o)) {
            stretches[i + 1].Standard = o.Offset;
            stretches[i + 1].Daylight = orig[i + 1].Offset - o.Offset;
        }
    }
    for (tZoneStretch &s : stretches) {
        if (s.LocalMeanTime || s.Standard + s.Daylight != s.Offset || !isKeptDaylight(s.Daylight)) {
            odd += s.LocalMeanTime || s.Daylight == 0 ? 0 : 1;
            s.Standard = s.Offset;
            s.Daylight = 0;
        }
    }
    return odd;
}
