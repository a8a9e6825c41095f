#pragma once
// The links of the hover texts and the midpoint tree: which rows of the body selectors a
// click picks. The anchor of a link is a number: -(row + 1) a row of the birth list,
// -(row + 100) a row of the transit list, birth row + 100 * midpoint row a pair.

struct tSelectorLink
{
    enum class tList { Birth, Transit, BirthAndMidpoint };
    tList List = tList::BirthAndMidpoint;
    int Row = 0;         // the row of the birth or transit list
    int MidpointRow = 0; // BirthAndMidpoint only

    static constexpr tSelectorLink Birth(int row) { return {tList::Birth, row, 0}; }
    static constexpr tSelectorLink Transit(int row) { return {tList::Transit, row, 0}; }
    static constexpr tSelectorLink Pair(int birthRow, int midpointRow)
    {
        return {tList::BirthAndMidpoint, birthRow, midpointRow};
    }
    // The first rows of both lists: no body chosen.
    static constexpr tSelectorLink Reset() { return Pair(0, 0); }

    constexpr int Number() const
    {
        switch (List) {
        case tList::Birth: return -(Row + 1);
        case tList::Transit: return -(Row + 100);
        default: return Row + 100 * MidpointRow;
        }
    }
    static constexpr tSelectorLink FromNumber(int n)
    {
        if (n <= -100)
            return Transit(-(n + 100));
        if (n < 0)
            return Birth(-(n + 1));
        return Pair(n % 100, n / 100);
    }
};
