#include "Planets.h"

#include "WheelPrimitives.h"

tPlanetDraw PlanetDrawKind(int body, const tShowMinors &showMinors)
{
    auto shown = [&showMinors](tMinorItem item) {
        return showMinors[size_t(item)] ? tPlanetDraw::Symbol : tPlanetDraw::Never;
    };
    switch (body) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9:
    case 11: case 15: case 101: case 110: case 190:
        return tPlanetDraw::Symbol;
    case 12: case 21: return shown(miLilith);
    case 16: return shown(miPholus);
    case 17: return shown(miCeres);
    case 60000: return shown(miQuaoar);
    case 100377: return shown(miSedna);
    case 17066: case 18405:
        return showMinors[miNessusAsbolus] ? tPlanetDraw::TwoLetters : tPlanetDraw::Never;
    default: return tPlanetDraw::Never;
    }
}

void WritePlanet(tDrawContext &dc, int body, int angle, const tPlanetList *list, double lon,
                 double decl, double speed, double relSpeed, int ring, bool valid,
                 bool timeUnknown, bool retrograde, bool outOfBounds, QRgb color,
                 bool aspectsShown, bool print)
{
    if (!valid)
        return;
    const tPlanetDraw kind = PlanetDrawKind(body, dc.cgShowMinors);
    if (kind == tPlanetDraw::Never)
        return;
    const bool symbolFont = kind == tPlanetDraw::Symbol;

    if (body == 190) {
        WriteAtDeg(dc, -1, -1, -1, angle, list, GetPlanetGlyph(190), aspectsShown, true,
                   symbolFont, true, lon, decl, speed, relSpeed, retrograde, outOfBounds,
                   timeUnknown, color, clNoSector, print);
        return;
    }
    const bool draw = !((body == 101 || body == 110) && timeUnknown);
    WriteAtDeg(dc, body, ring, GetPlanetLabelNo(body), angle, list, GetPlanetGlyph(body),
               aspectsShown, true, symbolFont, draw, lon, decl, speed, relSpeed, retrograde,
               outOfBounds, timeUnknown, color, clNoSector, print);
    if (body == 11) {
        // The south node: its own glyph and label, the node's name, hint and links.
        WriteAtDeg(dc, 11, ring, GetPlanetLabelNo(160), Deg360(angle + 180), list,
                   GetPlanetGlyph(160), aspectsShown, true, symbolFont, true,
                   ReduceLon(lon + 180), decl, speed, relSpeed, retrograde, outOfBounds,
                   timeUnknown, color, clNoSector, print);
    }
}
