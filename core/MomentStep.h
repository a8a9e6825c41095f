#pragma once
// One step of the move bar on a chart's date and time texts: a month or a day on the
// date, an hour or a minute on the time, with the day carried into the date when the
// time wraps past midnight.

#include "DateTexts.h"

#include <QString>

enum class tMoveUnit { Month, Day, Hour, Minute };

struct tMomentTexts
{
    QString Date;
    QString Time;
};

// The texts after one step of `unit`, forward when forward is true. The field that is
// not stepped is returned unchanged unless the day is carried into it.
tMomentTexts StepMoment(const tMomentTexts &moment, tMoveUnit unit, bool forward, const tDateTextEnv &env);
