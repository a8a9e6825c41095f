#include "StoredPositions.h"

#include "AAF.h"

QStringList RecordEntries(const QStringList &lines, const QString &tag)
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
    for (const QString &line : lines) {
        if (line.startsWith(u'#')) {
            if (line.startsWith(head)) {
                inside = true;
                addEntries(QStringView(line).mid(head.size()));
            } else if (inside) {
                break; // only a record of the same tag right after it continues it
            }
            continue;
        }
        if (inside)
            addEntries(line);
    }
    return entries;
}

tStoredStatus StoredPositionsFromLines(const QStringList &lines, tStoredPositions &out)
{
    int charts = 0;
    for (const QString &line : lines) {
        qsizetype from = 0;
        while ((from = line.indexOf(u"#A93", from)) >= 0) {
            ++charts;
            from += 4;
        }
        if (charts > 1)
            return tStoredStatus::NotSingleChart;
    }
    if (charts != 1)
        return tStoredStatus::NotSingleChart;
    out.Positions = RecordEntries(lines, QStringLiteral("LPOS"));
    out.Houses = RecordEntries(lines, QStringLiteral("HPOS"));
    out.Positions.removeAll(QStringLiteral("*"));
    return out.Positions.isEmpty() ? tStoredStatus::NoPositions : tStoredStatus::Ok;
}

tStoredStatus ReadStoredPositions(const QString &fileName, tStoredPositions &out)
{
    QStringList lines;
    const tAAFFileResult r = LoadAAFLines(fileName, lines);
    if (r.Status == tAAFFileStatus::NotFound)
        return tStoredStatus::Missing;
    if (!r.ok())
        return tStoredStatus::Unreadable;
    return StoredPositionsFromLines(lines, out);
}
