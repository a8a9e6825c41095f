#pragma once
// The editor of the eight shortcut records. It works on its own copy of the records; the
// main window takes the copy back when sdSave says that at least one was saved.

#include "AppSeams.h"
#include "Shortcuts.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QAbstractButton;
class QCloseEvent;

namespace Ui {
class TShortcutsForm;
}

class TShortcutsForm : public QDialog
{
public:
    explicit TShortcutsForm(QWidget *parent = nullptr);
    ~TShortcutsForm() override;
    Ui::TShortcutsForm *ui;

    // What the editor works on, set before it is shown: the records, the items of the
    // three selectors of the main window, and who answers the save question.
    tActionList Actions;
    QStringList BirthItems, TransitItems, MidpointItems;
    std::function<tAnswer(const QString &)> Ask;
    // Whether a caption can be shown whole on a shortcut button; the name field takes
    // only such captions (none set: any up to the field's length).
    std::function<bool(const QString &)> CaptionFits;

    bool sdChanged = false; // the shown shortcut has unsaved edits
    bool sdSave = false;    // at least one shortcut was saved during this opening

    // Why the caption field did not take what was typed, shown under it until another
    // shortcut is chosen.
    enum class tNote { None, NoComma, TooLong };
    void ShowNote(tNote note);

    void FormShow();
    void sd_choosebuttonRadioButtonChange(int index);
    void buttonChange(QAbstractButton *button);
    void sdChange();
    void SaveChanges();
    void AskIfSave();
    void button_okClick();
    int Current() const { return FCurrent; }

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    QList<QAbstractButton *> KindButtons() const;
    int FCurrent = 0;
    bool FLoading = false; // controls are being filled: no edit
};

extern TShortcutsForm *ShortcutsForm;
