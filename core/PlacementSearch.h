#pragma once
// The placement search over stored chart positions: house cusps from the house record,
// the house of a longitude, and whether a chart has a body in a sign or a house.

#include "StoredPositions.h"

#include <QString>

#include <array>

// The search criteria by list index: the twelve sign codes "ar".."pi" ("sg"
// Sagittarius), then the house codes "h01".."h12".
QString SearchCriterion(int index);
inline constexpr int SearchCriterionCount = 24;

struct tHouseCusps
{
    std::array<double, 13> Cusp{}; // cusps 1..12 in degrees; element 0 unused
    int Count = 0;                 // values read: 6 or 4 when the chart has houses, else 0
    bool valid() const { return Count > 0; }
};

// The cusps of a chart: six values of the house record are cusps 1, 2, 3, 10, 11, 12
// (equal houses), four are cusps 2, 3, 11, 12 with cusps 1 and 10 from the "AC" and "MC"
// entries of the position list; the rest are their opposites. Any other shape, or four
// values without both axes, gives no houses.
tHouseCusps ParseHouses(const QStringList &houses, const QStringList &positions);

// The opposite point of a cusp.
double SetOppositeHouse(double value);

// House 1..12 of a longitude; a body up to 2 degrees before a cusp counts in the house
// that begins there. 0 without houses.
int GetHouse(double lon, const tHouseCusps &cusps);

// "dd ss mm" of a stored entry from its own digits: degrees right-aligned in two
// characters, the sign letters ("sg" shown as "sa"), two-digit minutes.
QString RoundedSign(QStringView entry);

// Whether the chart has the body at the criterion; positionText gets the entry's
// RoundedSign on a match.
bool FindMatch(const tStoredPositions &chart, const QString &bodyCode, const QString &criterion,
               QString &positionText);
