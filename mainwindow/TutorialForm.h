#pragma once
#include <QDialog>

namespace Ui {
class TTutorialForm;
}

class TTutorialForm : public QDialog
{
public:
    explicit TTutorialForm(QWidget *parent = nullptr);
    ~TTutorialForm() override;
    Ui::TTutorialForm *ui;
};

extern TTutorialForm *TutorialForm;
