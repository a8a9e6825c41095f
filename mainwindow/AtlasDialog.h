#pragma once
#include <QDialog>

namespace Ui {
class TAtlasDialog;
}

class TAtlasDialog : public QDialog
{
public:
    explicit TAtlasDialog(QWidget *parent = nullptr);
    ~TAtlasDialog() override;
    Ui::TAtlasDialog *ui;
};

extern TAtlasDialog *AtlasDialog;
