#include "Dignity.h"

#include "AngleMath.h"
#include "BodyCodes.h"

#include <algorithm>
#include <cmath>

const tDignityTable RulerTable = {{
    {4, 3, 2, 1, 0, 2, 3, 4, 5, 6, 6, 5},
    {4, 3, 2, 1, 0, 2, 3, 9, 5, 6, 7, 8},
}};

const tDignityTable ExaltationTable = {{
    {0, 1, 11, 5, dgNoBody, 2, 6, dgNoBody, cSouthNode, 4, dgNoBody, 3},
    {0, 1, 11, dgJupiterNeptune, dgNoBody, 2, 6, 7, cSouthNode, 4, 9, 3},
}};

const tDignityTable TriplicityTable = {{
    {0, 3, 6, 4, 0, 3, 6, 4, 0, 3, 6, 4},
    {5, 1, 2, 4, 5, 1, 2, 4, 5, 1, 2, 4},
}};

const tDignityTable FallTable = {{
    {6, dgNoBody, cSouthNode, 4, dgNoBody, 3, 0, 1, 11, 5, dgNoBody, 2},
    {6, 7, cSouthNode, 4, 9, 3, 0, 1, 11, dgJupiterNeptune, dgNoBody, 2},
}};

const tDignityTable DetrimentTable = {{
    {3, 4, 5, 6, 6, 5, 4, 3, 2, 1, 0, 2},
    {3, 9, 5, 6, 7, 8, 4, 3, 2, 1, 0, 2},
}};

namespace {
double SafeLon(double lon)
{
    return std::isfinite(lon) ? ReduceLon(lon) : 0.0;
}

int ModeRow(int mode)
{
    return mode == rsModern ? 1 : 0;
}
} // namespace

int DignitySign(double lon)
{
    return std::clamp(int(SafeLon(lon) / 30), 0, 11);
}

int FaceRuler(double lon)
{
    const int face = std::clamp(int(mod70(SafeLon(lon))) / 10, 0, 6);
    return FaceRulers[size_t(face)];
}

std::optional<double> FindRulerPosInList(const tPlanetList &list, int code)
{
    const int wanted = code == cSouthNode ? cTrueNode : code;
    for (const auto &p : list) {
        if (!p || p->PlanetNo != wanted)
            continue;
        if (!std::isfinite(p->PlanetPos))
            return std::nullopt;
        return code == cSouthNode ? ReduceLon(p->PlanetPos + 180) : ReduceLon(p->PlanetPos);
    }
    return std::nullopt;
}

namespace {
// Whether holder `h` of a table cell receives the row's body in turn: the same table,
// read at the sign where h stands, names the row's body.
bool TableReception(const tDignityTable &table, int selector, int h, int rowCode,
                    const tPlanetList &list)
{
    if (h == dgNoBody || h == dgJupiterNeptune)
        return false;
    const auto hPos = FindRulerPosInList(list, h);
    if (!hPos)
        return false;
    const int k = table[size_t(selector)][size_t(DignitySign(*hPos))];
    if (k == dgJupiterNeptune)
        return rowCode == cJupiter || rowCode == cNeptune;
    return k == rowCode;
}

// The row's own body shows as such, never as a reception with itself.
tDignityHolder Holder(int h, int rowCode, bool reception)
{
    return tDignityHolder{h, h == rowCode, h != rowCode && reception};
}

tDignityCell TableCell(const tDignityTable &table, int selector, int sign, int rowCode,
                       const tPlanetList &list)
{
    tDignityCell cell;
    cell.Shown = true;
    const int h = table[size_t(selector)][size_t(sign)];
    if (h == dgJupiterNeptune) {
        for (int part : {5, 8})
            cell.Holders.push_back(
                Holder(part, rowCode, TableReception(table, selector, part, rowCode, list)));
    } else if (h != dgNoBody) {
        cell.Holders.push_back(Holder(h, rowCode, TableReception(table, selector, h, rowCode, list)));
    }
    return cell;
}

// A cell whose holder comes from the degree (term, face): reception when the same rule
// applied at the holder's longitude gives the row's body.
template <typename Rule>
tDignityCell DegreeCell(Rule rule, double pos, int rowCode, const tPlanetList &list)
{
    tDignityCell cell;
    cell.Shown = true;
    const int h = rule(pos);
    const auto hPos = FindRulerPosInList(list, h);
    cell.Holders.push_back(Holder(h, rowCode, hPos && rule(*hPos) == rowCode));
    return cell;
}
} // namespace

std::vector<int> FinalDispositor(double pos, const tPlanetList &list, int mode)
{
    const auto &rulers = RulerTable[size_t(ModeRow(mode))];
    // Only the ten bodies Sun to Pluto rule signs, so a chain repeats itself after at
    // most eleven entries; the bound only guards against a list that is not a chart's.
    constexpr int kMaxChain = 21;
    std::vector<int> chain{rulers[size_t(DignitySign(pos))]};
    while (int(chain.size()) < kMaxChain) {
        const auto rulerPos = FindRulerPosInList(list, chain.back());
        if (!rulerPos)
            return {};
        const int cur = rulers[size_t(DignitySign(*rulerPos))];
        for (int j = int(chain.size()) - 1; j >= 0; --j)
            if (chain[size_t(j)] == cur)
                return std::vector<int>(chain.begin() + j, chain.end());
        chain.push_back(cur);
    }
    return {};
}

tDignityRow DignityRow(int code, double pos, const tPlanetList &list, bool night, int mode)
{
    tDignityRow row;
    row.Code = code;
    row.Pos = SafeLon(pos);
    row.Sign = DignitySign(row.Pos);
    const int m = ModeRow(mode);

    row.Cells[dcRuler] = TableCell(RulerTable, m, row.Sign, code, list);
    row.Cells[dcExaltation] = TableCell(ExaltationTable, m, row.Sign, code, list);
    if (m == rsClassic) {
        row.Cells[dcTriplicity] = TableCell(TriplicityTable, night ? 1 : 0, row.Sign, code, list);
        row.Cells[dcTerm] = DegreeCell(GetEgyptianTerm, row.Pos, code, list);
        row.Cells[dcFace] = DegreeCell(FaceRuler, row.Pos, code, list);
    }
    row.Cells[dcFall] = TableCell(FallTable, m, row.Sign, code, list);
    row.Cells[dcDetriment] = TableCell(DetrimentTable, m, row.Sign, code, list);
    row.FinalDispositors = FinalDispositor(row.Pos, list, mode);
    return row;
}
