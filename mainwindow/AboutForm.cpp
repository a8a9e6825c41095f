#include "AboutForm.h"
#include "ui_AboutForm.h"

#include "LangData.h"

TAboutForm *AboutForm = nullptr;

TAboutForm::TAboutForm(QWidget *parent) : QDialog(parent), ui(new Ui::TAboutForm)
{
    ui->setupUi(this);
}

TAboutForm::~TAboutForm()
{
    if (AboutForm == this)
        AboutForm = nullptr;
    delete ui;
}

void TAboutForm::showEvent(QShowEvent *event)
{
    setWindowTitle(GetTrans(QStringLiteral("About")));
    QDialog::showEvent(event);
}
