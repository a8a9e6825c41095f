/*
 * Tallies chart positions in two stages. GetProperties adds one chart's entries to running totals
 * that the caller owns, so repeated calls build up a collection and clear() has to come before a
 * new one. SumRows reads those totals without changing them, so another choice of rows or weights
 * needs no recount.
 */
#include "ChartStatistics.h"

#include "BodyCodes.h"
#include "PlacementSearch.h"

namespace {
// The shared length N makes the compiler reject a row added to a sum of another size.
template <size_t N>
void AddRow(std::array<qint64, N> &sum, const std::array<int, N> &row, qint64 factor)
{
    for (size_t i = 0; i < N; ++i)
        sum[i] += row[i] * factor;
}
} // namespace

void GetProperties(const tStoredPositions &chart, tAnalyzeResult &result)
{
    const tHouseCusps cusps = ParseHouses(chart.Houses, chart.Positions);
    for (const QString &entry : chart.Positions) {
        if (entry.isEmpty() || entry == u"*")
            continue;
        const tAAFBodyPos p = ZodiacNumber(entry);
        // ZodiacNumber accepts only degrees 00-29 of a known sign with minutes and seconds
        // 00-59, so 0 <= L < 360 and every index below is inside its table.
        if (!p.valid() || p.Body >= AnalyzeRows || p.Pos >= 360)
            continue;
        const size_t row = size_t(p.Body);
        // A position of 45.5 gives 45: sign 1, decanate 4, degree 15.
        const int whole = int(p.Pos); // 30 * sign + degrees, exactly
        const tElementQuality eq = Classify(p.Pos);
        ++result.Elements[row][size_t(eq.Element)];
        ++result.Qualities[row][size_t(eq.Quality)];
        ++result.Signs[row][size_t(whole / 30)];
        const int house = GetHouse(p.Pos, cusps);
        // A house outside 1 to 12 drops only the house count; the other tables still take the
        // body.
        if (house > 0 && house <= 12 && p.Body < AnalyzeFirstAxisRow)
            ++result.Houses[row][size_t(house - 1)];
        ++result.Decanates[row][size_t(whole / 10)];
        ++result.Degrees[row][size_t(whole % 30)];
    }
    // The chart counts even when all its entries were skipped.
    ++result.Files;
}

tAnalyzeSums SumRows(const tAnalyzeResult &result, const QList<int> &rows, bool weighted,
                     const std::array<int, AnalyzeRows> &weights)
{
    tAnalyzeSums s;
    for (const int row : rows) {
        // A row listed twice is added twice.
        if (row < 0 || row >= AnalyzeRows)
            continue;
        const size_t r = size_t(row);
        const qint64 factor = weighted ? weights[r] : 1;
        AddRow(s.Elements, result.Elements[r], factor);
        AddRow(s.Qualities, result.Qualities[r], factor);
        AddRow(s.Signs, result.Signs[r], factor);
        AddRow(s.Houses, result.Houses[r], factor);
        AddRow(s.Decanates, result.Decanates[r], factor);
        AddRow(s.Degrees, result.Degrees[r], factor);
    }
    return s;
}
