#pragma once
// Which pairs of bodies are in aspect, family by family, for the aspect lines of the wheel.
// A family is a reduction of the longitudes by its period (one of the tMod reductions of
// the angle arithmetic): two bodies whose reduced longitudes agree within the orb are a multiple of
// the period apart. Two exclusions take away the multiples that belong to another family
// (twice or three times the period), and conjunctions.

#include "AngleMath.h"
#include "BodyCodes.h"
#include "ChartTypes.h"

#include <QtGlobal>

#include <array>
#include <bitset>
#include <vector>

// The orb settings, whole degrees.
enum tOrbSetting { osSquare = 0, osSemiSquare, osTrine, osQuincunx, osHarmonic };
struct tAspectOrbs
{
    int se4 = 10; // oppositions and squares
    int se8 = 4;  // semi-squares and sesquiquadrates
    int se3 = 10; // trines
    int seQ = 4;  // sextiles and quincunxes
    int seH = 2;  // quintiles, septiles, noviles
    int For(tOrbSetting setting) const;
};

struct tAspectFamily
{
    const char *Name;
    tMod f;          // reduction by the period
    double Period;
    tMod f2;         // exclusion on a circle of 2 x period; mod0: conjunctions only
    tMod f3;         // exclusion on a circle of 3 x period; mod0: conjunctions only
    tOrbSetting Orb;
    quint32 Color;   // ARGB of the lines
    int AspectItem;  // item of the aspect check group ("2,4", "8", "3", "6"), -1 none
    int HarmonicItem; // item of the harmonics check group ("5", "7", "9"), -1 none
};
// The twelve families in drawing order: quintile, septile, novile, quincunx (150, 210),
// sextile, trine (240, 120), semi-square, square (270), opposition, square (90).
extern const std::array<tAspectFamily, 12> AspectFamilies;

// Body codes of the selection and the multiple-selection set (label numbers 1..22 of the
// own ring, 101..122 of the second ring).
using tAspectSelectionSet = std::bitset<256>;

// What the user chose for the chart space.
struct tAspectChoice
{
    std::array<bool, 4> cgAspects{};   // "2,4", "8", "3", "6"
    std::array<bool, 3> cgHarmonics{}; // "5", "7", "9"
    bool cbShowAspectsToMinors = false;
    tShowMinors cgShowMinors{};
    tBodySelection SelPlanet;
    tAspectSelectionSet SelPlanetSet;
    tAspectOrbs Orbs;
};

// A family is searched when its box is checked; the four classic families also whenever a
// body is selected.
bool FamilyShown(const tAspectFamily &family, const tAspectChoice &choice);

// The three circular tests of a family for two longitudes in [0, 360): in orb on the
// family's circle and on neither exclusion circle.
bool AspectInOrb(const tAspectFamily &family, double a1, double a2, double orb);

// How exact an aspect is, on the family's reduced circle.
enum tAspectExactness {
    aeWithin1 = 0, // within 1 degree
    aeWithin4,
    aeWithin7,
    aeWider,
};
tAspectExactness AspectExactness(const tAspectFamily &family, double a1, double a2);

// Whether a line between the outer body c1 and the inner body c2 belongs to the selection.
bool PlanetIsSelected(int c1, int c2, tBodySelection selPlanet, const tAspectSelectionSet &set,
                      bool secondListMode);

// The longitude an aspect uses: the midheaven entry's MCPos, else PlanetPos.
double AspectLongitude(const tPlanet &p);

struct tAspectHit
{
    int Family = 0;     // index in AspectFamilies
    int OuterIndex = 0; // entry of the outer list
    int InnerIndex = 0; // entry of the own list
    int OuterCode = 0, InnerCode = 0;
    double OuterLon = 0, InnerLon = 0;
    tAspectExactness Exactness = aeWider;
};

// Every aspect to draw, in drawing order (outer body, family, inner body). Without a second
// list the own list is paired with itself, each pair once (`outer` is not read); with one
// (secondListMode),
// every body of `outer` (the second list) is paired with every body of `own`. Invalid
// bodies, and axes of a chart without birth time (outerTimeUnknown for the outer list's,
// ownTimeUnknown for the own list's), take part in no aspect.
std::vector<tAspectHit> FindAspects(const tPlanetList &outer, const tPlanetList &own,
                                    bool secondListMode, bool outerTimeUnknown,
                                    bool ownTimeUnknown, const tAspectChoice &choice);
