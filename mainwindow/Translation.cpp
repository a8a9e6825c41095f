#include "Translation.h"

#include "HintService.h"
#include "SearchResultModel.h"

#include "CommaText.h"
#include "DateTexts.h"
#include "LangData.h"
#include "LanguageIndex.h"
#include "Messages.h"
#include "QtTranslations.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QTableView>
#include <QFile>
#include <QGroupBox>
#include <QHash>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QStringDecoder>
#include <QTabWidget>
#include <QTableWidget>
#include <QVariant>

#include <optional>

#include "BodyCodes.h"
#include "DegreeTexts.h"

namespace {

const QString kNA = QStringLiteral("N/A");

// Whether the loaded language defines the key (GetTrans cannot tell a missing
// key from a text that reads "N/A").
bool HasTrans(const QString &key)
{
    const tLangData *lang = AppLanguage();
    return lang && lang->GetResStr(key) != QStringLiteral("§§");
}

// --- Finding controls ---

// All widgets of root's window by objectName, in tree order. Child windows
// (dialogs parented to the main window) have texts of their own and are skipped.
class tControlIndex
{
public:
    explicit tControlIndex(QWidget *root)
    {
        if (root)
            add(root, root);
    }
    QList<QWidget *> Find(const QString &name, const char *scope = nullptr) const
    {
        QList<QWidget *> found = FByName.value(name);
        if (!scope || !*scope)
            return found;
        const QString scopeName = QString::fromLatin1(scope);
        QList<QWidget *> scoped;
        for (QWidget *w : found)
            for (QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
                if (p->objectName() == scopeName) {
                    scoped.append(w);
                    break;
                }
                if (p == FRoot)
                    break;
            }
        return scoped;
    }
    QWidget *First(const QString &name) const
    {
        const auto list = FByName.value(name);
        return list.isEmpty() ? nullptr : list.first();
    }

private:
    void add(QWidget *root, QWidget *w)
    {
        FRoot = root;
        if (!w->objectName().isEmpty())
            FByName[w->objectName()].append(w);
        for (QObject *child : w->children()) {
            auto *cw = qobject_cast<QWidget *>(child);
            if (cw && !cw->isWindow())
                add(root, cw);
        }
    }
    QWidget *FRoot = nullptr;
    QHash<QString, QList<QWidget *>> FByName;
};

// --- Writing captions ---

// The tab widget whose page `w` is, with the page's index.
std::optional<std::pair<QTabWidget *, int>> tabOfPage(QWidget *w)
{
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        if (auto *tabs = qobject_cast<QTabWidget *>(p)) {
            const int i = tabs->indexOf(w);
            if (i >= 0)
                return std::make_pair(tabs, i);
            return std::nullopt;
        }
        if (p->isWindow())
            break;
    }
    return std::nullopt;
}

void SetCaption(QWidget *w, const QString &text)
{
    if (!w)
        return;
    if (auto tab = tabOfPage(w)) {
        tab->first->setTabText(tab->second, text);
    } else if (auto *box = qobject_cast<QGroupBox *>(w)) {
        box->setTitle(text);
    } else if (auto *label = qobject_cast<QLabel *>(w)) {
        label->setText(text);
    } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
        button->setText(text);
    } else if (qobject_cast<QLineEdit *>(w)) {
        return; // an edit's text is data, never a caption
    } else if (w->metaObject()->indexOfProperty("text") >= 0) {
        w->setProperty("text", text);
    } else if (w->metaObject()->indexOfProperty("title") >= 0) {
        w->setProperty("title", text);
    } else if (w->isWindow()) {
        w->setWindowTitle(text);
    }
}

void SetHtml(QWidget *w, const QString &html)
{
    if (auto *label = qobject_cast<QLabel *>(w)) {
        label->setTextFormat(Qt::RichText);
        label->setText(html);
    } else {
        SetCaption(w, html);
    }
}

// --- Item lists (QComboBox, QListWidget) ---

int ItemCount(QWidget *w)
{
    if (auto *combo = qobject_cast<QComboBox *>(w))
        return combo->count();
    if (auto *list = qobject_cast<QListWidget *>(w))
        return list->count();
    return 0;
}

QString ItemText(QWidget *w, int i)
{
    if (i < 0 || i >= ItemCount(w))
        return QString();
    if (auto *combo = qobject_cast<QComboBox *>(w))
        return combo->itemText(i);
    if (auto *list = qobject_cast<QListWidget *>(w))
        return list->item(i)->text();
    return QString();
}

int CurrentItem(QWidget *w)
{
    if (auto *combo = qobject_cast<QComboBox *>(w))
        return combo->currentIndex();
    if (auto *list = qobject_cast<QListWidget *>(w))
        return list->currentRow();
    return -1;
}

// Blocks the signals of an item list and of its selection model.
class tListBlocker
{
public:
    explicit tListBlocker(QWidget *w) : FWidget(w)
    {
        if (auto *list = qobject_cast<QListWidget *>(w); list && list->selectionModel())
            FModel.emplace(list->selectionModel());
    }

private:
    QSignalBlocker FWidget;
    std::optional<QSignalBlocker> FModel;
};

void SetItemText(QWidget *w, int i, const QString &text)
{
    if (i < 0 || i >= ItemCount(w))
        return;
    const tListBlocker block(w);
    if (auto *combo = qobject_cast<QComboBox *>(w))
        combo->setItemText(i, text);
    else if (auto *list = qobject_cast<QListWidget *>(w))
        list->item(i)->setText(text);
}

// Selects entry i (-1 or out of range: none) without running change handlers.
void SelectItem(QWidget *w, int i)
{
    if (i >= ItemCount(w))
        i = -1;
    const tListBlocker block(w);
    if (auto *combo = qobject_cast<QComboBox *>(w)) {
        combo->setCurrentIndex(i);
    } else if (auto *list = qobject_cast<QListWidget *>(w)) {
        list->clearSelection();
        list->setCurrentRow(i);
    }
}

void AppendItem(QWidget *w, const QString &text)
{
    const tListBlocker block(w);
    if (auto *combo = qobject_cast<QComboBox *>(w))
        combo->addItem(text);
    else if (auto *list = qobject_cast<QListWidget *>(w))
        list->addItem(text);
}

// Replaces the items and keeps the selection where the entries still exist.
void ReplaceItems(QWidget *w, const QStringList &items)
{
    const tListBlocker block(w);
    if (auto *combo = qobject_cast<QComboBox *>(w)) {
        const int current = combo->currentIndex();
        combo->clear();
        combo->addItems(items);
        combo->setCurrentIndex(current < combo->count() ? current : -1);
    } else if (auto *list = qobject_cast<QListWidget *>(w)) {
        const int current = list->currentRow();
        QList<int> selected;
        for (const QModelIndex &index : list->selectionModel()->selectedIndexes())
            selected.append(index.row());
        list->clear();
        list->addItems(items);
        if (current >= 0 && current < list->count())
            list->setCurrentRow(current, QItemSelectionModel::NoUpdate);
        for (int row : selected)
            if (row < list->count())
                list->item(row)->setSelected(true);
    }
}

// Items of a list from a key. A missing key keeps the number of entries (and
// so the selection and every index into the list) and shows "N/A" in each.
void TranslateItems(QWidget *w, const QString &key)
{
    if (!HasTrans(key)) {
        const int n = ItemCount(w);
        if (n == 0) {
            ReplaceItems(w, {kNA});
        } else {
            for (int i = 0; i < n; ++i)
                SetItemText(w, i, kNA);
        }
        return;
    }
    ReplaceItems(w, CommaTextSplit(GetTrans(key)));
}

// The items of a radio or check group: its buttons in tree order, or the
// entries of a list or combo box.
void ChangeGroupItems(QWidget *group, const QString &key)
{
    if (!group)
        return;
    const QStringList captions = CommaTextSplit(GetTrans(key));
    if (qobject_cast<QComboBox *>(group) || qobject_cast<QListWidget *>(group)) {
        const int n = std::min<int>(ItemCount(group), int(captions.size()));
        for (int i = 0; i < n; ++i)
            SetItemText(group, i, captions.at(i));
        return;
    }
    QList<QAbstractButton *> buttons;
    const auto all = group->findChildren<QAbstractButton *>();
    for (QAbstractButton *b : all)
        if (b->window() == group->window())
            buttons.append(b);
    const int n = std::min<int>(int(buttons.size()), int(captions.size()));
    for (int i = 0; i < n; ++i)
        buttons.at(i)->setText(captions.at(i));
}

void TranslateBodySelector(const tControlIndex &controls, const tTransRow &row)
{
    const QString key = QString::fromLatin1(row.Key);
    for (QWidget *list : controls.Find(QString::fromLatin1(row.Control), row.Scope)) {
        TranslateItems(list, key);
        SelectItem(list, row.Select);
        const QString caption = row.CaptionShowsEntry ? ItemText(list, CurrentItem(list)) : QString();
        for (QWidget *expander : controls.Find(QString::fromLatin1(row.Expander)))
            SetCaption(expander, caption);
    }
}

// The expander of a body selector shows the selected entry; a renamed selected
// entry must show its new text.
void RenameBodyEntry(const tControlIndex &controls, const char *listName, const char *expanderName, int entry,
                     const QString &text)
{
    for (QWidget *list : controls.Find(QString::fromLatin1(listName))) {
        SetItemText(list, entry, text);
        if (CurrentItem(list) == entry && entry < ItemCount(list))
            for (QWidget *expander : controls.Find(QString::fromLatin1(expanderName)))
                SetCaption(expander, text);
    }
}

void SetGridHeaders(QWidget *w, const QStringList &keys)
{
    if (auto *view = qobject_cast<QTableView *>(w); view && qobject_cast<tSearchResultModel *>(view->model())) {
        auto *results = static_cast<tSearchResultModel *>(view->model());
        results->removeRows(0, results->rowCount());
        QStringList labels;
        for (const QString &key : keys)
            labels.append(GetTrans(key));
        results->setHeaders(labels);
        return;
    }
    auto *grid = qobject_cast<QTableWidget *>(w);
    if (!grid)
        return;
    const QSignalBlocker block(grid);
    grid->setRowCount(0);
    if (grid->columnCount() < keys.size())
        grid->setColumnCount(int(keys.size()));
    QStringList labels;
    for (const QString &key : keys)
        labels.append(GetTrans(key));
    grid->setHorizontalHeaderLabels(labels);
}

QString key2(const char *prefix, int i)
{
    return QString::fromLatin1(prefix) + (i < 10 ? QStringLiteral("0") : QString()) + QString::number(i);
}

constexpr int kDstStates = 4;     // none, one hour, two hours, half an hour
constexpr int kSourceStates = 11; // source ratings 0..10
constexpr int kSabianLines = 360; // one per degree
constexpr int kEqualHouses = 5;   // index of equal houses in def_combo_hsys

void TranslateIndexed(const tControlIndex &controls, tLanguageState &state, const tTranslateHooks &hooks);
void TranslateLabelsIndexed(const tControlIndex &controls, int mundaneTag);
void HouseSystemChangeIndexed(const tControlIndex &controls, tLanguageState &state);

} // namespace

// --- Languages ---

void EnumLanguages(QComboBox *cbLanguages, tLanguageState &state, const QString &currDir)
{
    state.LanList.clear();
    state.LanTutList.clear();
    state.LanSabList.clear();
    state.LanIndex = -1;
    const QList<tLanguageEntry> entries = EnumLanguageEntries(currDir);
    if (!cbLanguages) {
        for (const tLanguageEntry &e : entries) {
            state.LanList.append(e.Suffix);
            state.LanTutList.append(e.TutSuffix);
            state.LanSabList.append(e.SabSuffix);
        }
        return;
    }
    // A combo box selects its first entry by itself when filled; the language
    // must be applied by the first real selection, so nothing stays selected.
    const QSignalBlocker block(cbLanguages);
    cbLanguages->clear();
    for (const tLanguageEntry &e : entries) {
        cbLanguages->addItem(e.DisplayName, e.Suffix);
        // A sorted selector may have put the entry anywhere: keep the lists parallel.
        int at = cbLanguages->findData(e.Suffix);
        if (at < 0 || at > state.LanList.size())
            at = int(state.LanList.size());
        state.LanList.insert(at, e.Suffix);
        state.LanTutList.insert(at, e.TutSuffix);
        state.LanSabList.insert(at, e.SabSuffix);
    }
    cbLanguages->setCurrentIndex(-1);
}

int LanguageIndexOfSuffix(const tLanguageState &state, const QString &suffix)
{
    return int(state.LanList.indexOf(suffix));
}

tLanguageChange cbLanguagesClick(QWidget *root, QComboBox *cbLanguages, tLanguageState &state,
                                 const QString &currDir, const QString &helpDir, const tTranslateHooks &hooks)
{
    const int index = cbLanguages ? cbLanguages->currentIndex() : -1;
    const auto restoreSelection = [&] {
        if (!cbLanguages)
            return;
        const QSignalBlocker block(cbLanguages);
        cbLanguages->setCurrentIndex(state.LanIndex < cbLanguages->count() ? state.LanIndex : -1);
    };
    if (index < 0)
        return tLanguageChange::NoSelection;
    if (index >= state.LanList.size() || index >= state.LanTutList.size() || index >= state.LanSabList.size()) {
        restoreSelection();
        return tLanguageChange::NoSelection;
    }

    // Load first: a file that cannot be read leaves everything as it was.
    const QString fileName = LanguageFilePath(currDir, state.LanList.at(index));
    tLangData *lang = AppLanguage();
    QString error;
    if (fileName.isEmpty() || !lang || !lang->LoadLangFile(fileName, &error)) {
        restoreSelection();
        // At start the window falls back to another language and says so itself.
        if (MessageService() && !state.InitLanguage) {
            QString text = fileName.isEmpty() ? state.LanList.at(index) : fileName;
            if (!error.isEmpty())
                text += QStringLiteral("\n") + error;
            MessageService()->Show(tMsgKind::Error, text);
        }
        return tLanguageChange::Failed;
    }

    state.LanIndex = index;
    state.LanSuffix = FileSuffixOf(state.LanList.at(index));
    state.LanTutSuffix = FileSuffixOf(state.LanTutList.at(index));
    state.LanSabSuffix = FileSuffixOf(state.LanSabList.at(index));
    TranslateWithCare(root, state, helpDir, hooks);

    if (state.InitLanguage) {
        state.InitLanguage = false;
        return tLanguageChange::AppliedAtStart;
    }
    if (hooks.ReloadPreferences)
        hooks.ReloadPreferences();
    SimpleMessage(GetTrans(QStringLiteral("LowGlyphsMsg")));
    return tLanguageChange::Applied;
}

// --- Translation ---

void ChangeRadioItems(QWidget *group, const QString &key)
{
    ChangeGroupItems(group, key);
}

void ChangeCheckboxItems(QWidget *group, const QString &key)
{
    ChangeGroupItems(group, key);
}

void Translate(QWidget *root, tLanguageState &state, const tTranslateHooks &hooks)
{
    TranslateIndexed(tControlIndex(root), state, hooks);
}

namespace {

// A translation changes texts, never the widget tree: one index of the window's
// controls serves every step of it.
void TranslateIndexed(const tControlIndex &controls, tLanguageState &state, const tTranslateHooks &hooks)
{
    for (const tTransRow &row : TranslationTable()) {
        const QString key = QString::fromLatin1(row.Key);
        switch (row.Kind) {
        case tTransKind::PhaseList:
            state.PlanetPhaseShort = CommaTextSplit(GetTrans(key));
            SetPlanetPhaseShort(state.PlanetPhaseShort);
            continue;
        case tTransKind::ListLabels:
            if (hooks.RefreshListLabels)
                hooks.RefreshListLabels();
            continue;
        case tTransKind::BodyItems:
            TranslateBodySelector(controls, row);
            continue;
        default:
            break;
        }
        const QList<QWidget *> targets = controls.Find(QString::fromLatin1(row.Control), row.Scope);
        if (targets.isEmpty())
            continue;
        const QString text = row.Kind == tTransKind::Items ? QString() : GetTrans(key);
        for (QWidget *w : targets) {
            switch (row.Kind) {
            case tTransKind::Caption: SetCaption(w, text); break;
            case tTransKind::Html: SetHtml(w, text); break;
            case tTransKind::Hint: tHintService::SetAHint(w, text); break;
            case tTransKind::Items: TranslateItems(w, key); break;
            case tTransKind::RadioItems: ChangeRadioItems(w, key); break;
            case tTransKind::CheckItems: ChangeCheckboxItems(w, key); break;
            default: break;
            }
        }
    }
    HouseSystemChangeIndexed(controls, state);
}

} // namespace

void TranslateWithCare(QWidget *root, tLanguageState &state, const QString &helpDir, const tTranslateHooks &hooks)
{
    const tControlIndex controls(root);
    QWidget *hsys = controls.First(QStringLiteral("def_combo_hsys"));
    const int houseSystem = hsys ? CurrentItem(hsys) : -1;

    // Qt's own dialogs speak the language too, from the first message on.
    FollowLanguageWithQt(state.LanSuffix);
    TranslateIndexed(controls, state, hooks);
    ApplyDirLetters(root);

    LoadSabians(state, helpDir);
    if (state.SabiansEnabled)
        for (QWidget *list : controls.Find(QStringLiteral("cBirthplanet")))
            AppendItem(list, GetTrans(QStringLiteral("Sabian Symbols")));
    // After the selectors are complete: a shortcut to an entry they lack (the Sabian
    // symbols without a Sabian file) is shown disabled.
    if (hooks.LoadActions)
        hooks.LoadActions();

    // The items of def_combo_hsys were replaced: put the house system back and
    // name the axes for it (its change handler is not run by programmatic writes).
    if (hsys)
        SelectItem(hsys, houseSystem);
    HouseSystemChangeIndexed(controls, state);

    state.captions_DST.clear();
    for (int i = 0; i < kDstStates; ++i)
        state.captions_DST.append(GetTrans(key2("cDST", i)));
    // The rating button shows a short caption (the whole text goes into the chart files).
    state.captions_Source.clear();
    for (int i = 0; i < kSourceStates; ++i)
        state.captions_Source.append(GetTrans(key2("BSrc", i)));
    if (hooks.RefreshStateButtons)
        hooks.RefreshStateButtons();

    for (QWidget *grid : controls.Find(QStringLiteral("gIncSearchResults")))
        SetGridHeaders(grid, {"LabelPerson", "Directory", "Click", "Click"});
    for (QWidget *grid : controls.Find(QStringLiteral("gSearchForResults")))
        SetGridHeaders(grid, {"Pos.", "LabelPerson", "Directory", "Click", "Click"});

    for (const char *name : {"list_search_planets", "list_search_signs", "list_analyze", "list_analyze_weighed"})
        for (QWidget *list : controls.Find(QString::fromLatin1(name)))
            SelectItem(list, 0);

    state.StartURL = TutorialFilePath(helpDir, state.LanTutSuffix);
    state.OpenTitle = GetTrans(QStringLiteral("OpenTitle"));
    state.SaveTitle = GetTrans(QStringLiteral("SaveTitle"));

    TranslateLabelsIndexed(controls, hooks.MundaneTag ? hooks.MundaneTag() : 0);
    if (hooks.EnumAtlasCountries)
        hooks.EnumAtlasCountries();
}

void TranslateLabels(QWidget *root, int mundaneTag)
{
    TranslateLabelsIndexed(tControlIndex(root), mundaneTag);
}

namespace {

void TranslateLabelsIndexed(const tControlIndex &controls, int mundaneTag)
{
    const char *birth = nullptr, *transit = nullptr, *mode = nullptr;
    if (mundaneTag == 0) {
        birth = "Birth Planet";
        transit = "Transit / Progression";
        mode = "Birthchart";
    } else if (mundaneTag == 1) {
        birth = "Slower Planet";
        transit = "Faster Planet";
        mode = "Mundane";
    } else {
        return;
    }
    for (QWidget *w : controls.Find(QStringLiteral("LabelBirthPlanetCombo")))
        SetCaption(w, GetTrans(QString::fromLatin1(birth)));
    for (QWidget *w : controls.Find(QStringLiteral("LabelTransitCombo")))
        SetCaption(w, GetTrans(QString::fromLatin1(transit)));
    for (QWidget *w : controls.Find(QStringLiteral("button_mundane")))
        SetCaption(w, GetTrans(QString::fromLatin1(mode)));
}

} // namespace

int button_mundaneClick(QWidget *root, int mundaneTag)
{
    const int tag = mundaneTag == 0 ? 1 : 0;
    const tControlIndex controls(root);
    for (const char *name : {"LabelMidpointCombo", "eMidpointPlanet"})
        for (QWidget *w : controls.Find(QString::fromLatin1(name)))
            w->setVisible(tag == 0);
    TranslateLabels(root, tag);
    return tag;
}

tAxisNames AxisNamesForHouseSystem(int houseSystemIndex)
{
    tAxisNames names;
    if (houseSystemIndex == kEqualHouses) {
        names.MCString = names.MCStringH = GetTrans(QStringLiteral("MCStringE"));
        names.ICString = names.ICStringH = GetTrans(QStringLiteral("ICStringE"));
    } else {
        names.MCString = GetTrans(QStringLiteral("MCString"));
        names.MCStringH = GetTrans(QStringLiteral("MCStringH"));
        names.ICString = GetTrans(QStringLiteral("ICString"));
        names.ICStringH = GetTrans(QStringLiteral("ICStringH"));
    }
    return names;
}

void def_combo_hsysChange(QWidget *root, tLanguageState &state)
{
    HouseSystemChangeIndexed(tControlIndex(root), state);
}

namespace {

void HouseSystemChangeIndexed(const tControlIndex &controls, tLanguageState &state)
{
    QWidget *hsys = controls.First(QStringLiteral("def_combo_hsys"));
    const tAxisNames names = AxisNamesForHouseSystem(hsys ? CurrentItem(hsys) : -1);
    state.MCString = names.MCString;
    state.ICString = names.ICString;
    state.MCStringH = names.MCStringH;
    state.ICStringH = names.ICStringH;
    SetAxisNames(names.ICString, names.MCString);
    RenameBodyEntry(controls, "cBirthplanet", "eBirthplanet", 27, names.ICStringH);
    RenameBodyEntry(controls, "cBirthplanet", "eBirthplanet", 33, names.MCStringH);
    RenameBodyEntry(controls, "cMidpointPlanet", "eMidpointPlanet", 21, names.MCStringH);
}

} // namespace

void rgLilithChange(int index)
{
    SetLilithCode(index == 0 ? cMeanLilith : cInterpolatedLilith);
}

void ApplyDirLetters(QWidget *root)
{
    const QString oldEast = DirLetters(DirEast), oldWest = DirLetters(DirWest);
    SetDirLetters(GetTrans(QStringLiteral("East")), GetTrans(QStringLiteral("West")));
    if (!root || (oldEast == DirLetters(DirEast) && oldWest == DirLetters(DirWest)))
        return;
    // The longitudes already in the panels were written with the old letters: the new
    // language would not read them ("9°59 E" is no German longitude). The map window keeps
    // the eclipse place written by the last calculation until it opens.
    for (QLineEdit *edit : root->findChildren<QLineEdit *>()) {
        const QString name = edit->objectName();
        if (name != u"lon" && name != u"lon_reloc" && name != u"geo_lon" && name != u"def_lon")
            continue;
        const QString text = RelabelLongitude(edit->text(), oldEast, oldWest);
        if (text != edit->text()) {
            const QSignalBlocker quiet(edit); // a language change is no edit of the chart
            edit->setText(text);
        }
    }
}

void RelabelEraDates(QWidget *root, const QString &oldMarker)
{
    tDateTextEnv now = tDateTextEnv::Current();
    if (!root || oldMarker == now.EraMarker)
        return;
    // Read with the marker they were written with, written again with the new one: the
    // new language would not read " BC" and the date check would put today in its place.
    tDateTextEnv before = now;
    before.EraMarker = oldMarker;
    for (QLineEdit *edit : root->findChildren<QLineEdit *>(QStringLiteral("date"))) {
        int y = 0, m = 0, d = 0;
        bool greg = false, jul = false;
        if (!DateFromString(edit->text(), y, m, d, greg, jul, before) || y >= 1)
            continue;
        const QString text = StringFromDate(y, m, d, {.Gregorian = greg, .Julian = jul}, now);
        if (!text.isEmpty() && text != edit->text()) {
            const QSignalBlocker quiet(edit); // a language change is no edit of the chart
            edit->setText(text);
        }
    }
}

bool LoadSabians(tLanguageState &state, const QString &helpDir)
{
    state.SabianList.clear();
    state.SabiansEnabled = false;
    const QString fileName = SabianFilePath(helpDir, state.LanSabSuffix);
    if (fileName.isEmpty())
        return false;
    QFile f(fileName);
    // 360 lines of text; a file far larger than that is not a Sabian file.
    constexpr qint64 kMaxSize = 4 << 20;
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxSize)
        return false;
    const QByteArray data = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return false;
    const auto enc = QStringConverter::encodingForData(data);
    QStringDecoder decoder(enc.value_or(QStringConverter::Utf8), QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(data);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList lines = tLangData::SplitLines(text);
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // Readers index the list by degree: anything but one line per degree is refused.
    if (lines.size() != kSabianLines)
        return false;
    state.SabianList = lines;
    state.SabiansEnabled = true;
    return true;
}

void TranslateGroupbox(QWidget *groupDialog)
{
    if (!groupDialog)
        return;
    groupDialog->setWindowTitle(GetTrans(QStringLiteral("gSelect")));
    const tControlIndex controls(groupDialog);
    static const char *const kRows[][2] = {
        {"LabelDirs", "gDirs"},     {"LabelFiles", "gFiles"},   {"button_new", "gNew"},
        {"button_load", "gLoad"},   {"button_save", "gSave"},   {"button_ok", "gOK"},
        {"button_cancel", "gCancel"}, {"button_import", "gImport"}, {"button_export", "gExport"},
        {"LabelGroup", "gGroup"},
    };
    for (const auto &row : kRows)
        for (QWidget *w : controls.Find(QString::fromLatin1(row[0])))
            SetCaption(w, GetTrans(QString::fromLatin1(row[1])));
    // The two arrow buttons have no caption, only their hint.
    static const char *const kHints[][2] = {{"button_select", "gAdd"}, {"button_deselect", "gRemove"}};
    for (const auto &row : kHints)
        for (QWidget *w : controls.Find(QString::fromLatin1(row[0])))
            tHintService::SetAHint(w, GetTrans(QString::fromLatin1(row[1])));
}
