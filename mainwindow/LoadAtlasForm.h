#pragma once
#include <QDialog>

namespace Ui {
class TLoadAtlasForm;
}

class TLoadAtlasForm : public QDialog
{
public:
    explicit TLoadAtlasForm(QWidget *parent = nullptr);
    ~TLoadAtlasForm() override;
    Ui::TLoadAtlasForm *ui;
};

extern TLoadAtlasForm *LoadAtlasForm;
