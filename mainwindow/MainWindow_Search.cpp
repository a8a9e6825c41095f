// The search tab: the name search and the placement search over a folder tree or a chart
// group, their result grids and loading a found chart, the buttons of the folder frames,
// and the worker thread every walk of the tab runs on.

#include "FolderScanRun.h"
#include "MainWindow.h"
#include "ui_MainWindow.h"
#include "ui_DirGroupFrame.h"

#include "AAF.h"
#include "BodyCodes.h"
#include "Frames.h"
#include "GroupDialog.h"
#include "LangData.h"
#include "Messages.h"
#include "PlacementSearch.h"
#include "SearchResultModel.h"
#include "TextWidthBound.h"
#include "Translation.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <QThread>
#include <QUrl>

#include <memory>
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

constexpr int kRowsPerBatch = 200;
// Rows reach the grid at most this often: each handover merges them into the sorted rows.
constexpr int kRowsHandoverMs = 250;
int gNextScanId = 0;

QString WithSlash(const QString &path) { return path.endsWith(u'/') ? path : path + u'/'; }

// The text of one entry a walk could not search or cannot name.
QString ProblemLine(const tWalkProblem &p)
{
    QString reason;
    switch (p.Kind) {
    case tWalkProblemKind::FolderUnreadable: reason = GetTrans(QStringLiteral("walkFolderUnreadable")); break;
    case tWalkProblemKind::PathTooLong: reason = GetTrans(QStringLiteral("walkPathTooLong")); break;
    case tWalkProblemKind::NameNotUtf8: reason = GetTrans(QStringLiteral("walkNameNotUtf8")); break;
    case tWalkProblemKind::FileMissing: reason = GetTrans(QStringLiteral("File not found")); break;
    case tWalkProblemKind::FileUnreadable: reason = GetTrans(QStringLiteral("walkFileUnreadable")); break;
    case tWalkProblemKind::FileTooLarge: reason = AAFMessageText(QStringLiteral("ErrFileTooLarge")); break;
    case tWalkProblemKind::NotChartFile: reason = GetTrans(QStringLiteral("grpNotChartFile")); break;
    }
    if (!p.Detail.isEmpty())
        reason += QStringLiteral(" (") + p.Detail + u')';
    return p.Path + QStringLiteral(": ") + reason;
}

} // namespace

QString WalkReportText(const tScanReport &report, int listed)
{
    QStringList parts;
    if (report.NoPositions > 0)
        parts << GetTrans(QStringLiteral("walkNoPositions")).arg(report.NoPositions);
    if (report.problems() > 0) {
        QStringList lines{GetTrans(QStringLiteral("scanSkipped")).arg(report.problems())};
        for (const tWalkProblem &p : report.Problems) {
            if (lines.size() > listed) {
                break;
            }
            lines << ProblemLine(p);
        }
        if (report.problems() > lines.size() - 1)
            lines << QStringLiteral("… (+%1)").arg(report.problems() - (lines.size() - 1));
        parts << lines.join(u'\n');
    }
    return parts.join(QStringLiteral("\n\n"));
}

QString WalkStatusText(const tScanReport &report, const QString &root)
{
    if (!report.Cancelled)
        return QString();
    const QString files = QLocale().toString(report.Files);
    if (report.Total >= 0)
        return GetTrans(QStringLiteral("walkCancelledGroup")).arg(files, QLocale().toString(report.Total));
    const QString where = report.StoppedIn.isEmpty() ? root : report.StoppedIn;
    return GetTrans(QStringLiteral("walkCancelledTree")).arg(files, where);
}

namespace {

QWidget *ToolPage(TMainWindow *w, tScanKind kind)
{
    return kind == tScanKind::Names ? w->ui->IncSearch : kind == tScanKind::Placements ? w->ui->SearchFor : w->ui->Analyze;
}

// The status line under the search pages shows the last walk of the page in front.
void ShowWalkStatus(TMainWindow *w)
{
    const QString text = w->ui->SearchPanel->currentWidget()->property("walkStatus").toString();
    w->ui->SearchStatus->setText(text);
    w->ui->SearchStatus->setVisible(!text.isEmpty());
}

void SetWalkStatus(TMainWindow *w, tScanKind kind, const QString &text)
{
    ToolPage(w, kind)->setProperty("walkStatus", text);
    ShowWalkStatus(w);
}

// A found file as a grid row; a file no text names keeps its bytes, which open it.
tScanRow RowOf(const QString &position, const tChartFileRef &f)
{
    if (f.loadable())
        return {position, f.Path, true, {}};
    return {position, ShownPath(f.Native), false, f.Native};
}

// The window's side of a handover: progress, the running count, the rows.
void TakeScanRows(TMainWindow *w, int id, tScanKind kind, const std::shared_ptr<tResultBatch> &rows, int done,
                  int total)
{
    tFolderScanRun *r = w->FScan;
    if (!r || r->Id != id)
        return;
    // A tree's size is known only at its end: a running count instead of a bar.
    w->ui->SearchProgress->setRange(0, total < 0 ? 0 : qMax(total, 1));
    if (total >= 0)
        w->ui->SearchProgress->setValue(done);
    SetWalkStatus(w, kind, GetTrans(QStringLiteral("walkRunning")).arg(QLocale().toString(done)));
    if (rows && r->OnRows)
        r->OnRows(std::move(*rows));
}

// The window's side of the walk's end: the worker freed, the status and the outcome shown.
void EndScan(TMainWindow *w, int id, tScanKind kind, const tScanOutcome &outcome, const QString &root)
{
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
    // A cancelled walk stays marked as such with how far it got, until the tool runs again.
    SetWalkStatus(w, kind, WalkStatusText(outcome.Report, root));
    if (onFinished)
        onFinished(outcome);
    // What the walk could not search, reported once for the whole walk.
    const QString text = WalkReportText(outcome.Report);
    if (!text.isEmpty() && MessageService())
        MessageService()->Show(tMsgKind::Warning, text);
}

void RunScan(tFolderScanRun *run, const tScanRequest &req, TMainWindow *w)
{
    tScanOutcome outcome;
    const int id = run->Id;
    const tScanKind kind = req.Kind;
    // Hands rows and progress over to the window; a call that arrives after the walk was
    // ended (the window shutting down) is dropped.
    QList<tScanRow> batch;
    QElapsedTimer sinceHandover;
    sinceHandover.start();
    bool walking = true;
    // The grid's rows are made, sorted, measured and placed here, off the window's
    // thread; the window only merges their indexes in.
    tResultPlacer placer(req.Kind == tScanKind::Placements, req.Group ? QString() : req.Root, req.GridFont);
    const auto post = [&](int done, int total) {
        std::shared_ptr<tResultBatch> rows;
        if (!batch.isEmpty() && (!walking || sinceHandover.elapsed() >= kRowsHandoverMs)) {
            rows = std::make_shared<tResultBatch>(placer.place(std::exchange(batch, {})));
            sinceHandover.restart();
        }
        QMetaObject::invokeMethod(
            w, [w, id, rows, done, total, kind] { TakeScanRows(w, id, kind, rows, done, total); },
            Qt::QueuedConnection);
    };

    const tWalkSource source{req.Group, req.Root, req.Entries, req.DataDir};
    if (req.Kind == tScanKind::Names) {
        const auto visit = [&](const tChartFileRef &f) {
            const QString fileName = (f.Name + QStringLiteral(".aaf")).toLower();
            if (!req.Pattern.isEmpty() && fileName.contains(req.Pattern))
                batch.append(RowOf(QString(), f));
        };
        // Group entries that are missing, not chart files or unreadable are reported as
        // every walk reports them, though the name search itself reads no file.
        outcome.Report = WalkChartFiles(source, visit, &run->Cancel, post, kRowsPerBatch);
    } else {
        const auto visit = [&](const tChartFileRef &f, const tStoredPositions &p) {
            if (req.Kind == tScanKind::Analysis) {
                GetProperties(p, outcome.Counts);
                return;
            }
            QString pos;
            if (FindMatch(p, req.BodyCode, req.Criterion, pos))
                batch.append(RowOf(pos, f));
        };
        outcome.Report = ScanStoredPositions(source, visit, &run->Cancel, post, kRowsPerBatch);
    }
    // The last rows, handed over before the end.
    walking = false;
    post(outcome.Report.Files, outcome.Report.Total);
    QMetaObject::invokeMethod(
        w, [w, id, outcome, kind, root = req.Root] { EndScan(w, id, kind, outcome, root); },
        Qt::QueuedConnection);
}

// The result grid's rows.
tSearchResultModel *ResultsOf(QTableView *grid) { return qobject_cast<tSearchResultModel *>(grid->model()); }

// Sizes the text columns to the widest text so far (and never narrower than their
// headings), so that no name or folder is cut; the last column takes what is left.
void FitColumns(QTableView *grid, const QList<int> &batchWidest)
{
    tSearchResultModel *model = ResultsOf(grid);
    const int margin = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1)
                       + (grid->showGrid() ? 1 : 0) + 4;
    QList<int> &widest = model->Widths;
    const int columns = model->columnCount();
    if (widest.size() != columns) {
        widest = QList<int>(columns, 0);
        tTextWidthBound width(grid->font());
        for (int i = 0; i < 2; ++i) // the load columns hold one text each
            widest[columns - 2 + i] = width(model->loadText(i));
    }
    for (qsizetype c = 0; c < batchWidest.size() && c < columns - 2; ++c)
        widest[c] = qMax(widest[c], batchWidest.at(c));
    QHeaderView *header = grid->horizontalHeader();
    for (int c = 0; c < columns; ++c)
        grid->setColumnWidth(c, qMax(widest[c] + margin, header->sectionSizeHint(c)));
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

// A search that fills a result grid, kept sorted by its first column as rows come.
void StartGridSearch(TMainWindow &w, tScanRequest &request, TDirGroupFrame *frame, const QStringList &group,
                     QString &rootInUse, QTableView *grid)
{
    if (w.FScan)
        return;
    SetScanRoot(w, request, frame, group, rootInUse);
    tSearchResultModel *model = ResultsOf(grid);
    model->reset(request.Group ? QString() : rootInUse);
    model->setLoadTexts(GetTrans(QStringLiteral("Load One")), GetTrans(QStringLiteral("Load Two")));
    model->Widths.clear();
    FitColumns(grid, {});
    request.GridFont = grid->font();
    StartFolderScan(
        w, request, [grid](tResultBatch rows) { TakeResultBatch(grid, std::move(rows)); },
        [&w, grid, kind = request.Kind](const tScanOutcome &o) {
            // An empty grid is said to be the result, not left to look like no search.
            if (!o.Report.Cancelled && ResultsOf(grid)->rowCount() == 0)
                SetWalkStatus(&w, kind, GetTrans(QStringLiteral("walkNothingFound")).arg(QLocale().toString(o.Report.Files)));
        });
}

} // namespace

void TakeResultBatch(QTableView *grid, tResultBatch batch)
{
    const QList<int> widest = batch.Widest;
    ResultsOf(grid)->addRows(std::move(batch));
    FitColumns(grid, widest);
}

bool StartFolderScan(TMainWindow &w, const tScanRequest &request, std::function<void(tResultBatch)> onRows,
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
    SetWalkStatus(&w, request.Kind, QString());
    QApplication::setOverrideCursor(Qt::BusyCursor);
    w.ui->SearchProgress->setRange(0, 0);
    w.ui->SearchProgress->show();
    w.ui->button_searchcancel->show();
    TMainWindow *window = &w;
    run->Thread = QThread::create([run, request, window] { RunScan(run, request, window); });
    run->Thread->start();
    return true;
}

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
    ui->SearchStatus->hide();
    connect(ui->button_searchcancel, &QAbstractButton::clicked, this, [this] { SearchCancelClick(); });
    connect(ui->SearchPanel, &QTabWidget::currentChanged, this, [this] { ShowWalkStatus(this); });
    connect(ui->button_searchfor, &QAbstractButton::clicked, this, [this] { button_searchClick(ui->button_searchfor); });
    connect(ui->list_search_planets, &QComboBox::activated, this,
            [this] { button_searchClick(ui->list_search_planets); });
    connect(ui->list_search_signs, &QComboBox::activated, this, [this] { button_searchClick(ui->list_search_signs); });
    connect(ui->button_analyze, &QAbstractButton::clicked, this, [this] { button_searchClick(ui->button_analyze); });
    connect(ui->button_incsearch, &QAbstractButton::clicked, this, [this] { IncSearchEditClick(); });
    connect(ui->IncSearchEdit, &QLineEdit::returnPressed, this, [this] { IncSearchEditClick(); });
    ui->gSearchForResults->setModel(new tSearchResultModel(true, ui->gSearchForResults));
    ui->gIncSearchResults->setModel(new tSearchResultModel(false, ui->gIncSearchResults));
    for (QTableView *grid : {ui->gSearchForResults, ui->gIncSearchResults}) {
        // Rows of one text height: a million rows are laid out at once.
        grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        grid->horizontalHeader()->setStretchLastSection(true);
        grid->setWordWrap(false);
    }
    connect(ui->gSearchForResults, &QTableView::clicked, this,
            [this](const QModelIndex &i) { gSearchForResultsCellClick(i.column(), i.row()); });
    connect(ui->gIncSearchResults, &QTableView::clicked, this,
            [this](const QModelIndex &i) { gIncSearchResultsCellClick(i.column(), i.row()); });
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
        // With no body chosen every bar would read 0.
        if (ui->list_analyze_planets->selectedItems().isEmpty()) {
            SimpleMessage(GetTrans(QStringLiteral("AnalyzeNoBody")));
            return;
        }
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
            if (o.Report.Counted == 0 && !o.Report.Cancelled)
                SetWalkStatus(this, tScanKind::Analysis, GetTrans(QStringLiteral("walkNoCharts")));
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
    StartGridSearch(*this, request, DFSearchFor, GroupSearchFor, DefSearchDir, ui->gSearchForResults);
}

void TMainWindow::IncSearchEditClick()
{
    // An empty pattern matches nothing; a search that cannot find anything is not started.
    if (ui->IncSearchEdit->text().trimmed().isEmpty()) {
        SimpleMessage(GetTrans(QStringLiteral("IncSearchEmpty")));
        return;
    }
    tScanRequest request;
    request.Kind = tScanKind::Names;
    request.Pattern = ui->IncSearchEdit->text().toLower();
    StartGridSearch(*this, request, DFIncSearch, GroupIncSearch, DefIncSearchDir, ui->gIncSearchResults);
}

namespace {
void LoadFoundChart(TMainWindow &w, QTableView *grid, int column, int row, int loadOneColumn)
{
    const tSearchResultModel *model = ResultsOf(grid);
    if (row < 0 || row >= model->rowCount() || (column != loadOneColumn && column != loadOneColumn + 1))
        return;
    w.ui->MainPanel->setCurrentWidget(column == loadOneColumn ? w.ui->WheelOne : w.ui->WheelTwo);
    if (w.AbortIfNotSaved(false))
        return;
    const QString path = model->path(row);
    if (!path.isEmpty()) {
        w.LoadHoroscope(path);
        return;
    }
    // A name that is not UTF-8: no text opens the file, its bytes do.
    w.LoadHoroscope(model->shownPath(row), model->nativePath(row));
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
