// The rule files written from Debian tzdata against QTimeZone itself: for every zone Qt
// knows and many local moments from 1900 to 2037, the zone determination (zone plus
// daylight saving) must give the UTC offset that QDateTime gives for that local time.
// Moments in a skipped or repeated span are left out; so are, where such a span holds no
// whole hour, the minutes up to the whole hours around it, because zone periods start on
// whole hours. Offsets are compared in whole minutes (the file's resolution).
// Reading the panels' date and time texts is left to the rule tests, so that this one
// stays quick also under the sanitizers.

#include <QtTest>

#include "DegreeTexts.h"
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

bool inWindow(const std::vector<tWindow> &windows, qint64 local)
{
    // Sorted by start; a window may reach past the next one's start only rarely, so look back a few.
    auto it = std::upper_bound(windows.begin(), windows.end(), local, [](qint64 v, const tWindow &w) { return v < w.From; });
    for (int i = 0; i < 4 && it != windows.begin(); ++i)
        if ((--it)->To > local)
            return true;
    return false;
}

// The offsets in force within two days of the local time.
QList<int> candidateOffsets(const QTimeZone &zone, const QTimeZone::OffsetDataList &transitions,
                            const std::vector<qint64> &transitionUtc, qint64 local)
{
    QList<int> out;
    for (qint64 t : {local - 2 * Day, local + 2 * Day}) {
        const int o = zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(t, Qt::UTC));
        if (!out.contains(o))
            out << o;
    }
    for (auto i = size_t(std::lower_bound(transitionUtc.begin(), transitionUtc.end(), local - 2 * Day) - transitionUtc.begin());
         i < transitionUtc.size() && transitionUtc[i] < local + 2 * Day; ++i)
        if (!out.contains(transitions[qsizetype(i)].offsetFromUtc))
            out << transitions[qsizetype(i)].offsetFromUtc;
    return out;
}

} // namespace

class TestTZOracle : public QObject
{
    Q_OBJECT
private slots:
    void everyZoneAgreesWithQTimeZone()
    {
        const QList<QByteArray> ids = QTimeZone::availableTimeZoneIds();
        QVERIFY(ids.size() > 300);
        const qint64 from = fieldsOf(QDate(1900, 1, 1), QTime(0, 0));
        const qint64 to = fieldsOf(QDate(2038, 1, 1), QTime(0, 0));
        const int perZone = int(200000 / ids.size()) + 1;
        QRandomGenerator random(12);
        qint64 compared = 0, skipped = 0, questions = 0, repeatedChecked = 0, questionsInRepeated = 0;
        QStringList failures;
        int failureCount = 0;
        tRuleFileStats total;
        int zonesWithLimits = 0;

        for (const QByteArray &id : ids) {
            QStringList lines;
            QString error;
            tRuleFileStats stats;
            QVERIFY2(RuleFileLines(id, lines, &error, &stats), qPrintable(error));
            total.RoundedOffsets += stats.RoundedOffsets;
            total.OffHourZoneChanges += stats.OffHourZoneChanges;
            total.DaylightSpansAsPeriods += stats.DaylightSpansAsPeriods;
            total.SecondSummers += stats.SecondSummers;
            total.EndsWithoutRepeatedHour += stats.EndsWithoutRepeatedHour;
            total.OddDaylightAmounts += stats.OddDaylightAmounts;
            zonesWithLimits += stats.RoundedOffsets || stats.OffHourZoneChanges || stats.DaylightSpansAsPeriods
                               || stats.OddDaylightAmounts;
            tTZRuleFile file;
            QVERIFY2(ReadRuleFile(lines, QString(), file, &error), qPrintable(id + ": " + error));

            // Skipped and repeated spans from the zone's transitions.
            const QTimeZone zone(id);
            const QDateTime utcFrom(QDate(1899, 1, 1), QTime(0, 0), Qt::UTC);
            const auto transitions = zone.transitions(utcFrom, QDateTime(QDate(2038, 1, 2), QTime(0, 0), Qt::UTC));
            std::vector<tWindow> windows;
            struct tRepeated
            {
                qint64 Local;
                int First, Second; // offsets of the first and the second time through
                bool FirstIsLmt;   // the first time through is local mean time ("L")
            };
            std::vector<tRepeated> repeated;
            std::vector<qint64> samples;
            int before = zone.offsetFromUtc(utcFrom);
            bool lmtOver = !isLmt(zone.abbreviation(utcFrom));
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
                // Three quarters into the repeated span, so that a question window that is
                // too short shows.
                const qint64 inside = utc + t.offsetFromUtc + qint64(before - t.offsetFromUtc) * 3 / 4;
                if (t.offsetFromUtc < before && inside >= from && inside < to)
                    repeated.push_back({inside, before, t.offsetFromUtc, !lmtOver || lmtEnd == lo});
                before = t.offsetFromUtc;
            }
            for (int i = 0; i < perZone; ++i)
                samples.push_back(from + qint64(random.bounded(quint64(to - from))));

            std::sort(windows.begin(), windows.end(), [](const tWindow &a, const tWindow &b) { return a.From < b.From; });
            std::vector<qint64> transitionUtc;
            for (const auto &t : transitions)
                transitionUtc.push_back(t.atUtc.toSecsSinceEpoch());

            for (qint64 local : samples) {
                if (inWindow(windows, local)) {
                    ++skipped;
                    continue;
                }
                // The offset o with which the local time is a real one: the UTC moment
                // local - o has offset o. (QDateTime's own local-time lookup is left aside:
                // Qt 6.4 takes some times after a change of a few minutes for skipped ones.)
                int offset = 0, found = 0;
                for (int o : candidateOffsets(zone, transitions, transitionUtc, local)) {
                    if (zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(local - o, Qt::UTC)) == o)
                        offset = o, ++found;
                }
                if (found != 1) {
                    ++skipped;
                    continue;
                }
                QVERIFY2(std::abs(offset) <= 15 * 3600, qPrintable(id + ": offset " + QString::number(offset)));
                // The moment as the panels' texts give it (their reading is the date
                // texts' own business and tested there and in the rule tests).
                const QDate date = dateOf(local);
                const QTime time = timeOf(local);
                tTZMoment moment;
                moment.Year = date.year();
                QVERIFY(LocalTimeOf(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second(), moment.DT));
                tTZServices services;
                services.AskYesNo = [&](const QString &) { ++questions; return false; };
                const qint64 questionsBefore = questions;
                tTZResult result;
                QVERIFY2(DetermineTimeZone(file, moment, QString(), services, result, &error),
                         qPrintable(id + " " + date.toString(Qt::ISODate) + ": " + error));
                const bool expectLmt = local < lmtEnd;
                const int expected = int(std::lround(offset / 60.0));
                bool ok = false;
                int got = 0;
                if (result.TZ != QLatin1String("L")) {
                    const int value = StrToTZ(result.TZ, &ok);
                    got = value / 100 * 60 + value % 100;
                }
                // A question here would be about an hour that is not repeated.
                const bool same = (expectLmt ? result.TZ == QLatin1String("L") : (ok && got == expected))
                                  && questions == questionsBefore;
                ++compared;
                if (!same && ++failureCount <= 30)
                    failures << QStringLiteral("%1 %2 %3: got %4 (DST %5), expected %6")
                                    .arg(QString::fromLatin1(id), date.toString(Qt::ISODate), time.toString(Qt::ISODate),
                                         result.TZ, result.DST,
                                         expectLmt ? QStringLiteral("L") : QString::number(expected) + QStringLiteral(" min"));
            }
            // In the repeated hour after the end of summer time the question decides:
            // Yes is the first time through, No the second. Without a question (only where
            // a change of zone turned the clock back) either may come.
            for (const tRepeated &r : repeated) {
                const QDate date = dateOf(r.Local);
                const QTime time = timeOf(r.Local);
                tTZMoment moment;
                moment.Year = date.year();
                QVERIFY(LocalTimeOf(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second(), moment.DT));
                // The file's daylight-saving state just before and just after the repeated
                // span: where it ends summer time there, its end rule must ask.
                tTZMoment justBefore = moment, justAfter = moment;
                justBefore.DT -= qint64(r.First - r.Second) * 3 / 4 + 1;
                justAfter.DT += qint64(r.First - r.Second) / 4 + 1;
                tTZResult beforeResult, afterResult;
                QVERIFY(DetermineTimeZone(file, justBefore, QString(), tTZServices(), beforeResult, &error));
                QVERIFY(DetermineTimeZone(file, justAfter, QString(), tTZServices(), afterResult, &error));
                const bool summerEnds = beforeResult.DST != QLatin1String("0") && afterResult.DST != beforeResult.DST;
                int got[2] = {0, 0};
                int asked = 0;
                for (int answer = 0; answer < 2; ++answer) {
                    tTZServices services;
                    services.AskYesNo = [&](const QString &) { ++asked; return answer == 0; };
                    tTZResult result;
                    QVERIFY(DetermineTimeZone(file, moment, QString(), services, result, &error));
                    const int value = StrToTZ(result.TZ);
                    got[answer] = value == LMTZone ? LMTZone : value / 100 * 60 + value % 100;
                }
                const int first = r.FirstIsLmt ? LMTZone : int(std::lround(r.First / 60.0));
                const int second = int(std::lround(r.Second / 60.0));
                const bool same = asked ? got[0] == first && got[1] == second
                                        : !summerEnds && got[0] == got[1] && (got[0] == first || got[0] == second);
                ++repeatedChecked;
                questionsInRepeated += asked ? 1 : 0;
                if (!same && ++failureCount <= 30)
                    failures << QStringLiteral("%1 %2 %3 (repeated): got %4 min after Yes, %5 min after No, %6 questions; offsets %7 then %8 min")
                                    .arg(QString::fromLatin1(id), date.toString(Qt::ISODate), time.toString(Qt::ISODate))
                                    .arg(got[0]).arg(got[1]).arg(asked).arg(first).arg(second);
            }
        }
        qInfo("%lld moments in repeated spans checked, %lld of them with the question", repeatedChecked, questionsInRepeated);
        qInfo("%d zones, %lld moments compared, %lld left out in skipped or repeated spans, %lld questions outside them",
              int(ids.size()), compared, skipped, questions);
        qInfo("format limits in %d zones: %d standard offsets rounded to the minute, %d zone changes off the whole hour, "
              "%d daylight-saving spans written as zone periods (%d second summers in a year, %d ends without a "
              "repeated hour), %d stretches with an amount other than 30, 60 or 120 minutes",
              zonesWithLimits, total.RoundedOffsets, total.OffHourZoneChanges, total.DaylightSpansAsPeriods,
              total.SecondSummers, total.EndsWithoutRepeatedHour, total.OddDaylightAmounts);
        QVERIFY(compared >= 200000);
        QVERIFY2(failureCount == 0, qPrintable(QString::number(failureCount) + " differences:\n" + failures.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestTZOracle)
#include "tst_tz_oracle.moc"
