#pragma once
// Fixtures of the drawing tests: a text measurer with fixed sizes, so that glyph positions
// are exact numbers, and small hand-made body lists.

#include "Drawing.h"

#include <algorithm>
#include <initializer_list>

// Every character 10 wide (at size 11 and more), every text 20 high, whatever the font.
// Smaller sizes are proportionally narrower, as a text fitted into a column is made smaller.
// A narrower measurer (about the width of the real text font) lets long texts of the text
// view fit whole.
class tFixedMeasurer final : public tTextMeasurer
{
public:
    explicit tFixedMeasurer(double perChar = 10) : FPerChar(perChar) {}
    QSizeF Measure(const QString &text, const QString &, double size, tFontStyles) const override
    {
        return QSizeF(FPerChar * text.size() * std::min(1.0, size / 11.0), 20.0);
    }

private:
    double FPerChar;
};
const tFixedMeasurer &FixedMeasurer();

struct tBodySpec
{
    int Code = 0;
    double Pos = 0;
    bool Retrograde = false;
    double Speed = 1;
    double RelSpeed = 1;
};

// A body list: one valid entry per description, OrderNo in list order (0, 1, ...).
tPlanetList MakeList(std::initializer_list<tBodySpec> bodies);
tPlanet &AddBody(tPlanetList &list, int code, double pos, int order = -1);

// A full chart list of 19 bodies and the two axes (entries 19 ascendant, 20 midheaven),
// bodies spread around the zodiac starting at `start`, axes at asc and mc.
tPlanetList MakeChartList(double start, double asc, double mc);

// A context on screen measures, pointed at `layers` (created for the screen) and measuring
// with the fixed measurer.
void SetUpScreen(tDrawContext &dc, tLayerSet &layers);
// The same on print measures, with `layers` created for the printer.
void SetUpPrint(tDrawContext &dc, tLayerSet &layers);

// The index of the first layout with this text, -1 if none.
int FindText(const tTextLayoutList &list, const QString &text, int from = 0);
