#include "StoredPositions.h"

#include "AAF.h"
#include "TextLines.h"

QStringList RecordEntries(QStringView text, const QString &tag)
{
    const QString head = u'#' + tag + u':';
    QStringList entries;
    bool inside = false;
    const auto addEntries = [&entries](QStringView part) {
        for (QStringView e : part.split(u',')) {
            QString entry = e.toString();
            entry.remove(u'"');
            entry = entry.trimmed();
            if (!entry.isEmpty())
                entries.append(entry);
        }
    };
    ForEachLine(text, [&](QStringView line) {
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

tStoredStatus StoredPositionsFromText(QStringView text, tStoredPositions &out)
{
    // "#A93" holds no line end, so counting it in the whole text counts it line by line.
    if (text.count(u"#A93") != 1)
        return tStoredStatus::NotSingleChart;
    out.Positions = RecordEntries(text, QStringLiteral("LPOS"));
    out.Houses = RecordEntries(text, QStringLiteral("HPOS"));
    out.Positions.removeAll(QStringLiteral("*"));
    return out.Positions.isEmpty() ? tStoredStatus::NoPositions : tStoredStatus::Ok;
}

tStoredStatus ReadStoredPositions(const QString &fileName, tStoredPositions &out)
{
    QString text;
    const tAAFFileResult r = LoadAAFText(fileName, text);
    if (r.Status == tAAFFileStatus::NotFound)
        return tStoredStatus::Missing;
    if (!r.ok())
        return tStoredStatus::Unreadable;
    return StoredPositionsFromText(text, out);
}
