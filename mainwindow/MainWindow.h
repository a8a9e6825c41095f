#pragma once
// The main window: the user interface and the owner of all shared chart state.

#include "AppFolders.h"
#include "AppSeams.h"
#include "ChartCalc.h"
#include "ChartSpace.h"
#include "ChartStatistics.h"
#include "FormatSettings.h"
#include "MomentStep.h"
#include "Preferences.h"
#include "Shortcuts.h"
#include "Translation.h"
#include "TransitListSearch.h"

#include <QByteArray>
#include <QList>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <QStringList>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QCloseEvent;
class QShowEvent;
class QAbstractButton;
class QComboBox;
class QLineEdit;
class QThread;
class QPrinter;
struct tChartPage;
struct tPageHeader;
class QTableWidget;
class QUrl;
struct tFolderScanRun;
struct tTransitResult;
struct tTransitRequest;
struct tAtlasSource;
enum class tDragOutcome;
class tLangData;
class tQuestionService;
class tInputCheckFilter;
class TInputPanelFrame;
class TSecondPanelFrame;
class TExtdPanelFrame;
class TCompPanelFrame;
class TButtonsFrame;
class TListDetailPanelFrame;
class TMoveFrame;
class TDirGroupFrame;
class tHintService;
struct tAAFChart;
struct tCheckResult;

namespace Ui {
class TMainWindow;
}

class TMainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit TMainWindow(const tAppSeams &seams = {}, QWidget *parent = nullptr);
    ~TMainWindow() override;

    Ui::TMainWindow *ui;

    // ------------------------------------------------------------------ chart spaces
    ChartSpace One{one}, Two{two}, Comp{co};
    ChartSpace &Space(tOneTwoCo s) { return s == one ? One : s == two ? Two : Comp; }

    // Working references of the drawing: the space being calculated and the layer set
    // being drawn (the space's own, or the printing's).
    ChartSpace *Cur = nullptr;
    tLayerSet *Layers = nullptr;
    void PointAt(ChartSpace &space) { Cur = &space; Layers = &space.Layers; }

    // Frames of the tabs.
    TInputPanelFrame *IFOne = nullptr, *IFTwo = nullptr;
    TCompPanelFrame *IFComp = nullptr;
    TSecondPanelFrame *SFOne = nullptr, *SFTwo = nullptr;
    TExtdPanelFrame *CFOne = nullptr, *CFTwo = nullptr, *CFComp = nullptr;
    TButtonsFrame *BFOne = nullptr, *BFTwo = nullptr;
    TListDetailPanelFrame *LFOne = nullptr, *LFTwo = nullptr, *LFComp = nullptr;
    TMoveFrame *MFOne = nullptr, *MFTwo = nullptr;
    TDirGroupFrame *DFIncSearch = nullptr, *DFSearchFor = nullptr, *DFAnalyze = nullptr;

    // ------------------------------------------------------------------ process-wide state
    // CalcBusy is the one record that a transit search runs (set when it starts, cleared
    // when its list has been rendered). TTh is only the handle of its worker: to stop and
    // join it, and to tell its signals from those of a worker dropped at shutdown.
    QThread *TTh = nullptr;
    bool CalcBusy = false;
    std::atomic<bool> CalcStop{false}; // stop request to the search thread
    bool CompositeLocked = false;
    bool DSTisActive = false;        // daylight saving in force on this computer at start
    int TimeDiff = 0;                // the computer's UTC offset at start, hours * 100 + minutes
    bool SaveResult = false;
    bool NewAnalysis = true;
    bool ShortOutput = false;
    bool SelectorRowShown = true;    // the row of body selectors under the top row
    int MundaneTag = 0;              // button_mundane: 0 birth-chart mode, 1 mundane mode
    static constexpr int kPanelTopWithRow = 96;
    static constexpr int kPanelTopWithoutRow = 26;

    tLangData *Lang = nullptr;       // owned by the window
    tFormatSettings FS;              // date and time formats of the input panels
    // Installed languages (LanList, LanTutList, LanSabList), the loaded one (LanSuffix ...),
    // InitLanguage, the Sabian texts, the captions of the state buttons, StartURL,
    // PlanetPhaseShort and the axis names.
    tLanguageState Languages;

    // Fixed folders (each ending in "/").
    QString CurrDir, DirsDir, ResDir, UserBaseDir;
    // Folders from the settings.
    QString SettingsDir, DataDir, HelpDir, ImgDir, AtlasDir, DefSearchDir, DefIncSearchDir;
    // The atlas installed with the program (read only); AtlasDir holds the downloaded countries.
    QString ShippedAtlasDir;
    bool AtlasFolderTidied = false; // leftovers of the last run removed once, at start
    QByteArray EphDir;               // the ephemeris folder as handed to the library
    tAppFolders Folders;             // how the folders above were found
    tPreferences Prefs;              // the settings as last read or saved

    QStringList TextSabians;
    QStringList GroupIncSearch, GroupSearchFor, GroupAnalyze;
    tTextLayoutList rAnalyzeSpace;
    QStringList CountryListShort, CountryListLong;
    std::array<int, 21> PlanetWeights{};

    // ------------------------------------------------------------------ start-up
    void FormCreate();
    tHintLabel *InitPlanetLabel(QWidget *parent, int a, int b);
    // The screen rule: below 768 pixels the window is 600 high and the selector row hidden.
    void ApplyScreenRule(int screenHeight);
    void Toggle600Click();
    void SetSelectorRow(bool shown);
    // Closes the list bar of the chart whose list-bar button is given.
    void SmallListBar(QAbstractButton *button);
    // Fills a chart with the current moment (the calculation itself is called from here
    // once it exists).
    void one_button_nowClick();
    void two_button_nowClick();
    bool FirstShowDone() const { return FFirstShowDone; }

    // ------------------------------------------------------------------ saving state
    void SetSaveOne(bool unsaved, int calcWhat);
    void SetSaveTwo(bool unsaved, int calcWhat);
    // The unsaved-changes guard: True means the caller must stop.
    bool AbortIfNotSaved(bool allWheels);
    // Saves the chart of the space; set by the file commands. Returns whether it was saved.
    std::function<bool(tOneTwoCo)> SaveChart;

    // ------------------------------------------------------------------ hooks of later commands
    // Each is called when set; the window works without them.
    std::function<void(tOneTwoCo)> CalculateCharts;   // compute and draw after "now"
    std::function<void(ChartSpace &, bool, bool)> ShowPlanetLabels; // labels, radix shown, ring shown
    std::function<void()> VerifyUpdate;               // the update check
    std::function<void()> HideHint;                   // hides the pop-up hint
    std::function<void()> LoadActions;                // re-reads the shortcut buttons
    std::function<void()> EnumAtlasCountries;         // the installed atlas countries
    std::function<void(tHintLabel *)> PlanetClick, ShowPlanetHint, HidePlanetHint;

    // ------------------------------------------------------------------ chart calculation and refresh
    // Computes the chart space of the active tab (the composite tab recomputes chart One's
    // bodies, then the composite), draws its four layers, shows the chosen one and the
    // planet labels, and reports the calculation's messages once it has returned.
    // mode: non-zero when a control asked for it; noLists: no list search and no check for
    // equal mundane selections; noComposite: no midpoint and no composite refresh;
    // compSyn: the composite's outer ring (0 none, 1 chart One, 2 chart Two).
    void CalcAll(int mode, bool noLists, bool noComposite, int compSyn);
    int CalcCount = 0;                       // calculations run (each CalcAll counts once)
    std::unique_ptr<tDrawContext> DrawCtx;   // the drawing's working references and settings
    tCalcWork LastCalcWork;                  // working values of the last calculation
    // Starts the list search of a space with the working values of its calculation; the
    // body list is the space's own (the composite's in the composite space). Set by the
    // search; without it no list starts.
    std::function<void(tOneTwoCo, const tCalcWork &)> DoTransitLists;
    // Shows the Sabian-symbol window with these lines (set by that window).
    std::function<void(const QStringList &)> RenderSabians;
    // The chart space of the active tab: Two, the composite, or One for every other tab.
    tOneTwoCo ActiveSpace() const;
    // The space whose calculation is drawn at once: that of the tab in view, One for a tab
    // without a chart. The others are drawn when they come into view or are read.
    tOneTwoCo SpaceInView() const;
    // Draws the space from its latest calculation when that drawing is still waiting;
    // nothing when its layers are current. Everything that reads a space's images, planet
    // labels or extended-panel texts calls it first.
    void EnsureSpaceDrawn(tOneTwoCo space);
    // Makes the space's bitmaps at its first drawing and takes them from its images.
    void PrepareLayers(ChartSpace &space);
    // Puts the layer of the space's view into its wheel image and the text layer into its
    // text image.
    void ShowLayers(ChartSpace &space);
    // Ring 0 labels shown when show and their hint is not empty, ring 1 also needs showRing.
    void SetPlanetLabelsVisible(ChartSpace &space, bool show, bool showRing);
    // Commands.
    void RefreshAll(QObject *sender);
    void RefreshSyn();
    void ChartTypeClick(tOneTwoCo space, QObject *sender);
    void OneCalcClick(QObject *sender);
    void TwoCalcClick(QObject *sender);
    void CompCalcClick(QObject *sender);
    void ListCalcClick(QObject *sender);
    void WheelSpaceOneClick(QObject *sender);
    void WheelSpaceTwoClick(QObject *sender);
    void WheelSpaceCompClick(QObject *sender);
    void cgAHClick();
    void cbAHClick();
    void cbShowMultipleAspectsChange();
    // Wires the buttons and boxes of these commands; called once by FormCreate.
    void ConnectCalcCommands();

    // ------------------------------------------------------------------ atlas commands
    // The index of the upper-cased code in CountryListShort (the last one), -1 when none.
    int CountryIndex(const QString &code) const;
    // Rebuilds CountryListShort and CountryListLong from the place databases in AtlasDir;
    // the EnumAtlasCountries hook calls it.
    void EnumAtlasCountriesNow();
    // The atlas button of an input panel, a relocation panel, the settings page or the map
    // window: opens the atlas dialog for it and copies the accepted place back. Refused while
    // a search runs.
    void button_atlasClick(QObject *sender);
    // The download window (shown when the panel's country has no atlas); true when the user
    // picked an installed country there, which sets the atlas dialog's CountryTag.
    std::function<bool()> ShowAtlasDownload;

    // Network: the atlas download window and the update check
    void ConnectNetworkCommands();
    bool ShowLoadAtlas();                    // modal; true when an installed country was picked
    class tUpdateCheck *FUpdateCheck = nullptr;
    // The map window's go command, run after a place was accepted for the map.
    std::function<void()> MapGoClick;

    // ------------------------------------------------------------------ shutdown
    // Stops and joins the worker threads; called before anything is freed.
    void StopWorkers();
    // Extra stop hooks (the atlas download registers one): each must return only when
    // its worker has ended.
    std::vector<std::function<void()>> WorkerStopHooks;

    // ------------------------------------------------------------------ settings
    void LoadPrefsClick(QObject *sender);
    void SavePrefsClick(QObject *sender);
    // The sum of the weight edits, and PlanetWeights.
    void updateweightsum();
    QList<QLineEdit *> WeightEdits() const;

    // ------------------------------------------------------------------ languages
    void EnumLanguages();
    void cbLanguagesClick();
    void TranslateWithCare();
    void button_mundaneClick();
    void def_combo_hsysChange();
    void rgLilithChange(int index);
    void TranslateGroupbox();
    // What the translation calls back into the window.
    tTranslateHooks TranslateHooks();
    // The captions of the daylight-saving and source buttons of both input panels.
    void RefreshStateButtons();

    // ------------------------------------------------------------------ input checks
    void CheckIfValidGeo(QObject *sender);
    void CheckIfValidDate(QObject *sender);
    void CheckIfValidTime(QObject *sender);
    void CheckIfValidTimezone(QObject *sender);
    void CheckIfValidComment(QObject *sender);
    void CheckIfValidName(QObject *sender);
    void CheckIfValidText(QObject *sender);
    void MarkMovedOne();
    void MarkMovedTwo();
    // The coordinate check reads a longitude in these fields, a latitude elsewhere.
    bool IsLongitudeField(const QObject *field) const;
    // The caption of an input field as the messages about it name it ("Longitude",
    // "Relocation, Latitude"); empty for a field without one.
    QString FieldCaption(const QObject *field) const;
    // Coordinates typed in another common form ("13 24 E", "52n31", "13.4") in the fields a
    // calculation reads are written in the display form, without a message; unreadable
    // texts stay for the calculation's own refusal.
    void WriteTypedCoordinates();
    // Runs the coordinate check on both fields of a place (one message at most); true when
    // both can be read afterwards.
    bool CoordinatesReadable(QLineEdit *lon, QLineEdit *lat);

    // ------------------------------------------------------------------ chart files, relocations and events
    // The relocation lists (country, longitude text, latitude text) and the event lines of the
    // charts, at the indexes of the items of cb_reloc and cb_event of SFOne/SFTwo.
    QStringList &OneCountryList = One.CountryList, &OneLonList = One.LonList, &OneLatList = One.LatList;
    QStringList &TwoCountryList = Two.CountryList, &TwoLonList = Two.LonList, &TwoLatList = Two.LatList;
    std::vector<QStringList> &OneEventList = One.EventList, &TwoEventList = Two.EventList;

    // The chart that loading and saving work on: One while WheelOne is shown, Two otherwise.
    tOneTwoCo ActiveWheel() const;
    // Load button of both bars: asks for a chart file and loads it into the active wheel.
    void button_loadClick();
    // Reads a chart file into the active wheel's chart (the folder search loads through it
    // too). False when the chart was left unchanged. A file whose name is not UTF-8 is
    // opened by nativeName, its path in the system's bytes; fileName is then only shown.
    bool LoadHoroscope(const QString &fileName, const QByteArray &nativeName = {});
    // Save button: saves the active wheel's chart, or the chart given. Sets SaveResult and
    // returns it.
    bool button_saveClick();
    bool button_saveClick(tOneTwoCo space);
    // The chart record of a chart's input and second panel and its lists, and back.
    tAAFChart ChartFromPanels(tOneTwoCo space) const;
    void ChartToPanels(tOneTwoCo space, const tAAFChart &chart);

    // Relocations: store the edited one, load the chosen one, delete the chosen one.
    bool SaveReloc(tOneTwoCo space);
    bool LoadReloc(tOneTwoCo space);
    void DeleteReloc(tOneTwoCo space);
    void one_button_saverelocClick();
    void two_button_saverelocClick();
    void one_button_loadrelocClick();
    void two_button_loadrelocClick();
    void one_button_delrelocClick();
    void two_button_delrelocClick();
    // Switch a chart's relocation on or off; the sender is that chart's button_relocon or
    // button_relocoff (chart Two for any other sender).
    void button_reloconClick(QObject *sender);
    void button_relocoffClick(QObject *sender);
    void SetRelocListLabelOne();
    void SetRelocListLabelTwo();
    void SetEventListLabelOne();
    void SetEventListLabelTwo();

    // Events: an event of one chart loads into the other wheel; a chart is stored as an
    // event of the chart in the other wheel.
    bool LoadEvent(tOneTwoCo owner, QStringList &lines);
    bool SaveEvent(tOneTwoCo owner, const QString &name, const QStringList &lines);
    void DeleteEvent(tOneTwoCo space);
    void one_button_loadeventClick();
    void two_button_loadeventClick();
    void one_button_saveeventClick();
    void two_button_saveeventClick();
    void one_button_deleventClick();
    void two_button_deleventClick();

    // Recalculation after loading, saving and switching a relocation: all charts as the
    // refresh does, or one chart whatever tab is shown.
    void RefreshCharts();
    void RecalcChart(tOneTwoCo space);

    // A warning made of the text of `key` (or `fallback` while the language has no such
    // key) and the details, as a paragraph of its own.
    void ShowProblem(const QString &key, const QString &fallback, const QString &details = {});

    // ------------------------------------------------------------------ panels, bars and body selection
    // Bar heights of the input bars.
    static constexpr int kBarClosed = 40, kBarOpen = 428, kCompBarOpen = 314;
    void ShowInputBarOneClick();
    void ShowInputBarTwoClick();
    void ShowInputBarCompClick();
    void ShowSecondBarOneClick();
    void ShowSecondBarTwoClick();
    void ShowListBarClick(QAbstractButton *sender);
    void HideAllBarsOneClick();
    void HideAllBarsTwoClick();
    void HideAllBarsCompClick();
    // Opens the input bar alone; the second bar too when showSecond.
    void OnlyInputBarOne(bool showSecond);
    void OnlyInputBarTwo(bool showSecond);
    void HideInputBarsOne();
    void HideInputBarsTwo();
    void HideInputBarsComp();
    // An open input bar covers the top of the extended panel underneath: the panel is then
    // moved down so that its context texts begin just below the bar's edge (nothing is cut
    // through by it); a closed bar gives it back its place.
    void FitPanelsUnderBars();
    // The extended panel of one space under its bar.
    void FitPanelUnderItsBar(tOneTwoCo space);
    // Opens the list bar of the chart whose list-bar button is given.
    void BigListBar(QAbstractButton *button);
    // The move bars: opening switches the chart's planet labels to dragging.
    void ShowMoveButtonsOneClick();
    void ShowMoveButtonsTwoClick();
    void HideMoveButtonsOneClick();
    void HideMoveButtonsTwoClick();
    // The call-out over a planet label.
    void ShowPlanetHintPanel(tHintLabel *label);
    void HidePlanetHintPanel(tHintLabel *label);
    void ButtonRadixMouseEnter();
    void ButtonRadixMouseLeave();
    void ButtonListMouseEnter();
    void ButtonListMouseLeave();
    void LogoClick();
    void LockCompClick();
    // The change event of the input panels: the chart becomes unsaved.
    void one_Change();
    void two_Change();
    // Daylight-saving (0..3) and source-rating (0..10) buttons of IFOne / IFTwo.
    void button_DSTClick(QAbstractButton *sender);
    void SetDST(int state, QAbstractButton *button);
    void button_SourceClick(QAbstractButton *sender);
    void SetSource(QAbstractButton *button);
    // A link of the midpoint tree or the link text of an extended panel.
    void TreeClick(QObject *sender, const QString &anchor);
    void eBirthPlanetClick();
    void eTransitPlanetClick();
    void eMidpointPlanetClick();
    void cBirthPlanetChange();
    void cTransitPlanetChange();
    void cMidpointPlanetChange();
    // Toggles code (0..255; -1 none) in the set and writes the glyph rows into the labels.
    void SelectPlanets(int code, tPlanetSet &set, QLabel *label1, bool synastry, QLabel *label2);
    // The symbol-font glyph of a position (1..22) of ChartBodies; "!! " for a glyph of
    // more than one character.
    static QString GetSingleCharGlyph(int position);

    // ------------------------------------------------------------------ synastry and composite commands
    bool OneHasSyn() const { return One.HasSyn != 0; }
    bool TwoHasSyn() const { return Two.HasSyn != 0; }
    int CompHasSyn() const { return Comp.HasSyn; }
    void SynButtonOneClick();
    void SynButtonTwoClick();
    void SynButtonCompOneClick();
    void SynButtonCompTwoClick();
    // The Davison chart of the composite panel into chart One / Two.
    void comp_button_gen1Click();
    void comp_button_gen2Click();

    // ------------------------------------------------------------------ transit lists and details
    // Wires the list grids, the details panels, the progress window and the list search
    // start (DoTransitLists); called once by FormCreate.
    void ConnectListCommands();
    // Prepares and starts the list search of a space with the working values of its
    // calculation, or writes a refusal heading. Never starts a second search.
    void StartTransitLists(tOneTwoCo space, const tCalcWork &work);
    // The end of a search, on the user-interface thread: the lines and records of the
    // worker go to the search's own space, the list is rendered and CalcBusy cleared.
    // A result of a worker that is no longer TTh (stopped at shutdown) is dropped.
    void TThOnTerminate(QThread *worker, const tTransitResult &result);
    void StoreTransit(tOneTwoCo which, int dir, double pos, double when);
    void RenderTransitLists(tOneTwoCo space);
    // Cancel of the progress window: the search stops after its current library call and
    // ends as a finished one, with the rows found until then.
    void BarCancelClick();
    void gTextCellClick(QTableWidget *grid, int column, int row);
    void button_loadintoClick(QObject *sender);
    void HideListDetailsOne();
    void HideListDetailsTwo();
    void HideListDetailsComp();
    void ShowContext(TExtdPanelFrame *panel, const tHintLabelRecord &label);
    // The list search: its list start and the stages that need no window.
    tTransitListSearch ListSearch;

    // ------------------------------------------------------------------ chart folders: search and analysis
    // The name search, the placement search and the analysis of the search tab, over a folder
    // tree or a chart group. A walk runs on a worker thread; rows and counts come back by
    // queued calls, SearchProgress shows how far it is and button_searchcancel stops it. Files
    // that cannot be read are counted and reported once when the walk ends.
    void ConnectSearchCommands();
    // The placement search for button_searchfor and its two lists, the analysis otherwise.
    void button_searchClick(QObject *sender);
    void IncSearchEditClick();
    void gSearchForResultsCellClick(int column, int row);
    void gIncSearchResultsCellClick(int column, int row);
    // The folder, group and open-folder buttons of the three folder frames.
    void SelDirClick(QObject *sender);
    void SelGroupsClick(QObject *sender);
    void StartExplorerButtonClick(QObject *sender);
    void DFAnalyzeSearchDirChange();
    void SearchCancelClick();
    // Sums the chosen bodies of AnalyzeResult (weighted by the current PlanetWeights when
    // asked) and draws the chosen display on AnalyzeSpace.
    void ShowProperties();
    // Whether a frame's root text designates its tool's group rather than a folder.
    bool IsGroupRoot(const QString &text) const;
    tAnalyzeResult AnalyzeResult;
    // Shows a folder in the file manager (QDesktopServices unless a test replaces it).
    std::function<bool(const QUrl &)> OpenFolderUrl;
    tFolderScanRun *FScan = nullptr; // the walk in progress, if any (owned; ended by StopWorkers)

    // ------------------------------------------------------------------ moving in time, shortcuts, dragging, hints
    // Move bars: one step of a unit on chart One's or Two's date or time, then RefreshAll.
    void MoveStep(tOneTwoCo space, tMoveUnit unit, bool forward);

    // Shortcuts: the eight records behind btn0..btn7.
    tActionList ActionList;
    void LoadActionList();
    void TranslateShortcuts();
    // Shows each shortcut button's caption whole (smaller font, two lines) in its size.
    void FitShortcutButtons();
    // Whether a caption can be shown whole on a shortcut button.
    bool ShortcutCaptionFits(const QString &caption) const;
    bool ShortcutOffered(int b, int t, int m) const;
    void btnClick(int tag);
    void PerformAction(int b, int t, int m, int a, bool sb);
    void button_editshortcutsClick();

    // Dragging bodies on the wheel (labels of a wheel whose move bar is open).
    void PlanetClickLabel(tHintLabel *label);
    // The drop of the label `tag` of wheel `from` on `target` (a wheel image or a label) at
    // `pos` in target's coordinates.
    void WheelSpaceDragDrop(QObject *target, tOneTwoCo from, tLabelTag tag, QPointF pos);
    // What a dragged label looks like: its body's glyph as the wheel of `space` shows it.
    QPixmap DragImage(const tHintLabel *label, tOneTwoCo space);

    // Pop-up hints of the controls (the hint unit).
    tHintService *Hints = nullptr; // owned by the window
    // ------------------------------------------------------------------ panels kept current, readable screens
    // Empties a chart's relocations and events (after "now" and a Davison chart), switches
    // its relocation off and shows the emptied counts in the captions.
    void ClearRelocAndEvents(tOneTwoCo space);
    // The planet label whose texts the extended panel of a space shows after a calculation:
    // the selected body's, else the first body's.
    const tHintLabelRecord &ContextLabel(const ChartSpace &space) const;
    // Shows glyph image `image` (and remembers it) on a glyph button.
    static void SetGlyphImage(QAbstractButton *button, int image);
    // The same with an image of the button bar's own list (GlyphImages.h).
    static void SetButtonBarImage(QAbstractButton *button, int image);
    // ------------------------------------------------------------------ printing, copying, tutorial
    // Print button of CFOne/CFTwo/CFComp and the copy buttons CopyWheelOne/Two/Comp: composes
    // the chart page of the active tab and prints it, or puts its image on the clipboard.
    void PrintButtonClick(QObject *sender);
    // Draws a space into print layers with the window's settings (the screen's routines).
    void DrawSpaceForPrint(tDrawContext &dc, tOneTwoCo space, tLayerSet &layers);
    // A calculated space drawn again from its lists into `layers` (screen or print scale).
    void DrawSpaceAgain(tDrawContext &dc, tOneTwoCo space, tLayerSet &layers, bool print);
    // The body hints of every calculated space in the language now in use.
    void RetranslatePlanetHints();
    // The whole page of a space: its pieces drawn, the wheel's legends, the header and, for
    // the printer, the footer.
    void ComposeChartPage(tOneTwoCo space, tChartPage &page, tPageHeader &header, bool withFooter);
    // The print dialog: True when the user confirmed it. Tests replace it.
    std::function<bool(QPrinter &)> RunPrintDialog;
    // Shows the tutorial window (the main window's Tutorial button).
    void TutorialClick();
    void ConnectPrintCommands();

    // ------------------------------------------------------------------ world map
    // Shows the map window modally (the map buttons of both charts); refused during a
    // transit search.
    void ShowGeoClick(QObject *sender);
    // Wires the map buttons; called once by FormCreate.
    void ConnectMapCommands();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormShow();
    void FormDestroy();
    void CreateLayers();
    void CreatePlanetLabels();
    void SetFixedFolders();
    void ApplyEphemerisPath();
    void ConnectControls();
    void InstallInputChecks();
    void FillNow(TInputPanelFrame *panel);
    void InitFormatSettings();
    // The weekday names of the date texts in the window's language.
    void ApplyWeekdayNames();
    QString NowDateText(const QDateTime &now) const;
    QString NowTimeText(const QDateTime &now) const;
    static QString ZoneText(int hhmm);
    void InitTimeDiff();
    void CloseEphemerisLibrary();
    QDateTime Now() const;
    tQuestionService *Questions();

    // Chart files, relocations and events.
    void ConnectFileControls();
    void ConnectAtlasCommands();

    tFileDialogService *FileDialogs();
    std::unique_ptr<tFileDialogService> FOwnFileDialogs;
    std::array<bool, 2> FRelocOnAtPress{}; // relocation state of One/Two when a switch was pressed

    // Panels, bars and body selection; synastry and composite commands
    void ConnectPanels();
    void WatchPanelHeights();
    void ConnectSelectors();
    void ConnectSynastry();

    // Moving in time, shortcuts, dragging, hints
    void ConnectMoveBars();
    void ConnectShortcuts();
    void ConnectDrag();
    void ConnectHints();

    tAppSeams FSeams;
    std::unique_ptr<tQuestionService> FOwnQuestions;
    tInputCheckFilter *FCheckFilter = nullptr;
    bool FFirstShowDone = false;
    bool FDestroyed = false;
    bool FEphDirReported = false; // the folder report named the ephemeris folder
    int FLanguageIndex = -1;  // the selection of cbLanguages in force

    // A comment too long for the comment box: what the box of chart One/Two shows and the
    // whole comment, written when the box is saved unedited (as the record held it: lines,
    // and for a very long one the whole text apart, tAAFChart::WholeComment)
    struct tCutComment
    {
        QStringList Shown, Full;
        QString Whole;
    };
    std::array<tCutComment, 2> CutComments;

    // Houses the library could not draw in the chosen system: the system index the user
    // was told about, per chart One and Two (-1: nothing told)
    std::array<int, 2> HousesPorphyryTold{-1, -1};

    // The language chosen at start cannot be applied: another one, with a message
    void FallBackLanguage(const QString &wanted);

    // Input that cannot be read: the calculation refuses it
    void RefuseUnreadableInput(tOneTwoCo panel, const QString &field);
    // The stages of CalcAll, in their order
    void MarkJulianDate(TInputPanelFrame *panel);
    tCalcRequest CalcRequestOf(tOneTwoCo space, bool noLists, bool noComposite, int compSyn);
    void TakeCalcResult(tOneTwoCo space, tCalcResult &r);
    void DrawCalculatedSpaces(tOneTwoCo space, const tCalcResult &r, bool noComposite,
                              int compSyn);
    void ShowCalcOutcome(tOneTwoCo space, const tCalcResult &r, int houseSys);
    // The screen drawing of a space: its layers, planet labels and extended panel.
    void DrawOnScreen(ChartSpace &space, const tScreenDraw &draw);
    // After the first paint: the spaces not in view, one per pass of the event loop.
    void DrawSpacesOutOfView();
    // While the first display computes chart Two: its tab, which the calculation works on
    // without bringing it into view.
    QWidget *FCalcTab = nullptr;
    bool FFirstPaintSeen = false;
    void StartCalcLists(int mode, tOneTwoCo space, const tCalcResult &r);
    // The stages of StartTransitLists
    void ClearTransitList(tOneTwoCo space);
    tListStart ListStartOf(tOneTwoCo space, const tCalcWork &work);
    void KeepListContext(tOneTwoCo space, const tCalcWork &work, const tListStart &from);
    void StartTransitWorker(tTransitRequest &&req);
    // The stages of button_loadintoClick
    void LoadRowIntoPanel(bool intoTwo, const QString &dateText, const QString &timeText,
                          int moving);
    void CarryRelocations(bool intoTwo);
    // The stages of FormCreate
    void BindFrames();
    void ShapeStartControls();
    void ConnectCommands();
    void ResetChartState();
    // The stages of button_atlasClick
    tAtlasSource FillAtlasDialog(QObject *sender);
    void TakeAtlasPlace(const tAtlasSource &from, QObject *sender);
    // The stages of WheelSpaceDragDrop
    bool NatalMomentOf(tOneTwoCo natalChart, double &jd);
    bool DropLongitudeOf(QObject *target, const ChartSpace &wheel, QPointF pos, double rotation,
                         double &targetLon);
    void ShowDragProblem(tDragOutcome outcome);
    bool WriteDraggedMoment(tOneTwoCo bodyChart, double jd);
    // The stages of LoadPrefsClick
    tFolderReport PrepareFolders();
    void ReportFolderProblems(const tFolderReport &report);
    void StoreSystemLanguage();
    tPreferences ReadPreferences(bool firstRun);
    void ShowPreferences(const tPreferences &prefs);
    // Printing: a run is in progress (the print dialog and message boxes run event loops).
    bool FPrinting = false;
};

extern TMainWindow *MainWindow;

// The text of a language key, or the fallback while the loaded language lacks the key.
QString TransOr(const QString &key, const QString &fallback);

// Creates the main window and then the other windows, in the program's order; only the
// main window is shown by the caller.
TMainWindow *CreateAppWindows(const tAppSeams &seams = {});
// Frees the other windows and the main window.
void DestroyAppWindows();
