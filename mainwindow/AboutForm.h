#pragma once
#include <QDialog>

namespace Ui {
class TAboutForm;
}

class TAboutForm : public QDialog
{
public:
    explicit TAboutForm(QWidget *parent = nullptr);
    ~TAboutForm() override;
    Ui::TAboutForm *ui;
};

extern TAboutForm *AboutForm;
