#pragma once
// The lines of a text. CR, LF and CR LF all end a line (QTextStream would ignore a lone CR);
// a last line without an end counts, an empty text has no lines. A chart file may hold
// millions of lines: walking them costs no string per line.

#include <QList>
#include <QStringView>

// Calls f(line) with each line, a view into text without its line end, until f returns false.
template <typename F>
void ForEachLine(QStringView text, F &&f)
{
    const QChar *const data = text.data();
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = data[i].unicode();
        if (c == u'\r' || c == u'\n') {
            if (!f(QStringView(data + start, i - start)))
                return;
            if (c == u'\r' && i + 1 < n && data[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        f(QStringView(data + start, n - start));
}

// The lines as a list of views into text.
QList<QStringView> LineViews(QStringView text);
