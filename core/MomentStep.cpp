#include "MomentStep.h"

namespace {

// One day on or back by the running count of days, so that a date without a calendar
// letter crosses the calendar reform as the days ran: 4 October 1582 (Julian) is followed
// by 15 October 1582 (Gregorian). Marked dates stay in their calendar, before and after
// the reform, and BC dates step through their Julian leap days. Empty when the text is
// not a date or the new date cannot be written.
QString StepDayByCount(const QString &date, bool forward, const tDateTextEnv &env)
{
    int y = 0, m = 0, d = 0;
    bool greg = false, jul = false;
    if (!DateFromString(date, y, m, d, greg, jul, env))
        return QString();
    const bool julian = InJulianCalendar(y, m, d, greg, jul);
    const qint64 jdn = CalendarDayNumber(y, m, d, julian) + (forward ? 1 : -1);
    static const qint64 reform = CalendarDayNumber(1582, 10, 15, false);
    const bool newJulian = (greg || jul) ? julian : jdn < reform;
    int ny = 0, nm = 0, nd = 0;
    DateFromCalendarDayNumber(jdn, newJulian, ny, nm, nd);
    return StringFromDate(ny, nm, nd, {.Gregorian = greg, .Julian = jul}, env);
}

} // namespace

tMomentTexts StepMoment(const tMomentTexts &moment, tMoveUnit unit, bool forward, const tDateTextEnv &env)
{
    auto stepDay = [&](const QString &date) {
        const QString counted = StepDayByCount(date, forward, env);
        if (!counted.isEmpty())
            return counted;
        return forward ? MoveDayMore(date, env) : MoveDayLess(date, env);
    };
    tMomentTexts r = moment;
    bool dayCarry = false;
    switch (unit) {
    case tMoveUnit::Month:
        r.Date = forward ? MoveMonthMore(moment.Date, env) : MoveMonthLess(moment.Date, env);
        return r;
    case tMoveUnit::Day:
        r.Date = stepDay(moment.Date);
        return r;
    case tMoveUnit::Hour:
        r.Time = forward ? MoveHourMore(moment.Time, dayCarry, env) : MoveHourLess(moment.Time, dayCarry, env);
        break;
    case tMoveUnit::Minute:
        r.Time = forward ? MoveMinuteMore(moment.Time, dayCarry, env) : MoveMinuteLess(moment.Time, dayCarry, env);
        break;
    }
    if (dayCarry)
        r.Date = stepDay(moment.Date);
    return r;
}
