// The search tab: the name search and the placement search over a folder tree or a chart
// group, their result grids and loading a found chart, the buttons of the folder frames,
// and the worker thread every walk of the tab runs on.

#include "FolderScanRun.h"
#include "MainWindow.h"
#include "ui_MainWindow.h"
#include "ui_DirGroupFrame.h"

#include "BodyCodes.h"
#include "Frames.h"
#include "GroupDialog.h"
#include "LangData.h"
#include "Messages.h"
#include "PlacementSearch.h"
#include "Translation.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QProgressBar>
#include <QTableWidget>
#include <QThread>
#include <QUrl>

#include <utility>

// ---------------------------------------------------------------------------------------------
// Dialog services of the search tab and the group dialog

QString QtFileDialogs::SaveFileNameNoConfirm(const QString &title, const QString &folder, const QString &filter)
{
    QFileDialog dialog(FParent, title, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QString QtFileDialogs::ExistingFolder(const QString &title, const QString &folder)
{
    return QFileDialog::getExistingDirectory(FParent, title, folder);
}

// ---------------------------------------------------------------------------------------------
// The worker

namespace {

// Column 0 of the result grids sorts without regard to case.
class tCaselessItem : public QTableWidgetItem
{
public:
    using QTableWidgetItem::QTableWidgetItem;
    bool operator<(const QTableWidgetItem &other) const override
    {
        return text().compare(other.text(), Qt::CaseInsensitive) < 0;
    }
};

constexpr int kRowsPerBatch = 200;
int gNextScanId = 0;

QString WithSlash(const QString &path) { return path.endsWith(u'/') ? path : path + u'/'; }

void RunScan(tFolderScanRun *run, const tScanRequest &req, TMainWindow *w)
{
    tScanOutcome outcome;
    const int id = run->Id;
    // Hands rows and progress over to the window; a call that arrives after the walk was
    // ended (the window shutting down) is dropped.
    QList<tScanRow> batch;
    const auto post = [&](int done, int total) {
        const QList<tScanRow> rows = std::exchange(batch, {});
        QMetaObject::invokeMethod(
            w,
            [w, id, rows, done, total] {
                tFolderScanRun *r = w->FScan;
                if (!r || r->Id != id)
                    return;
                w->ui->SearchProgress->setRange(0, qMax(total, 1));
                w->ui->SearchProgress->setValue(done);
                if (!rows.isEmpty() && r->OnRows)
                    r->OnRows(rows);
            },
            Qt::QueuedConnection);
    };

    const QList<tChartFileRef> files = req.Group ? ChartFilesOfGroup(req.Entries, req.DataDir, &outcome.Refused)
                                                 : ChartFilesOfTree(req.Root, &run->Cancel);
    post(0, int(files.size()));
    if (req.Kind == tScanKind::Names) {
        int done = 0;
        for (const tChartFileRef &f : files) {
            if (run->Cancel.load()) {
                outcome.Report.Cancelled = true;
                break;
            }
            ++done;
            const QString fileName = QFileInfo(f.Path).fileName().toLower();
            if (!req.Pattern.isEmpty() && fileName.contains(req.Pattern) && QFileInfo::exists(f.Path))
                batch.append({QString(), f.Name, f.Folder, f.Path});
            if (done % kRowsPerBatch == 0)
                post(done, int(files.size()));
        }
        outcome.Report.Files = done;
        post(done, int(files.size()));
        // Missing group entries are passed over silently by the name search.
        outcome.Refused.clear();
    } else {
        const auto visit = [&](const tChartFileRef &f, const tStoredPositions &p) {
            if (req.Kind == tScanKind::Analysis) {
                GetProperties(p, outcome.Counts);
                return;
            }
            QString pos;
            if (FindMatch(p, req.BodyCode, req.Criterion, pos))
                batch.append({pos, f.Name, f.Folder, f.Path});
        };
        outcome.Report = ScanStoredPositions(files, visit, &run->Cancel, post, kRowsPerBatch);
    }
    QMetaObject::invokeMethod(
        w,
        [w, id, outcome] {
            tFolderScanRun *r = w->FScan;
            if (!r || r->Id != id)
                return;
            r->Thread->wait();
            delete r->Thread;
            w->FScan = nullptr;
            w->ui->SearchProgress->hide();
            w->ui->button_searchcancel->hide();
            QApplication::restoreOverrideCursor();
            const auto onFinished = std::move(r->OnFinished);
            delete r;
            if (onFinished)
                onFinished(outcome);
            // Files that could not be read, reported once for the whole walk.
            QStringList lines;
            for (const QString &entry : outcome.Refused)
                lines.append(GetTrans(QStringLiteral("File not found")) + QStringLiteral(": ") + entry);
            for (const QString &path : outcome.Report.Skipped)
                lines.append(path);
            if (!lines.isEmpty() && MessageService()) {
                const int count = int(lines.size());
                if (lines.size() > 20)
                    lines = lines.mid(0, 20) << QStringLiteral("…");
                MessageService()->Show(tMsgKind::Warning, QString::number(count) + u' '
                                                              + GetTrans(QStringLiteral("scanSkipped"))
                                                              + QStringLiteral("\n\n") + lines.join(u'\n'));
            }
        },
        Qt::QueuedConnection);
}

// Appends rows to a result grid: the placement grid starts with the position column.
void AppendRows(QTableWidget *grid, const QList<tScanRow> &rows, bool withPosition)
{
    const QString loadOne = GetTrans(QStringLiteral("Load One")), loadTwo = GetTrans(QStringLiteral("Load Two"));
    int row = grid->rowCount();
    grid->setRowCount(row + int(rows.size()));
    for (const tScanRow &r : rows) {
        QStringList cells;
        if (withPosition)
            cells << r.Position;
        cells << r.Name << r.Folder << loadOne << loadTwo;
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = c == 0 ? new tCaselessItem(cells.at(c)) : new QTableWidgetItem(cells.at(c));
            // The file the row was found at: loading needs no root that a later run may change.
            if (c == 0)
                item->setData(Qt::UserRole, r.Path);
            grid->setItem(row, c, item);
        }
        ++row;
    }
}

// The walk of a tool over its frame's root: its group when the root names one, else the
// folder tree; rootInUse becomes the root with a trailing "/".
void SetScanRoot(TMainWindow &w, tScanRequest &request, TDirGroupFrame *frame, const QStringList &group,
                 QString &rootInUse)
{
    const QString text = frame->ui->SearchDir->text();
    rootInUse = WithSlash(text);
    request.Group = w.IsGroupRoot(text);
    request.Root = rootInUse;
    request.Entries = group;
    request.DataDir = w.DataDir;
}

// A search that fills a result grid, sorted by its first column at the end.
void StartGridSearch(TMainWindow &w, tScanRequest &request, TDirGroupFrame *frame, const QStringList &group,
                     QString &rootInUse, QTableWidget *grid, bool withPosition)
{
    if (w.FScan)
        return;
    SetScanRoot(w, request, frame, group, rootInUse);
    grid->setSortingEnabled(false);
    grid->setRowCount(0);
    StartFolderScan(
        w, request, [grid, withPosition](const QList<tScanRow> &rows) { AppendRows(grid, rows, withPosition); },
        [grid](const tScanOutcome &) { grid->sortItems(0, Qt::AscendingOrder); });
}

} // namespace

bool StartFolderScan(TMainWindow &w, const tScanRequest &request, std::function<void(const QList<tScanRow> &)> onRows,
                     std::function<void(const tScanOutcome &)> onFinished)
{
    if (w.FScan)
        return false;
    auto *run = new tFolderScanRun;
    run->Id = ++gNextScanId;
    run->Kind = request.Kind;
    run->OnRows = std::move(onRows);
    run->OnFinished = std::move(onFinished);
    w.FScan = run;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    w.ui->SearchProgress->setRange(0, 0);
    w.ui->SearchProgress->show();
    w.ui->button_searchcancel->show();
    TMainWindow *window = &w;
    run->Thread = QThread::create([run, request, window] { RunScan(run, request, window); });
    run->Thread->start();
    return true;
}

bool TMainWindow::FolderScanRunning() const { return FScan != nullptr; }

void TMainWindow::SearchCancelClick()
{
    if (FScan)
        FScan->Cancel = true;
}

bool TMainWindow::IsGroupRoot(const QString &text) const
{
    const QString group = GetTrans(QStringLiteral("Group"));
    return text.size() >= 2 && group.size() >= 2 && text.left(2) == group.left(2);
}

// ---------------------------------------------------------------------------------------------
// Wiring

void TMainWindow::ConnectSearchCommands()
{
    ui->SearchProgress->hide();
    ui->button_searchcancel->hide();
    connect(ui->button_searchcancel, &QAbstractButton::clicked, this, [this] { SearchCancelClick(); });
    connect(ui->button_searchfor, &QAbstractButton::clicked, this, [this] { button_searchClick(ui->button_searchfor); });
    connect(ui->list_search_planets, &QComboBox::activated, this,
            [this] { button_searchClick(ui->list_search_planets); });
    connect(ui->list_search_signs, &QComboBox::activated, this, [this] { button_searchClick(ui->list_search_signs); });
    connect(ui->button_analyze, &QAbstractButton::clicked, this, [this] { button_searchClick(ui->button_analyze); });
    connect(ui->button_incsearch, &QAbstractButton::clicked, this, [this] { IncSearchEditClick(); });
    connect(ui->IncSearchEdit, &QLineEdit::returnPressed, this, [this] { IncSearchEditClick(); });
    connect(ui->gSearchForResults, &QTableWidget::cellClicked, this,
            [this](int row, int column) { gSearchForResultsCellClick(column, row); });
    connect(ui->gIncSearchResults, &QTableWidget::cellClicked, this,
            [this](int row, int column) { gIncSearchResultsCellClick(column, row); });
    for (TDirGroupFrame *frame : {DFIncSearch, DFSearchFor, DFAnalyze}) {
        connect(frame->ui->SelDir, &QAbstractButton::clicked, this, [this, frame] { SelDirClick(frame->ui->SelDir); });
        connect(frame->ui->SelGroup, &QAbstractButton::clicked, this,
                [this, frame] { SelGroupsClick(frame->ui->SelGroup); });
        connect(frame->ui->StartExplorer, &QAbstractButton::clicked, this,
                [this, frame] { StartExplorerButtonClick(frame->ui->StartExplorer); });
    }
    connect(DFAnalyze->ui->SearchDir, &QLineEdit::textChanged, this, [this] { DFAnalyzeSearchDirChange(); });
    // Weighted bars follow the weights at once.
    for (QLineEdit *e : WeightEdits())
        connect(e, &QLineEdit::textChanged, this, [this] {
            if (ui->list_analyze_weighed->currentIndex() == 1 && AnalyzeResult.Files > 0 && !FScan)
                ShowProperties();
        });
    if (!OpenFolderUrl)
        OpenFolderUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    WorkerStopHooks.push_back([this] {
        if (!FScan)
            return;
        FScan->Cancel = true;
        FScan->Thread->wait();
        delete FScan->Thread;
        delete FScan;
        FScan = nullptr;
        QApplication::restoreOverrideCursor();
    });
}

// ---------------------------------------------------------------------------------------------
// The placement search and the name search

void TMainWindow::button_searchClick(QObject *sender)
{
    if (sender != ui->button_searchfor && sender != ui->list_search_planets && sender != ui->list_search_signs) {
        // Any other sender is the analysis button.
        tScanRequest request;
        request.Kind = tScanKind::Analysis;
        rAnalyzeSpace.clear();
        ui->AnalyzeSpace->update();
        SetScanRoot(*this, request, DFAnalyze, GroupAnalyze, DefSearchDir);
        if (!NewAnalysis || ui->list_analyze->currentIndex() < 0) {
            ShowProperties();
            return;
        }
        if (FScan)
            return;
        StartFolderScan(*this, request, {}, [this](const tScanOutcome &o) {
            AnalyzeResult = o.Counts;
            // Counts of a cancelled walk are shown but counted again next time.
            if (o.Report.Counted > 0 && !o.Report.Cancelled)
                NewAnalysis = false;
            ShowProperties();
        });
        return;
    }

    rAnalyzeSpace.clear();
    ui->AnalyzeSpace->update();
    const int body = ui->list_search_planets->currentIndex();
    const int criterion = ui->list_search_signs->currentIndex();
    if (body < 0 || body >= int(SearchBodies.size()) || SearchCriterion(criterion).isEmpty())
        return;
    tScanRequest request;
    request.Kind = tScanKind::Placements;
    request.BodyCode = GetPlanetAAF(SearchBodies[size_t(body)]).toLower();
    request.Criterion = SearchCriterion(criterion);
    StartGridSearch(*this, request, DFSearchFor, GroupSearchFor, DefSearchDir, ui->gSearchForResults, true);
}

void TMainWindow::IncSearchEditClick()
{
    tScanRequest request;
    request.Kind = tScanKind::Names;
    request.Pattern = ui->IncSearchEdit->text().toLower();
    StartGridSearch(*this, request, DFIncSearch, GroupIncSearch, DefIncSearchDir, ui->gIncSearchResults, false);
}

namespace {
void LoadFoundChart(TMainWindow &w, QTableWidget *grid, int column, int row, int loadOneColumn)
{
    if (row < 0 || row >= grid->rowCount() || (column != loadOneColumn && column != loadOneColumn + 1))
        return;
    const QTableWidgetItem *first = grid->item(row, 0);
    if (!first)
        return;
    w.ui->MainPanel->setCurrentWidget(column == loadOneColumn ? w.ui->WheelOne : w.ui->WheelTwo);
    if (w.AbortIfNotSaved(false))
        return;
    w.LoadHoroscope(first->data(Qt::UserRole).toString());
}
} // namespace

void TMainWindow::gSearchForResultsCellClick(int column, int row)
{
    LoadFoundChart(*this, ui->gSearchForResults, column, row, 3);
}

void TMainWindow::gIncSearchResultsCellClick(int column, int row)
{
    LoadFoundChart(*this, ui->gIncSearchResults, column, row, 2);
}

// ---------------------------------------------------------------------------------------------
// The folder frames

namespace {
TDirGroupFrame *FrameOf(TMainWindow &w, QObject *sender)
{
    for (TDirGroupFrame *f : {w.DFIncSearch, w.DFSearchFor, w.DFAnalyze})
        if (sender && f->isAncestorOf(qobject_cast<QWidget *>(sender)))
            return f;
    return nullptr;
}
} // namespace

void TMainWindow::SelDirClick(QObject *sender)
{
    TDirGroupFrame *frame = FrameOf(*this, sender);
    if (!frame)
        return;
    const QString text = frame->ui->SearchDir->text();
    const QString start = IsGroupRoot(text) ? DataDir : text;
    const QString folder = FileDialogs()->ExistingFolder(GetTrans(QStringLiteral("button_seldir")), start);
    if (!folder.isEmpty())
        frame->ui->SearchDir->setText(WithSlash(folder));
}

void TMainWindow::SelGroupsClick(QObject *sender)
{
    TDirGroupFrame *frame = FrameOf(*this, sender);
    if (!frame || !GroupDialog || FScan)
        return;
    QStringList &group = frame == DFIncSearch ? GroupIncSearch : frame == DFSearchFor ? GroupSearchFor : GroupAnalyze;
    GroupDialog->RootDir = DataDir;
    TranslateGroupbox();
    GroupDialog->SetGroupEntries(group);
    GroupDialog->FileDialogs = FileDialogs();
    GroupDialog->Questions = Questions();
    GroupDialog->OnGroupChanged = [this] { NewAnalysis = true; };
    GroupDialog->ImportHouseSystem = qMax(0, ui->def_combo_hsys->currentIndex());
    GroupDialog->ImportSidereal = ui->rgZodiacMode_1->isChecked();
    if (GroupDialog->exec() != QDialog::Accepted)
        return;
    const QStringList entries = GroupDialog->GroupEntries();
    QString root;
    if (!entries.isEmpty()) {
        QString name = QFileInfo(GroupDialog->GroupName).fileName();
        if (name.contains(u'.'))
            name.chop(4);
        root = GetTrans(QStringLiteral("Group")) + u' ' + name;
    }
    // A group whose entries changed under the same name must be counted again.
    if (frame == DFAnalyze && entries != group)
        NewAnalysis = true;
    group = entries;
    const QString current = frame->ui->SearchDir->text();
    if (root.isEmpty()) {
        if (IsGroupRoot(current))
            frame->ui->SearchDir->setText(DataDir);
    } else {
        frame->ui->SearchDir->setText(root);
    }
    if (frame == DFIncSearch)
        IncSearchEditClick();
}

void TMainWindow::StartExplorerButtonClick(QObject *sender)
{
    TDirGroupFrame *frame = FrameOf(*this, sender);
    if (!frame)
        return;
    const QString text = frame->ui->SearchDir->text();
    const QFileInfo folder(IsGroupRoot(text) ? DataDir : text);
    // Only a folder is handed to the system: a file could be a program it would run.
    if (!folder.isDir() || !OpenFolderUrl)
        return;
    OpenFolderUrl(QUrl::fromLocalFile(folder.canonicalFilePath()));
}

void TMainWindow::DFAnalyzeSearchDirChange() { NewAnalysis = true; }
