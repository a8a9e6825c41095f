#include "AtlasDialog.h"
#include "ui_AtlasDialog.h"

TAtlasDialog *AtlasDialog = nullptr;

TAtlasDialog::TAtlasDialog(QWidget *parent) : QDialog(parent), ui(new Ui::TAtlasDialog)
{
    ui->setupUi(this);
}

TAtlasDialog::~TAtlasDialog()
{
    if (AtlasDialog == this)
        AtlasDialog = nullptr;
    delete ui;
}
