#include "GroupTransfer.h"

#include "AAF.h"
#include "ChartGroups.h"
#include "QCK.h"
#include "SafeWrite.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {

// Writes one imported chart and records it.
void WriteImported(tImportReport &report, QSet<QString> &seen, const QString &name, int number,
                   const QStringList &lines, int line)
{
    const QString file = ImportedChartName(name, QStringLiteral("Chart %1").arg(number)) + QStringLiteral(".aaf");
    const QString path = report.TargetDir + file;
    const tAAFFileResult saved = SaveAAFLines(path, lines, false);
    if (!saved.ok()) {
        report.Problems.append({line, name, QStringLiteral("qckWriteFailed"), saved.ErrorText});
        return;
    }
    // A name that comes again replaces its file: one file, counted once.
    if (!seen.contains(path)) {
        seen.insert(path);
        report.Written.append(path);
        ++report.Charts;
    }
}

} // namespace

tImportReport ImportCharts(const QString &fileName)
{
    tImportReport report;
    QStringList lines;
    const tAAFFileResult loaded = LoadAAFLines(fileName, lines, AAFMaxImportSize);
    if (!loaded.ok()) {
        report.FileRead = false;
        report.MessageKey = loaded.MessageKey;
        return report;
    }
    const QFileInfo info(fileName);
    report.TargetDir = info.absolutePath() + u'/' + info.fileName().chopped(qMin<qsizetype>(4, info.fileName().size()))
                       + u'/';
    if (!QDir().mkpath(report.TargetDir)) {
        report.FileRead = false;
        report.MessageKey = QStringLiteral("qckWriteFailed");
        return report;
    }
    QSet<QString> seen;
    int number = 0;
    if (fileName.endsWith(QStringLiteral(".aaf"))) {
        for (const tChartBlock &block : SplitChartBlocks(lines))
            WriteImported(report, seen, block.Name, ++number, block.Lines, -1);
        SyncFileSystemOf(report.TargetDir);
        return report;
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QStringList chart;
        QString name;
        const tQCKResult r = ConvertFromQCK(lines.at(i), chart, name);
        if (!r.ok()) {
            if (!r.MessageKey.isEmpty())
                report.Problems.append({int(i + 1), name, r.MessageKey, r.Detail});
            continue;
        }
        WriteImported(report, seen, name, ++number, chart, int(i + 1));
    }
    // The charts are written without a wait each; one wait for all of them.
    SyncFileSystemOf(report.TargetDir);
    return report;
}

tExportReport ExportGroup(const QStringList &entries, const QString &dataDir, bool toQCK)
{
    tExportReport report;
    if (!toQCK)
        report.Lines.append(AAFExportedLine);
    for (const QString &entry : entries) {
        const tGroupEntry resolved = ResolveGroupEntry(entry, dataDir);
        if (!resolved.ok()) {
            report.Problems.append({-1, entry,
                                    resolved.Status == tGroupEntryStatus::Missing ? QStringLiteral("File not found")
                                                                                  : QStringLiteral("grpNotChartFile"),
                                    {}});
            continue;
        }
        QStringList lines;
        const tAAFFileResult loaded = LoadAAFLines(resolved.Path, lines);
        if (!loaded.ok()) {
            report.Problems.append({-1, entry, loaded.MessageKey, loaded.ErrorText});
            continue;
        }
        const qsizetype a93 = FindChartLine(lines);
        if (a93 < 0) {
            report.Problems.append({-1, entry, QStringLiteral("grpNoChart"), {}});
            continue;
        }
        if (!toQCK) {
            ExportToAAF(lines, a93, report.Lines);
            ++report.Charts;
            continue;
        }
        QString line;
        const tQCKResult r = ConvertToQCK(lines, a93, line);
        if (!r.ok()) {
            report.Problems.append({-1, entry, r.MessageKey, r.Detail});
            continue;
        }
        report.Lines.append(line);
        ++report.Charts;
    }
    return report;
}
