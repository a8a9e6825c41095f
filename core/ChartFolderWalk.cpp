#include "ChartFolderWalk.h"

#include "ChartGroups.h"
#include "StoredPositions.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

QString ChartNameOfFile(const QString &fileName) { return fileName.chopped(qMin<qsizetype>(4, fileName.size())); }

namespace {

void WalkFolder(const QString &root, const QString &folder, QSet<QString> &visited, QList<tChartFileRef> &out,
                const std::atomic<bool> *cancel)
{
    if (cancel && cancel->load())
        return;
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty() || visited.contains(canonical))
        return;
    visited.insert(canonical);

    const QDir dir(folder);
    const QString relative = folder.mid(root.size()).chopped(folder.size() > root.size() ? 1 : 0);
    const QFileInfoList files = dir.entryInfoList({QStringLiteral("*.aaf")}, QDir::Files | QDir::Hidden,
                                                  QDir::Name);
    for (const QFileInfo &f : files)
        out.append({folder + f.fileName(), relative, ChartNameOfFile(f.fileName())});
    const QStringList subfolders = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QString &name : subfolders)
        WalkFolder(root, folder + name + u'/', visited, out, cancel);
}

} // namespace

QList<tChartFileRef> ChartFilesOfTree(const QString &root, const std::atomic<bool> *cancel)
{
    QList<tChartFileRef> out;
    if (root.isEmpty() || !QFileInfo(root).isDir())
        return out;
    QString r = root;
    if (!r.endsWith(u'/'))
        r += u'/';
    QSet<QString> visited;
    WalkFolder(r, r, visited, out, cancel);
    return out;
}

QList<tChartFileRef> ChartFilesOfGroup(const QStringList &group, const QString &dataDir, QStringList *refused)
{
    QList<tChartFileRef> out;
    for (const QString &entry : group) {
        const tGroupEntry e = ResolveGroupEntry(entry, dataDir);
        if (!e.ok()) {
            if (refused)
                refused->append(entry);
            continue;
        }
        out.append({e.Path, e.Folder.chopped(1), ChartNameOfFile(QFileInfo(e.Path).fileName())});
    }
    return out;
}

tScanReport ScanStoredPositions(const QList<tChartFileRef> &files,
                                const std::function<void(const tChartFileRef &, const tStoredPositions &)> &visit,
                                const std::atomic<bool> *cancel, const std::function<void(int, int)> &progress,
                                int progressEvery)
{
    tScanReport report;
    const int total = int(files.size());
    for (const tChartFileRef &file : files) {
        if (cancel && cancel->load()) {
            report.Cancelled = true;
            break;
        }
        tStoredPositions chart;
        const tStoredStatus status = ReadStoredPositions(file.Path, chart);
        ++report.Files;
        if (status == tStoredStatus::Ok) {
            ++report.Counted;
            visit(file, chart);
        } else if (status == tStoredStatus::Missing || status == tStoredStatus::Unreadable) {
            report.Skipped.append(file.Path);
        }
        if (progress && progressEvery > 0 && report.Files % progressEvery == 0)
            progress(report.Files, total);
    }
    if (progress)
        progress(report.Files, total);
    return report;
}
