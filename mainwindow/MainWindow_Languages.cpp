// The installed languages and the translation of the windows.

#include "MainWindow.h"
#include "ui_MainWindow.h"

void TMainWindow::EnumLanguages()
{
}

void TMainWindow::cbLanguagesClick()
{
}

void TMainWindow::TranslateWithCare()
{
}

void TMainWindow::TranslateLabels()
{
}

void TMainWindow::button_mundaneClick()
{
    MundaneMode = !MundaneMode;
    ui->LabelMidpointCombo->setVisible(!MundaneMode && SelectorRowShown);
    ui->eMidpointPlanet->setVisible(!MundaneMode && SelectorRowShown);
    TranslateLabels();
}

void TMainWindow::def_combo_hsysChange()
{
}

void TMainWindow::rgLilithChange(int index)
{
    Q_UNUSED(index);
}

void TMainWindow::TranslateGroupbox()
{
}
