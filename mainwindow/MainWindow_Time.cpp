// The computer's zone, the date and time formats of the input panels, and the ephemeris
// library's start and end.

#include "MainWindow.h"

#include "Clock.h"
#include "DateTexts.h"
#include "DegreeTexts.h"
#include "Ephemeris.h"
#include "FormatSettings.h"

#include <QLocale>

void TMainWindow::InitFormatSettings()
{
    const QLocale locale = FSeams.LocaleName.isEmpty() ? QLocale::system() : QLocale(FSeams.LocaleName);
    // Numeric dates with four-digit years and no weekday, whatever the system writes.
    FS = tFormatSettings::FromLocale(locale);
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
    return StringFromDate(d.year(), d.month(), d.day(), false, false, false, false);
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
