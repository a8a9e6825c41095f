/*
 * Builds the bodies, lists and contexts that the drawing tests start from. MakeList and
 * MakeChartList both add entries through AddBody, which fills in the defaults, and then overwrite
 * what differs.
 */
#include "helpers_draw.h"

const tFixedMeasurer &FixedMeasurer()
{
    // The contexts keep only a pointer to the measurer, so it has to live until the program ends.
    static const tFixedMeasurer m;
    return m;
}

tPlanet &AddBody(tPlanetList &list, int code, double pos, int order)
{
    auto p = std::make_unique<tPlanet>();
    p->PlanetNo = code;
    p->PlanetPos = pos;
    p->H12 = mod30(pos);
    // The size is read before the push, so the first body gets 0.
    p->OrderNo = order >= 0 ? order : int(list.size());
    p->Valid = true;
    p->Speed = 1;
    p->RelSpeed = 1;
    list.push_back(std::move(p));
    // The list owns the body through a pointer, so this reference survives later additions.
    return *list.back();
}

tPlanetList MakeList(std::initializer_list<tBodySpec> bodies)
{
    tPlanetList list;
    for (const tBodySpec &b : bodies) {
        tPlanet &p = AddBody(list, b.Code, b.Pos);
        p.Retrograde = b.Retrograde;
        p.Speed = b.Speed;
        p.RelSpeed = b.RelSpeed;
    }
    return list;
}

tPlanetList MakeChartList(double start, double asc, double mc)
{
    // The 19 bodies in calculation order (BirthPlanetCodes positions 1..19).
    static const int codes[19] = {0, 1, 2, 3, 4, 17, 5, 6, 7, 8, 9, 60000, 100377, 15, 16,
                                  17066, 18405, 11, 12};
    tPlanetList list;
    // The last body stands 342 degrees past the first, so no two share a place.
    for (int i = 0; i < 19; ++i)
        AddBody(list, codes[i], ReduceLon(start + 19.0 * i), i);
    tPlanet &ac = AddBody(list, 101, asc, 101);
    ac.Speed = ac.RelSpeed = -1;
    tPlanet &m = AddBody(list, 110, mc, 110);
    m.MCPos = mc;
    m.Speed = m.RelSpeed = -1;
    return list;
}

void SetUpScreen(tDrawContext &dc, tLayerSet &layers)
{
    layers.CreateScreen();
    dc.PointAt(layers);
    dc.Measurer = &FixedMeasurer();
    dc.InitMeasures(false);
    dc.ClearStacking();
}

void SetUpPrint(tDrawContext &dc, tLayerSet &layers)
{
    layers.CreatePrint();
    dc.PointAt(layers);
    dc.Measurer = &FixedMeasurer();
    dc.InitMeasures(true);
}

// To find the next match, pass the last index plus one; from must not be negative.
int FindText(const tTextLayoutList &list, const QString &text, int from)
{
    for (int i = from; i < int(list.size()); ++i)
        if (list[size_t(i)].Text == text)
            return i;
    return -1;
}
