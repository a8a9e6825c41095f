// The computer's zone, the date and time formats of the input panels, the ephemeris
// library's start and end, and the move bars that step a chart through time.

#include "MainWindow.h"

#include "Clock.h"
#include "DateTexts.h"
#include "DegreeTexts.h"
#include "Ephemeris.h"
#include "CommaText.h"
#include "FormatSettings.h"
#include "LangData.h"
#include "Frames.h"
#include "MomentStep.h"
#include "ui_InputPanelFrame.h"
#include "ui_MoveFrame.h"

#include <QLocale>
#include <QToolButton>

void TMainWindow::InitFormatSettings()
{
    const QLocale locale = FSeams.LocaleName.isEmpty() ? QLocale::system() : QLocale(FSeams.LocaleName);
    // Numeric dates with four-digit years and no weekday, whatever the system writes.
    FS = tFormatSettings::FromLocale(locale);
    SetCurrentFS(FS);
}

void TMainWindow::ApplyWeekdayNames()
{
    // The lists name weekdays in the language of the window, whatever the system's locale;
    // a language file without its seven names keeps the locale's.
    const QStringList names = CommaTextSplit(GetTrans(QStringLiteral("WeekdaysShort")));
    if (names.size() == 7 && !names.contains(QString()))
        FS.ShortDayNames = names;
    else
        FS.ShortDayNames = tFormatSettings::FromLocale(FSeams.LocaleName.isEmpty() ? QLocale::system()
                                                                                  : QLocale(FSeams.LocaleName))
                               .ShortDayNames;
    SetCurrentFS(FS);
}

QDateTime TMainWindow::Now() const
{
    return CurrentClock()->Now();
}

void TMainWindow::InitTimeDiff()
{
    const auto clock = CurrentClock();
    const int s = clock->UtcOffsetSeconds();
    // Hours * 100 + minutes, both truncated towards zero.
    TimeDiff = (s / 3600) * 100 + (s % 3600) / 60;
    DSTisActive = clock->IsDaylightTime();
}

QString TMainWindow::NowDateText(const QDateTime &now) const
{
    const QDate d = now.date();
    return StringFromDate(d.year(), d.month(), d.day());
}

QString TMainWindow::NowTimeText(const QDateTime &now) const
{
    const QTime t = now.time();
    return StringFromTime(t.hour(), t.minute(), t.second());
}

QString TMainWindow::ZoneText(int hhmm)
{
    return SignedStr(hhmm);
}

void TMainWindow::CloseEphemerisLibrary()
{
    CloseEphemeris();
}

// ---------------------------------------------------------------------------------------------
// Move bars

void TMainWindow::ConnectMoveBars()
{
    struct tStepButton
    {
        QToolButton *Button;
        tMoveUnit Unit;
        bool Forward;
    };
    for (const tOneTwoCo space : {one, two}) {
        const auto *m = (space == one ? MFOne : MFTwo)->ui;
        const tStepButton buttons[] = {
            {m->ButtonMoveMonthLess, tMoveUnit::Month, false}, {m->ButtonMoveMonthMore, tMoveUnit::Month, true},
            {m->ButtonMoveDayLess, tMoveUnit::Day, false},     {m->ButtonMoveDayMore, tMoveUnit::Day, true},
            {m->ButtonMoveHourLess, tMoveUnit::Hour, false},   {m->ButtonMoveHourMore, tMoveUnit::Hour, true},
            {m->ButtonMoveMinuteLess, tMoveUnit::Minute, false}, {m->ButtonMoveMinuteMore, tMoveUnit::Minute, true}};
        for (const tStepButton &b : buttons) {
            // Held down, a button steps again and again. Each step calculates before the
            // next timer event is taken, and a late timer event is not queued twice, so the
            // steps never pile up behind a slow calculation.
            b.Button->setAutoRepeat(true);
            b.Button->setAutoRepeatDelay(400);
            b.Button->setAutoRepeatInterval(150);
            connect(b.Button, &QAbstractButton::clicked, this,
                    [this, space, b] { MoveStep(space, b.Unit, b.Forward); });
        }
    }
}

void TMainWindow::MoveStep(tOneTwoCo space, tMoveUnit unit, bool forward)
{
    if (CalcBusy)
        return;
    // The calculation below works on the shown wheel: a button of a wheel that is not in
    // view (auto-repeat goes on while it is held) would change a panel whose wheel is not
    // recalculated.
    if (ActiveSpace() != space)
        return;
    TInputPanelFrame *panel = space == two ? IFTwo : IFOne;
    // A move button takes no focus, so the exit checks of the fields the step reads (the
    // date also for an hour or a minute, which may carry into it) may not have run: an
    // unreadable text is reported, kept and marked, and nothing is stepped.
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
    bool greg = false, jul = false;
    if (!DateFromString(panel->ui->date->text(), y, mo, d, greg, jul)) {
        CheckIfValidDate(panel->ui->date);
        return;
    }
    if ((unit == tMoveUnit::Hour || unit == tMoveUnit::Minute) && !TimeFromString(panel->ui->time->text(), h, mi, sec)) {
        CheckIfValidTime(panel->ui->time);
        return;
    }
    const tMomentTexts moved
        = StepMoment({panel->ui->date->text(), panel->ui->time->text()}, unit, forward, tDateTextEnv::Current());
    panel->ui->date->setText(moved.Date);
    panel->ui->time->setText(moved.Time);
    if (space == two) {
        MarkMovedTwo();
        OnlyInputBarTwo(false);
    } else {
        MarkMovedOne();
        OnlyInputBarOne(false);
    }
    RefreshAll(space == two ? MFTwo : MFOne);
}
