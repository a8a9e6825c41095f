#pragma once
// The chart files a folder search walks over: every "*.aaf" file of a folder tree, or the
// entries of a chart group. Each comes with the text of its folder column: the folder
// relative to the root for a tree (empty for the root itself), the file's own folder for
// a group.
//
// A tree is walked as a stream: only the names of the folder being read and the folders
// still to enter are held, never the list of all files. Whatever the walk cannot search,
// or can search but not name, is counted and reported.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <functional>

struct tChartFileRef
{
    QString Path;      // full path as the program opens files; empty when no text names it
                       // (a name in the path that is not UTF-8)
    QString Folder;    // folder column, without a trailing "/"
    QString Name;      // file name without its ".aaf"
    QByteArray Native; // the path in the system's own bytes: what the walk reads, and what
                       // opens a file that no text names
    bool loadable() const { return !Path.isEmpty(); }
};

// What a walk could not search, or searched but cannot name.
enum class tWalkProblemKind {
    FolderUnreadable, // a folder that cannot be opened: not searched
    PathTooLong,      // a path beyond the system's limit: not searched
    NameNotUtf8,      // a file or folder name that is not UTF-8: searched, loaded by its
                      // bytes, but shown with \xNN
    FileMissing,      // a file gone since it was listed, or a group entry that names nothing
    FileUnreadable,   // a chart file that could not be read
    FileTooLarge,     // a chart file larger than a chart file can be
    NotChartFile      // a group entry that is not a chart file
};
inline constexpr int WalkProblemKinds = 7;

struct tWalkProblem
{
    tWalkProblemKind Kind = tWalkProblemKind::FileUnreadable;
    QString Path;   // shown form: bytes that are not UTF-8 written as \xNN
    QString Detail; // the system's reason, when it gave one
};

// What a walk met.
struct tScanReport
{
    int Files = 0;         // chart files met
    int Total = -1;        // chart files in all, when known before the end (a group)
    int Counted = 0;       // single-chart files with positions handed to the visitor
    int NoPositions = 0;   // single-chart files that store no positions
    bool Cancelled = false;
    QString StoppedIn;     // the folder column of the folder a cancelled walk was in
    std::array<int, WalkProblemKinds> ProblemCounts{};
    QList<tWalkProblem> Problems; // the first MaxListedProblems of them, in walk order

    static constexpr int MaxListedProblems = 200;
    void addProblem(tWalkProblemKind kind, const QString &path, const QString &detail = QString());
    int problems() const;
    int problems(tWalkProblemKind kind) const { return ProblemCounts[size_t(kind)]; }
};

// Where a walk goes: a folder tree (root ending in "/"), or the entries of a group
// resolved against the data folder.
struct tWalkSource
{
    bool Group = false;
    QString Root;
    QStringList Entries;
    QString DataDir;
};

// Progress of a walk: chart files met so far, and the total when it is known (-1 for a tree).
using tWalkProgress = std::function<void(int done, int total)>;

// Hands every chart file to `visit`. In a tree every folder gives first its chart files,
// then its subfolders, each sorted by name; every real folder is walked once, so a link
// back to a folder above ends there. A root that does not exist gives nothing and no
// problem. Group entries that are missing, not chart files or cannot be read are reported
// instead.
// `progress` is called every `progressEvery` files and at the end; the walk stops before
// the next file when *cancel turns true.
tScanReport WalkChartFiles(const tWalkSource &source, const std::function<void(const tChartFileRef &)> &visit,
                           const std::atomic<bool> *cancel = nullptr, const tWalkProgress &progress = {},
                           int progressEvery = 200);

// The chart name shown for a file name: the name without its last four characters.
QString ChartNameOfFile(const QString &fileName);

// A path in the system's bytes as text; bytes that are not UTF-8 are written as \xNN.
QString ShownPath(const QByteArray &native);

struct tStoredPositions;

// Walks like WalkChartFiles and reads the stored positions of every file: each
// single-chart file with positions goes to `visit`; files of no chart or several are
// passed over, single charts without positions are counted, files that cannot be read are
// reported, and the walk goes on.
tScanReport ScanStoredPositions(const tWalkSource &source,
                                const std::function<void(const tChartFileRef &, const tStoredPositions &)> &visit,
                                const std::atomic<bool> *cancel = nullptr, const tWalkProgress &progress = {},
                                int progressEvery = 200);
