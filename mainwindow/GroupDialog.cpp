/*
 * Lets the user gather chart files from a folder tree into a group, and save, load, import or
 * export that group. Folder listings and large list changes are made on pool threads from copied
 * values and handed back to the window's thread as queued calls. Two counters tell a late result
 * from a current one, FListingNumber for the folder side and FGroupChangeNumber for the group. A
 * group change under way is held in the future FGroupChange, so code that reads or replaces the
 * group goes through SettleGroup first, which waits for it. Import runs in a thread of its own
 * while a local event loop keeps the window responding; saving and exporting stay on the window's
 * thread.
 */
#include "GroupDialog.h"
#include "ui_GroupDialog.h"

#include "AppSeams.h"
#include "ChartGroups.h"
#include "GroupTransfer.h"
#include "LangData.h"
#include "Messages.h"
#include "AAF.h"

#include "Ephemeris.h"
#include "TextWidthBound.h"

#include <QApplication>
#include <QCollator>
#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFont>
#include <QListView>
#include <QPointer>
#include <QSet>
#include <QStringListModel>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QThreadPool>

#include <algorithm>
#include <vector>

TGroupDialog *GroupDialog = nullptr;

// Every row of the file list as wide as the widest name: the list lays out a million rows
// at once (uniform sizes) without cutting any name to the first row's width.
class tUniformWidthDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // In pixels, margin included; 0 leaves a row at its own width. Set it before the model gets
    // its new texts, because the view asks for the size when it lays them out.
    int Width = 0;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        // The row's own hint wins when it is wider, so a Width that is too small cannot narrow a
        // row.
        s.setWidth(qMax(s.width(), Width));
        return s;
    }
};

namespace {

// A folder's subfolders and chart files, each sorted by name with numbers in number order.
// Stops early (empty lists) when a newer listing has begun.
void ListFolder(const QString &folder, const std::atomic<int> &latest, int number, QStringList &dirs,
                QStringList &files)
{
    // ".." is left out here because ShowListing adds its own, and only below the root folder.
    // Hidden entries are listed too.
    QDirIterator it(folder, QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden);
    int n = 0;
    while (it.hasNext()) {
        it.next();
        // The counter is looked at once in 4096 entries: a folder of 10000 is checked at 4096 and
        // 8192. A smaller folder is read to its end, and ReadDir's queued call then drops the
        // result if it is stale.
        if (++n % 4096 == 0 && latest.load() != number) {
            dirs.clear();
            files.clear();
            return;
        }
        const QString name = it.fileName();
        // isDir is asked first, so a folder named "x.aaf" is listed as a folder and not as a chart
        // file.
        if (it.fileInfo().isDir())
            dirs.append(name);
        else if (name.endsWith(QStringLiteral(".aaf"), Qt::CaseInsensitive) && it.fileInfo().isFile())
            files.append(name);
    }
    // Sort keys are made once a name: comparing them is cheap, comparing by the collator is not.
    QCollator collator;
    // Puts "chart2" before "chart10".
    collator.setNumericMode(true);
    for (QStringList *list : {&dirs, &files}) {
        // Each key carries the index of its name, so the sort moves keys and numbers, and the
        // names are picked up once at the end.
        std::vector<std::pair<QCollatorSortKey, qsizetype>> keys;
        keys.reserve(size_t(list->size()));
        for (qsizetype i = 0; i < list->size(); ++i)
            keys.emplace_back(collator.sortKey(list->at(i)), i);
        // Only the keys are compared; names with equal keys stay in the order in which the folder
        // gave them.
        std::stable_sort(keys.begin(), keys.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        QStringList sorted;
        sorted.reserve(list->size());
        for (const auto &k : keys)
            sorted.append(list->at(k.second));
        *list = sorted;
    }
}

// Lists of more rows than this are changed off the window's thread.
constexpr qsizetype kRowsAtOnce = 20000;

// The widest of the texts from `from` on, in the font's pixels.
int WidestText(const QStringList &texts, qsizetype from, const QFont &font)
{
    tTextWidthBound width(font);
    // Stays 0 when there is nothing from `from` on, which lets callers measure an empty addition
    // without a special case.
    int widest = 0;
    for (qsizetype i = from; i < texts.size(); ++i)
        widest = qMax(widest, width(texts.at(i)));
    return widest;
}

// Flags per row for the rows the ranges (first, last) cover.
std::vector<char> RowsIn(qsizetype rows, const QList<QPair<int, int>> &ranges)
{
    // One flag per row makes the order and overlap of the ranges irrelevant. Both ends of a range
    // are inclusive and cut to the list: with 5 rows, the range (3, 9) sets rows 3 and 4.
    std::vector<char> in(size_t(rows), 0);
    for (const auto &[top, bottom] : ranges)
        for (qsizetype row = qMax(0, top); row <= bottom && row < rows; ++row)
            in[size_t(row)] = 1;
    return in;
}

// The paths of the files chosen in the folder list, in list order.
QStringList ChosenRows(const QStringList &files, const QList<QPair<int, int>> &ranges, const QString &folder)
{
    // Going through flags turns selection order into list order: ranges (7, 8) and (1, 2) give
    // rows 1, 2, 7, 8. The folder must end in "/", since the names are appended to it directly.
    const std::vector<char> chosen = RowsIn(files.size(), ranges);
    QStringList paths;
    for (qsizetype row = 0; row < files.size(); ++row)
        if (chosen[size_t(row)])
            paths.append(folder + files.at(row));
    return paths;
}

// The entries without the rows the ranges cover.
QStringList WithoutRows(const QStringList &entries, const QList<QPair<int, int>> &ranges)
{
    // The rows to drop are marked first and the rest copied in one pass; removing them one by one
    // would shift the row numbers that the later ranges refer to.
    const std::vector<char> drop = RowsIn(entries.size(), ranges);
    QStringList kept;
    kept.reserve(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (!drop[size_t(i)])
            kept.append(entries.at(i));
    return kept;
}

} // namespace

QString ProblemLines(const QList<tTransferProblem> &problems, int limit)
{
    QStringList lines;
    for (const tTransferProblem &p : problems) {
        // Tested before a line is added, so the closing line appears only if something is left
        // out: with a limit of 20, 20 problems give 20 lines, and 25 give 20 lines and "… (+5)".
        if (lines.size() == limit) {
            lines.append(QStringLiteral("… (+%1)").arg(problems.size() - limit));
            break;
        }
        // A problem with a line number is named by that line, with the entry in brackets if there
        // is one; without a line number the entry alone names it.
        QString where = p.Line > 0 ? GetTrans(QStringLiteral("grpLine")) + u' ' + QString::number(p.Line) : p.Entry;
        if (p.Line > 0 && !p.Entry.isEmpty())
            where += QStringLiteral(" (") + p.Entry + u')';
        QString text = where + QStringLiteral(": ");
        if (p.Field != tAAFField::None)
            text += AAFFieldLabel(p.Field) + QStringLiteral(": ");
        text += AAFMessageText(p.MessageKey);
        if (!p.Detail.isEmpty())
            text += QStringLiteral(" [") + p.Detail + u']';
        lines.append(text);
    }
    return lines.join(u'\n');
}

QString ImportMessage(const tImportReport &r)
{
    QString text;
    // A cancelled import is announced first, but the count and the problem lists still follow.
    if (r.Cancelled)
        text = GetTrans(QStringLiteral("grpCancelled")) + QStringLiteral("\n\n");
    text += QString::number(r.Charts) + u' '
            + GetTrans(r.Charts == 1 ? QStringLiteral("ImportSaved1") : QStringLiteral("ImportsSaved"));
    if (!r.Problems.isEmpty())
        text += QStringLiteral("\n\n") + GetTrans(QStringLiteral("grpSkipped")) + u'\n' + ProblemLines(r.Problems);
    if (!r.Changes.isEmpty())
        text += QStringLiteral("\n\n") + GetTrans(QStringLiteral("grpChanged")) + u'\n' + ProblemLines(r.Changes);
    return text;
}

QString ExportMessage(const QString &fileName, const tExportReport &r)
{
    QString text = QFileInfo(fileName).fileName() + u' ' + GetTrans(QStringLiteral("saved"));
    if (!r.Problems.isEmpty())
        text += QStringLiteral("\n\n") + GetTrans(QStringLiteral("grpSkipped")) + u'\n' + ProblemLines(r.Problems);
    if (!r.Losses.isEmpty()) {
        // Fixes the order in which losses are shown. A key in r.Losses that is not in this table
        // is not shown, so a new kind of loss has to be entered here as well.
        static const char *const order[] = {"qckLostKind",  "qckLostDST",     "qckLostTime",   "qckLostZoneName",
                                            "qckLostName",  "qckLostPlace",   "qckLostComment", "qckLostSource",
                                            "qckLostVia",   "qckLostReloc",   "qckLostEvents"};
        text += QStringLiteral("\n\n") + GetTrans(QStringLiteral("qckLostHeader"));
        for (const char *key : order) {
            // A key that is absent from the report yields 0 and gets no line.
            const int n = r.Losses.value(QLatin1String(key));
            if (n > 0)
                text += QStringLiteral("\n") + GetTrans(QLatin1String(key)) + QStringLiteral(": ") + QString::number(n);
        }
    }
    return text;
}

TGroupDialog::TGroupDialog(QWidget *parent) : QDialog(parent), ui(new Ui::TGroupDialog)
{
    ui->setupUi(this);
    setFixedSize(634, 580);
    FFiles = new QStringListModel(this);
    ui->GroupFiles->setModel(FFiles);
    // A view does not take ownership of its delegate, so the list is made its parent to have it
    // deleted.
    FFilesDelegate = new tUniformWidthDelegate(ui->GroupFiles);
    ui->GroupFiles->setItemDelegate(FFilesDelegate);
    FGroup = new QStringListModel(this);
    ui->GroupList->setModel(FGroup);
    // Lists of a million rows are laid out a part at a time, the window running between.
    for (QListView *list : {ui->GroupFiles, ui->GroupList}) {
        // With kRowsAtOnce as the batch size, a million rows are laid out in 50 steps.
        list->setLayoutMode(QListView::Batched);
        list->setBatchSize(kRowsAtOnce);
    }
    FGroupDelegate = new tUniformWidthDelegate(ui->GroupList);
    ui->GroupList->setItemDelegate(FGroupDelegate);
    connect(ui->GroupDirs, &QListWidget::itemClicked, this, &TGroupDialog::GroupDirsItemClick);
    connect(ui->button_select, &QAbstractButton::clicked, this, &TGroupDialog::button_selectClick);
    connect(ui->button_deselect, &QAbstractButton::clicked, this, &TGroupDialog::button_deselectClick);
    connect(ui->button_new, &QAbstractButton::clicked, this, &TGroupDialog::button_newClick);
    connect(ui->button_load, &QAbstractButton::clicked, this, &TGroupDialog::button_loadClick);
    connect(ui->button_save, &QAbstractButton::clicked, this, &TGroupDialog::button_saveClick);
    connect(ui->button_import, &QAbstractButton::clicked, this, &TGroupDialog::button_importClick);
    connect(ui->button_export, &QAbstractButton::clicked, this, &TGroupDialog::button_exportClick);
    connect(ui->button_ok, &QAbstractButton::clicked, this, &QDialog::accept);
    connect(ui->button_cancel, &QAbstractButton::clicked, this, &QDialog::reject);
}

TGroupDialog::~TGroupDialog()
{
    // Cleared only if the global points to this very dialog, so that destroying another instance
    // leaves it alone.
    if (GroupDialog == this)
        GroupDialog = nullptr;
    delete ui;
}

// The arrows of the two move buttons are made when the window is first shown, before it is
// laid out: most sessions never open it, and the style draws each arrow at several sizes.
void TGroupDialog::setVisible(bool visible)
{
    // The missing icon doubles as the mark that the arrows are still to be made; button_select
    // stands for both buttons.
    if (visible && ui->button_select->icon().isNull()) {
        ui->button_select->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
        ui->button_deselect->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    }
    QDialog::setVisible(visible);
}

void TGroupDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centres the dialog on its parent: for a parent window at (100, 100) sized 1000 x 800 the
    // centres are (599, 499) and (316, 289), so the dialog goes to (283, 210).
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
    // Browsing starts again at RootDir with every show; the folder last visited is not kept.
    FormShow();
}

void TGroupDialog::hideEvent(QHideEvent *event)
{
    FormHide();
    QDialog::hideEvent(event);
}

void TGroupDialog::FormShow() { ReadDir(RootDir); }

// Empties the folder side only. The group and a change to it still being made are left alone, so
// GroupEntries gives the full list after the dialog is hidden.
void TGroupDialog::FormHide()
{
    ++*FListingNumber; // a listing still running is no longer wanted
    DirArray.clear();
    ui->GroupDirs->clear();
    FFiles->setStringList({});
}

// May block until a change being made on the pool is finished, and puts that change into the list
// on the way.
QStringList TGroupDialog::GroupEntries()
{
    SettleGroup();
    return FGroup->stringList();
}

void TGroupDialog::SetGroupEntries(const QStringList &entries) { ShowGroup(entries); }

void TGroupDialog::ShowGroup(const QStringList &entries, qsizetype measureFrom)
{
    // Every row is as wide as the widest entry, so that no entry is cut.
    SettleGroup();
    // Entries before measureFrom count as measured, and the present width stands for them. With
    // measureFrom 0 the width starts afresh and can shrink. This must come after settling, since a
    // pending change brings its own width.
    const int widest = measureFrom > 0 ? FGroupDelegate->Width : 0;
    const QFont font = ui->GroupList->font();
    // The text margin on both sides plus a pixel each: a style metric of 2 gives 2 * (2 + 1) = 6.
    // Font and margin are read here because the function below may run on a pool thread, where
    // widgets must not be touched.
    const int margin = 2 * (ui->GroupList->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, ui->GroupList) + 1);
    ChangeGroup(
        [entries, measureFrom, widest, font, margin] {
            // widest comes from Width and already contains the margin, so the margin is added to
            // the new measurement only.
            return tGroupChange{entries, qMax(widest, WidestText(entries, measureFrom, font) + margin)};
        },
        entries.size() - measureFrom);
}

// Runs make and shows its result, at once or by way of the pool. make must work on copies and
// touch no widget. Settling first keeps changes in order and at most one of them pending. rows is
// a measure of the work and need not be the exact size of the result.
void TGroupDialog::ChangeGroup(std::function<tGroupChange()> make, qsizetype rows)
{
    SettleGroup();
    // 20000 rows are still handled here, 20001 go to the pool.
    if (rows <= kRowsAtOnce) {
        const tGroupChange change = make();
        FGroupDelegate->Width = change.Width;
        FGroup->setStringList(change.Entries);
        return;
    }
    // Shared because a std::promise cannot be copied while a std::function must be; the task also
    // keeps it alive if the dialog is destroyed first.
    auto promise = std::make_shared<std::promise<tGroupChange>>();
    FGroupChange = promise->get_future().share();
    const int number = ++FGroupChangeNumber;
    const QPointer<TGroupDialog> dialog(this);
    QThreadPool::globalInstance()->start([make = std::move(make), promise, dialog, number] {
        // The value is set before the call is queued, so SettleGroup does not have to wait when
        // that call arrives.
        promise->set_value(make());
        // The call is addressed to qApp because the dialog may be gone by now; the QPointer is
        // looked at on the window's thread, where the dialog is destroyed.
        QMetaObject::invokeMethod(
            qApp,
            [dialog, number] {
                // A change may have been settled early by GroupEntries and followed by another.
                // The call of change 1 then finds number 2 and does nothing, instead of blocking
                // the window until change 2 is done.
                if (dialog && dialog->FGroupChangeNumber == number)
                    dialog->SettleGroup();
            },
            Qt::QueuedConnection);
    });
}

void TGroupDialog::SettleGroup()
{
    // No change is pending, so repeated calls cost nothing.
    if (!FGroupChange.valid())
        return;
    // Blocks until make has finished. This cannot deadlock with the queued call, since the result
    // travels through the future and needs no event loop.
    const tGroupChange change = FGroupChange.get();
    // Emptied before the model changes, so that a call arriving here through the model's signals
    // finds nothing left to settle.
    FGroupChange = {};
    FGroupDelegate->Width = change.Width;
    FGroup->setStringList(change.Entries);
}

// Empties the lists and starts a listing; the rows appear later through ShowListing. The folder
// must end in "/", since names are appended to it and GroupDirsItemClick cuts at slashes.
void TGroupDialog::ReadDir(const QString &folder)
{
    ui->GroupDirs->clear();
    FFiles->setStringList({});
    DirArray.clear();
    CurrDir = folder;
    // Raising the number makes every earlier listing stale, whether it is still reading or already
    // queued for display.
    const int number = ++*FListingNumber;
    // The task holds its own share of the counter, so it can go on reading it after the dialog is
    // destroyed.
    const std::shared_ptr<std::atomic<int>> latest = FListingNumber;
    const QPointer<TGroupDialog> dialog(this);
    const QFont font = ui->GroupFiles->font();
    QThreadPool::globalInstance()->start([folder, number, latest, dialog, font] {
        QStringList dirs, files;
        ListFolder(folder, *latest, number, dirs, files);
        const int widest = WidestText(files, 0, font);
        QMetaObject::invokeMethod(
            qApp,
            [folder, number, latest, dialog, dirs, files, widest] {
                // Checked again here because a newer listing may have begun after the folder was
                // read; this also discards the empty lists of a listing that stopped early.
                if (dialog && latest->load() == number)
                    dialog->ShowListing(folder, dirs, files, widest);
            },
            Qt::QueuedConnection);
    });
}

void TGroupDialog::ShowListing(const QString &folder, const QStringList &dirs, const QStringList &files, int widest)
{
    if (folder != RootDir) {
        ui->GroupDirs->addItem(QStringLiteral(".."));
        // An empty place for "..", so that DirArray keeps one entry per row of GroupDirs.
        DirArray.append(QString());
    }
    for (const QString &name : dirs) {
        ui->GroupDirs->addItem(name);
        DirArray.append(folder + name + u'/');
    }
    const int margin = 2 * (ui->GroupFiles->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, ui->GroupFiles) + 1);
    // Set before the names, which are laid out with this width.
    FFilesDelegate->Width = widest + margin;
    FFiles->setStringList(files);
}

void TGroupDialog::GroupDirsItemClick(QListWidgetItem *item)
{
    if (!item)
        return;
    QString folder;
    // For "/a/b/c/" the search starts at index 5, finds the slash at 4 and keeps "/a/b/".
    if (item->text() == u"..") {
        // Cut after the last "/" that is not the final character.
        folder = CurrDir.left(CurrDir.lastIndexOf(u'/', CurrDir.size() - 2) + 1);
        // Going up never leads above the root folder.
        if (folder.size() < RootDir.size())
            folder = RootDir;
    } else {
        folder = CurrDir + item->text() + u'/';
    }
    ReadDir(folder);
}

void TGroupDialog::AddAllToGroup(const QStringList &paths)
{
    AddChosen([paths] { return paths; }, paths.size());
}

// Adds what chosen returns to the group. chosen may run on a pool thread and must therefore work
// on copies; rows is the work expected of it.
void TGroupDialog::AddChosen(std::function<QStringList()> chosen, qsizetype rows)
{
    // Comes before Width is read, because settling a pending change can alter it.
    const QStringList entries = GroupEntries();
    const int widest = FGroupDelegate->Width;
    const QFont font = ui->GroupList->font();
    const int margin = 2 * (ui->GroupList->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, ui->GroupList) + 1);
    ChangeGroup(
        [entries, chosen = std::move(chosen), root = RootDir, widest, font, margin] {
            QStringList all = entries;
            AddToGroup(all, chosen(), root);
            // Only the entries behind the old ones are measured, which relies on AddToGroup
            // leaving the old ones in front. If nothing was added, the measurement is 0 and the
            // old width stays.
            return tGroupChange{all, qMax(widest, WidestText(all, entries.size(), font) + margin)};
        },
        entries.size() + rows);
}

void TGroupDialog::button_selectClick()
{
    // The chosen rows by their ranges, in list order: a million chosen files are not a
    // million indexes.
    const QStringList files = FFiles->stringList();
    QList<QPair<int, int>> ranges;
    for (const QItemSelectionRange &r : ui->GroupFiles->selectionModel()->selection())
        ranges.append({r.top(), r.bottom()});
    // The full number of files is passed, not the number chosen, because ChosenRows walks every
    // row: 15000 group entries and 6000 files make 21000 and go to the pool.
    AddChosen([files, ranges, folder = CurrDir] { return ChosenRows(files, ranges, folder); }, files.size());
}

void TGroupDialog::button_deselectClick()
{
    // Read before GroupEntries is called: that may put a new list into the model, which clears the
    // selection.
    QList<QPair<int, int>> ranges;
    for (const QItemSelectionRange &r : ui->GroupList->selectionModel()->selection())
        ranges.append({r.top(), r.bottom()});
    if (ranges.isEmpty())
        return;
    // The rows chosen keep their numbers when an addition still being made is shown.
    const QStringList entries = GroupEntries();
    // The width is kept although the widest entry may be among those removed; this saves measuring
    // all the remaining ones.
    const int width = FGroupDelegate->Width;
    ChangeGroup([entries, ranges, width] { return tGroupChange{WithoutRows(entries, ranges), width}; }, entries.size());
}

void TGroupDialog::GroupChanged()
{
    if (OnGroupChanged)
        OnGroupChanged();
}

void TGroupDialog::button_newClick()
{
    ShowGroup({});
    // List and name are both reset before GroupChanged, so the callback meets them in agreement.
    GroupName.clear();
    GroupChanged();
}

void TGroupDialog::ErrorDialog(const QString &text)
{
    if (MessageService())
        MessageService()->Show(tMsgKind::Error, text);
}

bool TGroupDialog::MayReplace(const QString &fileName)
{
    if (!QFileInfo::exists(fileName))
        return true;
    // With nobody to ask, the answer is no, so an existing file is not replaced without a
    // question.
    if (!Questions)
        return false;
    const QString text = fileName + u' ' + GetTrans(QStringLiteral("exists.")) + QStringLiteral("\n\n")
                         + GetTrans(QStringLiteral("Replace it?"));
    return Questions->AskWith(text, tQuestionButtons::YesNo) == tAnswer::Yes;
}

void TGroupDialog::button_saveClick()
{
    if (!FileDialogs)
        return;
    const QString fileName = FileDialogs->SaveFileNameNoConfirm(
        GetTrans(QStringLiteral("gSave")), RootDir, GetTrans(QStringLiteral("fKQG")) + QStringLiteral(" (*.kqg)"));
    if (fileName.isEmpty() || !MayReplace(fileName))
        return;
    QString error;
    if (!SaveGroupFile(fileName, GroupEntries(), &error)) {
        ErrorDialog(GetTrans(QStringLiteral("gSave")) + QStringLiteral(": ") + fileName + QStringLiteral("\n\n") + error);
        return;
    }
    // Taken over only once the file is written; after a failure the group keeps its former name.
    GroupName = fileName;
    SimpleMessage(QFileInfo(fileName).fileName() + u' ' + GetTrans(QStringLiteral("saved")));
}

void TGroupDialog::button_loadClick()
{
    if (!FileDialogs)
        return;
    const QString fileName = FileDialogs->OpenFileName(GetTrans(QStringLiteral("gLoad")), RootDir,
                                                       GetTrans(QStringLiteral("fKQG")) + QStringLiteral(" (*.kqg)"));
    if (fileName.isEmpty())
        return;
    // Loaded into a local list, so a file that cannot be read leaves the present group and its
    // name as they were.
    QStringList entries;
    QString error;
    if (!QFileInfo(fileName).isFile()) {
        ErrorDialog(GetTrans(QStringLiteral("File not found")));
        return;
    }
    if (!LoadGroupFile(fileName, entries, &error)) {
        ErrorDialog(GetTrans(QStringLiteral("Err05")) + QStringLiteral("\n\n") + fileName + u' ' + error);
        return;
    }
    GroupName = fileName;
    SetGroupEntries(entries);
    GroupChanged();
}

void TGroupDialog::button_importClick()
{
    if (!FileDialogs)
        return;
    const QString fileName = FileDialogs->OpenFileName(GetTrans(QStringLiteral("gImport")), RootDir,
                                                       QStringLiteral("AAF + QCK (*.aaf *.qck)"));
    if (fileName.isEmpty())
        return;
    if (!QFileInfo(fileName).isFile()) {
        ErrorDialog(GetTrans(QStringLiteral("File not found")));
        return;
    }
    tImportOptions options;
    options.HouseSystem = ImportHouseSystem;
    options.Sidereal = ImportSidereal;
    const tImportReport r = RunImport(fileName, options);
    // Nothing has been added to the group at this point, so a file that could not be read leaves
    // it unchanged.
    if (!r.FileRead) {
        ErrorDialog(AAFMessageText(r.MessageKey, AAFMaxImportSize) + QStringLiteral("\n\n") + fileName);
        return;
    }
    // Takes whatever the report lists as written, even if the import was cancelled part of the
    // way.
    AddAllToGroup(r.Written);
    GroupChanged();
    SimpleMessage(ImportMessage(r));
    // The listing is renewed only if it shows the folder of the imported file. CurrDir ends in "/"
    // and absolutePath does not, hence the added slash.
    if (CurrDir == QFileInfo(fileName).absolutePath() + u'/')
        ReadDir(CurrDir); // the new folder shows at once
}

// Returns only when the import is over, though the window goes on handling events meanwhile. The
// worker uses this function's locals by reference, so no path may leave before the worker has been
// waited for.
tImportReport TGroupDialog::RunImport(const QString &fileName, const tImportOptions &given)
{
    // Set on the window's thread and read through options.Cancel, hence atomic.
    std::atomic<bool> cancel{false};
    QProgressDialog progress(GetTrans(QStringLiteral("grpImporting")), GetTrans(QStringLiteral("button_searchcancel")), 0,
                             1000, this);
    progress.setWindowModality(Qt::WindowModal);
    // Otherwise the dialog would reset and close itself on reaching 1000, while the worker may
    // still be busy.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    // An import expected to take less than 300 ms shows no dialog.
    progress.setMinimumDuration(300);
    progress.setValue(0);
    connect(&progress, &QProgressDialog::canceled, this, [&cancel] { cancel = true; });
    ImportProgress = &progress;

    tImportOptions options = given;
    options.Cancel = &cancel;
    QPointer<QProgressDialog> shown(&progress);
    std::atomic<bool> *stop = &cancel;
    options.Progress = [shown, stop](qint64 done, qint64 total) {
        // Thousandths of the whole, multiplied in 64 bits before dividing: 1536 of 4096 gives 375.
        // An unknown total of 0 gives 0 rather than a division by zero.
        const int value = total > 0 ? int(done * 1000 / total) : 0;
        // Progress may be reported from the worker, and widgets belong to the window's thread, so
        // the value is only queued here.
        QMetaObject::invokeMethod(
            shown,
            [shown, stop, value] {
                if (!shown)
                    return;
                if (shown->wasCanceled())
                    *stop = true;
                else
                    shown->setValue(value);
            },
            Qt::QueuedConnection);
    };
    tImportReport report;
    QThread *worker = QThread::create([&report, &options, fileName] {
        // Made inside the worker, ahead of the import, and destroyed after it in the same thread.
        tEphemerisThread ephemeris;
        report = ImportCharts(fileName, options);
    });
    QEventLoop loop;
    // The signal comes from the worker's thread and is therefore queued. Even a worker that ends
    // before exec is reached still stops the loop.
    connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    // finished is emitted shortly before the thread really ends; deleting the QThread earlier
    // would be an error.
    worker->wait();
    delete worker;
    // The progress dialog is a local of this function, so the pointer must not outlast it.
    ImportProgress = nullptr;
    return report;
}

void TGroupDialog::button_exportClick()
{
    if (!FileDialogs)
        return;
    const QString fileName = FileDialogs->SaveFileNameNoConfirm(GetTrans(QStringLiteral("gExport")), RootDir,
                                                                QStringLiteral("AAF (*.aaf);;QCK (*.qck)"));
    if (fileName.isEmpty() || !MayReplace(fileName))
        return;
    const bool toQCK = !fileName.endsWith(QStringLiteral(".aaf"));
    // GroupEntries waits for a change still being made, so the export covers the complete group.
    const tExportReport r = ExportGroup(GroupEntries(), RootDir, toQCK);
    // Both formats are written by this one call; they differ only in the lines ExportGroup made.
    const tAAFFileResult saved = SaveAAFLines(fileName, r.Lines);
    if (!saved.ok()) {
        ErrorDialog(GetTrans(QStringLiteral("gExport")) + QStringLiteral(": ") + fileName + QStringLiteral("\n\n")
                    + saved.ErrorText);
        return;
    }
    SimpleMessage(ExportMessage(fileName, r));
}
