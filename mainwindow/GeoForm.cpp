#include "GeoForm.h"
#include "ui_GeoForm.h"

TGeoForm *GeoForm = nullptr;

TGeoForm::TGeoForm(QWidget *parent) : QDialog(parent), ui(new Ui::TGeoForm)
{
    ui->setupUi(this);
}

TGeoForm::~TGeoForm()
{
    if (GeoForm == this)
        GeoForm = nullptr;
    delete ui;
}
