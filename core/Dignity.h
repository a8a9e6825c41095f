#pragma once
// Essential dignities of a chart as data: for the sign (or degree) a body occupies, which
// bodies rule, exalt, govern by triplicity, term and face, fall or are in detriment there,
// whether that holder stands in mutual reception with the body, and the final dispositor
// (or ring of mutual rulership) reached by following the rulers from sign to sign.
// The dignity table of the window draws exactly what this computes.

#include "ChartTypes.h"

#include <array>
#include <optional>
#include <vector>

// Rulership modes of the chart space's switch.
enum tRulership { rsClassic = 0, rsModern = 1 };

// Table entries that are not body codes.
inline constexpr int dgNoBody = -10;          // the cell stays empty
inline constexpr int dgJupiterNeptune = -11;  // Jupiter and Neptune together

// Two rows by twelve signs (Aries .. Pisces). The row of RulerTable, ExaltationTable,
// FallTable and DetrimentTable is the rulership mode; the row of TriplicityTable is the
// night flag (0 day, 1 night).
using tDignityTable = std::array<std::array<int, 12>, 2>;
extern const tDignityTable RulerTable;
extern const tDignityTable ExaltationTable;
extern const tDignityTable TriplicityTable;
extern const tDignityTable FallTable;
extern const tDignityTable DetrimentTable;
// The face rulers in Chaldean order from the first face of Aries.
inline constexpr std::array<int, 7> FaceRulers = {4, 0, 3, 2, 1, 6, 5};

// Sign 0..11 of a longitude; any finite value is reduced into [0, 360) first, a value
// that is not finite counts as 0 Aries.
int DignitySign(double lon);
// The face (decanate) ruler of a longitude.
int FaceRuler(double lon);

// Longitude of the first entry of the list whose PlanetNo is `code`; the south node (160)
// is the true node (11) plus 180 degrees. Nothing when the body is not in the list.
std::optional<double> FindRulerPosInList(const tPlanetList &list, int code);

// The columns of the table, left to right.
enum tDignityColumn {
    dcRuler = 0, dcExaltation, dcTriplicity, dcTerm, dcFace, dcFall, dcDetriment, dcColumnCount
};

// One glyph of a cell.
struct tDignityHolder
{
    int Code = dgNoBody;
    bool Own = false;       // the holder is the row's own body
    // The holder in turn receives the row's body in the same dignity (mutual reception);
    // never set together with Own.
    bool Reception = false;
};

struct tDignityCell
{
    // False for the columns that modern rulership leaves empty (triplicity, term, face).
    bool Shown = false;
    // No holder: the dignity is not held by any body in this sign. Two holders (Jupiter,
    // then Neptune) where modern rulership gives the pair.
    std::vector<tDignityHolder> Holders;
};

struct tDignityRow
{
    int Code = 0;
    double Pos = 0; // reduced into [0, 360)
    int Sign = 0;
    std::array<tDignityCell, dcColumnCount> Cells;
    // The final dispositor: one body that rules its own sign, or the bodies of a ring of
    // mutual rulership, in the order the chain reached them. Empty when a ruler of the
    // chain is missing from the list.
    std::vector<int> FinalDispositors;
};

// The dignities of body `code` at longitude `pos`. `list` is the chart's body list (where
// the holders stand), `night` the night-chart flag (for the triplicity), `mode` the
// rulership mode; any mode other than modern counts as classic.
tDignityRow DignityRow(int code, double pos, const tPlanetList &list, bool night, int mode);

// The final dispositor of a longitude (see tDignityRow::FinalDispositors).
std::vector<int> FinalDispositor(double pos, const tPlanetList &list, int mode);
