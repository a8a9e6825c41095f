#pragma once
// The Sabian-symbol window: the symbols of the last calculation in a read-only memo, with a
// button that copies them to the clipboard.

#include <QDialog>
#include <QStringList>

namespace Ui {
class TSabiansForm;
}

class TSabiansForm : public QDialog
{
public:
    explicit TSabiansForm(QWidget *parent = nullptr);
    ~TSabiansForm() override;
    Ui::TSabiansForm *ui;

    // Replaces the memo's lines and shows the window modally.
    void RenderSabians(const QStringList &lines);
    // Replaces the memo's lines.
    void SetLines(const QStringList &lines);
    // Puts the whole memo on the clipboard as plain text and says so.
    void CopyWheelOneClick();

protected:
    void showEvent(QShowEvent *event) override;
};

extern TSabiansForm *SabiansForm;
