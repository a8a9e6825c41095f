#include "ZoneHistory.h"

#include <QTimeZone>

namespace {

bool isKeptDaylight(int seconds) { return seconds == 0 || seconds == 1800 || seconds == 3600 || seconds == 7200; }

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
    const QTimeZone::OffsetData first = zone.offsetData(from);
    tZoneStretch s;
    s.UtcStart = from.toSecsSinceEpoch();
    s.Offset = first.offsetFromUtc;
    s.Standard = first.standardTimeOffset;
    s.Daylight = first.daylightTimeOffset;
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
        const bool lmt = last.LocalMeanTime && isLocalMeanTime(t.abbreviation);
        if (t.offsetFromUtc == last.Offset && t.standardTimeOffset == last.Standard
            && t.daylightTimeOffset == last.Daylight && lmt == last.LocalMeanTime)
            continue; // a change of name only
        s.UtcStart = t.atUtc.toSecsSinceEpoch();
        s.Offset = t.offsetFromUtc;
        s.Standard = t.standardTimeOffset;
        s.Daylight = t.daylightTimeOffset;
        s.Abbreviation = t.abbreviation;
        s.LocalMeanTime = lmt;
        out.push_back(s);
    }
    return true;
}

void NormalizeZoneHistory(std::vector<tZoneStretch> &stretches)
{
    const size_t n = stretches.size();
    // Negative amounts: the neighbours with the same standard offset and no
    // daylight saving become summer time over the lower offset.
    std::vector<tZoneStretch> orig = stretches;
    for (size_t i = 0; i < n; ++i) {
        const tZoneStretch &o = orig[i];
        if (o.Daylight >= 0 || o.LocalMeanTime)
            continue;
        stretches[i].Standard = o.Offset;
        stretches[i].Daylight = 0;
        for (size_t j : {i - 1, i + 1}) {
            if (j >= n || orig[j].Standard != o.Standard || orig[j].Daylight != 0)
                continue;
            stretches[j].Standard = o.Offset;
            stretches[j].Daylight = orig[j].Offset - o.Offset;
        }
    }
    for (tZoneStretch &s : stretches) {
        if (s.LocalMeanTime || s.Standard + s.Daylight != s.Offset || !isKeptDaylight(s.Daylight)) {
            s.Standard = s.Offset;
            s.Daylight = 0;
        }
    }
}
