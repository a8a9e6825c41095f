#pragma once
// The rows of the dignity table: per body its glyph, the glyph of its sign and, per
// dignity, the glyph of the body that holds it there (red: the body itself, blue: mutual
// reception, dark grey otherwise), and the final dispositor. The frame and the headings
// belong to the wheel frame's drawing of the dignity layer.

#include "DrawContext.h"

#include "Dignity.h"

// Column x of the table (before the margin): body glyph, sign glyph, then the dignity
// columns in the order of tDignityColumn, then the final dispositor.
inline constexpr double DignityBodyX = 10;
inline constexpr double DignitySignX = 50;
inline constexpr std::array<double, dcColumnCount> DignityColumnX = {110, 160, 210, 260, 310, 360, 410};
inline constexpr double DignityEndDispX = 470;
// The second glyph of a two-body cell (Jupiter and Neptune) stands this far right.
inline constexpr double DignityPairOffset = 15;

// The top y (before the margin) of a row slot: slot 5 (Ceres) is never shown, so the
// slots above it move up one row. -1 for slot 5 and for slots outside 0..14.
double DignityRowY(int row);

// Colour of one holder's glyph.
QRgb DignityHolderColor(const tDignityHolder &holder);

// Font size of the final-dispositor cell for a text of n characters: 19, 17 for four,
// 16 for five or more.
double DignityEndDispSize(int characters);

// Writes one row into the current dignity layer's text list (dc.rDignity()); nothing is
// painted into the bitmap. row 0..14 is the slot (5 is never drawn), code and pos the
// row's body, list the chart's body list, night the night-chart flag, mode the rulership
// switch (0 classic, 1 modern). Positions get the margin like the headings above them.
void WriteDignity(tDrawContext &dc, int row, int code, double pos, const tPlanetList &list,
                  bool night, int mode);
