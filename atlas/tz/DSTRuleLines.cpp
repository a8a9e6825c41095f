/*
 * Turns the daylight-saving spans of single years into compact rule lines. ClassifyYear reduces a
 * year's spans to one start and one end, and DSTRuleLines lays these out as two lists with one
 * entry per year. compress then walks each list, writing a new line only where the current one
 * stops giving the right result. It tests candidates with changeOf, which works out what a line
 * yields in a year, so both sides must fill tChange alike.
 */
#include "DSTRuleLines.h"

#include "DateTexts.h"
#include "TZChangeDates.h"

namespace {

// What a line must give in one year.
struct tChange
{
    bool Has = false;
    qint64 Day = 0;   // days since 30 December 1899
    int Minutes = 0;  // after midnight
    bool Mark = false; // the "!" mark
    bool operator==(const tChange &) const = default;
};

// One rule line.
struct tEncoding
{
    int Month = 1;
    int Day = 0; // 0 none, > 0 fixed day, < 0 weekday code
    int Minutes = 0;
    bool Mark = false;
};

// The date a line yields in one year. Where its day does not exist, such as 29 February in a
// common year, the -1 values keep the result unequal even to a year without a change, whose day
// and minutes are 0.
tChange changeOf(const tEncoding &e, int year)
{
    tChange c;
    c.Mark = e.Mark;
    if (e.Day == 0)
        return c;
    c.Minutes = e.Minutes;
    if (e.Day > 0) {
        if (e.Day > DaysInMonth(year, e.Month))
            return tChange{false, -1, -1, e.Mark}; // matches nothing
        c.Day = DayNumber(year, e.Month, e.Day);
    } else if (!WeekdayCodeDay(year, e.Month, e.Day, c.Day)) {
        return tChange{false, -1, -1, e.Mark};
    }
    c.Has = true;
    return c;
}

// Counts the consecutive years, beginning at index from, that the line reproduces exactly, mark
// included.
int runLength(const tEncoding &e, int firstYear, const std::vector<tChange> &changes, size_t from)
{
    size_t i = from;
    while (i < changes.size() && changeOf(e, firstYear + int(i)) == changes[i])
        ++i;
    return int(i - from);
}

// 120 gives "2", 150 gives "2:30".
QString hourText(int minutes)
{
    return minutes % 60 == 0 ? QString::number(minutes / 60)
                             : QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// Greedy: each new line is the candidate that lasts longest from its first year. The first year
// always gets a line, and a year without a change gets one with day 0, such as "1950,1,0,0".
QStringList compress(int firstYear, const std::vector<tChange> &changes)
{
    QStringList lines;
    tEncoding current;
    bool haveCurrent = false;
    for (size_t i = 0; i < changes.size(); ++i) {
        const int year = firstYear + int(i);
        if (haveCurrent && changeOf(current, year) == changes[i])
            continue;
        const tChange &c = changes[i];
        tEncoding best;
        best.Mark = c.Mark;
        if (c.Has) {
            int y = 0, m = 0, d = 0;
            DateFromDayNumber(c.Day, y, m, d);
            best = tEncoding{m, d, c.Minutes, c.Mark};
            int bestRun = runLength(best, firstYear, changes, i);
            // A weekday code wins only when it covers more years than the fixed day.
            for (int code : WeekdayCodes()) {
                const tEncoding e{m, code, c.Minutes, c.Mark};
                const int run = runLength(e, firstYear, changes, i);
                // Strictly greater, so among codes with equal runs the first in the table stays.
                if (run > bestRun)
                    best = e, bestRun = run;
            }
        }
        current = best;
        haveCurrent = true;
        lines << QStringLiteral("%1%2,%3,%4,%5")
                     .arg(current.Mark ? QStringLiteral("!") : QString())
                     .arg(year)
                     .arg(current.Month)
                     .arg(current.Day)
                     .arg(hourText(current.Minutes));
    }
    return lines;
}

tChange changeAt(bool has, tLocalTime at, bool mark)
{
    tChange c;
    // Set even without a change, as the mark takes part in the comparison and must reach the line.
    c.Mark = mark;
    if (!has)
        return c;
    c.Has = true;
    // Rounds down for times before the day count's origin: -1 second is day -1, minute 1439, so
    // the minutes never turn negative.
    c.Day = at >= 0 ? at / SecondsPerDay : -((-at + SecondsPerDay - 1) / SecondsPerDay);
    c.Minutes = int((at - c.Day * SecondsPerDay) / 60);
    return c;
}

} // namespace

tYearSpans ClassifyYear(int year, const std::vector<std::pair<tLocalTime, tLocalTime>> &spans)
{
    tYearSpans r;
    if (spans.empty())
        return r;
    tLocalTime ys = 0, ye = 0;
    LocalTimeOf(year, 1, 1, 0, 0, 0, ys);
    LocalTimeOf(year + 1, 1, 1, 0, 0, 0, ye);
    r.Empty = false;
    const auto [a, b] = spans.front();
    if (spans.size() >= 2) {
        // From the year's start to b, and from the last span's start to the year's end.
        r.Inverted = true;
        r.HasEnd = true, r.End = b;
        r.HasStart = true, r.Start = spans.back().first;
        return r;
    }
    // Daylight saving all year: a start at the year's first moment and no end.
    if (a <= ys && b >= ye) {
        r.Inverted = true;
        r.HasStart = true, r.Start = ys;
    } else if (a <= ys) {
        r.Inverted = true;
        r.HasEnd = true, r.End = b;
    } else if (b >= ye) {
        r.Inverted = true;
        r.HasStart = true, r.Start = a;
    } else {
        r.HasStart = true, r.Start = a;
        r.HasEnd = true, r.End = b;
    }
    return r;
}

// Years are counted over all three kinds together; empty ones do not count, and a tie gives false.
bool MostlyInverted(const std::array<std::vector<tYearSpans>, 3> &years)
{
    int inverted = 0, plain = 0;
    for (const auto &kind : years)
        for (const tYearSpans &y : kind)
            if (!y.Empty)
                (y.Inverted ? inverted : plain) += 1;
    return inverted > plain;
}

void DSTRuleLines(int firstYear, const std::vector<tYearSpans> &years, bool south, QStringList &starts,
                  QStringList &ends)
{
    starts.clear();
    ends.clear();
    // Needed because compress would otherwise write a day 0 line for the first year.
    if (std::all_of(years.begin(), years.end(), [](const tYearSpans &y) { return y.Empty; }))
        return;
    std::vector<tChange> s, e;
    for (const tYearSpans &y : years) {
        // The mark flags a year whose form differs from the hemisphere of the whole file: with
        // south false, an inverted year gets "!". It goes on start lines only.
        s.push_back(changeAt(y.HasStart, y.Start, !y.Empty && y.Inverted != south));
        e.push_back(changeAt(y.HasEnd, y.End, false));
    }
    starts = compress(firstYear, s);
    ends = compress(firstYear, e);
}
