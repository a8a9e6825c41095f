#pragma once
// Languages and the translation of the windows.
//
// Controls are found by objectName in the widget tree of the window passed as
// `root` (child windows such as dialogs parented to it are not entered). A key
// whose control exists in several places (the panels of One, Two and Comp) is
// applied to each of them; a control that does not exist is skipped; a key
// missing from the language file shows "N/A".
//
// Every programmatic write to a selector runs with its signals blocked, so no
// change handler runs inside the translation; where the handlers would have
// done something (the axis names of the house system, the expander captions)
// it is done here explicitly.

#include <QString>
#include <QStringList>

#include <functional>
#include <span>

class QComboBox;
class QWidget;

// The language state of the main window.
struct tLanguageState
{
    // Parallel to the entries of the selector cbLanguages.
    QStringList LanList;    // language suffix ("_en", "_de")
    QStringList LanTutList; // tutorial suffix
    QStringList LanSabList; // Sabian suffix
    // The loaded language; each "" for English ("_en").
    QString LanSuffix, LanTutSuffix, LanSabSuffix;
    int LanIndex = -1;       // selector entry of the loaded language, -1 before the first load
    bool InitLanguage = true; // the next successful selection is the start-up one

    QStringList SabianList; // 360 lines, one per degree, when SabiansEnabled
    bool SabiansEnabled = false;
    QStringList captions_DST;    // daylight-saving button states 0..3
    QStringList captions_Source; // source-rating button states 0..10
    QString StartURL;            // tutorial page
    QStringList PlanetPhaseShort;
    QString MCString, ICString, MCStringH, ICStringH;
    QString OpenTitle, SaveTitle; // captions of the chart file dialogs
};

// What the translation needs from the rest of the window. Every member is
// optional; an empty one is skipped.
struct tTranslateHooks
{
    std::function<void()> LoadActions;         // reload the shortcut buttons
    std::function<void()> RefreshListLabels;   // captions of the event and relocation lists of One and Two
    std::function<void()> RefreshStateButtons; // DST and source buttons of IFOne/IFTwo show captions_DST/captions_Source of their state
    std::function<void()> EnumAtlasCountries;  // rebuild the installed atlas countries in the new language
    std::function<void()> ReloadPreferences;   // LoadPrefsClick with the language selector as sender
    std::function<int()> MundaneTag;           // 0 birth-chart mode, 1 mundane mode (default 0)
};

// --- Languages ---

// Fills cbLanguages and the three parallel lists from the language files of
// currDir and its languages.idx. Leaves the selector with no entry selected and
// emits nothing, so that the first selection runs cbLanguagesClick.
void EnumLanguages(QComboBox *cbLanguages, tLanguageState &state, const QString &currDir);

// Position of a language suffix ("_de") in LanList, -1 when not installed.
int LanguageIndexOfSuffix(const tLanguageState &state, const QString &suffix);

enum class tLanguageChange {
    NoSelection,    // nothing selected: nothing done
    Failed,         // language file unreadable: error shown, texts and selection as before
    AppliedAtStart, // first successful selection: translated, InitLanguage cleared
    Applied,        // later selection: translated, preferences re-read, "LowGlyphsMsg" shown
};

// The change handler of cbLanguages. Loads the language file of the selected
// entry into the application language table first; only when that succeeds are
// the suffixes and the selection taken over and the window translated
// (TranslateWithCare). On failure the previous selection is restored without
// running the handler again.
tLanguageChange cbLanguagesClick(QWidget *root, QComboBox *cbLanguages, tLanguageState &state,
                                 const QString &currDir, const QString &helpDir, const tTranslateHooks &hooks);

// --- Translation of the main window ---

// The whole language-dependent refresh of the main window (the table, shortcut
// buttons, direction letters, Sabian texts, house-system axis names, button
// captions, result-grid headers, tutorial page, dialog titles, selector labels,
// atlas countries).
void TranslateWithCare(QWidget *root, tLanguageState &state, const QString &helpDir, const tTranslateHooks &hooks);

// Applies the translation table in its order, then def_combo_hsysChange.
void Translate(QWidget *root, tLanguageState &state, const tTranslateHooks &hooks);

// Item captions of a radio or check group (the buttons inside it, in tree
// order; or the items of a list or combo box): one caption per existing item,
// from the comma text of the key. Extra captions are not used; items beyond the
// list keep theirs.
void ChangeRadioItems(QWidget *group, const QString &key);
void ChangeCheckboxItems(QWidget *group, const QString &key);

// Captions of the body-selector labels for the mode (0 birth chart, 1 mundane;
// other tags change nothing).
void TranslateLabels(QWidget *root, int mundaneTag);

// Switches between birth-chart and mundane mode: hides or shows
// LabelMidpointCombo and eMidpointPlanet, then TranslateLabels. Returns the new tag.
int button_mundaneClick(QWidget *root, int mundaneTag);

// Axis names of the house system selected in def_combo_hsys (index 5 = equal
// houses), written into the state, the body names and the IC/MC entries of
// cBirthplanet (27, 33) and cMidpointPlanet (21).
struct tAxisNames
{
    QString MCString, ICString, MCStringH, ICStringH;
};
tAxisNames AxisNamesForHouseSystem(int houseSystemIndex);
void def_combo_hsysChange(QWidget *root, tLanguageState &state);

// Lilith mode: index 0 mean Lilith (12), any other interpolated Lilith (21),
// written into the body-code tables. Nothing is recalculated.
void rgLilithChange(int index);

// East and West letters of coordinate texts from the keys "East" and "West"; the
// longitude fields ("lon", "lon_reloc") under root are rewritten with the new letters.
void ApplyDirLetters(QWidget *root = nullptr);

// The date fields ("date") under root that hold a date before our era written with the
// era marker oldMarker are rewritten with the marker of the language now in force.
void RelabelEraDates(QWidget *root, const QString &oldMarker);

// Loads helpDir/sabians<suffix>.lng into SabianList. SabiansEnabled only when
// the file holds 360 lines (one per degree); otherwise the list is emptied.
bool LoadSabians(tLanguageState &state, const QString &helpDir);

// Captions of the group dialog.
void TranslateGroupbox(QWidget *groupDialog);

// --- The table ---

enum class tTransKind {
    Caption,     // text of a label or button, title of a group box, caption of a tab page
    Html,        // rich text of a label
    Hint,        // tool tip
    Items,       // items of a list or combo box (comma text), selection kept
    BodyItems,   // items of a body selector; then selects Select and sets the expander caption
    RadioItems,  // item captions of a radio group
    CheckItems,  // item captions of a check group
    PhaseList,   // the list PlanetPhaseShort
    ListLabels,  // no key: refresh the captions of the event and relocation lists
};

struct tTransRow
{
    const char *Key;
    const char *Control; // objectName of the control ("" for PhaseList/ListLabels)
    tTransKind Kind;
    const char *Scope = nullptr;    // only controls inside a widget of this objectName
    const char *Expander = nullptr; // BodyItems: the expander showing the selection
    int Select = -1;                // BodyItems: entry selected after the items are replaced
    bool CaptionShowsEntry = true;  // BodyItems: expander shows the entry (else empty text)
};

std::span<const tTransRow> TranslationTable();

