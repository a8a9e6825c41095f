#include "LoadAtlasForm.h"
#include "ui_LoadAtlasForm.h"

TLoadAtlasForm *LoadAtlasForm = nullptr;

TLoadAtlasForm::TLoadAtlasForm(QWidget *parent) : QDialog(parent), ui(new Ui::TLoadAtlasForm)
{
    ui->setupUi(this);
}

TLoadAtlasForm::~TLoadAtlasForm()
{
    if (LoadAtlasForm == this)
        LoadAtlasForm = nullptr;
    delete ui;
}
