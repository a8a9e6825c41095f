#pragma once
// The chart files a folder search walks over: every "*.aaf" file of a folder tree, or the
// entries of a chart group. Each comes with the text of its folder column: the folder
// relative to the root for a tree (empty for the root itself), the file's own folder for
// a group.

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

struct tChartFileRef
{
    QString Path;   // full path
    QString Folder; // folder column, without a trailing "/"
    QString Name;   // file name without its ".aaf"
};

// The files of a folder tree: in every folder first its chart files, then its subfolders,
// each sorted by name. Every real folder is walked once, so a link back to a folder above
// ends there. A root that does not exist gives nothing. root ends in "/". The walk stops
// early when *cancel turns true.
QList<tChartFileRef> ChartFilesOfTree(const QString &root, const std::atomic<bool> *cancel = nullptr);

// The entries of a group, resolved against the data folder; entries that are missing or
// not chart files go to `refused` (as they stand in the group) instead.
QList<tChartFileRef> ChartFilesOfGroup(const QStringList &group, const QString &dataDir,
                                       QStringList *refused = nullptr);

// The chart name shown for a file name: the name without its last four characters.
QString ChartNameOfFile(const QString &fileName);

struct tStoredPositions;

// What a walk over stored positions met.
struct tScanReport
{
    int Files = 0;            // files looked at
    int Counted = 0;          // single-chart files with positions handed to the visitor
    QStringList Skipped;      // files that could not be read (missing, unreadable, too large)
    bool Cancelled = false;
};

// Reads the stored positions of every file and hands each single-chart file with
// positions to `visit`; files of no chart, several charts or no positions are passed over
// silently, files that cannot be read are listed as skipped and the walk goes on.
// `progress` (files done, files in all) is called every `progressEvery` files and at the
// end; the walk stops before the next file when *cancel turns true.
tScanReport ScanStoredPositions(const QList<tChartFileRef> &files,
                                const std::function<void(const tChartFileRef &, const tStoredPositions &)> &visit,
                                const std::atomic<bool> *cancel = nullptr,
                                const std::function<void(int, int)> &progress = {}, int progressEvery = 200);
