#include "GroupTransfer.h"

#include "AAF.h"
#include "ChartCalc.h"
#include "ChartGroups.h"
#include "QCK.h"
#include "SafeWrite.h"
#include "StoredPositions.h"
#include "TextLines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringConverter>

namespace {

// Reports progress at most every this many charts or lines.
constexpr int kProgressEvery = 250;

// Whether a line begins the record of a tag ("#LPOS:").
bool IsRecord(QStringView line, QStringView tag)
{
    return line.size() > tag.size() + 1 && line.at(0) == u'#' && line.mid(1, tag.size()) == tag
           && line.at(tag.size() + 1) == u':';
}

// Which lines of a chart's lines are its own, not those of its events.
QList<bool> OwnLines(const QStringList &lines)
{
    QList<QStringView> views;
    views.reserve(lines.size());
    for (const QString &line : lines)
        views.append(line);
    QList<bool> own(lines.size(), true);
    for (const tAAFLineRange &block : AAFEventBlocks(views))
        for (qsizetype k = block.First; k < block.End; ++k)
            own[k] = false;
    return own;
}

// The chart's own lines, without those of its events.
QString OwnText(const QStringList &lines, const QList<bool> &own)
{
    QStringList kept;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (own.at(i))
            kept.append(lines.at(i));
    return kept.join(u'\n');
}

// The lines of a chart with the position records in place of its own empty ones, or where
// the writer puts them: before the relocations and events, else after the last line. The
// records of its events stay with the events.
QString WithPositionRecords(const QStringList &lines, const QList<bool> &own, const QStringList &positions)
{
    QStringList out;
    out.reserve(lines.size() + positions.size());
    qsizetype removedAt = -1, boundaryAt = -1;
    bool continuation = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (own.at(i) && (IsRecord(line, u"LPOS") || IsRecord(line, u"HPOS"))) {
            if (removedAt < 0)
                removedAt = out.size();
            continuation = true;
            continue;
        }
        // Continuation lines of a removed record carry no "#".
        if (continuation && own.at(i) && !line.startsWith(u'#') && !line.trimmed().isEmpty())
            continue;
        continuation = false;
        if (boundaryAt < 0 && i > 0 && (!own.at(i) || IsRecord(line, u"SUB1_OH")))
            boundaryAt = out.size();
        out.append(line);
    }
    qsizetype at = removedAt >= 0 ? removedAt : boundaryAt;
    if (at < 0) {
        // After the last line; a comment runs on over empty lines, so the records go after
        // those, or it would lose them.
        at = out.size();
        qsizetype lastRecord = out.size() - 1;
        while (lastRecord > 0 && !out.at(lastRecord).startsWith(u'#'))
            --lastRecord;
        if (!IsRecord(out.at(lastRecord), u"COM"))
            while (at > 1 && out.at(at - 1).trimmed().isEmpty())
                --at;
    }
    for (qsizetype i = 0; i < positions.size(); ++i)
        out.insert(at + i, positions.at(i));
    return out.join(u'\n');
}

class tImporter
{
public:
    tImporter(tImportReport &report, const tImportOptions &options) : R(report), O(options) {}

    bool Cancelled() const { return O.Cancel && O.Cancel->load(std::memory_order_relaxed); }

    void Progress(qint64 done, qint64 total)
    {
        if (O.Progress && (++Steps % kProgressEvery == 0 || done == total))
            O.Progress(done, total);
    }

    // Writes one imported chart under a name no earlier chart of this import took.
    void Write(const QString &name, int line, const QStringList &lines)
    {
        ++Number;
        const QString base = ImportedChartName(name, QStringLiteral("Chart %1").arg(Number));
        QString file = base;
        if (Used.contains(file)) {
            // Numbers go on from where the last chart of this name stopped: thousands of
            // charts of one name cost no more than as many names.
            int &n = NextNumber[base];
            n = std::max(n, 2);
            do
                file = base + QStringLiteral(" (%1)").arg(n++);
            while (Used.contains(file));
        }
        const QString path = R.TargetDir + file + QStringLiteral(".aaf");
        const tAAFFileResult saved = SaveAAFLines(path, lines, false);
        if (!saved.ok()) {
            R.Problems.append({line, name, QStringLiteral("qckWriteFailed"), saved.ErrorText});
            return;
        }
        Used.insert(file);
        if (file != base)
            R.Changes.append({line, name, QStringLiteral("grpRenamed"), file + QStringLiteral(".aaf")});
        R.Written.append(path);
        ++R.Charts;
    }

    // The lines of a Quick*Chart chart with its stored positions, as the window saves them.
    QStringList ChartLines(const tAAFChart &c, int line, const QString &name)
    {
        std::unique_ptr<tPlanetList> bodies;
        if (O.StorePositions)
            bodies = QCKPositions(c);
        if (O.StorePositions && !bodies)
            R.Changes.append({line, name, QStringLiteral("grpNoPositions"), {}});
        QStringList lines;
        const tQCKResult w = ConvertFromQCK(c, bodies.get(), O.HouseSystem, lines);
        if (!w.ok()) {
            R.Problems.append({line, name, w.MessageKey, {}, w.Field});
            return {};
        }
        return lines;
    }

    // A chart of a file of several charts, its lines as they stand. One that stores no
    // positions (other programs write none, or an empty record) gets them calculated, put
    // where the window puts them; the rest of its lines stay as they are.
    QString ChartBlockText(const tChartBlock &block)
    {
        if (!O.StorePositions)
            return block.Text;
        // Only the chart's own records count: positions its events store are the events'.
        const QStringList lines = block.Text.split(u'\n');
        const QList<bool> own = OwnLines(lines);
        tStoredPositions stored;
        if (StoredPositionsFromText(OwnText(lines, own), stored) != tStoredStatus::NoPositions)
            return block.Text;
        const tDateTextEnv env = tDateTextEnv::Current();
        tAAFChart shown;
        std::unique_ptr<tPlanetList> bodies;
        if (ReadAAFText(block.Text, shown, env).ok())
            bodies = Positions(shown);
        // Only the records the calculation gives: the chart's own texts are not written
        // again, so none of them can be refused or changed by the writer.
        tAAFChart moment;
        moment.Kind = shown.Kind;
        moment.Date = shown.Date;
        moment.Time = shown.Time;
        moment.Zone = shown.Zone;
        moment.DST = shown.DST;
        moment.Lon = shown.Lon;
        moment.Lat = shown.Lat;
        QStringList written;
        if (!bodies || !WriteAAF(written, moment, false, bodies.get(), O.HouseSystem, env).ok()) {
            R.Changes.append({-1, block.Name, QStringLiteral("grpNoPositions"), {}});
            return block.Text;
        }
        qsizetype first = 0;
        while (first < written.size() && !IsRecord(written.at(first), u"LPOS"))
            ++first;
        return WithPositionRecords(lines, own, written.mid(first));
    }

private:
    tImportReport &R;
    const tImportOptions &O;
    QSet<QString> Used;
    QHash<QString, int> NextNumber; // per name: the number its next copy tries first
    int Number = 0;
    qint64 Steps = 0;

    std::unique_ptr<tPlanetList> QCKPositions(const tAAFChart &c)
    {
        // The calculation reads the texts of the panels, which follow the user's formats.
        QStringList fixed;
        if (!WriteAAF(fixed, c, false, nullptr, 0, QCKTextEnv()).ok())
            return {};
        tAAFChart shown;
        if (!ReadAAF(fixed, shown, tDateTextEnv::Current()).ok())
            return {};
        return Positions(shown);
    }

    // The bodies and cusps of a chart whose texts follow the user's formats.
    std::unique_ptr<tPlanetList> Positions(const tAAFChart &shown)
    {
        tCalcRequest req;
        req.Space = one;
        req.One = {shown.Person, shown.Date, shown.Time, shown.Zone, shown.Lon, shown.Lat, false, {}, {}, shown.Kind};
        req.NoLists = true;
        req.NoComposite = true;
        req.HouseSys = O.HouseSystem;
        req.Sidereal = O.Sidereal;
        tCalcResult r = CalcChart(req);
        if (r.Refused || !r.List || !r.AbortKeys.isEmpty())
            return {};
        return std::move(r.List);
    }
};

// The bytes of a file up to `maxSize`, or the reason they cannot be had.
bool ReadImportFile(const QString &fileName, QByteArray &bytes, tImportReport &report)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        report.FileRead = false;
        report.MessageKey = QFileInfo(fileName).isFile() ? QStringLiteral("Err05") : QStringLiteral("File not found");
        return false;
    }
    if (file.size() > AAFMaxImportSize) {
        report.FileRead = false;
        report.MessageKey = QStringLiteral("ErrFileTooLarge");
        return false;
    }
    bytes = file.read(AAFMaxImportSize + 1);
    if (bytes.size() > AAFMaxImportSize || file.error() != QFileDevice::NoError) {
        report.FileRead = false;
        report.MessageKey = bytes.size() > AAFMaxImportSize ? QStringLiteral("ErrFileTooLarge") : QStringLiteral("Err05");
        return false;
    }
    return true;
}

// Calls f(line bytes, line number, end offset) for every line; line ends CR, LF, CR LF.
// f returns false to stop.
template <typename F>
void ForEachByteLine(const QByteArray &bytes, qsizetype from, F &&f)
{
    const qsizetype n = bytes.size();
    qsizetype start = from;
    int number = 0;
    while (start < n) {
        const char *p = bytes.constData() + start;
        qsizetype end = start;
        while (end < n && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        qsizetype next = end;
        if (next < n)
            next += (bytes[next] == '\r' && next + 1 < n && bytes[next + 1] == '\n') ? 2 : 1;
        if (!f(QByteArray::fromRawData(p, end - start), ++number, next))
            return;
        start = next;
    }
}

void AddNotes(tImportReport &report, int line, const QString &name, const QList<tQCKNote> &notes)
{
    for (const tQCKNote &n : notes)
        report.Changes.append({line, name, n.MessageKey, n.Detail, n.Field});
}

void ImportQCK(const QByteArray &bytes, tImporter &im, tImportReport &report)
{
    const auto one = [&](const tQCKResult &r, const tAAFChart &chart, const QString &name, int line) {
        if (!r.ok()) {
            if (!r.MessageKey.isEmpty())
                report.Problems.append({line, name, r.MessageKey, r.Detail, r.Field});
            return;
        }
        const QStringList lines = im.ChartLines(chart, line, name);
        if (lines.isEmpty())
            return;
        AddNotes(report, line, name, r.Notes);
        im.Write(name, line, lines);
    };
    const auto enc = QStringConverter::encodingForData(bytes);
    if (enc && *enc != QStringConverter::Utf8) {
        // A file in UTF-16 counts its columns in characters.
        QStringDecoder decoder(*enc);
        const QString text = decoder.decode(bytes);
        int number = 0;
        ForEachLine(text, [&](QStringView line) {
            if (im.Cancelled()) {
                report.Cancelled = true;
                return false;
            }
            tAAFChart chart;
            QString name;
            const tQCKResult r = ChartFromQCK(line.toString(), chart, name);
            one(r, chart, name, ++number);
            im.Progress(line.data() - text.constData(), text.size());
            return true;
        });
        return;
    }
    const qsizetype bom = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    ForEachByteLine(bytes, bom, [&](const QByteArray &line, int number, qsizetype end) {
        if (im.Cancelled()) {
            report.Cancelled = true;
            return false;
        }
        tAAFChart chart;
        QString name;
        const tQCKResult r = ChartFromQCKBytes(line, chart, name);
        one(r, chart, name, number);
        im.Progress(end, bytes.size());
        return true;
    });
}

} // namespace

tImportReport ImportCharts(const QString &fileName, const tImportOptions &options)
{
    tImportReport report;
    const bool chartFile = fileName.endsWith(QStringLiteral(".aaf"));
    QByteArray bytes;
    if (!ReadImportFile(fileName, bytes, report))
        return report;
    const QFileInfo info(fileName);
    report.TargetDir = info.absolutePath() + u'/' + info.fileName().chopped(qMin<qsizetype>(4, info.fileName().size()))
                       + u'/';
    if (!QDir().mkpath(report.TargetDir)) {
        report.FileRead = false;
        report.MessageKey = QStringLiteral("qckWriteFailed");
        return report;
    }
    // An import cut off by a kill leaves its temporary files; this one clears them away.
    RemoveStaleTempFiles(report.TargetDir);
    tImporter im(report, options);
    if (chartFile) {
        const QString text = AAFTextFromBytes(bytes);
        bytes = QByteArray();
        const QList<tChartBlock> blocks = SplitChartBlocks(text);
        int line = 0;
        for (const tChartBlock &block : blocks) {
            if (im.Cancelled()) {
                report.Cancelled = true;
                break;
            }
            im.Write(block.Name, -1, {im.ChartBlockText(block)});
            im.Progress(++line, blocks.size());
        }
    } else {
        ImportQCK(bytes, im, report);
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
            report.Problems.append({-1, entry, r.MessageKey, r.Detail, r.Field});
            continue;
        }
        for (const tQCKNote &n : r.Notes)
            ++report.Losses[n.MessageKey];
        report.Lines.append(line);
        ++report.Charts;
    }
    return report;
}
