#pragma once
// A walk of the search tab over a folder tree or a group, run on a worker thread for the
// window (MainWindow_Search.cpp); the analysis starts its walks through it too.

#include "ChartFolderWalk.h"
#include "ChartStatistics.h"

#include <QByteArray>
#include <QFont>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

class QTableView;
class QThread;
class TMainWindow;
struct tResultBatch;

enum class tScanKind { Names, Placements, Analysis };

struct tScanRequest
{
    tScanKind Kind = tScanKind::Names;
    bool Group = false;
    QString Root;          // folder tree root, ending in "/"
    QStringList Entries;   // group entries
    QString DataDir;       // group entries are relative to it
    QString Pattern;       // name search: lower-case part of the file name
    QString BodyCode;      // placement search: lower-case body code
    QString Criterion;     // placement search: sign or house code
    QFont GridFont;        // the searches: the result grid's, its columns are measured in
};

// One row of a result grid: the file's path as shown, and whether that text opens it.
struct tScanRow
{
    QString Position; // placement search only
    QString Shown;
    bool Loadable = true;
    QByteArray Native; // when the shown text does not open the file: its path in the
                       // system's bytes (a name that is not UTF-8)
};

struct tScanOutcome
{
    tScanReport Report;
    tAnalyzeResult Counts; // analysis only
};

struct tFolderScanRun
{
    int Id = 0;
    tScanKind Kind = tScanKind::Names;
    QThread *Thread = nullptr;
    std::atomic<bool> Cancel{false};
    int Rows = 0;          // rows placed in the grid so far
    // Called on the user-interface thread with each batch of rows, and once at the end.
    std::function<void(tResultBatch)> OnRows;
    std::function<void(const tScanOutcome &)> OnFinished;
};

// The message after a walk: charts without stored positions, then what could not be
// searched or cannot be loaded (at most `listed` entries named); empty when all went well.
QString WalkReportText(const tScanReport &report, int listed = 20);
// The mark a cancelled walk leaves under its page: how far it got (in a tree, the folder
// column it was in, or the root). Empty otherwise.
QString WalkStatusText(const tScanReport &report, const QString &root);

// Starts a walk unless one runs; false when one was running.
bool StartFolderScan(TMainWindow &w, const tScanRequest &request, std::function<void(tResultBatch)> onRows,
                     std::function<void(const tScanOutcome &)> onFinished);

// The window's side of a hand-over to a result grid: the rows merged in, the text columns
// widened to the widest text so far (never narrower than their headings).
void TakeResultBatch(QTableView *grid, tResultBatch batch);
