#pragma once
#include <QDialog>

namespace Ui {
class TRelocDialog;
}

class TRelocDialog : public QDialog
{
public:
    explicit TRelocDialog(QWidget *parent = nullptr);
    ~TRelocDialog() override;
    Ui::TRelocDialog *ui;
};

extern TRelocDialog *RelocDialog;
