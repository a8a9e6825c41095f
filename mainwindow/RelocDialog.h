#pragma once
// The question after a click on the map: the clicked point as the chart's new birth place
// (Yes), as a relocation (No), or neither (Cancel).

#include <QDialog>

namespace Ui {
class TRelocDialog;
}

class TRelocDialog : public QDialog
{
    Q_OBJECT
public:
    // Results of exec(): button_birth, button_reloc; Cancel and closing give Rejected.
    static constexpr int ResultBirth = 10;
    static constexpr int ResultReloc = 11;

    explicit TRelocDialog(QWidget *parent = nullptr);
    ~TRelocDialog() override;
    Ui::TRelocDialog *ui;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
};

extern TRelocDialog *RelocDialog;
