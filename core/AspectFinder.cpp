#include "AspectFinder.h"

#include <cmath>

namespace {
constexpr quint32 kRed = 0xFFD75761;
constexpr quint32 kGreen = 0xFF67CF5D;
constexpr quint32 kYellow = 0xFFEFBF41;
constexpr quint32 kBlue = 0xFF327ED9;
constexpr quint32 kGrey = 0xFF808080;
} // namespace

const std::array<tAspectFamily, 12> AspectFamilies = {{
    {"quintile", mod72, 72, mod0, mod0, osHarmonic, kGrey, -1, 0},
    {"septile", modH7, 360.0 / 7, mod0, mod0, osHarmonic, kGrey, -1, 1},
    {"novile", modH9, 40, mod0, mod0, osHarmonic, kGrey, -1, 2},
    {"quincunx 150", mod150, 150, mod0, mod0, osQuincunx, kBlue, 3, -1},
    {"quincunx 210", mod210, 210, mod0, mod0, osQuincunx, kBlue, 3, -1},
    {"sextile", mod60, 60, mod120, mod180, osQuincunx, kBlue, 3, -1},
    {"trine 240", mod240, 240, mod0, mod0, osTrine, kGreen, 2, -1},
    {"trine 120", mod120, 120, mod240, mod0, osTrine, kGreen, 2, -1},
    {"semi-square", mod45, 45, mod90, mod0, osSemiSquare, kYellow, 1, -1},
    {"square 270", mod270, 270, mod0, mod0, osSquare, kRed, 0, -1},
    {"opposition", mod180, 180, mod0, mod0, osSquare, kRed, 0, -1},
    {"square 90", mod90, 90, mod180, mod0, osSquare, kRed, 0, -1},
}};

int tAspectOrbs::For(tOrbSetting setting) const
{
    switch (setting) {
    case osSquare: return se4;
    case osSemiSquare: return se8;
    case osTrine: return se3;
    case osQuincunx: return seQ;
    case osHarmonic: return seH;
    }
    return 0;
}

bool FamilyShown(const tAspectFamily &family, const tAspectChoice &choice)
{
    if (family.HarmonicItem >= 0 && family.HarmonicItem < int(choice.cgHarmonics.size()))
        return choice.cgHarmonics[size_t(family.HarmonicItem)];
    if (family.AspectItem >= 0 && family.AspectItem < int(choice.cgAspects.size()))
        return choice.cgAspects[size_t(family.AspectItem)] || !choice.SelPlanet.IsNone();
    return false;
}

namespace {
// An exclusion test. A reduction names multiples of the period that another family draws;
// "no reduction" stands for the conjunction, which no family draws. The conjunction is
// tested on the real circle: on a circle of 2 or 3 times the period (which 360 is not a
// multiple of for most families) a conjunction across 0 Aries would slip through, and a
// pair that lies one such circle apart near 0 Aries would be taken for a conjunction.
bool Excluded(tMod g, double cycle, double a1, double a2, double orb)
{
    if (g == mod0)
        return InOrb(a2, a1, 360, orb);
    return InOrb(g(a2), g(a1), cycle, orb);
}
} // namespace

bool AspectInOrb(const tAspectFamily &family, double a1, double a2, double orb)
{
    if (Excluded(family.f2, 2 * family.Period, a1, a2, orb))
        return false;
    if (Excluded(family.f3, 3 * family.Period, a1, a2, orb))
        return false;
    return InOrb(family.f(a2), family.f(a1), family.Period, orb);
}

tAspectExactness AspectExactness(const tAspectFamily &family, double a1, double a2)
{
    const double r1 = family.f(a1), r2 = family.f(a2);
    if (InOrb(r2, r1, family.Period, 1))
        return aeWithin1;
    if (InOrb(r2, r1, family.Period, 4))
        return aeWithin4;
    if (InOrb(r2, r1, family.Period, 7))
        return aeWithin7;
    return aeWider;
}

bool PlanetIsSelected(int c1, int c2, tBodySelection selPlanet, const tAspectSelectionSet &set,
                      bool secondListMode)
{
    if (selPlanet.IsNone())
        return true;
    auto inSet = [&set](int member) {
        return member > 0 && member < int(set.size()) && set.test(size_t(member));
    };
    if (selPlanet.IsSet()) {
        const int l1 = GetPlanetLabelNo(c1), l2 = GetPlanetLabelNo(c2);
        if (l1 <= 0 || l2 <= 0)
            return false;
        if (secondListMode)
            return inSet(tLabelTag{1, l1}.Number()) && inSet(l2);
        return inSet(l1) && inSet(l2);
    }
    const int position = selPlanet.Tag().Position;
    if (position < 1 || position > int(ChartBodies.size()))
        return false; // no body at that position: nothing is selected
    const int code = ChartBodies[size_t(position - 1)];
    if (selPlanet.Tag().Ring > 0)
        return code == c1;
    if (secondListMode)
        return code == c2;
    return code == c1 || code == c2;
}

double AspectLongitude(const tPlanet &p)
{
    return p.PlanetNo == cMidheaven ? p.MCPos : p.PlanetPos;
}

namespace {

// A body that can take part at all: valid, with a usable longitude, and not an axis of a
// chart without birth time.
bool Usable(const tPlanet *p, bool timeUnknown, double &lon)
{
    if (!p || !p->Valid)
        return false;
    if (timeUnknown && IsAxis(p->PlanetNo))
        return false;
    lon = AspectLongitude(*p);
    if (!std::isfinite(lon))
        return false;
    lon = ReduceLon(lon);
    return true;
}
} // namespace

std::vector<tAspectHit> FindAspects(const tPlanetList &outer, const tPlanetList &own,
                                    bool secondListMode, bool outerTimeUnknown,
                                    bool ownTimeUnknown, const tAspectChoice &choice)
{
    std::vector<tAspectHit> hits;
    // Without a second list the chart's own bodies are paired among themselves.
    const tPlanetList &outerList = secondListMode ? outer : own;
    if (!secondListMode)
        outerTimeUnknown = ownTimeUnknown;
    const bool minorsOn = choice.cbShowAspectsToMinors || !choice.SelPlanet.IsNone();

    for (int i = 0; i < int(outerList.size()); ++i) {
        double a1 = 0;
        if (!Usable(outerList[size_t(i)].get(), outerTimeUnknown, a1))
            continue;
        const int c1 = outerList[size_t(i)]->PlanetNo;
        // Each body's own shown test, so that the axes of each list follow that list's
        // chart (PlanetIsActive of a body with itself is that body's test).
        if (!PlanetIsActive(c1, c1, outerTimeUnknown, minorsOn, choice.cgShowMinors))
            continue;
        for (int fi = 0; fi < int(AspectFamilies.size()); ++fi) {
            const tAspectFamily &family = AspectFamilies[size_t(fi)];
            if (!FamilyShown(family, choice))
                continue;
            const double orb = choice.Orbs.For(family.Orb);
            for (int j = secondListMode ? 0 : i + 1; j < int(own.size()); ++j) {
                double a2 = 0;
                if (!Usable(own[size_t(j)].get(), ownTimeUnknown, a2))
                    continue;
                const int c2 = own[size_t(j)]->PlanetNo;
                if (!PlanetIsActive(c2, c2, ownTimeUnknown, minorsOn, choice.cgShowMinors))
                    continue;
                if (!AspectInOrb(family, a1, a2, orb))
                    continue;
                if (!PlanetIsSelected(c1, c2, choice.SelPlanet, choice.SelPlanetSet,
                                      secondListMode))
                    continue;
                hits.push_back(tAspectHit{fi, i, j, c1, c2, a1, a2,
                                          AspectExactness(family, a1, a2)});
            }
        }
    }
    return hits;
}
