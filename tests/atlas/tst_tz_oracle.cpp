// The rule files written from Debian tzdata against QTimeZone itself: for every zone Qt
// knows and many local moments from 1900 to 2037, the zone determination (zone plus
// daylight saving) must give the UTC offset that QDateTime gives for that local time.
// Moments in a skipped or repeated span are left out; so are, where such a span holds no
// whole hour, the minutes up to the whole hours around it, because zone periods start on
// whole hours. Offsets are compared in whole minutes (the file's resolution).

#include <QtTest>

#include "DegreeTexts.h"
#include "FormatSettings.h"
#include "tz/RuleFileWriter.h"
#include "tz/TimeZoneRules.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr qint64 Day = 86400;
// Local seconds since 1970-01-01 00:00 of a QDateTime's date and time fields.
qint64 fieldsOf(const QDate &d, const QTime &t) { return (d.toJulianDay() - 2440588) * Day + t.msecsSinceStartOfDay() / 1000; }
QDate dateOf(qint64 local) { return QDate::fromJulianDay(2440588 + (local >= 0 ? local / Day : -((-local + Day - 1) / Day))); }
QTime timeOf(qint64 local) { return QTime(0, 0).addSecs(int(((local % Day) + Day) % Day)); }
qint64 floorTo(qint64 v, qint64 s) { return (v >= 0 ? v / s : -((-v + s - 1) / s)) * s; }
qint64 ceilTo(qint64 v, qint64 s) { return -floorTo(-v, s); }

struct tWindow
{
    qint64 From, To; // local seconds, [From, To)
};

bool isLmt(const QString &abbreviation) { return abbreviation == QLatin1String("LMT") || abbreviation == QLatin1String("-00"); }

// The offsets in force within two days of the local time.
QList<int> candidateOffsets(const QTimeZone &zone, const QTimeZone::OffsetDataList &transitions, qint64 local)
{
    QList<int> out;
    for (qint64 t : {local - 2 * Day, local + 2 * Day}) {
        const int o = zone.offsetData(QDateTime::fromSecsSinceEpoch(t, Qt::UTC)).offsetFromUtc;
        if (!out.contains(o))
            out << o;
    }
    const auto near = std::lower_bound(transitions.begin(), transitions.end(), local - 2 * Day,
                                       [](const QTimeZone::OffsetData &d, qint64 v) { return d.atUtc.toSecsSinceEpoch() < v; });
    for (auto it = near; it != transitions.end() && it->atUtc.toSecsSinceEpoch() < local + 2 * Day; ++it)
        if (!out.contains(it->offsetFromUtc))
            out << it->offsetFromUtc;
    return out;
}

} // namespace

class TestTZOracle : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { SetCurrentFS(tFormatSettings()); }

    void everyZoneAgreesWithQTimeZone()
    {
        const QList<QByteArray> ids = QTimeZone::availableTimeZoneIds();
        QVERIFY(ids.size() > 300);
        const qint64 from = fieldsOf(QDate(1900, 1, 1), QTime(0, 0));
        const qint64 to = fieldsOf(QDate(2038, 1, 1), QTime(0, 0));
        const int perZone = int(200000 / ids.size()) + 1;
        QRandomGenerator random(12);
        qint64 compared = 0, skipped = 0, questions = 0;
        QStringList failures;
        int failureCount = 0;
        tRuleFileStats total;

        for (const QByteArray &id : ids) {
            QStringList lines;
            QString error;
            tRuleFileStats stats;
            QVERIFY2(RuleFileLines(id, lines, &error, &stats), qPrintable(error));
            total.RoundedOffsets += stats.RoundedOffsets;
            total.OffHourZoneChanges += stats.OffHourZoneChanges;
            total.DaylightSpansAsPeriods += stats.DaylightSpansAsPeriods;
            tTZRuleFile file;
            QVERIFY2(ReadRuleFile(lines, QString(), file, &error), qPrintable(id + ": " + error));

            // Skipped and repeated spans from the zone's transitions.
            const QTimeZone zone(id);
            const QDateTime utcFrom(QDate(1899, 1, 1), QTime(0, 0), Qt::UTC);
            const auto transitions = zone.transitions(utcFrom, QDateTime(QDate(2038, 1, 2), QTime(0, 0), Qt::UTC));
            std::vector<tWindow> windows;
            std::vector<qint64> samples;
            int before = zone.offsetData(utcFrom).offsetFromUtc;
            bool lmtOver = !isLmt(zone.offsetData(utcFrom).abbreviation);
            qint64 lmtEnd = lmtOver ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
            for (const auto &t : transitions) {
                const qint64 utc = t.atUtc.toSecsSinceEpoch();
                qint64 lo = utc + std::min(before, t.offsetFromUtc), hi = utc + std::max(before, t.offsetFromUtc);
                lo = floorTo(lo, 60);
                hi = ceilTo(hi, 60);
                if (ceilTo(lo, 3600) > hi) // no whole hour inside: the period may start on either side
                    lo = floorTo(lo, 3600), hi = ceilTo(hi, 3600);
                windows.push_back({lo, hi});
                if (!lmtOver && !isLmt(t.abbreviation))
                    lmtEnd = lo, lmtOver = true;
                for (qint64 s : {lo - 1, lo - 1800, hi, hi + 1799})
                    if (s >= from && s < to)
                        samples.push_back(s);
                before = t.offsetFromUtc;
            }
            for (int i = 0; i < perZone; ++i)
                samples.push_back(from + qint64(random.bounded(quint64(to - from))));

            for (qint64 local : samples) {
                if (std::any_of(windows.begin(), windows.end(), [&](const tWindow &w) { return w.From <= local && local < w.To; })) {
                    ++skipped;
                    continue;
                }
                const QDate date = dateOf(local);
                const QTime time = timeOf(local);
                const QString dateText = QStringLiteral("%1.%2.%3").arg(date.day(), 2, 10, QLatin1Char('0')).arg(date.month(), 2, 10, QLatin1Char('0')).arg(date.year());
                const QString timeText = time.toString(QStringLiteral("HH:mm:ss"));
                tTZServices services;
                services.AskYesNo = [&](const QString &) { ++questions; return false; };
                tTZResult result;
                if (!DetermineTimeZone(file, dateText, timeText, QString(), services, result, &error)) {
                    QFAIL(qPrintable(id + " " + dateText + " " + timeText + ": " + error));
                }
                // The offset o with which the local time is a real one: the UTC moment
                // local - o has offset o. (QDateTime's own local-time lookup is left aside:
                // Qt 6.4 takes some times after a change of a few minutes for skipped ones.)
                int offset = 0, found = 0;
                for (int o : candidateOffsets(zone, transitions, local)) {
                    if (zone.offsetData(QDateTime::fromSecsSinceEpoch(local - o, Qt::UTC)).offsetFromUtc == o)
                        offset = o, ++found;
                }
                if (found != 1) {
                    ++skipped;
                    continue;
                }
                const bool expectLmt = local < lmtEnd;
                const int expected = int(std::lround(offset / 60.0));
                bool ok = false;
                int got = 0;
                if (result.TZ != QLatin1String("L")) {
                    const int value = StrToTZ(result.TZ, &ok);
                    got = value / 100 * 60 + value % 100;
                }
                const bool same = expectLmt ? result.TZ == QLatin1String("L") : (ok && got == expected);
                ++compared;
                if (!same && ++failureCount <= 30)
                    failures << QStringLiteral("%1 %2 %3: got %4 (DST %5), expected %6")
                                    .arg(QString::fromLatin1(id), dateText, timeText, result.TZ, result.DST,
                                         expectLmt ? QStringLiteral("L") : QString::number(expected) + QStringLiteral(" min"));
            }
        }
        qInfo("%d zones, %lld moments compared, %lld left out in skipped or repeated spans, %lld questions answered No",
              int(ids.size()), compared, skipped, questions);
        qInfo("format limits: %d offsets rounded to the minute, %d zone changes off the whole hour, "
              "%d daylight-saving spans written as zone periods",
              total.RoundedOffsets, total.OffHourZoneChanges, total.DaylightSpansAsPeriods);
        QVERIFY(compared >= 200000);
        QVERIFY2(failureCount == 0, qPrintable(QString::number(failureCount) + " differences:\n" + failures.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestTZOracle)
#include "tst_tz_oracle.moc"
