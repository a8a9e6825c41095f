#pragma once
#include <QDialog>

namespace Ui {
class TShortcutsForm;
}

class TShortcutsForm : public QDialog
{
public:
    explicit TShortcutsForm(QWidget *parent = nullptr);
    ~TShortcutsForm() override;
    Ui::TShortcutsForm *ui;
};

extern TShortcutsForm *ShortcutsForm;
