/*
 * Checks that loading a language file puts new texts into a window's controls while selections,
 * user input and entry counts survive. Most tests write generated language files into a temporary
 * folder, build a small hand-made window, run the translation functions on it and compare its
 * texts and selections before and after. The current language table and the message service are
 * global pointers, set before each test and cleared after it, so a test that loads nothing works
 * on an empty table. The last two tests use the real main window instead, one to find the control
 * behind each row of the translation table, the other to switch between the shipped language
 * files.
 */
#include "helpers_window.h"

#include "GroupDialog.h"

#include "BodyCodes.h"
#include "CommaText.h"
#include "DegreeTexts.h"
#include "LangData.h"
#include "Messages.h"
#include "Translation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

// Texts that still start with this word after a translation were not reached by it, and that is
// how the switching test finds forgotten controls.
const QString kDesign = QStringLiteral("Entwurf"); // design caption of every translated control

// Stands in for the message display, so that a test can check that nothing was shown, or which
// kind and text came first.
struct RecordingService : tMessageService
{
    QList<QPair<tMsgKind, QString>> shown;
    void Show(tMsgKind kind, const QString &text) override { shown.append({kind, text}); }
};

// Number of entries of each item list in the test languages.
int itemCount(const QString &key)
{
    // These counts are repeated as numbers in the tests: 41, 22 and 53 entries for the three body
    // selectors. Changing one here means changing the expected counts and rows there.
    if (key == "combo_BirthPlanet.Items")
        return 41;
    if (key == "combo_midpoint.Items")
        return 22;
    if (key == "combo_Transits.Items")
        return 53;
    // Both match the hand-made window, which has six house systems and six minor check boxes.
    if (key == "def_combo_hsys.Items" || key == "cgShowMinors.Items")
        return 6;
    // Also used where the window has fewer controls: rgLilith has two radio buttons and gets five
    // entries, and the surplus is ignored.
    return 5;
}

// The keys of the shipped English language file, each once, in file order.
QStringList shippedKeys()
{
    QFile f(QStringLiteral(KESTROM_SOURCE_DIR "/data/res.lng"));
    // Every generated language file is built from these keys, so the whole run stops here instead
    // of testing against an empty list.
    if (!f.open(QIODevice::ReadOnly))
        qFatal("the shipped language file cannot be read");
    QStringList keys;
    for (const QString &line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        // The position is -1 for a line without an equals sign and 0 for one without a key; the
        // test for eq > 0 below drops both.
        const qsizetype eq = line.indexOf(u'=');
        // A byte order mark still in the text would otherwise become part of a key and keep it
        // from matching.
        const QString key = line.left(eq).remove(QChar(0xFEFF));
        if (eq > 0 && !keys.contains(key))
            keys.append(key);
    }
    return keys;
}

// A language file defining every key of the shipped one as "<lang> <key>"; item lists
// get numbered entries with blanks, which the comma text must quote.
QByteArray languageFile(const QString &lang, const QStringList &skip = {})
{
    // Initialised on the first call only, so the shipped file is read once for the whole run.
    static const QStringList keys = shippedKeys();
    QString out;
    for (const QString &key : keys) {
        // A skipped key is left out of the file altogether, which is different from a key with an
        // empty text.
        if (skip.contains(key))
            continue;
        QString text;
        // PlanetPhaseShort holds a list although its name lacks the usual ending, so it has to be
        // named here.
        if (key.endsWith(".Items") || key == "PlanetPhaseShort") {
            QStringList items;
            // The first arg call fills the language and the key, the second the number, giving for
            // example "en lb_kind.Items 0". The number makes each entry's position visible in the
            // checks.
            for (int i = 0; i < itemCount(key); ++i)
                items.append(QStringLiteral("%1 %2 %3").arg(lang, key).arg(i));
            text = CommaTextJoin(items);
        } else {
            text = lang + u' ' + key;
        }
        out += key + u'=' + text + u'\n';
    }
    return out.toUtf8();
}

// The check macro leaves the function it stands in, so this helper has to return void, and after a
// failed open the caller still carries on. An existing file is replaced, which the Sabian test
// relies on. The file is closed when the function ends, so the data can be read straight
// afterwards.
void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write(data);
}

// Lines are numbered from 0, so 360 lines end with "en degree 359". Each ends in a line feed, the
// last one too.
QByteArray sabianLines(const QString &lang, int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += QStringLiteral("%1 degree %2\n").arg(lang).arg(i).toUtf8();
    return out;
}

// Creates a named child and picks the caption setter at compile time: title for group boxes, text
// for labels and buttons. For other types, such as lists and line edits, the caption is ignored.
// The parent owns the new widget.
template <class T>
T *add(QWidget *parent, const QString &name, const QString &caption = kDesign)
{
    auto *w = new T(parent);
    w->setObjectName(name);
    if constexpr (std::is_base_of_v<QGroupBox, T>)
        w->setTitle(caption);
    else if constexpr (std::is_base_of_v<QLabel, T> || std::is_base_of_v<QAbstractButton, T>)
        w->setText(caption);
    // The tab pages are created without a parent, and the dialog has no layout, so both cases have
    // to be allowed.
    if (parent && parent->layout())
        parent->layout()->addWidget(w);
    return w;
}

// Entries are numbered, "Entwurf0", "Entwurf1" and so on, so that one left untranslated still
// shows its position.
QListWidget *addList(QWidget *parent, const QString &name, int items)
{
    auto *list = add<QListWidget>(parent, name);
    for (int i = 0; i < items; ++i)
        list->addItem(kDesign + QString::number(i));
    return list;
}

QComboBox *addCombo(QWidget *parent, const QString &name, int items)
{
    auto *combo = add<QComboBox>(parent, name);
    for (int i = 0; i < items; ++i)
        combo->addItem(kDesign + QString::number(i));
    return combo;
}

// The panel gets its layout at once, because add places later children only into a layout that
// already exists.
QWidget *addPanel(QWidget *parent, const QString &name)
{
    auto *w = add<QWidget>(parent, name);
    new QVBoxLayout(w);
    return w;
}

// A small main window built by hand: the controls of several kinds that the
// translation table reaches, with the panels of One and Two sharing names.
struct Window
{
    // Owns every control of the window through Qt's parent relation. The plain pointers below are
    // borrowed and valid only as long as this object.
    std::unique_ptr<QWidget> root = std::make_unique<QWidget>();
    QComboBox *cbLanguages = nullptr;
    QTabWidget *tabs = nullptr;
    QDialog *dialog = nullptr;

    // Selections are set to entries other than the first wherever possible, so that a translation
    // which resets a selector to its start is noticed.
    Window()
    {
        root->setObjectName("MainWindow");
        new QVBoxLayout(root.get());
        add<QLabel>(root.get(), "LabelTutorial");
        // An empty caption keeps a button out of the snapshot's texts, and so out of the check
        // that no design caption is left. What the test looks at for this button is its tool tip.
        add<QPushButton>(root.get(), "Tutorial", "");
        add<QPushButton>(root.get(), "Toggle600", "");
        add<QLabel>(root.get(), "LabelBirthPlanetCombo");
        add<QLabel>(root.get(), "LabelTransitCombo");
        add<QLabel>(root.get(), "LabelMidpointCombo");
        add<QPushButton>(root.get(), "button_mundane");
        add<QPushButton>(root.get(), "eBirthplanet");
        add<QPushButton>(root.get(), "eMidpointPlanet");
        add<QPushButton>(root.get(), "eTransitPlanet");
        // The three body selectors start empty because the translation fills them; their counts
        // therefore change on the first language load.
        addList(root.get(), "cBirthplanet", 0);
        addList(root.get(), "cMidpointPlanet", 0);
        addList(root.get(), "cTransitPlanet", 0);

        tabs = add<QTabWidget>(root.get(), "MainPanel");
        // Only the panels carry the chart name. The controls inside have the same names on both
        // pages, so they can be told apart only by the panel around them.
        for (const QString &chart : {QStringLiteral("One"), QStringLiteral("Two")}) {
            auto *page = addPanel(nullptr, "Wheel" + chart);
            tabs->addTab(page, kDesign);
            auto *input = addPanel(page, "IF" + chart);
            add<QLabel>(input, "LabelPerson");
            // Stands for text typed by the user, which a language change must leave alone.
            add<QLineEdit>(input, "country")->setText("Schweiz");
            addCombo(input, "lb_kind", 5)->setCurrentIndex(3);
            auto *second = addPanel(page, "SF" + chart);
            add<QPushButton>(second, "ButtonLoadEvent", "");
            auto *ruler = add<QGroupBox>(page, "RulerSwitch" + chart);
            new QVBoxLayout(ruler);
            add<QRadioButton>(ruler, "r1");
            add<QRadioButton>(ruler, "r2")->setChecked(true);
        }
        auto *prefs = addPanel(nullptr, "Prefs");
        tabs->addTab(prefs, kDesign);
        auto *house = add<QGroupBox>(prefs, "gbDefHouse");
        new QVBoxLayout(house);
        // Index 2 is not the equal house system, which is index 5 and would give the axes other
        // names.
        addCombo(house, "def_combo_hsys", 6)->setCurrentIndex(2);
        auto *lilith = add<QGroupBox>(prefs, "rgLilith");
        new QVBoxLayout(lilith);
        add<QRadioButton>(lilith, "lilith0");
        add<QRadioButton>(lilith, "lilith1")->setChecked(true);
        auto *minors = add<QGroupBox>(prefs, "cgShowMinors");
        new QVBoxLayout(minors);
        // Boxes 0, 2 and 4 are checked, so a lost or shifted state shows up in the comparison.
        for (int i = 0; i < 6; ++i)
            add<QCheckBox>(minors, "minor" + QString::number(i))->setChecked(i % 2 == 0);
        add<QLabel>(prefs, "lHelpWeights");
        auto *langBox = add<QGroupBox>(prefs, "rgLanguageBox");
        new QVBoxLayout(langBox);
        cbLanguages = add<QComboBox>(langBox, "cbLanguages");
        // The two lists are treated differently: this one keeps row 4 through a language change,
        // while the search list below goes from row 2 back to row 0. That is why only this one
        // appears in Selections.
        addList(prefs, "list_analyze_planets", 5)->setCurrentRow(4);
        addList(prefs, "list_search_planets", 5)->setCurrentRow(2);
        auto *grid = add<QTableWidget>(prefs, "gIncSearchResults");
        // Rows are present so that the test can see the translation empty the result grid.
        grid->setRowCount(3);

        // A dialog owned by the window has its own texts: never translated here.
        dialog = new QDialog(root.get());
        dialog->setObjectName("GroupDialog");
        add<QLabel>(dialog, "LabelPerson", "Dialog");
    }

    // Returns the first control of that name and type in this window, or null if there is none.
    // With a scope, some ancestor has to bear that name: "lb_kind" with scope "IFTwo" finds the
    // selector of the second chart. Callers use the result without a check, so a misspelt name
    // crashes the test.
    template <class T = QWidget>
    T *get(const QString &name, const QString &scope = QString()) const
    {
        for (T *w : root->findChildren<T *>(name)) {
            // The dialog is a child of the root but a window of its own, and its LabelPerson must
            // not be mistaken for the one on a chart page.
            if (w->window() != root.get())
                continue;
            if (scope.isEmpty())
                return w;
            for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
                if (p->objectName() == scope)
                    return w;
        }
        return nullptr;
    }

    // Every visible text of the window's controls, by a path of object names.
    QMap<QString, QString> Snapshot() const
    {
        QMap<QString, QString> texts;
        for (QWidget *w : root->findChildren<QWidget *>()) {
            if (w->window() != root.get() || w->objectName().isEmpty())
                continue;
            // The path makes controls of the same name distinct, for example
            // "MainPanel/WheelOne/IFOne/lb_kind". Ancestors with names starting with "qt_" are
            // Qt's own inner widgets, such as the page stack of a tab widget, and are left out.
            QString path = w->objectName();
            for (QWidget *p = w->parentWidget(); p && p != root.get(); p = p->parentWidget())
                if (!p->objectName().isEmpty() && !p->objectName().startsWith("qt_"))
                    path = p->objectName() + u'/' + path;
            // Drops Qt's inner widgets themselves and the language selector, whose entries are
            // language names from the index file and stay the same in every language.
            if (path.contains("qt_") || w->objectName() == "cbLanguages")
                continue;
            // The type checks are not exclusive, and the tool tip is added on top, so one control
            // can contribute several entries under different endings.
            if (auto *l = qobject_cast<QLabel *>(w))
                texts[path + ":text"] = l->text();
            if (auto *b = qobject_cast<QAbstractButton *>(w))
                texts[path + ":text"] = b->text();
            if (auto *g = qobject_cast<QGroupBox *>(w))
                texts[path + ":title"] = g->title();
            if (auto *c = qobject_cast<QComboBox *>(w))
                for (int i = 0; i < c->count(); ++i)
                    texts[path + ":item" + QString::number(i)] = c->itemText(i);
            if (auto *lw = qobject_cast<QListWidget *>(w))
                for (int i = 0; i < lw->count(); ++i)
                    texts[path + ":item" + QString::number(i)] = lw->item(i)->text();
            // A column without a header item counts as an empty text and is removed below.
            if (auto *t = qobject_cast<QTableWidget *>(w))
                for (int i = 0; i < t->columnCount(); ++i)
                    texts[path + ":head" + QString::number(i)] =
                        t->horizontalHeaderItem(i) ? t->horizontalHeaderItem(i)->text() : QString();
            if (!w->toolTip().isEmpty())
                texts[path + ":hint"] = w->toolTip();
        }
        // Controls without a text would fail the comparison between languages, since an empty
        // string is the same in both. Tab captions are added after this step, so an empty one
        // would still be noticed.
        texts.removeIf([](const auto &entry) { return entry.value().isEmpty(); });
        for (int i = 0; i < tabs->count(); ++i)
            texts["tab" + QString::number(i)] = tabs->tabText(i);
        return texts;
    }

    // Selection state of every selector and group.
    QMap<QString, int> Selections() const
    {
        QMap<QString, int> sel;
        for (const QString &chart : {QStringLiteral("One"), QStringLiteral("Two")}) {
            sel["lb_kind" + chart] = get<QComboBox>("lb_kind", "IF" + chart)->currentIndex();
            sel["lb_kind count" + chart] = get<QComboBox>("lb_kind", "IF" + chart)->count();
            sel["ruler" + chart] = get<QRadioButton>("r2", "RulerSwitch" + chart)->isChecked();
        }
        sel["hsys"] = get<QComboBox>("def_combo_hsys")->currentIndex();
        sel["hsys count"] = get<QComboBox>("def_combo_hsys")->count();
        sel["lilith"] = get<QRadioButton>("lilith1")->isChecked();
        for (int i = 0; i < 6; ++i)
            sel["minor" + QString::number(i)] = get<QCheckBox>("minor" + QString::number(i))->isChecked();
        sel["analyze planets"] = get<QListWidget>("list_analyze_planets")->currentRow();
        for (const char *list : {"cBirthplanet", "cMidpointPlanet", "cTransitPlanet"}) {
            sel[QString(list) + " count"] = get<QListWidget>(list)->count();
        }
        return sel;
    }
};

// The program folder of the tests: res.lng, res_de.lng, languages.idx, and the
// help folder with the Sabian texts (complete for English, short for German).
struct Folders
{
    // The folder and everything in it is deleted with this object, so each test that creates one
    // starts from fresh files.
    QTemporaryDir dir;
    QString curr, help;
    Folders()
    {
        // The closing slash matters, because file names are appended to these strings directly.
        curr = dir.filePath("share/");
        help = dir.filePath("help/");
        QDir().mkpath(curr);
        QDir().mkpath(help);
        // The index gives English the suffix "_en", yet its texts are in res.lng without a suffix,
        // and the switching test expects an empty LanSuffix for it.
        writeFile(curr + "languages.idx", "|_en|English~_en@_en<\n|_de|Deutsch~_de@_de<\n");
        writeFile(curr + "res.lng", languageFile("en"));
        writeFile(curr + "res_de.lng", languageFile("de"));
        writeFile(help + "sabians.lng", sabianLines("en", 360));
        // With 12 lines instead of 360 the German texts are rejected, so switching languages also
        // switches the Sabian entry off and on.
        writeFile(help + "sabians_de.lng", sabianLines("de", 12));
    }
};

} // namespace

// Each private slot is run by Qt Test as one test, with init before it and cleanup after it. Slots
// ending in _data are not tests themselves; they supply the rows for the test of the same name,
// and init and cleanup then run for every row.
class TestTranslation : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void tableKeysAreTheWindowsKeys();
    void enumLanguagesSelectsNothing();
    void switchingBothWaysKeepsSelectionsAndChangesEveryCaption();
    void failedLoadKeepsTextsAndSelection();
    void unknownStartLanguageMakesFirstPickTheStartup();
    void translationRunsNoChangeHandler();
    void bodySelectorsAndExpanders();
    void equalHousesRenameAxes_data();
    void equalHousesRenameAxes();
    void sabiansOnlyWithOneLinePerDegree();
    void groupItems_data();
    void groupItems();
    void missingKeysAndControls();
    void mundaneModeToggles();
    void lilithModeRewritesBodyTables();
    void stateTextsFollowLanguage();
    void groupDialogCaptions();
    void realWindowHasEveryControl();
    void realWindowSwitchesLanguagesCleanly();

private:
    std::unique_ptr<tLangData> FLang;
    // Lives as long as the test object, so messages from one test would still be there in the next
    // if init did not clear them.
    RecordingService FMessages;
};

// The new table is empty, and until a test loads a language every text looked up in it is "N/A".
void TestTranslation::init()
{
    FLang = std::make_unique<tLangData>();
    SetAppLanguage(FLang.get());
    FMessages.shown.clear();
    SetMessageService(&FMessages);
}

// The global pointers are cleared first, so that nothing can reach the table once it is deleted.
void TestTranslation::cleanup()
{
    SetMessageService(nullptr);
    SetAppLanguage(nullptr);
    FLang.reset();
}

// The comparison includes the order. A new table row with a new key needs its key inserted here at
// the place where it is first used; a key used by several rows is listed once.
void TestTranslation::tableKeysAreTheWindowsKeys()
{
    // The keys the language files provide for the main window, in order of first use.
    const QStringList expected = CommaTextSplit(QStringLiteral(
        "Tutorial,ShowTutorial,Toggle600,PlanetPhaseShort,LabelMidpointCombo,LabelBirthplanetCombo,"
        "LabelTransitCombo,LabelMode,button_mundane,combo_BirthPlanet.Hint,combo_BirthPlanet.Items,"
        "combo_midpoint.Hint,combo_midpoint.Items,combo_Transits.Hint,combo_Transits.Items,ShowIB,ShowSB,ShowL,"
        "LabelPerson,LabelDate,LabelTime,LabelPlace,LabelLon,LabelLat,LabelCountry,LabelReloc,LabelVia,"
        "LabelComment,CountryHint,LabelTZ,LabelTZName,LabelDST,LabelSource,LabelLoad,LabelSave,LabelNow,"
        "LabelRadix,LabelProgr,LabelTrPr,LabelDir,LabelList,lb_kind.Items,NowHint,RadixHint,ProgrHint,PrTrHint,"
        "DirHint,ListHint,Atlas,OneLoadEventHint,OneSaveEventHint,DelEventHint,button_relocon,button_relocoff,"
        "button_savereloc.Hint,button_delreloc.Hint,tzname.Hint,tz.Hint,via.Hint,TwoLoadEventHint,"
        "TwoSaveEventHint,ShowComp,LockCompHint,IncSearch,PatternLabel,button_search,label_dirorgroup,"
        "button_seldir,button_selgroup,Finder,Finder.Hint,SearchFor,list_search_planets.Items,"
        "list_search_signs.Items,Analyze,list_analyze_planets.Items,list_analyze.Items,list_analyze_weighed.Items,"
        "button_analyze,button_searchcancel,HelpOnComposites,HelpOnDavison,WheelOne,CopyWheel.Hint,ShowGeo,ShowRadix.Hint,"
        "ShowAspects.Hint,ShowDignity.Hint,SynButton,PrintButton,MoveButtons,MoveMonth,MoveDay,MoveHour,"
        "MoveMinute,cgAspects,cgAspects.Hint,cgHarmonics,cgHarmonics.Hint,cgShowAspectsToMinors,"
        "cgShowAspectsToMinors.Hint,cbShowMultipleAspects,cbShowMultipleAspects.Hint,Rulership,"
        "RulerSwitch.Items,WheelTwo,WheelComp,SynButtonOne,SynButtonTwo,Search,Prefs,DefLocPanel,def_LabelLon,"
        "def_LabelLat,def_lon.Hint,def_lat.Hint,def_LabelPlace,def_LabelCountry,HousePanel,def_LabelHouse,"
        "def_combo_hsys.Items,button_editshortcuts,WeightPanel,lSum,lHelpWeight2,SavePreferences,"
        "RestorePreferences,rgLanguageBox,rgZodiacMode,rgZodiacMode.Items,rgColor,rgColor.Items,rgLilith,"
        "rgLilith.Items,gbOrbs,cgShowMinors,cgShowMinors.Items,LookForUpdates,LookForUpdates.Items,rgRulership,"
        "rgRulership.Items,gbShortcuts,ServerPanel,def_LabelServer,def_server.Hint,ButtonLoadInto,ButtonHide"));
    // The table's rows in order; a row without a key (a list refresh) asks for none.
    QStringList keys;
    for (const tTransRow &row : TranslationTable()) {
        const QString key = QString::fromLatin1(row.Key);
        if (!key.isEmpty() && !keys.contains(key))
            keys.append(key);
    }
    QCOMPARE(keys, expected);
}

void TestTranslation::enumLanguagesSelectsNothing()
{
    Folders folders;
    writeFile(folders.curr + "res_fr.lng", languageFile("fr")); // no index entry
    Window win;
    tLanguageState state;
    // Adding the first entry to an empty QComboBox normally selects it and emits this signal. A
    // connected handler would then load a language before the settings are known, so listing has
    // to be silent and end with index -1.
    QSignalSpy changed(win.cbLanguages, &QComboBox::currentIndexChanged);
    EnumLanguages(win.cbLanguages, state, folders.curr);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(win.cbLanguages->count(), 2);
    QCOMPARE(win.cbLanguages->itemText(0), QStringLiteral("English"));
    QCOMPARE(win.cbLanguages->itemText(1), QStringLiteral("Deutsch"));
    QCOMPARE(win.cbLanguages->currentIndex(), -1);
    QCOMPARE(state.LanList, (QStringList{"_en", "_de"}));
    QCOMPARE(state.LanTutList, (QStringList{"_en", "_de"}));
    QCOMPARE(state.LanSabList, (QStringList{"_en", "_de"}));
    QCOMPARE(LanguageIndexOfSuffix(state, "_de"), 1);
    // The French file exists in the folder but has no index entry, so it is not offered.
    QCOMPARE(LanguageIndexOfSuffix(state, "_fr"), -1);

    // Listing again replaces everything.
    EnumLanguages(win.cbLanguages, state, folders.curr);
    QCOMPARE(win.cbLanguages->count(), 2);
    QCOMPARE(state.LanList.size(), 2);
}

void TestTranslation::switchingBothWaysKeepsSelectionsAndChangesEveryCaption()
{
    Folders folders;
    Window win;
    tLanguageState state;
    int prefsReloads = 0;
    tTranslateHooks hooks;
    hooks.ReloadPreferences = [&] { ++prefsReloads; };
    QList<tLanguageChange> results;
    // Connected before the languages are listed. The list of results holds exactly one entry after
    // the first pick, which also shows that listing did not trigger the handler.
    QObject::connect(win.cbLanguages, &QComboBox::currentIndexChanged, [&] {
        results.append(cbLanguagesClick(win.root.get(), win.cbLanguages, state, folders.curr, folders.help, hooks));
    });
    EnumLanguages(win.cbLanguages, state, folders.curr);
    // Taken before any translation, so the selections set up by the window itself are the
    // reference for all three switches.
    const QMap<QString, int> selections = win.Selections();

    // First selection: the start-up language, no settings reload, no message.
    win.cbLanguages->setCurrentIndex(0);
    QCOMPARE(results, QList<tLanguageChange>{tLanguageChange::AppliedAtStart});
    QCOMPARE(prefsReloads, 0);
    QVERIFY(FMessages.shown.isEmpty());
    QVERIFY(!state.InitLanguage);
    QCOMPARE(state.LanSuffix, QString());
    QCOMPARE(state.StartURL, folders.help + "tutorial.html");
    QVERIFY(state.SabiansEnabled);
    const QMap<QString, QString> english = win.Snapshot();
    // Walks over every text of the window, so a control added to Window without a table row for it
    // fails here with its path.
    for (auto it = english.begin(); it != english.end(); ++it)
        QVERIFY2(!it.value().startsWith(kDesign), qPrintable(it.key() + " kept its design caption"));
    QCOMPARE(english.value("LabelTutorial:text"), QStringLiteral("en Tutorial"));
    QCOMPARE(english.value("tab0"), QStringLiteral("en WheelOne"));
    QCOMPARE(english.value("Tutorial:hint"), QStringLiteral("en ShowTutorial"));
    QCOMPARE(english.value("MainPanel/WheelOne/IFOne/lb_kind:item0"), QStringLiteral("en lb_kind.Items 0"));
    // The two load buttons share one name but take their tool tips from different keys, chosen by
    // the chart they are on.
    QCOMPARE(english.value("MainPanel/WheelTwo/SFTwo/ButtonLoadEvent:hint"), QStringLiteral("en TwoLoadEventHint"));
    QCOMPARE(english.value("MainPanel/WheelOne/SFOne/ButtonLoadEvent:hint"), QStringLiteral("en OneLoadEventHint"));
    QCOMPARE(english.value("MainPanel/Prefs/rgLilith/lilith1:text"), QStringLiteral("en rgLilith.Items 1"));
    QCOMPARE(english.value("MainPanel/Prefs/gIncSearchResults:head1"), QStringLiteral("en Directory"));
    QCOMPARE(win.get<QTableWidget>("gIncSearchResults")->rowCount(), 0);
    QCOMPARE(win.get<QLabel>("lHelpWeights")->textFormat(), Qt::RichText);
    QCOMPARE(win.get<QLineEdit>("country")->text(), QStringLiteral("Schweiz"));
    QCOMPARE(win.dialog->findChild<QLabel *>("LabelPerson")->text(), QStringLiteral("Dialog"));

    // The body selectors were empty before, so their new counts are taken over from the window.
    // All other values still have to equal those from before the translation.
    auto expectedSelections = selections;
    for (const char *list : {"cBirthplanet", "cMidpointPlanet", "cTransitPlanet"})
        expectedSelections[QString(list) + " count"] = win.Selections().value(QString(list) + " count");
    QCOMPARE(expectedSelections["cBirthplanet count"], 42); // 41 bodies and the Sabian entry
    QCOMPARE(win.Selections(), expectedSelections);

    // To German: every text changes, every selection and count stays.
    win.cbLanguages->setCurrentIndex(1);
    QCOMPARE(results.last(), tLanguageChange::Applied);
    QCOMPARE(prefsReloads, 1);
    QCOMPARE(FMessages.shown.size(), 1);
    // The message is already in the new language, so it is shown after the new table is in place.
    // At the start-up pick it does not appear.
    QCOMPARE(FMessages.shown.first().second, QStringLiteral("de LowGlyphsMsg"));
    QCOMPARE(state.LanSuffix, QStringLiteral("_de"));
    QCOMPARE(state.StartURL, folders.help + "tutorial_de.html");
    QVERIFY(!state.SabiansEnabled); // the German Sabian file is short
    const QMap<QString, QString> german = win.Snapshot();
    // The 42nd entry, for the Sabian texts, goes away because the German file is too short.
    expectedSelections["cBirthplanet count"] = 41;
    QCOMPARE(win.Selections(), expectedSelections);
    QCOMPARE(german.keys().size() + 1, english.keys().size()); // only the Sabian entry is gone
    // Goes through the German texts, since the Sabian entry exists only in the English ones. The
    // second check also catches "N/A", which the first would accept as a change.
    for (auto it = german.begin(); it != german.end(); ++it) {
        QVERIFY2(it.value() != english.value(it.key()), qPrintable(it.key() + " did not change"));
        QVERIFY2(it.value().startsWith("de "), qPrintable(it.key() + ": " + it.value()));
    }

    // And back: the English texts return exactly.
    win.cbLanguages->setCurrentIndex(0);
    QCOMPARE(results.last(), tLanguageChange::Applied);
    // An exact comparison, so nothing from the German pass may remain, and the Sabian entry has to
    // come back as well.
    QCOMPARE(win.Snapshot(), english);
    expectedSelections["cBirthplanet count"] = 42;
    QCOMPARE(win.Selections(), expectedSelections);
    // Three picks and three handler runs: translating the window does not set off the language
    // selector again.
    QCOMPARE(results.size(), 3);
}

void TestTranslation::failedLoadKeepsTextsAndSelection()
{
    Folders folders;
    Window win;
    tLanguageState state;
    int handlerRuns = 0;
    QObject::connect(win.cbLanguages, &QComboBox::currentIndexChanged, [&] {
        ++handlerRuns;
        cbLanguagesClick(win.root.get(), win.cbLanguages, state, folders.curr, folders.help, {});
    });
    EnumLanguages(win.cbLanguages, state, folders.curr);
    win.cbLanguages->setCurrentIndex(0);
    const QMap<QString, QString> english = win.Snapshot();
    const QMap<QString, int> selections = win.Selections();
    // A copy, because the failed load works on the same state object.
    const tLanguageState before = state;

    // Removed only after the languages were listed, so German can still be picked although its
    // file has gone.
    QVERIFY(QFile::remove(folders.curr + "res_de.lng"));
    FMessages.shown.clear();
    win.cbLanguages->setCurrentIndex(1);
    // One run for English and one for the failed German pick. If putting the old index back
    // emitted the signal, this would be 3.
    QCOMPARE(handlerRuns, 2); // restoring the selection does not run the handler again
    QCOMPARE(win.cbLanguages->currentIndex(), 0);
    QCOMPARE(state.LanIndex, 0);
    QCOMPARE(state.LanSuffix, before.LanSuffix);
    QCOMPARE(state.LanSabSuffix, before.LanSabSuffix);
    QCOMPARE(state.StartURL, before.StartURL);
    QCOMPARE(state.SabianList, before.SabianList);
    QCOMPARE(win.Snapshot(), english);
    QCOMPARE(win.Selections(), selections);
    QCOMPARE(GetTrans("Tutorial"), QStringLiteral("en Tutorial")); // the table still holds English
    QCOMPARE(FMessages.shown.size(), 1);
    QCOMPARE(FMessages.shown.first().first, tMsgKind::Error);
    QVERIFY(FMessages.shown.first().second.contains("res_de.lng"));
}

// No handler is connected here; the test sets the index and then calls cbLanguagesClick itself, so
// that each return value can be checked by its own.
void TestTranslation::unknownStartLanguageMakesFirstPickTheStartup()
{
    Folders folders;
    Window win;
    tLanguageState state;
    int prefsReloads = 0;
    tTranslateHooks hooks;
    hooks.ReloadPreferences = [&] { ++prefsReloads; };
    EnumLanguages(win.cbLanguages, state, folders.curr);

    // The settings name a language that is not installed: nothing is selected,
    // nothing loaded, the design captions stay.
    QCOMPARE(LanguageIndexOfSuffix(state, "_it"), -1);
    // With index -1 the function must leave before it loads anything, which the "N/A" below
    // confirms.
    QCOMPARE(cbLanguagesClick(win.root.get(), win.cbLanguages, state, folders.curr, folders.help, hooks),
             tLanguageChange::NoSelection);
    QCOMPARE(GetTrans("Tutorial"), QStringLiteral("N/A"));
    QCOMPARE(win.get<QLabel>("LabelTutorial")->text(), kDesign);

    // A failed first pick keeps the start-up state for the next one.
    QVERIFY(QFile::rename(folders.curr + "res_de.lng", folders.curr + "res_de.off"));
    win.cbLanguages->setCurrentIndex(1);
    QCOMPARE(cbLanguagesClick(win.root.get(), win.cbLanguages, state, folders.curr, folders.help, hooks),
             tLanguageChange::Failed);
    // Nothing was selected before the failed pick, so the selector goes back to -1 and not to the
    // first entry.
    QCOMPARE(win.cbLanguages->currentIndex(), -1);
    QVERIFY(state.InitLanguage);

    QVERIFY(QFile::rename(folders.curr + "res_de.off", folders.curr + "res_de.lng"));
    // The failed pick reset the index, so German has to be selected again.
    win.cbLanguages->setCurrentIndex(1);
    // Messages from the failed pick are dropped, so the check below covers the successful one
    // alone.
    FMessages.shown.clear();
    QCOMPARE(cbLanguagesClick(win.root.get(), win.cbLanguages, state, folders.curr, folders.help, hooks),
             tLanguageChange::AppliedAtStart);
    QCOMPARE(prefsReloads, 0);
    QVERIFY(FMessages.shown.isEmpty());
    QCOMPARE(win.get<QLabel>("LabelTutorial")->text(), QStringLiteral("de Tutorial"));
}

// Some rows do change here: cTransitPlanet is put on row 10 and list_search_planets goes from row
// 2 to row 0. Counts of 0 therefore mean that these changes are made without signals, so that no
// handler works with a half-translated window.
void TestTranslation::translationRunsNoChangeHandler()
{
    Folders folders;
    Window win;
    tLanguageState state;
    // QSignalSpy cannot be copied, so the list holds shared pointers to the spies.
    QList<std::shared_ptr<QSignalSpy>> spies;
    for (const QString &chart : {QStringLiteral("One"), QStringLiteral("Two")})
        spies.append(std::make_shared<QSignalSpy>(win.get<QComboBox>("lb_kind", "IF" + chart),
                                                  &QComboBox::currentIndexChanged));
    spies.append(std::make_shared<QSignalSpy>(win.get<QComboBox>("def_combo_hsys"), &QComboBox::currentIndexChanged));
    for (const char *list : {"cBirthplanet", "cMidpointPlanet", "cTransitPlanet", "list_search_planets",
                             "list_analyze_planets"}) {
        spies.append(std::make_shared<QSignalSpy>(win.get<QListWidget>(list), &QListWidget::currentRowChanged));
        spies.append(std::make_shared<QSignalSpy>(win.get<QListWidget>(list), &QListWidget::itemSelectionChanged));
    }
    spies.append(std::make_shared<QSignalSpy>(win.get<QRadioButton>("lilith1"), &QRadioButton::toggled));
    QVERIFY(FLang->LoadLangFile(folders.curr + "res.lng"));
    TranslateWithCare(win.root.get(), state, folders.help, {});
    // The second pass replaces entries that are already there and selected, which is where a
    // signal would be most likely.
    FLang->LoadLangBytes(languageFile("de"));
    TranslateWithCare(win.root.get(), state, folders.help, {});
    for (const auto &spy : spies)
        QCOMPARE(spy->count(), 0);
}

void TestTranslation::bodySelectorsAndExpanders()
{
    Window win;
    tLanguageState state;
    FLang->LoadLangBytes(languageFile("en"));
    // The user had picked other bodies; a new language starts from the defaults.
    win.get<QListWidget>("cTransitPlanet")->addItems({"x", "y", "z"});
    win.get<QListWidget>("cTransitPlanet")->setCurrentRow(2);
    // Translate alone does not add the Sabian entry, so the birth selector has 41 entries here and
    // not 42.
    Translate(win.root.get(), state, {});

    auto *birth = win.get<QListWidget>("cBirthplanet");
    auto *midpoint = win.get<QListWidget>("cMidpointPlanet");
    auto *transit = win.get<QListWidget>("cTransitPlanet");
    QCOMPARE(birth->count(), 41);
    QCOMPARE(midpoint->count(), 22);
    QCOMPARE(transit->count(), 53);
    QCOMPARE(birth->currentRow(), 0);
    QCOMPARE(midpoint->currentRow(), 0);
    QCOMPARE(transit->currentRow(), 10);
    QCOMPARE(win.get<QPushButton>("eBirthplanet")->text(), QStringLiteral("en combo_BirthPlanet.Items 0"));
    // Entry 0 of the midpoint selector is shown as an empty caption, unlike entry 0 of the birth
    // selector.
    QCOMPARE(win.get<QPushButton>("eMidpointPlanet")->text(), QString());
    QCOMPARE(win.get<QPushButton>("eTransitPlanet")->text(), QStringLiteral("en combo_Transits.Items 10"));
    QCOMPARE(win.get<QPushButton>("eTransitPlanet")->toolTip(), QStringLiteral("en combo_Transits.Hint"));
    QCOMPARE(state.PlanetPhaseShort.size(), 5);
    QCOMPARE(state.PlanetPhaseShort.at(1), QStringLiteral("en PlanetPhaseShort 1"));
    QCOMPARE(PlanetPhaseShort(), state.PlanetPhaseShort);
    // The function's index is one behind the list: 0 gives entry 1.
    QCOMPARE(StringPlanetPhase(0), QStringLiteral("en PlanetPhaseShort 1"));

    // A list shorter than the default entry selects nothing rather than a wrong entry.
    FLang->LoadLangBytes("combo_Transits.Items=a,b,c\n");
    Translate(win.root.get(), state, {});
    QCOMPARE(transit->count(), 3);
    QCOMPARE(transit->currentRow(), -1);
    QCOMPARE(win.get<QPushButton>("eTransitPlanet")->text(), QString());
}

void TestTranslation::equalHousesRenameAxes_data()
{
    QTest::addColumn<int>("houseSystem");
    QTest::addColumn<QString>("mc");
    QTest::addColumn<QString>("mcH");
    QTest::addColumn<QString>("icH");
    QTest::newRow("Placidus") << 0 << "de MCString" << "de MCStringH" << "de ICStringH";
    // Index 4 is the direct neighbour of the equal houses and must still get the ordinary names.
    QTest::newRow("Porphyry") << 4 << "de MCString" << "de MCStringH" << "de ICStringH";
    QTest::newRow("equal houses") << 5 << "de MCStringE" << "de MCStringE" << "de ICStringE";
}

void TestTranslation::equalHousesRenameAxes()
{
    QFETCH(int, houseSystem);
    QFETCH(QString, mc);
    QFETCH(QString, mcH);
    QFETCH(QString, icH);
    Folders folders;
    Window win;
    tLanguageState state;
    FLang->LoadLangBytes(languageFile("en"));
    TranslateWithCare(win.root.get(), state, folders.help, {});
    auto *hsys = win.get<QComboBox>("def_combo_hsys");
    // No handler is connected in this test, so the axis names checked below come from the
    // translation alone.
    hsys->setCurrentIndex(houseSystem);
    auto *birth = win.get<QListWidget>("cBirthplanet");
    birth->setCurrentRow(27); // the IC entry is shown in the expander

    // A language change keeps the house system and names the axes for it.
    FLang->LoadLangBytes(languageFile("de"));
    TranslateWithCare(win.root.get(), state, folders.help, {});
    QCOMPARE(hsys->currentIndex(), houseSystem);
    QCOMPARE(state.MCString, mc);
    QCOMPARE(state.MCStringH, mcH);
    QCOMPARE(state.ICStringH, icH);
    // The renamed rows are 27 for the IC and 33 for the MC in the birth selector, and 21 for the
    // MC in the midpoint selector. They override the entries from the language file, while row 26
    // beside them keeps its own.
    QCOMPARE(birth->item(27)->text(), icH);
    QCOMPARE(birth->item(33)->text(), mcH);
    QCOMPARE(win.get<QListWidget>("cMidpointPlanet")->item(21)->text(), mcH);
    QCOMPARE(birth->item(26)->text(), QStringLiteral("de combo_BirthPlanet.Items 26"));
    QCOMPARE(GetPlanetName(110), mc);
    // The short IC name is not among the data columns, so it is derived from the house system
    // here.
    QCOMPARE(GetPlanetName(104), houseSystem == 5 ? QStringLiteral("de ICStringE") : QStringLiteral("de ICString"));

    // The handler of the house-system selector renames them again; a selected
    // entry shows its new name in the expander.
    hsys->setCurrentIndex(houseSystem == 5 ? 0 : 5);
    // Picked again because a language change puts the selector back on its default row.
    birth->setCurrentRow(27);
    def_combo_hsysChange(win.root.get(), state);
    const QString otherIcH = houseSystem == 5 ? "de ICStringH" : "de ICStringE";
    QCOMPARE(birth->item(27)->text(), otherIcH);
    QCOMPARE(win.get<QPushButton>("eBirthplanet")->text(), otherIcH);
}

void TestTranslation::sabiansOnlyWithOneLinePerDegree()
{
    Folders folders;
    Window win;
    tLanguageState state;
    FLang->LoadLangBytes(languageFile("en"));
    TranslateWithCare(win.root.get(), state, folders.help, {});
    auto *birth = win.get<QListWidget>("cBirthplanet");
    QVERIFY(state.SabiansEnabled);
    QCOMPARE(state.SabianList.size(), 360);
    QCOMPARE(state.SabianList.at(359), QStringLiteral("en degree 359"));
    QCOMPARE(birth->count(), 42);
    // The entry follows the 41 bodies, rows 0 to 40, and so has index 41.
    QCOMPARE(birth->item(41)->text(), QStringLiteral("en Sabian Symbols"));
    TranslateWithCare(win.root.get(), state, folders.help, {}); // no second Sabian entry
    QCOMPARE(birth->count(), 42);

    // Too long, unreadable (a folder) or missing: disabled without a message.
    writeFile(folders.help + "sabians.lng", sabianLines("en", 361));
    TranslateWithCare(win.root.get(), state, folders.help, {});
    QVERIFY(!state.SabiansEnabled);
    QVERIFY(state.SabianList.isEmpty());
    QCOMPARE(birth->count(), 41);
    QVERIFY(QFile::remove(folders.help + "sabians.lng"));
    // A folder takes the place of the file, so the path exists but cannot be opened for reading.
    QVERIFY(QDir().mkdir(folders.help + "sabians.lng"));
    TranslateWithCare(win.root.get(), state, folders.help, {});
    QVERIFY(!state.SabiansEnabled);
    TranslateWithCare(win.root.get(), state, folders.dir.filePath("nohelp/"), {});
    QVERIFY(!state.SabiansEnabled);
    QVERIFY(FMessages.shown.isEmpty());

    // Trailing empty lines and CR LF endings do not count as lines.
    QDir(folders.help + "sabians.lng").removeRecursively();
    writeFile(folders.help + "sabians.lng", sabianLines("en", 360).replace("\n", "\r\n") + "\r\n\r\n");
    QVERIFY(LoadSabians(state, folders.help));
    QCOMPARE(state.SabianList.size(), 360);
}

// The captions are those of four controls, c0 to c3, after the change. With two entries, c2 and c3
// keep their old text; with six, the last two have no control.
void TestTranslation::groupItems_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("fewer entries change the first items") << "a,b" << QStringList{"a", "b", "c2", "c3"};
    QTest::newRow("more entries are ignored") << "a,b,c,d,e,f" << QStringList{"a", "b", "c", "d"};
    // A comma inside quotes belongs to the entry, so this text has two entries and not three.
    QTest::newRow("quoted blanks") << "\"a b\",\"c, d\"" << QStringList{"a b", "c, d", "c2", "c3"};
}

void TestTranslation::groupItems()
{
    QFETCH(QString, text);
    QFETCH(QStringList, captions);
    FLang->LoadLangBytes(("k.Items=" + text + "\n").toUtf8());
    // Both kinds of group follow the same rules, so the same data row is run through each.
    for (bool radio : {true, false}) {
        QGroupBox group;
        auto *layout = new QVBoxLayout(&group);
        QList<QAbstractButton *> buttons;
        for (int i = 0; i < 4; ++i) {
            // The two button types have no common type for the conditional operator, so one side
            // is cast to their base class.
            QAbstractButton *b = radio ? static_cast<QAbstractButton *>(new QRadioButton("c" + QString::number(i)))
                                       : new QCheckBox("c" + QString::number(i));
            layout->addWidget(b);
            buttons.append(b);
        }
        buttons[1]->setChecked(true);
        if (radio)
            ChangeRadioItems(&group, "k.Items");
        else
            ChangeCheckboxItems(&group, "k.Items");
        QStringList actual;
        for (auto *b : buttons)
            actual.append(b->text());
        QCOMPARE(actual, captions);
        QVERIFY(buttons[1]->isChecked());
    }
    // A radio group shown as a combo box: its entries are renamed in place.
    QComboBox combo;
    combo.addItems({"c0", "c1", "c2", "c3"});
    combo.setCurrentIndex(3);
    ChangeRadioItems(&combo, "k.Items");
    QStringList actual;
    for (int i = 0; i < combo.count(); ++i)
        actual.append(combo.itemText(i));
    QCOMPARE(actual, captions);
    QCOMPARE(combo.currentIndex(), 3);
}

void TestTranslation::missingKeysAndControls()
{
    Folders folders;
    Window win;
    tLanguageState state;
    FLang->LoadLangBytes(languageFile("en", {"Tutorial", "ShowTutorial", "lb_kind.Items", "rgLilith.Items",
                                             "combo_Transits.Items", "East"}));
    TranslateWithCare(win.root.get(), state, folders.help, {});
    QCOMPARE(win.get<QLabel>("LabelTutorial")->text(), QStringLiteral("N/A"));
    QCOMPARE(win.get<QPushButton>("Tutorial")->toolTip(), QStringLiteral("N/A"));
    // An item list without its key keeps its entries and selection, each showing N/A.
    auto *kind = win.get<QComboBox>("lb_kind", "IFTwo");
    QCOMPARE(kind->count(), 5);
    QCOMPARE(kind->currentIndex(), 3);
    QCOMPARE(kind->itemText(4), QStringLiteral("N/A"));
    auto *transit = win.get<QListWidget>("cTransitPlanet");
    // This selector is filled anew from the text, so a missing key leaves a single "N/A" entry.
    // Its default row 10 does not exist then, hence no selection.
    QCOMPARE(transit->count(), 1);
    QCOMPARE(transit->item(0)->text(), QStringLiteral("N/A"));
    QCOMPARE(transit->currentRow(), -1);
    QCOMPARE(win.get<QRadioButton>("lilith0")->text(), QStringLiteral("N/A"));
    // The missing text counts as a list of one entry: the first button takes "N/A" and the second
    // keeps its caption.
    QCOMPARE(win.get<QRadioButton>("lilith1")->text(), kDesign);

    // No controls at all, or no window: nothing to do, nothing breaks.
    QWidget empty;
    TranslateWithCare(&empty, state, folders.help, {});
    TranslateWithCare(nullptr, state, folders.help, {});
    TranslateLabels(nullptr, 1);
    // The new tag is returned even without a window, so the caller's mode stays in step.
    QCOMPARE(button_mundaneClick(nullptr, 0), 1);
    def_combo_hsysChange(nullptr, state);
    TranslateGroupbox(nullptr);
    // The axis names are kept in the state and do not depend on any control being there.
    QCOMPARE(state.MCString, QStringLiteral("en MCString"));

    // No language table at all: every text is N/A, nothing breaks.
    SetAppLanguage(nullptr);
    Translate(win.root.get(), state, {});
    QCOMPARE(win.get<QLabel>("LabelPerson", "IFOne")->text(), QStringLiteral("N/A"));
    // The entries are renamed in place, so the pointer taken earlier is still good, and count and
    // selection are unchanged.
    QCOMPARE(kind->count(), 5);
    QCOMPARE(kind->currentIndex(), 3);
    QCOMPARE(state.PlanetPhaseShort, QStringList{"N/A"});
}

void TestTranslation::mundaneModeToggles()
{
    Window win;
    FLang->LoadLangBytes(languageFile("en"));
    auto *birthLabel = win.get<QLabel>("LabelBirthPlanetCombo");
    int tag = button_mundaneClick(win.root.get(), 0);
    QCOMPARE(tag, 1);
    // The window is never shown, so isVisible would be false for every control. isHidden tells
    // whether a control was hidden explicitly.
    QVERIFY(win.get<QLabel>("LabelMidpointCombo")->isHidden());
    QVERIFY(win.get<QWidget>("eMidpointPlanet")->isHidden());
    QCOMPARE(birthLabel->text(), QStringLiteral("en Slower Planet"));
    QCOMPARE(win.get<QLabel>("LabelTransitCombo")->text(), QStringLiteral("en Faster Planet"));
    QCOMPARE(win.get<QPushButton>("button_mundane")->text(), QStringLiteral("en Mundane"));
    tag = button_mundaneClick(win.root.get(), tag);
    QCOMPARE(tag, 0);
    QVERIFY(!win.get<QLabel>("LabelMidpointCombo")->isHidden());
    QVERIFY(!win.get<QWidget>("eMidpointPlanet")->isHidden());
    QCOMPARE(birthLabel->text(), QStringLiteral("en Birth Planet"));
    QCOMPARE(win.get<QPushButton>("button_mundane")->text(), QStringLiteral("en Birthchart"));
    TranslateLabels(win.root.get(), 7); // unknown tag: no change
    QCOMPARE(birthLabel->text(), QStringLiteral("en Birth Planet"));
    // Any tag other than 0 leads back to 0; only 0 leads to 1.
    QCOMPARE(button_mundaneClick(win.root.get(), 7), 0);
}

void TestTranslation::lilithModeRewritesBodyTables()
{
    // Reads the same body from four global tables, where it stands at different positions. Mode 0
    // gives 12 and the other modes tested give 21; a table that was left out would show up as a
    // different number in the list.
    const auto lilithEntries = [] {
        return QList<int>{ChartBodies[19], SearchBodies[18], BirthPlanetCodes[19], MidpointPlanetCodes[20]};
    };
    rgLilithChange(1);
    QCOMPARE(lilithEntries(), (QList<int>{21, 21, 21, 21}));
    rgLilithChange(0);
    QCOMPARE(lilithEntries(), (QList<int>{12, 12, 12, 12}));
    rgLilithChange(-1); // no item selected counts as "not mean"
    QCOMPARE(lilithEntries(), (QList<int>{21, 21, 21, 21}));
    // The tables are global and outlive this test, so it leaves them in mode 0.
    rgLilithChange(0);
}

void TestTranslation::stateTextsFollowLanguage()
{
    Folders folders;
    Window win;
    tLanguageState state;
    int loadActions = 0, listLabels = 0, stateButtons = 0, atlas = 0;
    tTranslateHooks hooks;
    hooks.LoadActions = [&] { ++loadActions; };
    hooks.RefreshListLabels = [&] { ++listLabels; };
    hooks.RefreshStateButtons = [&] {
        ++stateButtons;
        // The check stands inside the hook because only there can the order be seen; after the
        // call the list would be filled in either case.
        QCOMPARE(state.captions_DST.size(), 4); // filled before the buttons are refreshed
    };
    hooks.EnumAtlasCountries = [&] { ++atlas; };
    // Reports mundane mode as active, so the translation has to choose "Slower Planet" for the
    // birth label and not "Birth Planet".
    hooks.MundaneTag = [] { return 1; };
    // The two short values stand in front of the generated file. If that file has the same keys,
    // the first definition has to win for the DirLetters checks below.
    FLang->LoadLangBytes("East=O\nWest=W\n" + languageFile("de"));
    // The tutorial page follows this suffix and not the loaded table, so it has to be set by hand
    // when cbLanguagesClick is not used.
    state.LanTutSuffix = "_de";
    TranslateWithCare(win.root.get(), state, folders.help, hooks);
    QCOMPARE(loadActions, 1);
    QCOMPARE(listLabels, 1);
    QCOMPARE(stateButtons, 1);
    QCOMPARE(atlas, 1);
    QCOMPARE(state.captions_DST, (QStringList{"de cDST00", "de cDST01", "de cDST02", "de cDST03"}));
    QCOMPARE(state.captions_Source.size(), 11);
    // Entries 9 and 10 cover the step in the two-digit key numbers, from BSrc09 to BSrc10.
    QCOMPARE(state.captions_Source.at(9), QStringLiteral("de BSrc09"));
    QCOMPARE(state.captions_Source.at(10), QStringLiteral("de BSrc10"));
    QCOMPARE(state.OpenTitle, QStringLiteral("de OpenTitle"));
    QCOMPARE(state.SaveTitle, QStringLiteral("de SaveTitle"));
    QCOMPARE(state.StartURL, folders.help + "tutorial_de.html");
    QCOMPARE(DirLetters(4), QStringLiteral("O"));
    QCOMPARE(DirLetters(5), QStringLiteral("W"));
    QCOMPARE(win.get<QLabel>("LabelBirthPlanetCombo")->text(), QStringLiteral("de Slower Planet"));
    // The search lists start from their first entry after a language change.
    QCOMPARE(win.get<QListWidget>("list_search_planets")->currentRow(), 0);
    QCOMPARE(win.get<QListWidget>("list_analyze_planets")->currentRow(), 4);
}

// The dialog here holds just three controls, two of them buttons, and its window title is
// translated along with them.
void TestTranslation::groupDialogCaptions()
{
    FLang->LoadLangBytes(languageFile("de"));
    QDialog dialog;
    new QVBoxLayout(&dialog);
    auto *dirs = add<QLabel>(&dialog, "LabelDirs");
    auto *ok = add<QPushButton>(&dialog, "button_ok");
    auto *exportButton = add<QPushButton>(&dialog, "button_export");
    TranslateGroupbox(&dialog);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("de gSelect"));
    QCOMPARE(dirs->text(), QStringLiteral("de gDirs"));
    QCOMPARE(ok->text(), QStringLiteral("de gOK"));
    QCOMPARE(exportButton->text(), QStringLiteral("de gExport"));
}

namespace {
// The controls of the real window that a table row reaches.
QList<QWidget *> rowTargets(QWidget *root, const tTransRow &row)
{
    QList<QWidget *> found;
    for (QWidget *w : root->findChildren<QWidget *>(QString::fromLatin1(row.Control))) {
        if (w->window() != root)
            continue;
        // A row without a scope accepts any place in the window, and the loop below then does not
        // run at all.
        bool inScope = !row.Scope;
        for (QWidget *p = w->parentWidget(); p && !inScope; p = p->parentWidget())
            inScope = p->objectName() == QLatin1String(row.Scope);
        if (inScope)
            found.append(w);
    }
    return found;
}

// Entry counts and selections of every selector and list of the real window.
QMap<QString, int> selectorState(QWidget *root)
{
    QMap<QString, int> state;
    int n = 0;
    for (QComboBox *c : root->findChildren<QComboBox *>()) {
        const QString id = c->objectName() + u'#' + QString::number(n++);
        state[id + " count"] = c->count();
        state[id + " current"] = c->currentIndex();
    }
    for (QListWidget *l : root->findChildren<QListWidget *>()) {
        const QString id = l->objectName() + u'#' + QString::number(n++);
        state[id + " count"] = l->count();
        state[id + " current"] = l->currentRow();
    }
    for (QAbstractButton *b : root->findChildren<QAbstractButton *>())
        if (b->isCheckable())
            state[b->objectName() + u'#' + QString::number(n++) + " checked"] = b->isChecked();
    return state;
}
} // namespace

void TestTranslation::realWindowHasEveryControl()
{
    tWindowFixture fx;
    TMainWindow *w = fx.Create();
    for (const tTransRow &row : TranslationTable()) {
        // Such a row names no control, so there is nothing to look for.
        if (!*row.Control)
            continue;
        QVERIFY2(!rowTargets(w, row).isEmpty(), row.Control);
        if (row.Expander)
            QVERIFY2(w->findChild<QWidget *>(QString::fromLatin1(row.Expander)), row.Expander);
    }
    // Controls shared by the panels of One and Two are reached in both.
    for (const char *name : {"LabelPerson", "lb_kind", "ButtonRadix", "ButtonDelEvent", "StartExplorer"})
        for (const tTransRow &row : TranslationTable())
            if (QLatin1String(row.Control) == QLatin1String(name))
                QVERIFY2(rowTargets(w, row).size() >= 2, name);
}

void TestTranslation::realWindowSwitchesLanguagesCleanly()
{
    // The shipped language files applied to the real window: no text is missing,
    // and switching languages keeps every selector's entries and selection.
    tLangData lang; // outlives the window
    tWindowFixture fx;
    TMainWindow *w = fx.Create();
    // Set after the window is created, so the steps below read this table and not the one from
    // init.
    SetAppLanguage(&lang);
    tLanguageState state;
    const QString data = QStringLiteral(KESTROM_SHARE_DIR "/");

    QMap<QString, int> selectors[2];
    // The passes are English, German, English. The third is compared with the first to show that
    // nothing drifts on the way back; German and English are compared after the loop.
    for (int pass = 0; pass < 3; ++pass) {
        const bool german = pass == 1;
        QVERIFY(lang.LoadLangFile(data + (german ? "res_de.lng" : "res.lng")));
        TranslateWithCare(w, state, data, {});
        if (pass < 2)
            selectors[pass] = selectorState(w);
        else
            QCOMPARE(selectorState(w), selectors[0]);
        for (const tTransRow &row : TranslationTable()) {
            for (QWidget *t : rowTargets(w, row)) {
                // Collects every text of the control, whatever its type. The check below looks for
                // a text that is exactly "N/A", so empty tool tips do no harm.
                QStringList texts{t->toolTip()};
                if (auto *l = qobject_cast<QLabel *>(t))
                    texts << l->text();
                if (auto *b = qobject_cast<QAbstractButton *>(t))
                    texts << b->text();
                if (auto *g = qobject_cast<QGroupBox *>(t))
                    texts << g->title();
                if (auto *c = qobject_cast<QComboBox *>(t))
                    for (int i = 0; i < c->count(); ++i)
                        texts << c->itemText(i);
                if (auto *lw = qobject_cast<QListWidget *>(t))
                    for (int i = 0; i < lw->count(); ++i)
                        texts << lw->item(i)->text();
                QVERIFY2(!texts.contains(QStringLiteral("N/A")),
                         qPrintable(QStringLiteral("%1 / %2").arg(row.Key, row.Control)));
            }
        }
        // The default body is the same row in each language.
        QCOMPARE(w->findChild<QListWidget *>("cTransitPlanet")->currentRow(), 10);
        QVERIFY(!state.MCStringH.isEmpty() && state.MCStringH != QStringLiteral("N/A"));

        QVERIFY(GroupDialog);
        // The dialog is a window of its own that rowTargets does not reach, so it is translated
        // and checked separately in each pass.
        TranslateGroupbox(GroupDialog);
        QCOMPARE(GroupDialog->windowTitle(), GetTrans("gSelect"));
        for (auto *b : GroupDialog->findChildren<QAbstractButton *>())
            QVERIFY2(b->text() != QStringLiteral("N/A"), qPrintable(b->objectName()));
        QCOMPARE(GroupDialog->findChild<QAbstractButton *>("button_export")->text(), GetTrans("gExport"));
    }
    QCOMPARE(selectors[1], selectors[0]);
    // The table is a local object and cleanup runs only after it is gone, so the global pointer
    // has to be cleared here.
    SetAppLanguage(nullptr);
}

// Supplies main with the application object that widgets need. The include after it brings in the
// generated meta-object code, which is required because the Q_OBJECT class is defined in this
// source file and not in a header.
QTEST_MAIN(TestTranslation)
#include "tst_translation.moc"
