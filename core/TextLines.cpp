/*
 * Collects ForEachLine's views; the text's characters must outlive the list.
 */
#include "TextLines.h"

QList<QStringView> LineViews(QStringView text)
{
    QList<QStringView> lines;
    ForEachLine(text, [&lines](QStringView line) {
        lines.append(line);
        return true;
    });
    return lines;
}
