// The translation table of the main window: which language key goes to which
// control, and how. Rows run in the order the keys are first used; a key whose
// control exists in several panels needs one row only (all controls of that
// name are translated), except where the panels get different keys.

#include "Translation.h"

namespace {
using K = tTransKind;

// Each row starts with the language key, the control's name and the kind of text. The kind is
// written out because the key doesn't settle it: "ShowGeo" is a hint although it lacks the ending
// of "ShowRadix.Hint". Key and control name are separate spellings too, as in
// "LabelBirthplanetCombo" for "LabelBirthPlanetCombo" or "cgShowAspectsToMinors" for
// "cbShowAspectsToMinors", so one can't be derived from the other. A control may take several
// rows, as "cgAspects" does for caption and hint. The load and save event buttons add SFOne or
// SFTwo as a fourth value, since both panels use the same control names with different keys.
const tTransRow kTable[] = {
    {"Tutorial", "LabelTutorial", K::Caption},
    {"ShowTutorial", "Tutorial", K::Hint},
    {"Toggle600", "Toggle600", K::Hint},
    {"PlanetPhaseShort", "", K::PhaseList},
    {"LabelMidpointCombo", "LabelMidpointCombo", K::Caption},
    {"LabelBirthplanetCombo", "LabelBirthPlanetCombo", K::Caption},
    {"LabelTransitCombo", "LabelTransitCombo", K::Caption},
    {"LabelMode", "LabelMode", K::Caption},
    {"button_mundane", "button_mundane", K::Caption},
    {"combo_BirthPlanet.Hint", "eBirthplanet", K::Hint},
    {"combo_BirthPlanet.Items", "cBirthplanet", K::BodyItems, nullptr, "eBirthplanet", 0, true},
    {"combo_midpoint.Hint", "eMidpointPlanet", K::Hint},
    {"combo_midpoint.Items", "cMidpointPlanet", K::BodyItems, nullptr, "eMidpointPlanet", 0, false},
    {"combo_Transits.Hint", "eTransitPlanet", K::Hint},
    {"combo_Transits.Items", "cTransitPlanet", K::BodyItems, nullptr, "eTransitPlanet", 10, true},
    {"ShowIB", "ShowInputBarOne", K::Caption},
    {"ShowIB", "ShowInputBarTwo", K::Caption},
    {"ShowSB", "ShowSecondBarOne", K::Caption},
    {"ShowSB", "ShowSecondBarTwo", K::Caption},
    {"ShowL", "ShowListBarOne", K::Caption},
    {"ShowL", "ShowListBarTwo", K::Caption},
    {"ShowL", "ShowListBarComp", K::Caption},

    // Input panels (IFOne, IFTwo, and IFComp as far as it has the control)
    {"LabelPerson", "LabelPerson", K::Caption},
    {"LabelDate", "LabelDate", K::Caption},
    {"LabelTime", "LabelTime", K::Caption},
    {"LabelPlace", "LabelPlace", K::Caption},
    {"LabelPlace", "LabelPlaceReloc", K::Caption},
    {"LabelLon", "LabelLon", K::Caption},
    {"LabelLon", "LabelLonReloc", K::Caption},
    {"LabelLat", "LabelLat", K::Caption},
    {"LabelLat", "LabelLatReloc", K::Caption},
    {"LabelCountry", "LabelCountry", K::Caption},
    {"LabelCountry", "LabelCountryReloc", K::Caption},
    {"LabelReloc", "LabelReloc", K::Caption},
    {"LabelVia", "LabelVia", K::Caption},
    {"LabelComment", "LabelComment", K::Caption},
    {"CountryHint", "country", K::Hint},
    {"LabelTZ", "LabelTZ", K::Caption},
    {"LabelTZName", "LabelTZName", K::Caption},
    {"LabelDST", "LabelDST", K::Caption},
    {"LabelSource", "LabelSource", K::Caption},

    // Button panels (BFOne, BFTwo; the Comp tab's own labels)
    {"LabelLoad", "LabelLoad", K::Caption},
    {"LabelLoad", "LabelGen1", K::Caption},
    {"LabelLoad", "LabelGen2", K::Caption},
    {"LabelSave", "LabelSave", K::Caption},
    {"LabelNow", "LabelNow", K::Caption},
    {"LabelRadix", "LabelRadix", K::Caption},
    {"LabelRadix", "BFComp_LabelRadix", K::Caption},
    {"LabelProgr", "LabelProgr", K::Caption},
    {"LabelTrPr", "LabelTrPr", K::Caption},
    {"LabelDir", "LabelDir", K::Caption},
    {"LabelList", "LabelList", K::Caption},
    {"LabelList", "BFComp_LabelList", K::Caption},
    {"lb_kind.Items", "lb_kind", K::Items},
    {"NowHint", "ButtonNow", K::Hint},
    {"RadixHint", "ButtonRadix", K::Hint},
    {"ProgrHint", "ButtonProgr", K::Hint},
    {"PrTrHint", "ButtonTrPr", K::Hint},
    {"DirHint", "ButtonDir", K::Hint},
    {"ListHint", "ButtonList", K::Hint},
    {"Atlas", "button_atlas", K::Caption},
    {"Atlas", "button_atlasreloc", K::Caption},
    {"Atlas", "def_button_atlas", K::Caption},

    // Second panels (SFOne, SFTwo)
    {"OneLoadEventHint", "ButtonLoadEvent", K::Hint, "SFOne"},
    {"OneSaveEventHint", "ButtonSaveEvent", K::Hint, "SFOne"},
    {"DelEventHint", "ButtonDelEvent", K::Hint},
    {"button_relocon", "button_relocon", K::Caption},
    {"button_relocoff", "button_relocoff", K::Caption},
    {"button_savereloc.Hint", "ButtonSaveReloc", K::Hint},
    {"button_delreloc.Hint", "ButtonDelReloc", K::Hint},
    {"tzname.Hint", "tzname", K::Hint},
    {"tz.Hint", "tz", K::Hint},
    {"via.Hint", "via", K::Hint},
    {"TwoLoadEventHint", "ButtonLoadEvent", K::Hint, "SFTwo"},
    {"TwoSaveEventHint", "ButtonSaveEvent", K::Hint, "SFTwo"},
    {"", "", K::ListLabels},

    {"ShowComp", "ShowInputBarComp", K::Caption},
    {"LockCompHint", "LockComp", K::Hint},

    // Search tab and its folder frames (DFIncSearch, DFSearchFor, DFAnalyze)
    {"IncSearch", "IncSearch", K::Caption},
    {"PatternLabel", "PatternLabel", K::Caption},
    {"button_search", "button_incsearch", K::Caption},
    {"button_search", "button_searchfor", K::Caption},
    {"label_dirorgroup", "DirLabel", K::Caption},
    {"button_seldir", "SelDir", K::Caption},
    {"button_selgroup", "SelGroup", K::Caption},
    {"Finder", "StartExplorer", K::Caption},
    {"Finder.Hint", "StartExplorer", K::Hint},
    {"SearchFor", "SearchFor", K::Caption},
    {"list_search_planets.Items", "list_search_planets", K::Items},
    {"list_search_signs.Items", "list_search_signs", K::Items},
    {"Analyze", "Analyze", K::Caption},
    {"list_analyze_planets.Items", "list_analyze_planets", K::Items},
    {"list_analyze.Items", "list_analyze", K::Items},
    {"list_analyze_weighed.Items", "list_analyze_weighed", K::Items},
    {"button_analyze", "button_analyze", K::Caption},
    {"button_searchcancel", "button_searchcancel", K::Caption},
    {"HelpOnComposites", "HelpOnComposites", K::Caption},
    {"HelpOnDavison", "HelpOnDavison", K::Caption},

    // Chart tabs and their extended panels (CFOne, CFTwo, CFComp)
    {"WheelOne", "WheelOne", K::Caption},
    {"CopyWheel.Hint", "CopyWheelOne", K::Hint},
    {"CopyWheel.Hint", "CopyWheelTwo", K::Hint},
    {"CopyWheel.Hint", "CopyWheelComp", K::Hint},
    {"ShowGeo", "ShowGeoOne", K::Hint},
    {"ShowGeo", "ShowGeoTwo", K::Hint},
    {"ShowRadix.Hint", "ShowRadixOne", K::Hint},
    {"ShowRadix.Hint", "ShowRadixTwo", K::Hint},
    {"ShowRadix.Hint", "ShowRadixComp", K::Hint},
    {"ShowAspects.Hint", "ShowAspectsOne", K::Hint},
    {"ShowAspects.Hint", "ShowAspectsTwo", K::Hint},
    {"ShowAspects.Hint", "ShowAspectsComp", K::Hint},
    {"ShowDignity.Hint", "ShowDignityOne", K::Hint},
    {"ShowDignity.Hint", "ShowDignityTwo", K::Hint},
    {"ShowDignity.Hint", "ShowDignityComp", K::Hint},
    {"SynButton", "SynButtonOne", K::Hint},
    {"SynButton", "SynButtonTwo", K::Hint},
    {"PrintButton", "PrintButton", K::Caption},
    {"MoveButtons", "ShowMoveButtonsOne", K::Hint},
    {"MoveButtons", "ShowMoveButtonsTwo", K::Hint},
    {"MoveMonth", "LabelMoveMonth", K::Caption},
    {"MoveDay", "LabelMoveDay", K::Caption},
    {"MoveHour", "LabelMoveHour", K::Caption},
    {"MoveMinute", "LabelMoveMinute", K::Caption},
    {"cgAspects", "cgAspects", K::Caption},
    {"cgAspects.Hint", "cgAspects", K::Hint},
    {"cgHarmonics", "cgHarmonics", K::Caption},
    {"cgHarmonics.Hint", "cgHarmonics", K::Hint},
    {"cgShowAspectsToMinors", "cbShowAspectsToMinors", K::Caption},
    {"cgShowAspectsToMinors.Hint", "cbShowAspectsToMinors", K::Hint},
    {"cbShowMultipleAspects", "cbShowMultipleAspects", K::Caption},
    {"cbShowMultipleAspects.Hint", "cbShowMultipleAspects", K::Hint},
    {"Rulership", "RulerSwitchOne", K::Caption},
    {"Rulership", "RulerSwitchTwo", K::Caption},
    {"Rulership", "RulerSwitchComp", K::Caption},
    {"RulerSwitch.Items", "RulerSwitchOne", K::RadioItems},
    {"RulerSwitch.Items", "RulerSwitchTwo", K::RadioItems},
    {"RulerSwitch.Items", "RulerSwitchComp", K::RadioItems},
    {"WheelTwo", "WheelTwo", K::Caption},
    {"WheelComp", "WheelComp", K::Caption},
    {"SynButtonOne", "SynButtonCompOne", K::Hint},
    {"SynButtonTwo", "SynButtonCompTwo", K::Hint},
    {"Search", "Search", K::Caption},

    // Preferences tab
    {"Prefs", "Prefs", K::Caption},
    {"DefLocPanel", "gbDefLoc", K::Caption},
    {"def_LabelLon", "def_LabelLon", K::Html},
    {"def_LabelLat", "def_LabelLat", K::Html},
    {"def_lon.Hint", "def_lon", K::Hint},
    {"def_lat.Hint", "def_lat", K::Hint},
    {"def_LabelPlace", "def_LabelPlace", K::Html},
    {"def_LabelCountry", "def_LabelCountry", K::Html},
    {"HousePanel", "gbDefHouse", K::Caption},
    {"def_LabelHouse", "def_LabelHouse", K::Html},
    {"def_combo_hsys.Items", "def_combo_hsys", K::Items},
    {"button_editshortcuts", "button_editshortcuts", K::Caption},
    {"WeightPanel", "gbWeights", K::Caption},
    {"lSum", "lSum", K::Html},
    {"lHelpWeight2", "lHelpWeights", K::Html},
    {"SavePreferences", "SavePreferences", K::Caption},
    {"RestorePreferences", "RestorePreferences", K::Caption},
    {"rgLanguageBox", "rgLanguageBox", K::Caption},
    {"rgZodiacMode", "rgZodiacMode", K::Caption},
    {"rgZodiacMode.Items", "rgZodiacMode", K::RadioItems},
    {"rgColor", "rgColor", K::Caption},
    {"rgColor.Items", "rgColor", K::RadioItems},
    {"rgLilith", "rgLilith", K::Caption},
    {"rgLilith.Items", "rgLilith", K::RadioItems},
    {"gbOrbs", "gbOrbs", K::Caption},
    {"cgShowMinors", "cgShowMinors", K::Caption},
    {"cgShowMinors.Items", "cgShowMinors", K::CheckItems},
    {"LookForUpdates", "cgLookForUpdates", K::Caption},
    {"LookForUpdates.Items", "cgLookForUpdates", K::CheckItems},
    {"rgRulership", "rgRulership", K::Caption},
    {"rgRulership.Items", "rgRulership", K::RadioItems},
    {"gbShortcuts", "gbShortcuts", K::Caption},
    {"ServerPanel", "gbServer", K::Caption},
    {"def_LabelServer", "def_LabelServer", K::Caption},
    {"def_server.Hint", "def_server", K::Hint},

    // Details panels of the lists (LFOne, LFTwo, LFComp)
    {"ButtonLoadInto", "ButtonLoadInto", K::Caption},
    {"ButtonHide", "ButtonHide", K::Caption},
    // The load and save buttons of the button panels say what their captions say.
    {"LabelLoad", "ButtonLoad", K::Hint},
    {"LabelSave", "ButtonSave", K::Hint},
};
} // namespace

// Hands out the rows as a read-only view without copying them. The array has static storage and a
// fixed size, so the span stays valid until the program ends and the caller has nothing to free.
// Rows come in table order, repeated keys included. Not each row names a control: the
// PlanetPhaseShort row has an empty control name, and the ListLabels row has neither key nor
// control, so a caller has to go by the kind before it looks for a control.
std::span<const tTransRow> TranslationTable()
{
    // The span takes its length from the array's type, so adding or removing a row needs no count
    // to be changed here.
    return kTable;
}

// Builds the list of distinct keys anew on each call, by walking the rows in order and keeping a
// key where it first appears. The seven rows of ShowIB, ShowSB and ShowL, for example, add three
// keys. Control and kind play no part, so LabelLoad, which serves as a caption and as a hint, is
// listed once. The caller gets its own list, free of duplicates and of the empty string.
QStringList TranslationTableKeys()
{
    QStringList keys;
    // Table order decides the order of the result, so moving a row can move its key. The LabelLoad
    // and LabelSave rows at the end of the table change nothing, because the button panel rows
    // have already added both keys.
    for (const tTransRow &row : kTable) {
        // Latin-1 turns each byte into one character, which fits the plain ASCII keys of the
        // table. A key with an accented letter, saved as UTF-8, would come out here as two wrong
        // characters.
        const QString key = QString::fromLatin1(row.Key);
        // The first test drops the ListLabels row, which would otherwise put an empty string among
        // the keys. The second compares whole strings and minds upper and lower case, so "LabelTZ"
        // and "LabelTZName" both get in, as do "cgAspects" and "cgAspects.Hint". It searches the
        // list built so far for each row, a cost that grows with the square of the table but stays
        // small at this size.
        if (!key.isEmpty() && !keys.contains(key))
            keys.append(key);
    }
    return keys;
}
