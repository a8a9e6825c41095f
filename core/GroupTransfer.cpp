#include "GroupTransfer.h"

#include "AAF.h"
#include "ChartGroups.h"
#include "QCK.h"
#include "SafeWrite.h"
#include "TextLines.h"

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
    QString text;
    const tAAFFileResult loaded = LoadAAFText(fileName, text, AAFMaxImportSize);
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
        for (const tChartBlock &block : SplitChartBlocks(text))
            WriteImported(report, seen, block.Name, ++number, {block.Text}, -1);
        SyncFileSystemOf(report.TargetDir);
        return report;
    }
    int lineNo = 0;
    ForEachLine(text, [&](QStringView qckLine) {
        ++lineNo;
        QStringList chart;
        QString name;
        const tQCKResult r = ConvertFromQCK(qckLine.toString(), chart, name);
        if (!r.ok()) {
            if (!r.MessageKey.isEmpty())
                report.Problems.append({lineNo, name, r.MessageKey, r.Detail});
            return true;
        }
        WriteImported(report, seen, name, ++number, chart, lineNo);
        return true;
    });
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
        QString text;
        const tAAFFileResult loaded = LoadAAFText(resolved.Path, text);
        if (!loaded.ok()) {
            report.Problems.append({-1, entry, loaded.MessageKey, loaded.ErrorText});
            continue;
        }
        const qsizetype a93 = FindChartLineStart(text);
        if (a93 < 0) {
            report.Problems.append({-1, entry, QStringLiteral("grpNoChart"), {}});
            continue;
        }
        const QStringView chart = QStringView(text).mid(a93);
        if (!toQCK) {
            ExportToAAF(chart, report.Lines);
            ++report.Charts;
            continue;
        }
        QString line;
        const tQCKResult r = ConvertToQCK(chart, line);
        if (!r.ok()) {
            report.Problems.append({-1, entry, r.MessageKey, r.Detail});
            continue;
        }
        report.Lines.append(line);
        ++report.Charts;
    }
    return report;
}
