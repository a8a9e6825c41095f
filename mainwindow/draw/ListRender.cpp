#include "ListRender.h"

#include "Glyphs.h"

tGridContent RenderList(const QStringList &lines, int scrollRow)
{
    tGridContent out;
    out.Rows.reserve(size_t(lines.size()));
    for (const QString &line : lines) {
        // A cusp number 10, 11 or 12 is the only two-character glyph part; reading any
        // "x0".."x2" as one would cut the day of an all-planets line ("CB10.03.2016").
        const bool cusp = line.size() >= 4 && line.at(2) == QLatin1Char('1') &&
                          line.at(3) >= QLatin1Char('0') && line.at(3) <= QLatin1Char('2');
        const int n = cusp ? 2 : 1;
        tGridRow row;
        row.Cell0 = QStringLiteral("  ") + line.mid(2, n);
        row.Marked = line.size() >= 2 && line.at(1) == QLatin1Char('B');
        row.Cell1 = line.mid(n + 2);
        out.Rows.push_back(row);
    }
    out.ScrollRow = scrollRow > 0 ? scrollRow : -1;
    return out;
}

QString RenderSabians(const QStringList &lines)
{
    return lines.join(QLatin1Char('\n'));
}
