#pragma once
// Moving charts between single chart files and collections: importing a file of several
// charts or a Quick*Chart file into single chart files, and exporting a group into one
// file of several charts or one Quick*Chart file. Nothing here asks or shows anything;
// the group dialog turns the reports into messages.

#include <QList>
#include <QString>
#include <QStringList>

// One chart, line or group entry that was passed over, and why.
struct tTransferProblem
{
    int Line = -1;      // 1-based line of the imported file, -1 for a group entry
    QString Entry;      // the group entry, or the chart's name
    QString MessageKey; // language key of the reason
    QString Detail;     // the field or text concerned, untranslated
};

struct tImportReport
{
    bool FileRead = true;      // false: the source could not be read (MessageKey says why)
    QString MessageKey;
    QString TargetDir;         // the folder the charts went to, ending in "/"
    QStringList Written;       // full paths of the chart files written, in order (a name
                               // that came twice is listed once, at its first place)
    int Charts = 0;            // chart files written (a name that came twice counts once:
                               // its later chart replaced the earlier one)
    QList<tTransferProblem> Problems;
};

// Imports the charts of `fileName` into single chart files in a folder beside it named
// like the file without its extension (created when missing). A name ending exactly in
// ".aaf" is read as chart file, anything else as Quick*Chart lines. Existing chart files
// of the same name are replaced. The file may be up to AAFMaxImportSize, larger than a
// single chart file may be: exports of whole collections come back in.
tImportReport ImportCharts(const QString &fileName);

struct tExportReport
{
    QStringList Lines;     // the output without its byte-order mark, written one entry a
                           // line (a chart of a file of several charts is one entry)
    int Charts = 0;
    QList<tTransferProblem> Problems; // entries left out
};

// The charts of the group entries (resolved against dataDir) as one file of several
// charts (toQCK false, beginning with the export comment) or as Quick*Chart lines.
// Entries that are missing, not chart files, unreadable or hold no chart are left out
// and reported.
tExportReport ExportGroup(const QStringList &entries, const QString &dataDir, bool toQCK);
