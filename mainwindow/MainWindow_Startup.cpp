// Creation, first display and shutdown of the main window, and the program's other windows.

#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "AboutForm.h"
#include "AnalysisChart.h"
#include "AtlasDialog.h"
#include "Calculating.h"
#include "Frames.h"
#include "GeoForm.h"
#include "GroupDialog.h"
#include "LangData.h"
#include "LoadAtlasForm.h"
#include "RelocDialog.h"
#include "SabiansForm.h"
#include "ShortcutsForm.h"
#include "SymbolFallback.h"
#include "TabPages.h"
#include "TutorialForm.h"
#include "ui_ButtonsFrame.h"
#include "ui_InputPanelFrame.h"
#include "ui_SecondPanelFrame.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QShowEvent>
#include <QThread>
#include <QTimer>

TMainWindow *MainWindow = nullptr;

tAnswer MessageBoxQuestions::Ask(const QString &text)
{
    QMessageBox box(FParent);
    box.setTextFormat(Qt::PlainText);
    box.setIcon(QMessageBox::Question);
    box.setText(text);
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes: return tAnswer::Yes;
    case QMessageBox::No: return tAnswer::No;
    default: return tAnswer::Cancel;
    }
}

TMainWindow::TMainWindow(const tAppSeams &seams, QWidget *parent)
    : QMainWindow(parent), ui(new Ui::TMainWindow), FSeams(seams)
{
    ui->setupUi(this);
    FormCreate();
}

TMainWindow::~TMainWindow()
{
    FormDestroy();
    delete ui;
    if (MainWindow == this)
        MainWindow = nullptr;
}

tQuestionService *TMainWindow::Questions()
{
    if (FSeams.Questions)
        return FSeams.Questions;
    if (!FOwnQuestions)
        FOwnQuestions = std::make_unique<MessageBoxQuestions>(this);
    return FOwnQuestions.get();
}

// ---------------------------------------------------------------------------------------------
// Creation

void TMainWindow::FormCreate()
{
    BindFrames();
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    // 1 - 4.
    ShapeStartControls();

    // 5. Date and time formats from the system.
    InitFormatSettings();

    // 6. The language table.
    Lang = new tLangData(this);
    SetAppLanguage(Lang);

    // 7. Drawing layers and the images that show them.
    CreateLayers();

    // 8. Planet labels over the wheels.
    CreatePlanetLabels();

    // 9. Sign sectors; the move bars stay in front of the wheels.
    One.Layers.pZodiac.clear();
    Two.Layers.pZodiac.clear();
    Comp.Layers.pZodiac.clear();
    ui->MoveButtonsOne->raise();
    ui->MoveButtonsTwo->raise();

    // 10. Lists of the searches and the atlas start empty; no transit lists yet.
    One.TransitList.reset();
    Two.TransitList.reset();
    Comp.TransitList.reset();

    // 11. Fixed folders.
    SetFixedFolders();

    // The handlers must be in place before the settings select the first language.
    ConnectCommands();

    // 12. Languages, then the settings (which select and apply the first language), then
    // the ephemeris folder.
    TTh = nullptr;
    Languages.InitLanguage = true;
    EnumLanguages();
    LoadPrefsClick(nullptr);
    ApplyEphemerisPath();

    // 13. The computer's zone at this moment.
    InitTimeDiff();

    // 14 - 16. Chart state.
    ResetChartState();

    InstallInputChecks();

    // Centred on the screen.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        move(avail.center() - QPoint(width() / 2, height() / 2));
    }
}

// Frames, as the rest of the program reaches them, and the widgets of the three spaces.
void TMainWindow::BindFrames()
{
    IFOne = ui->IFOne;
    IFTwo = ui->IFTwo;
    IFComp = ui->IFComp;
    SFOne = ui->SFOne;
    SFTwo = ui->SFTwo;
    CFOne = ui->CFOne;
    CFTwo = ui->CFTwo;
    CFComp = ui->CFComp;
    BFOne = ui->BFOne;
    BFTwo = ui->BFTwo;
    LFOne = ui->LFOne;
    LFTwo = ui->LFTwo;
    LFComp = ui->LFComp;
    MFOne = ui->MFOne;
    MFTwo = ui->MFTwo;
    DFIncSearch = ui->DFIncSearch;
    DFSearchFor = ui->DFSearchFor;
    DFAnalyze = ui->DFAnalyze;

    auto bindSpace = [](ChartSpace &s, QWidget *tab, QTableWidget *grid, tImageSpace *wheel,
                        tImageSpace *text, QGroupBox *ruler, TExtdPanelFrame *cf) {
        s.Tab = tab;
        s.gText = grid;
        s.WheelSpace = wheel;
        s.TextSpace = text;
        s.RulerSwitch = ruler;
        s.CF = cf;
    };
    bindSpace(One, ui->WheelOne, ui->gTextOne, ui->WheelSpaceOne, ui->TextSpaceOne, ui->RulerSwitchOne, CFOne);
    bindSpace(Two, ui->WheelTwo, ui->gTextTwo, ui->WheelSpaceTwo, ui->TextSpaceTwo, ui->RulerSwitchTwo, CFTwo);
    bindSpace(Comp, ui->WheelComp, ui->gTextComp, ui->WheelSpaceComp, ui->TextSpaceComp, ui->RulerSwitchComp, CFComp);
}

// The controls' look at start: selector fonts, the screen's rule, what starts hidden.
void TMainWindow::ShapeStartControls()
{
    // 1. The three body selectors show their entry at 13 points.
    for (QWidget *e : {static_cast<QWidget *>(ui->eBirthplanet), static_cast<QWidget *>(ui->eTransitPlanet),
                       static_cast<QWidget *>(ui->eMidpointPlanet)}) {
        QFont f = e->font();
        f.setPointSize(13);
        e->setFont(f);
    }

    // 2. Screen rule.
    int screenHeight = FSeams.ScreenHeight;
    if (screenHeight <= 0) {
        const QScreen *screen = QGuiApplication::primaryScreen();
        screenHeight = screen ? screen->geometry().height() : 768;
    }
    ApplyScreenRule(screenHeight);

    // Captions that are a symbol found only in the symbol fonts.
    for (QWidget *w : {static_cast<QWidget *>(ui->CopyWheelOne), static_cast<QWidget *>(ui->CopyWheelTwo),
                       static_cast<QWidget *>(ui->CopyWheelComp), static_cast<QWidget *>(ui->LockComp),
                       static_cast<QWidget *>(ui->lwPholus)})
        PreferSymbolFallbacks(w);
    SizePagesBeforeShow(ui->MainPanel);
    SizePagesBeforeShow(ui->SearchPanel);

    // 4. Bars and panels that start hidden.
    ui->SecondBarOne->hide();
    ui->SecondBarTwo->hide();
    ui->ListDetailsOne->hide();
    ui->ListDetailsTwo->hide();
    ui->ListDetailsComp->hide();
    ui->MainPanel->setCurrentIndex(0);
    ui->RulerSwitchOne->hide();
    ui->RulerSwitchTwo->hide();
    ui->RulerSwitchComp->hide();
    ui->PlanetHintPanel->hide();
    for (QListWidget *list : {ui->cBirthplanet, ui->cTransitPlanet, ui->cMidpointPlanet}) {
        list->setWrapping(true); // 14 columns side by side, then the next row
        list->hide();
    }
    SmallListBar(ui->ShowListBarOne);
    SmallListBar(ui->ShowListBarTwo);
    SmallListBar(ui->ShowListBarComp);
    ui->MoveButtonsOne->hide();
    ui->MoveButtonsTwo->hide();
}

// Every command's handlers, in one place.
void TMainWindow::ConnectCommands()
{
    ConnectControls();
    ConnectCalcCommands();
    ConnectListCommands();
    ConnectPanels();
    ConnectFileControls();
    ConnectAtlasCommands();
    ConnectSearchCommands();
    ConnectMoveBars();
    ConnectShortcuts();
    ConnectDrag();
    ConnectHints();
    ConnectPrintCommands();
    ConnectNetworkCommands();
    ConnectMapCommands();
}

// No chart calculated, selected or synastric yet; chart Two has no birth time.
void TMainWindow::ResetChartState()
{
    One.PlanetList.reset();
    Two.PlanetList.reset();
    Comp.PlanetList.reset();
    for (ChartSpace *s : {&One, &Two, &Comp}) {
        s->LastSelPlanet = tBodySelection();
        s->HasSyn = 0;
        s->Midpoints.mpString.clear();
    }
    ShortOutput = false;
    Two.Unknown = true;
    CompositeLocked = false;
    CalcBusy = false;
}

void TMainWindow::ApplyScreenRule(int screenHeight)
{
    if (screenHeight < 768) {
        setFixedSize(1020, 600);
        SetSelectorRow(false);
        ui->Toggle600->show();
    } else {
        setFixedSize(1020, 654);
        SetSelectorRow(true);
        ui->Toggle600->hide();
    }
}

void TMainWindow::SetSelectorRow(bool shown)
{
    SelectorRowShown = shown;
    ui->MainPanel->move(ui->MainPanel->x(), shown ? kPanelTopWithRow : kPanelTopWithoutRow);
    for (QWidget *w : {static_cast<QWidget *>(ui->eBirthplanet), static_cast<QWidget *>(ui->eTransitPlanet),
                       static_cast<QWidget *>(ui->eMidpointPlanet),
                       static_cast<QWidget *>(ui->LabelBirthPlanetCombo),
                       static_cast<QWidget *>(ui->LabelTransitCombo),
                       static_cast<QWidget *>(ui->LabelMidpointCombo), static_cast<QWidget *>(ui->LabelMode)})
        w->setVisible(shown);
    if (!shown) {
        // An open selector list belongs to the row.
        for (QToolButton *e : {ui->eBirthplanet, ui->eTransitPlanet, ui->eMidpointPlanet})
            e->setChecked(false);
        ui->cBirthplanet->hide();
        ui->cTransitPlanet->hide();
        ui->cMidpointPlanet->hide();
    }
    // The midpoint selector stays hidden in mundane mode.
    if (shown && MundaneTag == 1) {
        ui->LabelMidpointCombo->hide();
        ui->eMidpointPlanet->hide();
    }
    SetGlyphImage(ui->Toggle600, shown ? 10 : 11);
}

void TMainWindow::Toggle600Click()
{
    SetSelectorRow(!SelectorRowShown);
}

void TMainWindow::SmallListBar(QAbstractButton *button)
{
    QWidget *bar = ui->ListBarComp;
    QWidget *details = ui->ListDetailsComp;
    if (button == ui->ShowListBarOne) {
        bar = ui->ListBarOne;
        details = ui->ListDetailsOne;
    } else if (button == ui->ShowListBarTwo) {
        bar = ui->ListBarTwo;
        details = ui->ListDetailsTwo;
    }
    bar->hide();
    details->hide();
    button->setChecked(false);
}

void TMainWindow::CreateLayers()
{
    // The bitmaps of a space are made when it is first drawn (PrepareLayers); until then its
    // images show the white they would have shown.
    for (ChartSpace *s : {&One, &Two, &Comp}) {
        s->WheelSpace->SetBlankSize(WheelLayerSize);
        s->TextSpace->SetBlankSize(TextLayerSize);
        s->rWheelOut = &s->Layers.rWheel;
        s->WheelSpace->SetTextItems(s->rWheelOut);
        s->TextSpace->SetTextItems(&s->Layers.rText);
    }
    // The analysis page shows white until its first chart is drawn.
    ui->AnalyzeSpace->SetBlankSize(AnalyzeSpaceSize);
    ui->AnalyzeSpace->SetTextItems(&rAnalyzeSpace);
    rAnalyzeSpace.clear();
}

tHintLabel *TMainWindow::InitPlanetLabel(QWidget *parent, int a, int b)
{
    auto *label = new tHintLabel(parent);
    label->setCursor(Qt::PointingHandCursor);
    label->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    label->Tag = tLabelTag{a, b};
    label->setObjectName(QStringLiteral("PlanetLabel%1").arg(label->Tag.Number()));
    label->setText(QStringLiteral(" "));
    label->resize(18, 18);
    label->hide();
    connect(label, &tHintLabel::clicked, this, [this](tHintLabel *l) {
        if (PlanetClick)
            PlanetClick(l);
    });
    connect(label, &tHintLabel::entered, this, [this](tHintLabel *l) {
        if (ShowPlanetHint)
            ShowPlanetHint(l);
    });
    connect(label, &tHintLabel::left, this, [this](tHintLabel *l) {
        if (HidePlanetHint)
            HidePlanetHint(l);
    });
    return label;
}

void TMainWindow::CreatePlanetLabels()
{
    for (int a = 0; a <= 1; ++a)
        for (int b = 1; b <= 22; ++b) {
            One.lPlanets[a][b] = InitPlanetLabel(ui->WheelOne, a, b);
            Two.lPlanets[a][b] = InitPlanetLabel(ui->WheelTwo, a, b);
            Comp.lPlanets[a][b] = InitPlanetLabel(ui->WheelComp, a, b);
        }
}

// ---------------------------------------------------------------------------------------------
// First display

void TMainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The show event comes again after minimise and restore: the first display runs once.
    if (!FFirstShowDone && !event->spontaneous()) {
        FFirstShowDone = true;
        FormShow();
    }
}

// The first paint of the window shows chart One, drawn in FormShow; chart Two and the
// composite are computed there too, and drawn once that paint is done (queued behind it),
// or earlier when something reads them.
bool TMainWindow::event(QEvent *event)
{
    if (event->type() == QEvent::Paint && FFirstShowDone && !FFirstPaintSeen) {
        FFirstPaintSeen = true;
        QMetaObject::invokeMethod(this, &TMainWindow::DrawSpacesOutOfView, Qt::QueuedConnection);
    }
    return QMainWindow::event(event);
}

void TMainWindow::FormShow()
{
    NewAnalysis = true;

    SetSaveOne(false, One.CalcWhat);
    one_button_nowClick();
    if (ShowPlanetLabels)
        ShowPlanetLabels(One, ui->ShowRadixOne->isChecked(), One.HasSyn != 0);

    // Chart Two is computed for its tab without bringing it into view (which would lay it
    // out and paint nothing): chart One's tab stays in view, so chart Two's drawing waits.
    FCalcTab = ui->WheelTwo;
    SetSaveTwo(false, Two.CalcWhat);
    two_button_nowClick();
    if (ShowPlanetLabels)
        ShowPlanetLabels(Two, ui->ShowRadixTwo->isChecked(), Two.HasSyn != 0);
    FCalcTab = nullptr;
    ui->MainPanel->setCurrentWidget(ui->WheelOne);

    // The update check talks to the network: it runs once the event loop is up.
    if (FSeams.RunUpdateCheck && ui->cgLookForUpdates_0->isChecked() && VerifyUpdate)
        QTimer::singleShot(0, this, [this] {
            if (VerifyUpdate)
                VerifyUpdate();
        });
}

void TMainWindow::one_button_nowClick()
{
    FillNow(IFOne);
    One.CalcWhat = 0;
    SetSaveOne(false, One.CalcWhat);
    if (CalculateCharts)
        CalculateCharts(one);
}

void TMainWindow::two_button_nowClick()
{
    FillNow(IFTwo);
    Two.CalcWhat = 0;
    SetSaveTwo(false, Two.CalcWhat);
    if (CalculateCharts)
        CalculateCharts(two);
}

// ---------------------------------------------------------------------------------------------
// Saved state

static void ShowSaveState(TButtonsFrame *bf, TSecondPanelFrame *sf, bool unsaved, int calcWhat)
{
    const bool plain = calcWhat == 0;
    bf->ui->ButtonSave->setVisible(plain && unsaved);
    bf->ui->LabelSave->setVisible(plain && unsaved);
    sf->ui->ButtonSaveEvent->setVisible(plain);
}

void TMainWindow::SetSaveOne(bool unsaved, int calcWhat)
{
    One.Unsaved = calcWhat == 0 && unsaved;
    ShowSaveState(BFOne, SFOne, unsaved, calcWhat);
}

void TMainWindow::SetSaveTwo(bool unsaved, int calcWhat)
{
    Two.Unsaved = calcWhat == 0 && unsaved;
    ShowSaveState(BFTwo, SFTwo, unsaved, calcWhat);
}

bool TMainWindow::AbortIfNotSaved(bool allWheels)
{
    bool stop = false;
    auto ask = [&](ChartSpace &space, TInputPanelFrame *panel) -> bool {
        if (!space.Unsaved)
            return true;
        const QString text = GetTrans(QStringLiteral("TheChart")) + QStringLiteral(" \"")
                             + panel->ui->person->text() + QStringLiteral("\" ")
                             + GetTrans(QStringLiteral("AbortQuestion1")) + u'\n'
                             + GetTrans(QStringLiteral("AbortQuestion2"));
        switch (Questions()->Ask(text)) {
        case tAnswer::Cancel:
            stop = true;
            return false;
        case tAnswer::Yes:
            // A save that does not complete keeps the caller from going on.
            SaveResult = false;
            if (SaveChart)
                SaveResult = SaveChart(space.Space);
            if (!SaveResult)
                stop = true;
            return true;
        case tAnswer::No:
            return true;
        }
        return true;
    };
    // The chart a command replaces is the active wheel's: One while its tab is shown, Two on
    // every other tab (the folder search loads into chart Two from its own page).
    if (allWheels || ActiveWheel() == one)
        if (!ask(One, IFOne))
            return true;
    if (allWheels || ActiveWheel() == two)
        ask(Two, IFTwo);
    return stop;
}

// ---------------------------------------------------------------------------------------------
// Closing and shutdown

void TMainWindow::closeEvent(QCloseEvent *event)
{
    if (AbortIfNotSaved(true)) {
        event->ignore();
        return;
    }
    // Nothing may run on after the window has agreed to close.
    StopWorkers();
    event->accept();
}

void TMainWindow::StopWorkers()
{
    CalcStop = true;
    for (auto &stopHook : WorkerStopHooks)
        if (stopHook)
            stopHook();
    if (TTh) {
        TTh->requestInterruption();
        TTh->quit();
        TTh->wait();
        TTh = nullptr;
    }
    CalcBusy = false;
}

void TMainWindow::FormDestroy()
{
    if (FDestroyed)
        return;
    FDestroyed = true;
    if (HideHint)
        HideHint();
    ui->PlanetHintPanel->hide();
    // Workers first: they read the language table and call the ephemeris library.
    StopWorkers();
    CloseEphemerisLibrary();
    for (ChartSpace *s : {&One, &Two, &Comp}) {
        s->PlanetList.reset();
        s->TransitList.reset();
        s->WheelSpace->SetTextItems(nullptr);
        s->TextSpace->SetTextItems(nullptr);
        s->rWheelOut = nullptr;
        s->Layers.pZodiac.clear();
    }
    ui->AnalyzeSpace->SetTextItems(nullptr);
    rAnalyzeSpace.clear();
    if (AppLanguage() == Lang)
        SetAppLanguage(nullptr);
}

// ---------------------------------------------------------------------------------------------
// The program's windows

TMainWindow *CreateAppWindows(const tAppSeams &seams)
{
    MainWindow = new TMainWindow(seams);
    Calculating = new TCalculating(MainWindow);
    AtlasDialog = new TAtlasDialog(MainWindow);
    GroupDialog = new TGroupDialog(MainWindow);
    GeoForm = new TGeoForm(MainWindow);
    TutorialForm = new TTutorialForm(MainWindow);
    ShortcutsForm = new TShortcutsForm(MainWindow);
    SabiansForm = new TSabiansForm(MainWindow);
    MainWindow->RenderSabians = [](const QStringList &lines) {
        if (SabiansForm)
            SabiansForm->RenderSabians(lines);
    };
    RelocDialog = new TRelocDialog(MainWindow);
    AboutForm = new TAboutForm(MainWindow);
    LoadAtlasForm = new TLoadAtlasForm(MainWindow);
    return MainWindow;
}

void DestroyAppWindows()
{
    // The other windows go before the main window, in reverse order of creation.
    delete LoadAtlasForm;
    delete AboutForm;
    delete RelocDialog;
    delete SabiansForm;
    delete ShortcutsForm;
    delete TutorialForm;
    delete GeoForm;
    delete GroupDialog;
    delete AtlasDialog;
    delete Calculating;
    delete MainWindow;
}
