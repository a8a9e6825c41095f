#include "StoredPositions.h"

#include "AAF.h"
#include "TextLines.h"

namespace {

// RecordEntries over any walk of lines (forEach calls its argument with each line as a
// view until it returns false): a file's text is walked without a string per line.
template <typename ForEach>
QStringList EntriesOf(ForEach &&forEach, const QString &tag)
{
    const QString head = u'#' + tag + u':';
    QStringList entries;
    bool inside = false;
    const auto addEntries = [&entries](QStringView text) {
        for (QStringView e : text.split(u',')) {
            QString entry = e.toString();
            entry.remove(u'"');
            entry = entry.trimmed();
            if (!entry.isEmpty())
                entries.append(entry);
        }
    };
    forEach([&](QStringView line) {
        if (line.startsWith(u'#')) {
            if (line.startsWith(head)) {
                inside = true;
                addEntries(line.mid(head.size()));
            } else if (inside) {
                return false; // only a record of the same tag right after it continues it
            }
            return true;
        }
        if (inside)
            addEntries(line);
        return true;
    });
    return entries;
}

template <typename ForEach>
tStoredStatus PositionsOf(ForEach &&forEach, qsizetype charts, tStoredPositions &out)
{
    if (charts != 1)
        return tStoredStatus::NotSingleChart;
    out.Positions = EntriesOf(forEach, QStringLiteral("LPOS"));
    out.Houses = EntriesOf(forEach, QStringLiteral("HPOS"));
    out.Positions.removeAll(QStringLiteral("*"));
    return out.Positions.isEmpty() ? tStoredStatus::NoPositions : tStoredStatus::Ok;
}

// The walk over a list of lines.
auto LinesOf(const QStringList &lines)
{
    return [&lines](auto &&f) {
        for (const QString &line : lines)
            if (!f(QStringView(line)))
                return;
    };
}

} // namespace

QStringList RecordEntries(const QStringList &lines, const QString &tag) { return EntriesOf(LinesOf(lines), tag); }

tStoredStatus StoredPositionsFromLines(const QStringList &lines, tStoredPositions &out)
{
    qsizetype charts = 0;
    for (const QString &line : lines)
        charts += line.count(u"#A93");
    return PositionsOf(LinesOf(lines), charts, out);
}

tStoredStatus ReadStoredPositions(const QString &fileName, tStoredPositions &out)
{
    QString text;
    const tAAFFileResult r = LoadAAFText(fileName, text);
    if (r.Status == tAAFFileStatus::NotFound)
        return tStoredStatus::Missing;
    if (!r.ok())
        return tStoredStatus::Unreadable;
    // "#A93" holds no line end, so counting it in the whole text counts it line by line.
    return PositionsOf([&text](auto &&f) { ForEachLine(text, f); }, text.count(u"#A93"), out);
}
