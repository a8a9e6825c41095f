#pragma once
// The about window: product and build line, the program's notes and the sources of the
// data it ships.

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

    // The build line as rich text.
    static QString BuildLine();
    // The notes (escaped language texts, one paragraph each).
    static QString NotesHtml();

protected:
    void showEvent(QShowEvent *event) override;
};

extern TAboutForm *AboutForm;
