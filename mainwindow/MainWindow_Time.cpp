// The computer's zone and the date and time formats of the input panels.

#include "MainWindow.h"

#include "DegreeTexts.h"
#include "Ephemeris.h"

#include <QLocale>
#include <QTimeZone>

void TMainWindow::InitFormatSettings()
{
}

void TMainWindow::InitTimeDiff()
{
    const QDateTime now = Now();
    const int s = now.offsetFromUtc();
    // Hours * 100 + minutes, truncating towards zero.
    TimeDiff = (s / 3600) * 100 + (s % 3600) / 60;
    DSTisActive = QTimeZone::systemTimeZone().isDaylightTime(now);
}

QString TMainWindow::NowDateText(const QDateTime &now) const
{
    return now.date().toString(QStringLiteral("dd.MM.yyyy"));
}

QString TMainWindow::NowTimeText(const QDateTime &now) const
{
    return now.time().toString(QStringLiteral("HH:mm:ss"));
}

QString TMainWindow::ZoneText(int hhmm)
{
    return SignedStr(hhmm);
}

void TMainWindow::CloseEphemerisLibrary()
{
    CloseEphemeris();
}
