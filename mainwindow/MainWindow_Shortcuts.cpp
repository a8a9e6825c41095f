// The eight shortcut buttons of the top row: their records in section "Actions" of
// kestrom.ini, running one, and the editor window.

#include "MainWindow.h"
#include "ui_MainWindow.h"
#include "ui_ButtonsFrame.h"

#include "ButtonCaption.h"
#include "Frames.h"
#include "IniFile.h"
#include "LangData.h"
#include "Messages.h"
#include "Preferences.h"
#include "ShortcutsForm.h"

#include <QListWidget>
#include <QPushButton>

static std::array<QPushButton *, 8> ShortcutButtons(Ui::TMainWindow *ui)
{
    return {ui->btn0, ui->btn1, ui->btn2, ui->btn3, ui->btn4, ui->btn5, ui->btn6, ui->btn7};
}

static QStringList ItemTexts(const QListWidget *list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items.append(list->item(i)->text());
    return items;
}

void TMainWindow::ConnectShortcuts()
{
    // Run with every language application, so the captions follow the language.
    LoadActions = [this] { LoadActionList(); };
    const auto buttons = ShortcutButtons(ui);
    for (int tag = 0; tag < int(buttons.size()); ++tag)
        connect(buttons[size_t(tag)], &QPushButton::clicked, this, [this, tag] { btnClick(tag); });
    connect(ui->button_editshortcuts, &QPushButton::clicked, this, [this] { button_editshortcutsClick(); });
}

void TMainWindow::LoadActionList()
{
    // A missing or unreadable file gives the defaults.
    tIniFile ini(Folders.SettingsFile());
    ini.Load();
    ActionList = ReadActions(ini, [](const QString &key) { return GetTrans(key); });
    TranslateShortcuts();
}

// Whether the selectors offer every position of a shortcut: the Sabian entry exists only
// with a Sabian file, and a midpoint number may lie beyond its list.
bool TMainWindow::ShortcutOffered(int b, int t, int m) const
{
    return b >= 0 && b < ui->cBirthplanet->count() && t >= 0 && t < ui->cTransitPlanet->count() && m >= 0
           && m < ui->cMidpointPlanet->count();
}

void TMainWindow::TranslateShortcuts()
{
    const auto buttons = ShortcutButtons(ui);
    for (size_t n = 0; n < buttons.size(); ++n) {
        const tActionRecord &r = ActionList[n];
        buttons[n]->setProperty("caption", r.text);
        // A shortcut that cannot run here is not offered, as its selector entry is not.
        buttons[n]->setEnabled(r.IsFree() || ShortcutOffered(r.b, r.t, r.m));
    }
    FitShortcutButtons();
}

void TMainWindow::FitShortcutButtons()
{
    for (QPushButton *button : ShortcutButtons(ui)) {
        // Each fit starts from the font the form gives the button.
        if (!button->property("captionFont").isValid())
            button->setProperty("captionFont", button->font());
        const QFont base = button->property("captionFont").value<QFont>();
        const QString caption = button->property("caption").toString();
        const tButtonCaption fit = FitButtonCaption(caption, base, ButtonCaptionRoom(button->size()));
        button->setFont(fit.Font);
        button->setText(fit.Text);
        // A caption from an older settings file may be too long even so: it is there whole.
        button->setToolTip(fit.Fits ? QString() : caption);
    }
}

bool TMainWindow::ShortcutCaptionFits(const QString &caption) const
{
    QPushButton *button = ui->btn0;
    const QVariant font = button->property("captionFont");
    return FitButtonCaption(caption, font.isValid() ? font.value<QFont>() : button->font(),
                            ButtonCaptionRoom(button->size()))
        .Fits;
}

void TMainWindow::btnClick(int tag)
{
    if (tag < 0 || tag >= int(ActionList.size()))
        return;
    const tActionRecord &r = ActionList[size_t(tag)];
    PerformAction(r.b, r.t, r.m, r.a, r.sb);
}

void TMainWindow::PerformAction(int b, int t, int m, int a, bool sb)
{
    if (CalcBusy || a < 0)
        return;
    // A stored position the selectors do not offer now (the Sabian entry without Sabian
    // texts, a midpoint number beyond its list) would reach the calculation as no body:
    // such a shortcut counts as free.
    if (!ShortcutOffered(b, t, m))
        return;
    if ((MundaneTag == 1) != (a == 2))
        button_mundaneClick();
    ui->cBirthplanet->setCurrentRow(b);
    ui->cTransitPlanet->setCurrentRow(t);
    ui->cMidpointPlanet->setCurrentRow(m);
    ShortOutput = sb;
    const tOneTwoCo space = ActiveSpace();
    if (a == 0) {
        RefreshAll(space == one ? static_cast<QObject *>(BFOne->ui->ButtonRadix)
                   : space == two ? static_cast<QObject *>(BFTwo->ui->ButtonRadix)
                                  : static_cast<QObject *>(ui->BFComp_ButtonRadix));
    } else {
        ListCalcClick(space == one ? static_cast<QObject *>(BFOne->ui->ButtonList)
                      : space == two ? static_cast<QObject *>(BFTwo->ui->ButtonList)
                                     : static_cast<QObject *>(ui->BFComp_ButtonList));
    }
    // The search has taken its copy: later list commands run without short output.
    ShortOutput = false;
}

void TMainWindow::button_editshortcutsClick()
{
    if (!ShortcutsForm)
        return;
    TShortcutsForm &form = *ShortcutsForm;
    form.Actions = ActionList;
    form.BirthItems = ItemTexts(ui->cBirthplanet);
    form.TransitItems = ItemTexts(ui->cTransitPlanet);
    form.MidpointItems = ItemTexts(ui->cMidpointPlanet);
    form.Ask = [this](const QString &text) { return Questions()->AskWith(text, tQuestionButtons::YesNo); };
    form.CaptionFits = [this](const QString &caption) { return ShortcutCaptionFits(caption); };
    form.exec();
    if (!form.sdSave)
        return;
    ActionList = form.Actions;
    // The rest of the settings file stays; one that cannot be read is kept beside it.
    QString error, backup;
    if (!UpdateSettingsFile(
            Folders.SettingsFile(), [this](tIniFile &ini) { WriteActions(ini, ActionList); }, &error, &backup))
        ShowProblem(QStringLiteral("ShortSaveFailed"), QStringLiteral("The shortcuts could not be saved."),
                    Folders.SettingsFile() + QStringLiteral(": ") + error);
    else if (!backup.isEmpty())
        SimpleMessage(GetTrans(QStringLiteral("PrefsBackup")) + u'\n' + backup);
    TranslateShortcuts();
}
