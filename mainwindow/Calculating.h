#pragma once
#include <QDialog>

namespace Ui {
class TCalculating;
}

class TCalculating : public QDialog
{
public:
    explicit TCalculating(QWidget *parent = nullptr);
    ~TCalculating() override;
    Ui::TCalculating *ui;
};

extern TCalculating *Calculating;
