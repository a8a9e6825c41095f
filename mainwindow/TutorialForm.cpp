#include "TutorialForm.h"
#include "ui_TutorialForm.h"

TTutorialForm *TutorialForm = nullptr;

TTutorialForm::TTutorialForm(QWidget *parent) : QDialog(parent), ui(new Ui::TTutorialForm)
{
    ui->setupUi(this);
}

TTutorialForm::~TTutorialForm()
{
    if (TutorialForm == this)
        TutorialForm = nullptr;
    delete ui;
}
