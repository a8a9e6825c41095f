#include "ChartGroups.h"

#include "AAF.h"
#include "TextLines.h"

#include <QDir>
#include <QFileInfo>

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
    return (text + QString(n, u' ')).left(n);
}

QString ImportedChartName(const QString &text, const QString &fallback)
{
    QString name;
    for (const QChar c : DeleteIllegalChars(text))
        if (c.category() != QChar::Other_Control && c.category() != QChar::Other_Format)
            name += c;
    name = name.trimmed();
    // A leading dot would hide the file (and "." or ".." name folders).
    while (name.startsWith(u'.') || name.startsWith(u' '))
        name.remove(0, 1);
    // Cap by UTF-8 bytes, never cutting a surrogate pair.
    while (name.toUtf8().size() > ImportedNameMaxBytes) {
        name.chop(1);
        if (!name.isEmpty() && name.back().isHighSurrogate())
            name.chop(1);
    }
    name = name.trimmed();
    return name.isEmpty() ? fallback : name;
}

bool AddToGroup(QStringList &group, const QString &path, const QString &rootDir)
{
    QString entry = path;
    if (!rootDir.isEmpty() && entry.startsWith(rootDir))
        entry.remove(0, rootDir.size());
    if (group.contains(entry))
        return false;
    group.append(entry);
    return true;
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
        return r;
    }
    // A link named ".aaf" that leads to some other file is no chart file either.
    const QFileInfo target(fi.canonicalFilePath());
    const bool chart = fi.isFile() && fi.suffix().compare(u"aaf", Qt::CaseInsensitive) == 0
                       && target.suffix().compare(u"aaf", Qt::CaseInsensitive) == 0;
    r.Status = chart ? tGroupEntryStatus::Ok : tGroupEntryStatus::NotChartFile;
    return r;
}

bool LoadGroupFile(const QString &fileName, QStringList &entries, QString *errorText)
{
    QString text;
    const tAAFFileResult r = LoadAAFText(fileName, text);
    if (!r.ok()) {
        if (errorText)
            *errorText = r.ErrorText.isEmpty() ? r.MessageKey : r.ErrorText;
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
    const tAAFFileResult r = SaveAAFLines(fileName, entries);
    if (!r.ok() && errorText)
        *errorText = r.ErrorText;
    return r.ok();
}

qsizetype FindChartLine(const QStringList &lines)
{
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines.at(i).contains(u"#A93:"))
            return i;
    return -1;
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
    bool lastEmpty = true;
    ForEachLine(chartText, [&](QStringView line) {
        if (!first)
            chart += u'\n';
        first = false;
        chart += line;
        lastEmpty = line.isEmpty();
        return true;
    });
    if (first)
        return;
    out.append(chart);
    if (!lastEmpty)
        out.append(QString());
}
