#include "RelocDialog.h"
#include "ui_RelocDialog.h"

TRelocDialog *RelocDialog = nullptr;

TRelocDialog::TRelocDialog(QWidget *parent) : QDialog(parent), ui(new Ui::TRelocDialog)
{
    ui->setupUi(this);
}

TRelocDialog::~TRelocDialog()
{
    if (RelocDialog == this)
        RelocDialog = nullptr;
    delete ui;
}
