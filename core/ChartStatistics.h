#pragma once
// Counting where the bodies of a collection of charts stand: per body row (the 21 bodies
// of the search list, Sun .. midheaven) the element, quality, sign, house, decanate and
// degree within the sign of each stored position. Only plain counts are stored; weights
// are applied when the counts are summed for display, so a change of the body weights
// shows at once.

#include "StoredPositions.h"

#include <QList>

#include <array>

inline constexpr int AnalyzeRows = 21;
// Rows that get no houses: the ascendant and the midheaven.
inline constexpr int AnalyzeFirstAxisRow = 19;

struct tAnalyzeResult
{
    std::array<std::array<int, 4>, AnalyzeRows> Elements{};   // fire, earth, air, water
    std::array<std::array<int, 3>, AnalyzeRows> Qualities{};  // cardinal, fixed, mutable
    std::array<std::array<int, 12>, AnalyzeRows> Signs{};     // Aries .. Pisces
    std::array<std::array<int, 12>, AnalyzeRows> Houses{};    // houses 1 .. 12 at 0 .. 11
    std::array<std::array<int, 36>, AnalyzeRows> Decanates{}; // faces of 10 degrees from 0 Aries
    std::array<std::array<int, 30>, AnalyzeRows> Degrees{};   // whole degree within the sign
    int Files = 0;                                           // charts counted

    void clear() { *this = tAnalyzeResult{}; }
};

// Counts one chart. Entries that are empty, "*", of an unknown body, or not a position
// within its ranges (degrees 00-29, a sign code, minutes and seconds 00-59) are skipped.
void GetProperties(const tStoredPositions &chart, tAnalyzeResult &result);

// The sums of one display: the chosen rows added up, each value times the row's weight
// when weighted.
struct tAnalyzeSums
{
    std::array<qint64, 4> Elements{};
    std::array<qint64, 3> Qualities{};
    std::array<qint64, 12> Signs{};
    std::array<qint64, 12> Houses{};
    std::array<qint64, 36> Decanates{};
    std::array<qint64, 30> Degrees{};
};
tAnalyzeSums SumRows(const tAnalyzeResult &result, const QList<int> &rows, bool weighted,
                     const std::array<int, AnalyzeRows> &weights);
