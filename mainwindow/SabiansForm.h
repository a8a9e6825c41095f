#pragma once
#include <QDialog>

namespace Ui {
class TSabiansForm;
}

class TSabiansForm : public QDialog
{
public:
    explicit TSabiansForm(QWidget *parent = nullptr);
    ~TSabiansForm() override;
    Ui::TSabiansForm *ui;
};

extern TSabiansForm *SabiansForm;
