#pragma once
// Chart groups: lists of chart-file paths kept in group files (".kqg"), one path per
// line, relative to the data folder or absolute for files outside it; the names given
// to chart files made from imported content; and the splitting of a file of several
// charts into single charts.
//
// Group files may come from anyone, so an entry is only ever read when it names a
// regular ".aaf" file.

#include <QList>
#include <QString>
#include <QStringList>

// Removes every "<", ">", ":", ";", "?", "/", double quote, "*", backslash and "|".
QString DeleteIllegalChars(const QString &text);
// The text followed by n blanks, cut to its first n characters (characters, not 16-bit
// units: a surrogate pair is one).
QString ExtendString(const QString &text, int n);
// The number of characters of a text in that count.
int CharacterCount(const QString &text);
// A file name (without extension) made from imported text: DeleteIllegalChars, no
// control characters, no leading dots or blanks, at most ImportedNameMaxBytes bytes of
// UTF-8; `fallback` when nothing is left.
inline constexpr int ImportedNameMaxBytes = 200;
QString ImportedChartName(const QString &text, const QString &fallback);

// Adds chart files to the group in their order: the root folder (ending in "/") is cut
// from the front of a path inside it; an entry the group already holds exactly (file
// names are case-sensitive here) is not added again. Returns the number added.
qsizetype AddToGroup(QStringList &group, const QStringList &paths, const QString &rootDir);

// What a group entry names.
enum class tGroupEntryStatus {
    Ok,           // a regular ".aaf" file
    Missing,      // nothing there
    NotChartFile  // a folder, a device, or a file that is not ".aaf"
};
struct tGroupEntry
{
    tGroupEntryStatus Status = tGroupEntryStatus::Missing;
    QString Path;   // the full path: an entry beginning with "/" as it stands, any
                    // other relative to the data folder
    QString Folder; // the file's own folder with a trailing "/"
    bool ok() const { return Status == tGroupEntryStatus::Ok; }
};
tGroupEntry ResolveGroupEntry(const QString &entry, const QString &dataDir);

// Group files: read decoded by byte-order mark, one entry per non-empty line (blanks
// around it trimmed); written as UTF-8 with byte-order mark through a temporary file.
// Both keep to GroupMaxFileSize, so every group that is saved can be loaded again; a
// group of a million charts of long names fits. errorText gets the reason in words
// on failure.
inline constexpr qint64 GroupMaxFileSize = 64 * 1024 * 1024;
bool LoadGroupFile(const QString &fileName, QStringList &entries, QString *errorText = nullptr);
bool SaveGroupFile(const QString &fileName, const QStringList &entries, QString *errorText = nullptr);

// One chart of a file of several charts: its lines from its "#A93:" line up to the next
// such line, joined by line feeds, without the blank line that parts it from the next,
// and the file name its person fields give (not yet cleaned).
struct tChartBlock
{
    QString Name;
    QString Text;
};
// Every chart of a file's text, in file order; none when no line holds "#A93:".
QList<tChartBlock> SplitChartBlocks(QStringView text);
// The name of a chart's "#A93:" line: the name and first-name fields with their comma,
// UTF-8 repaired, a "*" first name (or name) dropped with its comma.
QString ChartBlockName(const QString &a93Line);

// Where the first line that contains "#A93:" starts in a file's text, -1 when none does.
qsizetype FindChartLineStart(QStringView text);
// Appends the chart lines of a file's text from the start of its "#A93:" line to the end,
// and an empty line that parts it from the next chart. The chart's lines come as one
// entry joined by line feeds (as a file is written), whatever line ends the file had.
void ExportToAAF(QStringView chartText, QStringList &out);
