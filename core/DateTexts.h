#pragma once
// Date and time texts: reading and writing the display forms of the input
// panels and lists, the compact chart-file forms, the one-step moves of the
// move buttons, the weekday-of-month rules of the daylight-saving tables, and
// calendar day arithmetic.
//
// Years are astronomical: 1 is 1 AD, 0 is 1 BC, -1 is 2 BC. A display text
// shows a year below 1 as 1 - year followed by the era marker (the language
// text "BCStr"). A date text may end in the calendar marks "g" (Gregorian)
// and/or "j" (Julian). Day numbers are checked in the calendar in force for
// the date: Julian when marked "j", or unmarked before 15 October 1582;
// Gregorian otherwise. Leap years count astronomically, so 1 BC (year 0) and
// 5 BC (year -4) had a 29 February in the Julian calendar, 4 BC had none.
//
// Every routine that depends on the format settings, the era marker or the
// clock comes twice: the short form reads the process-wide values, the form
// with a tDateTextEnv uses only what it is given (worker threads take a
// snapshot with tDateTextEnv::Current() when they start).
//
// Nothing here throws. Parsers return a verdict and usable numbers; writers
// return an empty text for numbers that are not a valid date or time.

#include "Clock.h"
#include "FormatSettings.h"

#include <QDateTime>
#include <QLatin1String>
#include <QString>

#include <array>
#include <memory>

struct tDateTextEnv
{
    tFormatSettings FS;
    QString EraMarker;                   // as the language gives it, e.g. " BC"
    std::shared_ptr<const tClock> Clock; // null means the system clock

    // A copy of the process-wide settings: CurrentFS(), GetTrans("BCStr") and
    // CurrentClock().
    static tDateTextEnv Current();
};

// ---- Display dates ----

// True when the text holds a date before 15 October 1582 (every text with the
// era marker does). False, and *ok (when given) false, for a text that is not
// a date.
bool IsJulian(const QString &date, const tDateTextEnv &env, bool *ok = nullptr);

// Reads a display date. False when the text is not a valid date; the numbers
// are then today's date and both marks false.
bool DateFromString(const QString &text, int &year, int &month, int &day, bool &isGregorian,
                    bool &isJulian);
bool DateFromString(const QString &text, int &year, int &month, int &day, bool &isGregorian,
                    bool &isJulian, const tDateTextEnv &env);

// How StringFromDate writes a date.
struct tDateStyle
{
    bool Gregorian = false; // the date is given in the Gregorian calendar and marked "g"
    bool Julian = false;    // the date is given in the Julian calendar and marked "j"
    bool Weekday = false;   // the weekday in front
    bool Padded = false;    // weekday and date right-justified to fixed widths, for columns
};

// Writes a display date: [weekday + " "] + date [+ era marker] [+ "g"] [+ "j"].
// Empty when the numbers are not a date of display years 1 to 9999 (or a year
// below 1 must be written and the era marker is blank).
QString StringFromDate(int year, int month, int day, tDateStyle style = {});
QString StringFromDate(int year, int month, int day, tDateStyle style, const tDateTextEnv &env);

// One month or one day back or forward; an unreadable text moves from today.
// A move that would leave display years 1 to 9999 keeps the date.
QString MoveMonthLess(const QString &date, const tDateTextEnv &env);
QString MoveMonthMore(const QString &date, const tDateTextEnv &env);
QString MoveDayLess(const QString &date, const tDateTextEnv &env);
QString MoveDayMore(const QString &date, const tDateTextEnv &env);

// ---- Chart-file dates ----

// day "." month "." signed year, plain decimals, then "g" and/or "j" (15.3.-43j).
QString AAFDate(int year, int month, int day, bool isGregorian, bool isJulian);
// DateFromString (today on failure), then AAFDate. *ok (when given) tells whether the text
// was a date: the chart-file writer refuses a chart whose date is not.
QString AAFDateFromString(const QString &date, const tDateTextEnv &env, bool *ok = nullptr);

// ---- Display times ----

// Reads a display time: hours and minutes, optional seconds, optional AM/PM
// text. An empty text is noon and true; an unreadable one gives the current
// time of day and false.
bool TimeFromString(const QString &text, int &hour, int &minute, int &second);
bool TimeFromString(const QString &text, int &hour, int &minute, int &second, const tDateTextEnv &env);

// Writes a display time with the long time format; zero seconds are left out
// when the format writes them after a ":" (14:30, 2:30 PM). Empty for numbers
// outside 0-23, 0-59, 0-59.
QString StringFromTime(int hour, int minute, int second);
QString StringFromTime(int hour, int minute, int second, const tDateTextEnv &env);

// One hour or one minute back or forward (seconds kept); dayCarry tells that
// the hour wrapped past midnight, so the date must move one day the same way.
QString MoveHourLess(const QString &time, bool &dayCarry, const tDateTextEnv &env);
QString MoveHourMore(const QString &time, bool &dayCarry, const tDateTextEnv &env);
QString MoveMinuteLess(const QString &time, bool &dayCarry, const tDateTextEnv &env);
QString MoveMinuteMore(const QString &time, bool &dayCarry, const tDateTextEnv &env);

// ---- Chart-file times ----

// hour ":" two-digit minute ":" two-digit second. A file always carries the seconds, so
// that every program reading it finds the same three fields.
QString AAFTime(int hour, int minute, int second);
// TimeFromString (noon for an empty text, the current time on failure), then AAFTime. *ok
// (when given) tells whether the text was a time.
QString AAFTimeFromString(const QString &time, const tDateTextEnv &env, bool *ok = nullptr);

// ---- Weekday-of-month rules ----
// Weekdays 1 Monday to 7 Sunday. The result is a date-time value plus the
// whole hours and whole minutes of `hours` (2.5 adds 2:30). For a month
// outside 1-12, a weekday outside 1-7 or hours that are not finite the result
// is 0 and *ok false.

double FirstWeekday(int year, int month, int weekday, double hours, bool *ok = nullptr);
// The first such weekday falling on or after the given day of the month.
double FirstWeekdayAfter(int year, int month, int day, int weekday, double hours, bool *ok = nullptr);
// The fifth such weekday when the month has one, otherwise the fourth.
double LastWeekday(int year, int month, int weekday, double hours, bool *ok = nullptr);

// ---- Text helpers ----

// Decimal text of n, with a leading "0" when that text has one character.
QString inttostr2(int n);

inline constexpr std::array<QLatin1String, 12> MonthAbbrev = {
    QLatin1String("JAN"), QLatin1String("FEB"), QLatin1String("MAR"), QLatin1String("APR"),
    QLatin1String("MAY"), QLatin1String("JUN"), QLatin1String("JUL"), QLatin1String("AUG"),
    QLatin1String("SEP"), QLatin1String("OCT"), QLatin1String("NOV"), QLatin1String("DEC")};

// ---- The calendar of a date ----

// A date the Gregorian calendar did not yet govern (before 15 October 1582):
// without a "g" mark it is read as Julian.
bool BeforeGregorianReform(int year, int month, int day);
// The calendar a date is read in: a "j" mark wins, then a "g" mark, then the
// reform date.
bool InJulianCalendar(int year, int month, int day, bool isGregorian, bool isJulian);
bool IsLeapYearIn(int year, bool julian);      // astronomical year
int DaysInMonthIn(int year, int month, bool julian); // 0 for a month outside 1-12
// Julian day number (the day beginning at the noon of the date) of a date of
// the given calendar, and back; any astronomical year.
qint64 CalendarDayNumber(int year, int month, int day, bool julian);
void DateFromCalendarDayNumber(qint64 jdn, bool julian, int &year, int &month, int &day);

// ---- Calendar arithmetic (astronomical years, proleptic Gregorian) ----
// Date-time values are days since 30 December 1899 with the time of day as
// the fraction. They grow with time also before 1899: 29 December 1899 06:00
// is -0.75.

bool IsLeapYear(int year);
int DaysInMonth(int year, int month); // 0 for a month outside 1-12
// Days since 30 December 1899; a month outside 1-12 carries into the year and
// a day outside the month runs on into the next or previous months.
qint64 DayNumber(int year, int month, int day);
void DateFromDayNumber(qint64 dayNumber, int &year, int &month, int &day);
int IsoWeekday(qint64 dayNumber); // 1 Monday .. 7 Sunday

