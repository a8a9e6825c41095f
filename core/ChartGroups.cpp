#include "ChartGroups.h"

#include "AAF.h"
#include "LangData.h"
#include "Log.h"
#include "TextLines.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

QString DeleteIllegalChars(const QString &text)
{
    static const QString illegal = QStringLiteral("<>:;?/\"*\\|");
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (!illegal.contains(c))
            out += c;
    return out;
}

QString ExtendString(const QString &text, int n)
{
    if (n <= 0)
        return QString();
    // Counted in characters: a character beyond the plane of 16-bit units is one column
    // and is never cut in two.
    qsizetype i = 0;
    int count = 0;
    while (i < text.size() && count < n) {
        i += text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
        ++count;
    }
    return text.left(i) + QString(n - count, u' ');
}

int CharacterCount(const QString &text)
{
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++count)
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
    return count;
}

QString ImportedChartName(const QString &text, const QString &fallback)
{
    // One pass each, so that a name of millions of characters costs no more than reading it.
    QString name;
    name.reserve(text.size());
    for (const QChar c : DeleteIllegalChars(text))
        if (c.category() != QChar::Other_Control && c.category() != QChar::Other_Format)
            name += c;
    // A leading dot would hide the file (and "." or ".." name folders).
    qsizetype first = 0;
    while (first < name.size() && (name.at(first) == u'.' || name.at(first).isSpace()))
        ++first;
    // Cap by UTF-8 bytes, never cutting a surrogate pair.
    qsizetype end = first, bytes = 0;
    while (end < name.size()) {
        const char16_t u = name.at(end).unicode();
        const bool pair = QChar::isHighSurrogate(u) && end + 1 < name.size() && name.at(end + 1).isLowSurrogate();
        const int len = pair ? 4 : u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
        if (bytes + len > ImportedNameMaxBytes)
            break;
        bytes += len;
        end += pair ? 2 : 1;
    }
    name = name.mid(first, end - first).trimmed();
    return name.isEmpty() ? fallback : name;
}

qsizetype AddToGroup(QStringList &group, const QStringList &paths, const QString &rootDir)
{
    const qsizetype before = group.size();
    // A set of what is there: a million chosen files are not a million list searches.
    QSet<QString> have(group.begin(), group.end());
    have.reserve(group.size() + paths.size());
    for (const QString &path : paths) {
        QString entry = path;
        if (!rootDir.isEmpty() && entry.startsWith(rootDir))
            entry.remove(0, rootDir.size());
        if (!have.contains(entry)) {
            have.insert(entry);
            group.append(entry);
        }
    }
    return group.size() - before;
}

tGroupEntry ResolveGroupEntry(const QString &entry, const QString &dataDir)
{
    tGroupEntry r;
    const QString raw = entry.startsWith(u'/') ? entry : dataDir + entry;
    r.Path = QDir::cleanPath(raw);
    const QFileInfo fi(r.Path);
    r.Folder = fi.absolutePath();
    if (!r.Folder.endsWith(u'/'))
        r.Folder += u'/';
    if (!fi.exists()) {
        r.Status = tGroupEntryStatus::Missing;
        qCWarning(lcCore) << "group entry skipped: its chart file is missing"; // not its name
        return r;
    }
    // A link named ".aaf" that leads to some other file is no chart file either.
    const QFileInfo target(fi.canonicalFilePath());
    const bool chart = fi.isFile() && fi.suffix().compare(u"aaf", Qt::CaseInsensitive) == 0
                       && target.suffix().compare(u"aaf", Qt::CaseInsensitive) == 0;
    r.Status = chart ? tGroupEntryStatus::Ok : tGroupEntryStatus::NotChartFile;
    return r;
}

namespace {

// The reason a group file could not be read or written, in words.
QString GroupFileError(const tAAFFileResult &r, const char *tooLargeKey)
{
    if (r.Status == tAAFFileStatus::TooLarge)
        return GetTrans(QString::fromLatin1(tooLargeKey)).arg(GroupMaxFileSize / (1024 * 1024));
    return r.ErrorText.isEmpty() ? AAFMessageText(r.MessageKey) : r.ErrorText;
}

} // namespace

bool LoadGroupFile(const QString &fileName, QStringList &entries, QString *errorText)
{
    QString text;
    const tAAFFileResult r = LoadAAFText(fileName, text, GroupMaxFileSize);
    if (!r.ok()) {
        qCWarning(lcCore) << "group file not read:" << int(r.Status) << r.ErrorText;
        if (errorText)
            *errorText = GroupFileError(r, "ErrGroupTooLarge");
        return false;
    }
    entries.clear();
    ForEachLine(text, [&entries](QStringView line) {
        const QStringView entry = line.trimmed();
        if (!entry.isEmpty())
            entries.append(entry.toString());
        return true;
    });
    return true;
}

bool SaveGroupFile(const QString &fileName, const QStringList &entries, QString *errorText)
{
    // The same form as chart files: UTF-8 with byte-order mark, one line each.
    const tAAFFileResult r = SaveAAFLines(fileName, entries, true, GroupMaxFileSize);
    if (!r.ok()) {
        qCWarning(lcCore) << "group file not saved:" << int(r.Status) << r.ErrorText;
        if (errorText)
            *errorText = GroupFileError(r, "ErrGroupSaveTooLarge");
    }
    return r.ok();
}

QString ChartBlockName(const QString &a93Line)
{
    const qsizetype tag = a93Line.indexOf(u"#A93:");
    QString name = tag < 0 ? a93Line : a93Line.mid(tag + 5);
    const qsizetype first = name.indexOf(u',');
    const qsizetype second = first < 0 ? -1 : name.indexOf(u',', first + 1);
    if (second >= 0)
        name.truncate(second);
    name = UTF8extract(name);
    const qsizetype star = name.indexOf(u'*');
    if (star == 0)
        name.remove(0, 2);
    else if (star > 0)
        name.remove(star - 1, 2);
    return name;
}

QList<tChartBlock> SplitChartBlocks(QStringView text)
{
    // An export of a whole collection is split without a string per line.
    QList<tChartBlock> blocks;
    ForEachLine(text, [&blocks](QStringView line) {
        if (line.contains(u"#A93:")) {
            const QString a93 = line.toString();
            blocks.append({ChartBlockName(a93), a93});
        } else if (!blocks.isEmpty()) {
            QString &chart = blocks.last().Text;
            chart += u'\n';
            chart += line;
        }
        return true;
    });
    // The blank line between two charts parts them and belongs to neither: left on, it
    // would become a line of the chart's last comment or event.
    for (tChartBlock &b : blocks) {
        const qsizetype lastBreak = b.Text.lastIndexOf(u'\n');
        if (lastBreak >= 0 && QStringView(b.Text).mid(lastBreak + 1).trimmed().isEmpty())
            b.Text.truncate(lastBreak);
    }
    return blocks;
}

qsizetype FindChartLineStart(QStringView text)
{
    const qsizetype tag = text.indexOf(u"#A93:");
    if (tag < 0)
        return -1;
    qsizetype start = tag;
    while (start > 0 && text.at(start - 1) != u'\n' && text.at(start - 1) != u'\r')
        --start;
    return start;
}

void ExportToAAF(QStringView chartText, QStringList &out)
{
    // A collection of large charts is exported without a string per line.
    QString chart;
    chart.reserve(chartText.size());
    bool first = true;
    ForEachLine(chartText, [&](QStringView line) {
        if (!first)
            chart += u'\n';
        first = false;
        chart += line;
        return true;
    });
    if (first)
        return;
    out.append(chart);
    // Always one blank line after a chart: the import takes exactly one away, so a chart
    // whose own last line is empty comes back whole.
    out.append(QString());
}
