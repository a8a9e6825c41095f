#pragma once
// The change instant of a daylight-saving rule list in a given year, and the weekday
// codes that rule lines use for "last Sunday", "Sunday on or after the 8th" and so on.

#include "TZRuleFile.h"

#include <functional>

// The day (days since 30 December 1899) of a weekday code in the month, or false when
// the code is not in the table. The day may run into the next month ("Sunday on or
// after the 24th" of February).
bool WeekdayCodeDay(int year, int month, int code, qint64 &dayNumber);

// Every code of the table, in table order.
const std::vector<int> &WeekdayCodes();

struct tChangeDate
{
    tLocalTime Instant = 0; // 0 when not valid
    bool Valid = false;
    bool Inverted = false;
};

// The change of the rule in force in the year. informRuleError is called for a weekday
// code outside the table (the change is then taken as day 1 of the month at the whole
// hour). False with a reason when the rule's date is one the calendar rejects.
bool GetDSTChangeDate(int year, const tTZRuleList &rules, tChangeDate &out,
                      const std::function<void()> &informRuleError, QString *error);
