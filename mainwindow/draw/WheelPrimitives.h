#pragma once
// What everything on the wheel and on the harmonic rulers is drawn with: the degree ticks
// and sign sectors, the colouring of a sign sector, the placement of one glyph without
// overlapping its neighbours (with its hover label and its marks on the six rulers).

#include "DrawContext.h"
#include "SelectorLink.h"

#include <QString>

// ---- harmonic rulers

struct tRulerDef
{
    int Harmonic = 0;     // 3, 5, 7, 8, 9, 12
    tMod Reduce = nullptr; // reduction of a longitude to the ruler's period
    double Period = 0;
    int BaseScreen = 0;   // y of the ruler line before scaling, screen
    int BasePrint = 0;    // the same, print
    bool SecondColumn = false; // in the second column of the print page
    int Divisions = 0;    // 360 div h: ticks of the ruler
};
// The six rulers in drawing order 3, 5, 7, 8, 9, 12.
const std::array<tRulerDef, 6> &Rulers();
// The ruler of a harmonic; nullptr for any other number.
const tRulerDef *RulerOf(int harmonic);

// Placement of a ruler in the current scale.
struct tRulerGeometry
{
    double X0 = 0;     // x origin (AspCol, plus AspSecondCol in the second column)
    double LabelX = 0; // x of the harmonic label
    double Factor = 1; // AspFactor, doubled for 8 and 12 in print
    double Base = 0;   // base row before scaling
    double Length = 0; // AspColSpace * factor
};
tRulerGeometry RulerGeometry(const tDrawContext &dc, const tRulerDef &ruler, bool print);

// ---- wheel primitives

// The tick of screen degree `angle` (0..359) and, at sign boundaries, the boundary line
// and the sign-sector path appended to pZodiac. z is the longitude at screen angle 0.
void DrawToDeg(tDrawContext &dc, int angle, bool printInset, double z);

// Fills and outlines sector CurrZodiac in sectorColor and moves on to the next sector.
void ColoredSegment(tDrawContext &dc, QRgb sectorColor);

// The font of a wheel glyph of the given base size: symbol font at size / 11, else the
// default family at size / 15; underlined for retrograde bodies.
tFontChoice WheelGlyphFont(double size, bool symbolFont, bool underline);

// One glyph written on the wheel by WriteAtDeg.
struct tWheelGlyph
{
    int Body = -1;                     // body code, -1 for a sign glyph or the midpoint marker
    int Ring = -1;                     // 0 own bodies, 1 the second body list, -1 none
    int LabelNo = -1;                  // 1..22, or -1 for no hover label
    int Angle = 0;                     // screen angle in whole degrees, may be negative or above 359
    const tPlanetList *List = nullptr; // searched for the midpoint tree (none for signs and marker)
    QString Glyph;                     // the glyph text in the symbol font's characters
    bool AspectsShown = false;         // CheckDrawAspects of the space
    bool IsBody = true;                // a body: inner placement, tick, stacking, rulers
    bool SymbolFont = true;            // false: default family, for two-letter glyphs
    bool Draw = true;                  // false: nothing at all happens
    double Lon = 0, Decl = 0;
    double Speed = -1, RelSpeed = -1;  // -1 when none
    bool Underline = false;            // retrograde
    bool OutOfBounds = false;          // "+" after the declination in the hint
    bool TimeUnknown = false;          // the chart has no birth time
    QRgb Color = clBlack;              // glyph and tick colour; magenta is written black on the wheel
    QRgb SectorColor = clNoSector;     // colour of the sign sector, clNoSector for none
    bool Print = false;                // drawing into print layers (no labels)
};
void WriteAtDeg(tDrawContext &dc, const tWheelGlyph &g);

// The mark of a glyph on the ruler of harmonic h (tick and stacked glyph).
void WriteAspect(tDrawContext &dc, int harmonic, const QString &glyph, double lon, QRgb color,
                 bool symbolFont, bool underline, bool print);

// ---- hover-label texts

// "<a href="number">text</a>"; text is inserted as it is (callers escape).
QString MakeLink(tSelectorLink link, const QString &text);
// Fixed-point text with 5 significant digits and the given decimals, in the number format
// of the default locale.
QString FixedText(double value, int decimals);

struct tHintTexts
{
    QString FHintText, FInfoText, FSabianText, FLinkText, FTree;
};
// The five texts of the hover label of a body written by WriteAtDeg.
tHintTexts HintTexts(const tDrawContext &dc, int body, int ring, const tPlanetList *list,
                     double lon, double decl, double speed, double relSpeed, bool outOfBounds,
                     bool timeUnknown, QRgb color);
