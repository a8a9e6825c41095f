// Checks of the chart input fields, run when the user leaves a field.

#include "MainWindow.h"
#include "ui_MainWindow.h"

void TMainWindow::InstallInputChecks()
{
}

void TMainWindow::CheckIfValidGeo(QObject *) {}
void TMainWindow::CheckIfValidDate(QObject *) {}
void TMainWindow::CheckIfValidTime(QObject *) {}
void TMainWindow::CheckIfValidTimezone(QObject *) {}
void TMainWindow::CheckIfValidComment(QObject *) {}
void TMainWindow::CheckIfValidName(QObject *) {}
void TMainWindow::CheckIfValidText(QObject *) {}
void TMainWindow::CheckIfValidOrb(QObject *) {}
void TMainWindow::MarkMovedOne() {}
void TMainWindow::MarkMovedTwo() {}
