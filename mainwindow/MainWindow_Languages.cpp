// The installed languages and the translation of the windows: the window's side. The
// translation itself works on the widget tree by control name.

#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "DegreeTexts.h"
#include "Frames.h"
#include "GroupDialog.h"
#include "LangData.h"
#include "LanguageIndex.h"
#include "Messages.h"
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
    const QString oldEast = DirLetters(DirEast), oldWest = DirLetters(DirWest);
    const QString oldEra = GetTrans(QStringLiteral("BCStr"));
    const tLanguageChange result
        = ::cbLanguagesClick(this, ui->cbLanguages, Languages, CurrDir, HelpDir, TranslateHooks());
    RelabelEraDates(this, oldEra);
    // The relocations' longitudes follow the new letters like those in the panels.
    for (ChartSpace *s : {&One, &Two})
        for (QString &lon : s->LonList)
            lon = RelabelLongitude(lon, oldEast, oldWest);
    if (result == tLanguageChange::AppliedAtStart || result == tLanguageChange::Applied) {
        FLanguageIndex = ui->cbLanguages->currentIndex();
        ApplyWeekdayNames();
        RetranslatePlanetHints();
    }
    // The translation shows the selector row's widgets by mode; the row itself may be closed.
    if (!SelectorRowShown)
        SetSelectorRow(false);
}

void TMainWindow::TranslateWithCare()
{
    ::TranslateWithCare(this, Languages, HelpDir, TranslateHooks());
    ApplyWeekdayNames();
    // The layout's caption is a placeholder; a language file without the key keeps the
    // program's name.
    const QString title = GetTrans(QStringLiteral("MainTitle"));
    setWindowTitle(title.trimmed().isEmpty() || title == QLatin1String("N/A") ? QStringLiteral("Kestrom") : title);
    // Captions of another length may change the heights above the panels' texts.
    FitPanelsUnderBars();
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

// The chosen language could not be applied at start: English (the shipped file), else any
// other installed language, with one message; when no language file can be read at all,
// the user is told so in plain words.
void TMainWindow::FallBackLanguage(const QString &wanted)
{
    const QString english = QStringLiteral("_en");
    QStringList order{english};
    for (const QString &suffix : std::as_const(Languages.LanList))
        if (suffix != english && suffix != wanted)
            order << suffix;
    QString used;
    for (const QString &suffix : std::as_const(order)) {
        const int index = LanguageIndexOfSuffix(Languages, suffix);
        if (index < 0 || index == ui->cbLanguages->currentIndex())
            continue;
        ui->cbLanguages->setCurrentIndex(index); // applies it; at start quietly on failure
        if (!Languages.InitLanguage) {
            used = ui->cbLanguages->currentText();
            break;
        }
    }
    QString error;
    const QString englishFile = LanguageFilePath(CurrDir, english);
    if (Languages.InitLanguage) {
        // English is not offered (languages.idx missing or broken): its file itself.
        if (Lang && Lang->LoadLangFile(englishFile, &error)) {
            Languages.LanSuffix.clear();
            Languages.LanTutSuffix.clear();
            Languages.LanSabSuffix.clear();
            TranslateWithCare();
            Languages.InitLanguage = false;
            used = QStringLiteral("English");
        }
    }
    tMessageService *service = MessageService();
    if (!service)
        return;
    if (Languages.InitLanguage) {
        service->Show(tMsgKind::Error,
                      QStringLiteral("No language file can be read, so the program cannot show its texts. "
                                     "Please reinstall Kestrom.\n\n%1: %2")
                          .arg(englishFile, error.isEmpty() ? QStringLiteral("not readable") : error));
        return;
    }
    service->Show(tMsgKind::Warning, GetTrans(QStringLiteral("LanguageFallback"))
                                         .arg(wanted.isEmpty() ? QStringLiteral("?") : wanted, used));
}
