/*
 * Turns one rule list and a year into the local second at which daylight saving starts or ends.
 * GetDSTChangeDate picks the rule by its start year, then takes a fixed day directly or resolves a
 * negative day through WeekdayCodeDay and the code table. The same table is handed out by
 * WeekdayCodes, so that the file reader accepts exactly the codes that can be resolved here. Rule
 * hours arrive as minutes after midnight.
 */
#include "TZChangeDates.h"

#include "DateTexts.h"

namespace {

enum class tKind { First, Last, OnOrAfter };

struct tCode
{
    int Code;
    tKind Kind;
    int Weekday; // 1 Monday .. 7 Sunday
    int Day;     // for OnOrAfter
};

constexpr int Mon = 1, Thu = 4, Fri = 5, Sat = 6, Sun = 7;

// The codes follow no formula, so they must be looked up: -11 is the Sunday from the 11th, but -10
// is the Monday from the 11th.
constexpr tCode Codes[] = {
    {-1, tKind::First, Sun, 0},       {-2, tKind::First, Sat, 0},       {-3, tKind::First, Mon, 0},
    {-4, tKind::First, Fri, 0},       {-5, tKind::Last, Sun, 0},        {-6, tKind::Last, Mon, 0},
    {-7, tKind::OnOrAfter, Sun, 2},   {-8, tKind::OnOrAfter, Sun, 8},   {-9, tKind::OnOrAfter, Sun, 9},
    {-10, tKind::OnOrAfter, Mon, 11}, {-11, tKind::OnOrAfter, Sun, 11}, {-13, tKind::OnOrAfter, Sat, 13},
    {-14, tKind::OnOrAfter, Mon, 15}, {-15, tKind::OnOrAfter, Sun, 15}, {-16, tKind::OnOrAfter, Sun, 16},
    {-17, tKind::OnOrAfter, Fri, 15}, {-18, tKind::OnOrAfter, Sun, 18}, {-19, tKind::OnOrAfter, Sun, 19},
    {-20, tKind::OnOrAfter, Sun, 21}, {-21, tKind::OnOrAfter, Sat, 21}, {-22, tKind::OnOrAfter, Sun, 22},
    {-23, tKind::OnOrAfter, Sun, 24}, {-24, tKind::OnOrAfter, Sat, 24}, {-25, tKind::OnOrAfter, Sat, 25},
    {-26, tKind::OnOrAfter, Fri, 26}, {-32, tKind::OnOrAfter, Fri, 23}, {-33, tKind::OnOrAfter, Sun, 23},
    {-39, tKind::OnOrAfter, Mon, 3},  {-40, tKind::OnOrAfter, Sun, 4},  {-48, tKind::Last, Thu, 0},
    {-49, tKind::Last, Fri, 0},       {-50, tKind::Last, Sat, 0},       {-70, tKind::OnOrAfter, Sun, 7},
    {-71, tKind::OnOrAfter, Mon, 2},  {-76, tKind::OnOrAfter, Sat, 14}, {-77, tKind::OnOrAfter, Sun, 14},
    {-80, tKind::OnOrAfter, Sat, 8},  {-90, tKind::OnOrAfter, Mon, 9},  {-91, tKind::OnOrAfter, Mon, 24},
    {-100, tKind::OnOrAfter, Sun, 10},
};

const tCode *findCode(int code)
{
    for (const tCode &c : Codes)
        if (c.Code == code)
            return &c;
    return nullptr;
}

} // namespace

const std::vector<int> &WeekdayCodes()
{
    static const std::vector<int> codes = [] {
        std::vector<int> v;
        for (const tCode &c : Codes)
            v.push_back(c.Code);
        return v;
    }();
    return codes;
}

bool WeekdayCodeDay(int year, int month, int code, qint64 &dayNumber)
{
    const tCode *c = findCode(code);
    if (!c || month < 1 || month > 12)
        return false;
    bool ok = true;
    double value = 0;
    switch (c->Kind) {
    case tKind::First: value = FirstWeekday(year, month, c->Weekday, 0, &ok); break;
    case tKind::Last: value = LastWeekday(year, month, c->Weekday, 0, &ok); break;
    case tKind::OnOrAfter: value = FirstWeekdayAfter(year, month, c->Day, c->Weekday, 0, &ok); break;
    }
    // The day is written even when the date functions report failure, so callers must test the
    // result before using it.
    dayNumber = qint64(value);
    return ok;
}

bool GetDSTChangeDate(int year, const tTZRuleList &rules, tChangeDate &out,
                      const std::function<void()> &informRuleError, QString *error)
{
    out = tChangeDate();
    if (rules.empty())
        return true;
    // The rule before the first one that starts after the year.
    size_t i = 0;
    // Needs rising start years. With rules from 1940 and 1950, 1945 stops at the first and 1950
    // takes the second; a year before 1940 also gets the first.
    while (i + 1 < rules.size() && rules[i + 1].rStartYear <= year)
        ++i;
    const tTZRule &r = rules[i];
    out.Inverted = r.rInvert;
    // Day 0 means that the rule brings no change: the call succeeds, but Valid stays false and
    // only Inverted is filled.
    if (r.rDay == 0)
        return true;
    tLocalTime start = 0;
    if (r.rDay > 0) {
        // The reader admits 29 February because it checks against a leap year, so a rule can still
        // fail here in a common year.
        if (!LocalTimeOf(year, r.rMonth, r.rDay, 0, 0, 0, start)) {
            if (error)
                *error = QStringLiteral("rule date %1-%2-%3 does not exist").arg(year).arg(r.rMonth).arg(r.rDay);
            return false;
        }
        // Hour 24 means the last second of the day.
        out.Instant = start + (r.rHour == 24 * 60 ? SecondsPerDay - 1 : qint64(r.rHour) * 60);
    } else {
        qint64 day = 0;
        if (WeekdayCodeDay(year, r.rMonth, r.rDay, day)) {
            out.Instant = day * SecondsPerDay + qint64(r.rHour) * 60;
        } else {
            if (informRuleError)
                informRuleError();
            if (!LocalTimeOf(year, r.rMonth, 1, 0, 0, 0, start)) {
                if (error)
                    *error = QStringLiteral("rule month %1 does not exist").arg(r.rMonth);
                return false;
            }
            // Integer division drops the minutes: 150 (2:30) becomes 2 hours, or 7200 seconds
            // after midnight.
            out.Instant = start + qint64(r.rHour / 60) * 3600;
        }
    }
    out.Valid = true;
    return true;
}
