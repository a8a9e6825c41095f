#include "Calculating.h"
#include "ui_Calculating.h"

TCalculating *Calculating = nullptr;

TCalculating::TCalculating(QWidget *parent) : QDialog(parent), ui(new Ui::TCalculating)
{
    ui->setupUi(this);
}

TCalculating::~TCalculating()
{
    if (Calculating == this)
        Calculating = nullptr;
    delete ui;
}
