#pragma once
// Moving charts between single chart files and collections: importing a file of several
// charts or a Quick*Chart file into single chart files, and exporting a group into one
// file of several charts or one Quick*Chart file. Nothing here asks or shows anything;
// the group dialog turns the reports into messages.

#include "AAF.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

// One chart, line or group entry that was passed over, and why.
struct tTransferProblem
{
    int Line = -1;      // 1-based line of the imported file, -1 for a group entry
    QString Entry;      // the group entry, or the chart's name
    QString MessageKey; // language key of the reason
    QString Detail;     // the text concerned, as the file or chart holds it
    tAAFField Field = tAAFField::None; // the field concerned (its label is shown)
};

struct tImportReport
{
    bool FileRead = true;      // false: the source could not be read (MessageKey says why)
    QString MessageKey;
    QString TargetDir;         // the folder the charts went to, ending in "/"
    QStringList Written;       // full paths of the chart files written, in order
    int Charts = 0;            // chart files written
    QList<tTransferProblem> Problems; // lines or charts left out
    QList<tTransferProblem> Changes;  // charts written with a change the reading made
                                      // (a second chart of one name under a free name, a
                                      // place's commas, a character cut by the writer)
    bool Cancelled = false;    // stopped before the end of the file
};

// How an import runs. The stored positions of Quick*Chart charts are calculated with the
// house system and zodiac of the settings, so that the folder search finds them.
struct tImportOptions
{
    int HouseSystem = 0;
    bool Sidereal = false;
    bool StorePositions = true;
    // Checked between charts: the charts written so far stay, the rest is not read.
    const std::atomic<bool> *Cancel = nullptr;
    // Called now and then with the bytes of the file read so far and its size.
    std::function<void(qint64 done, qint64 total)> Progress;
};

// Imports the charts of `fileName` into single chart files in a folder beside it named
// like the file without its extension (created when missing). A name ending exactly in
// ".aaf" is read as chart file, anything else as Quick*Chart lines. Chart files left by
// an earlier import of the same name are replaced; two charts of one name in the file
// get two files (the later one a free name, reported in Changes). The file may be up to
// AAFMaxImportSize, larger than a single chart file may be: exports of whole collections
// come back in. Time and memory grow linearly with the file. Runs on any thread.
tImportReport ImportCharts(const QString &fileName, const tImportOptions &options = {});

struct tExportReport
{
    QStringList Lines;     // the output without its byte-order mark, written one entry a
                           // line (a chart of a file of several charts is one entry)
    int Charts = 0;
    QList<tTransferProblem> Problems; // entries left out
    // Quick*Chart: what the format could not hold, by language key ("qckLostKind" ...),
    // with the number of charts that lost it.
    QMap<QString, int> Losses;
};

// The charts of the group entries (resolved against dataDir) as one file of several
// charts (toQCK false, beginning with the export comment) or as Quick*Chart lines.
// Entries that are missing, not chart files, unreadable or hold no chart are left out
// and reported.
tExportReport ExportGroup(const QStringList &entries, const QString &dataDir, bool toQCK);
