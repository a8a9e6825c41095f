#pragma once
#include <QDialog>

namespace Ui {
class TGeoForm;
}

class TGeoForm : public QDialog
{
public:
    explicit TGeoForm(QWidget *parent = nullptr);
    ~TGeoForm() override;
    Ui::TGeoForm *ui;
};

extern TGeoForm *GeoForm;
