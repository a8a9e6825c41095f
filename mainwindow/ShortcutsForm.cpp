#include "ShortcutsForm.h"
#include "ui_ShortcutsForm.h"

TShortcutsForm *ShortcutsForm = nullptr;

TShortcutsForm::TShortcutsForm(QWidget *parent) : QDialog(parent), ui(new Ui::TShortcutsForm)
{
    ui->setupUi(this);
}

TShortcutsForm::~TShortcutsForm()
{
    if (ShortcutsForm == this)
        ShortcutsForm = nullptr;
    delete ui;
}
