#include "GroupDialog.h"
#include "ui_GroupDialog.h"

TGroupDialog *GroupDialog = nullptr;

TGroupDialog::TGroupDialog(QWidget *parent) : QDialog(parent), ui(new Ui::TGroupDialog)
{
    ui->setupUi(this);
}

TGroupDialog::~TGroupDialog()
{
    if (GroupDialog == this)
        GroupDialog = nullptr;
    delete ui;
}
