#pragma once
// The result grids and the Sabian-symbol window as data: the window copies these rows
// into its grid widget and the text into its memo.

#include <QRgb>
#include <QString>
#include <QStringList>

#include <vector>

// One row of a chart space's two-column result grid.
struct tGridRow
{
    QString Cell0;        // two blanks and the glyph part of the line
    QString Cell1;        // the rest of the line
    bool Marked = false;  // a "B" line: black, in the list font ("Code New Roman")
};

struct tGridContent
{
    std::vector<tGridRow> Rows;
    int ScrollRow = -1;   // row to scroll to, -1 to leave the grid where it is
};

// Splits the lines of a result list into the two cells of each grid row. A line begins
// with a two-letter class prefix; its glyph part is two characters (a cusp number 10 to
// 12: third character "1", fourth "0" to "2"), else one. Short lines give what they have
// (the marker line "AB" gives two empty cells).
tGridContent RenderList(const QStringList &lines, int scrollRow);

// Colour of a marked cell.
inline constexpr QRgb MarkedCellColor = 0xFF000000;

// The memo text of the Sabian-symbol window for the given lines.
QString RenderSabians(const QStringList &lines);
