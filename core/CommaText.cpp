/*
 * Converts between a list of strings and one line of text: Split scans once from left to right,
 * and Join adds quotes so that Split returns the same items.
 */
#include "CommaText.h"

static bool isBlank(QChar c) { return c.unicode() <= 0x20; }

QStringList CommaTextSplit(QStringView text)
{
    QStringList items;
    const qsizetype n = text.size();
    qsizetype p = 0;
    while (p < n && isBlank(text[p]))
        ++p;
    while (p < n) {
        QString item;
        if (text[p] == u'"') {
            ++p;
            // Without a closing quote the item runs to the end of the text.
            while (p < n) {
                if (text[p] == u'"') {
                    if (p + 1 < n && text[p + 1] == u'"') {
                        item += u'"';
                        p += 2;
                        continue;
                    }
                    ++p; // closing quote
                    break;
                }
                item += text[p++];
            }
        } else {
            const qsizetype start = p;
            // A quote after the first character is ordinary here, so a"b stays one item. At a
            // comma nothing is taken, so a,,b yields an empty middle item.
            while (p < n && !isBlank(text[p]) && text[p] != u',')
                ++p;
            item = text.mid(start, p - start).toString();
        }
        items.append(item);
        while (p < n && isBlank(text[p]))
            ++p;
        if (p < n && text[p] == u',') {
            // The outer loop ends once this comma is passed, so the empty item has to be added
            // here.
            if (p + 1 == n)
                items.append(QString()); // "a," has an empty last item
            do
                ++p;
            while (p < n && isBlank(text[p]));
        }
    }
    return items;
}

static bool needsQuotes(const QString &item)
{
    for (QChar c : item)
        if (isBlank(c) || c == u',' || c == u'"')
            return true;
    return false;
}

QString CommaTextJoin(const QStringList &items)
{
    // Unquoted, it would give the same empty text as a list without items.
    if (items.size() == 1 && items.first().isEmpty())
        return QStringLiteral("\"\"");
    QString out;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0)
            out += u',';
        const QString &item = items.at(i);
        if (needsQuotes(item)) {
            QString quoted = item;
            quoted.replace(u'"', QStringLiteral("\"\""));
            out += u'"' + quoted + u'"';
        } else {
            out += item;
        }
    }
    return out;
}
