/*
 * Turns one body's dignities into entries of the dignity layer's text list: its glyph and sign at
 * fixed x positions, then the holders of each dignity column, then the final dispositors.
 * WriteDignity drives the work: the slot number gives the y, and a slot without a place ends the
 * call before any dignity is computed. Entries are appended, so a second call for the same slot
 * adds to the first.
 */
#include "DignityTable.h"

#include "Glyphs.h"

double DignityRowY(int row)
{
    if (row < 0 || row > 14 || row == 5)
        return -1;
    // Slots above 5 close the gap: slot 4 stands at 190, slot 6 becomes display row 5 at 215, and
    // slot 14 ends at 415.
    const int display = row > 5 ? row - 1 : row;
    return 90 + 25 * display;
}

QRgb DignityHolderColor(const tDignityHolder &holder)
{
    // Own is tested first, so a holder with both flags comes out red.
    if (holder.Own)
        return clRed;
    if (holder.Reception)
        return clBlue;
    return clDarkGrey;
}

double DignityEndDispSize(int characters)
{
    if (characters >= 5)
        return 16;
    if (characters == 4)
        return 17;
    return 19;
}

namespace {
// x is the middle of the text, not its left edge.
void WriteCentred(tDrawContext &dc, const QString &text, double size, QRgb color, double x,
                  double y)
{
    tFontChoice fc = tFontChoice::Create();
    fc.f = SymbolFontFamily;
    fc.s = size;
    fc.c = color;
    fc.center = true;
    dc.TextOut(dc.rDignity(), text, fc, sx(x), sy(y));
}
} // namespace

void WriteDignity(tDrawContext &dc, int row, int code, double pos, const tPlanetList &list,
                  bool night, int mode)
{
    const double y = DignityRowY(row);
    if (y < 0 || !dc.Layers)
        return;
    const tDignityRow d = DignityRow(code, pos, list, night, mode);

    tFontChoice fc = tFontChoice::Create();
    fc.f = SymbolFontFamily;
    fc.c = clBlack;
    fc.s = 19;
    dc.TextOut(dc.rDignity(), GetPlanetGlyph(code), fc, sx(DignityBodyX), sy(y));
    fc.s = 17;
    dc.TextOut(dc.rDignity(), GlyphChars.mid(d.Sign, 1), fc, sx(DignitySignX), sy(y + 1));

    for (int column = 0; column < dcColumnCount; ++column) {
        const tDignityCell &cell = d.Cells[size_t(column)];
        const double x = DignityColumnX[size_t(column)];
        // A two-body cell: the second glyph to the right, written first.
        for (int i = int(cell.Holders.size()) - 1; i >= 0; --i) {
            const tDignityHolder &h = cell.Holders[size_t(i)];
            WriteCentred(dc, GetPlanetGlyph(h.Code), 19, DignityHolderColor(h),
                         x + i * DignityPairOffset, y);
        }
    }

    QString chain;
    for (int c : d.FinalDispositors)
        chain += GetPlanetGlyph(c);
    if (!chain.isEmpty())
        WriteCentred(dc, chain, DignityEndDispSize(int(chain.size())), clDarkGrey,
                     DignityEndDispX, y);
}
