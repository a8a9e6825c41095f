#pragma once
#include <QDialog>

namespace Ui {
class TGroupDialog;
}

class TGroupDialog : public QDialog
{
public:
    explicit TGroupDialog(QWidget *parent = nullptr);
    ~TGroupDialog() override;
    Ui::TGroupDialog *ui;
};

extern TGroupDialog *GroupDialog;
