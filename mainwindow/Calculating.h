#pragma once
#include <QDialog>

#include <functional>

namespace Ui {
class TCalculating;
}

// The progress window of the list search: a tool window that stays on top and does not
// block the main window.
class TCalculating : public QDialog
{
public:
    explicit TCalculating(QWidget *parent = nullptr);
    ~TCalculating() override;
    Ui::TCalculating *ui;

    // Cancel: asks the running search to stop (OnCancel, set by the window) and hides.
    void BarCancelClick();
    std::function<void()> OnCancel;

protected:
    // Escape and the close box cancel as the button does.
    void reject() override;
};

extern TCalculating *Calculating;
