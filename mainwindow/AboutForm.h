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

protected:
    // The caption follows the language chosen since the last showing.
    void showEvent(QShowEvent *event) override;
};

extern TAboutForm *AboutForm;
