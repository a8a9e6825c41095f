#include "SabiansForm.h"
#include "ui_SabiansForm.h"

TSabiansForm *SabiansForm = nullptr;

TSabiansForm::TSabiansForm(QWidget *parent) : QDialog(parent), ui(new Ui::TSabiansForm)
{
    ui->setupUi(this);
}

TSabiansForm::~TSabiansForm()
{
    if (SabiansForm == this)
        SabiansForm = nullptr;
    delete ui;
}
