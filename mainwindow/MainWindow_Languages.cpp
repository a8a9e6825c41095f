// The installed languages and the translation of the windows: the window's side. The
// translation itself works on the widget tree by control name.

#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "Frames.h"
#include "GroupDialog.h"
#include "ui_InputPanelFrame.h"

#include <QSignalBlocker>

void TMainWindow::EnumLanguages()
{
    const QSignalBlocker block(ui->cbLanguages);
    ::EnumLanguages(ui->cbLanguages, Languages, CurrDir);
    FLanguageIndex = -1;
}

tTranslateHooks TMainWindow::TranslateHooks()
{
    tTranslateHooks hooks;
    hooks.LoadActions = [this] {
        if (LoadActions)
            LoadActions();
    };
    hooks.RefreshStateButtons = [this] { RefreshStateButtons(); };
    hooks.RefreshListLabels = [this] {
        SetRelocListLabelOne();
        SetRelocListLabelTwo();
        SetEventListLabelOne();
        SetEventListLabelTwo();
    };
    hooks.EnumAtlasCountries = [this] {
        if (EnumAtlasCountries)
            EnumAtlasCountries();
    };
    hooks.ReloadPreferences = [this] { LoadPrefsClick(ui->cbLanguages); };
    hooks.MundaneTag = [this] { return MundaneTag; };
    return hooks;
}

void TMainWindow::RefreshStateButtons()
{
    for (TInputPanelFrame *p : {IFOne, IFTwo}) {
        p->ui->button_dst->setText(Languages.captions_DST.value(p->DSTState));
        p->ui->button_source->setText(Languages.captions_Source.value(p->SourceState));
    }
}

void TMainWindow::cbLanguagesClick()
{
    // The handler loads the file first; on failure it puts the previous selection back.
    const tLanguageChange result
        = ::cbLanguagesClick(this, ui->cbLanguages, Languages, CurrDir, HelpDir, TranslateHooks());
    if (result == tLanguageChange::AppliedAtStart || result == tLanguageChange::Applied)
        FLanguageIndex = ui->cbLanguages->currentIndex();
    // The translation shows the selector row's widgets by mode; the row itself may be closed.
    if (!SelectorRowShown)
        SetSelectorRow(false);
}

void TMainWindow::TranslateWithCare()
{
    ::TranslateWithCare(this, Languages, HelpDir, TranslateHooks());
    if (!SelectorRowShown)
        SetSelectorRow(false);
}

void TMainWindow::TranslateLabels()
{
    ::TranslateLabels(this, MundaneTag);
}

void TMainWindow::button_mundaneClick()
{
    MundaneTag = ::button_mundaneClick(this, MundaneTag);
    if (!SelectorRowShown)
        SetSelectorRow(false);
}

void TMainWindow::def_combo_hsysChange()
{
    ::def_combo_hsysChange(this, Languages);
}

void TMainWindow::rgLilithChange(int index)
{
    ::rgLilithChange(index);
}

void TMainWindow::TranslateGroupbox()
{
    if (GroupDialog)
        ::TranslateGroupbox(GroupDialog);
}
