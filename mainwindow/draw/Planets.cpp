#include "Planets.h"

#include "WheelPrimitives.h"

tPlanetDraw PlanetDrawKind(int body, const tShowMinors &showMinors)
{
    auto shown = [&showMinors](tMinorItem item) {
        return showMinors[size_t(item)] ? tPlanetDraw::Symbol : tPlanetDraw::Never;
    };
    switch (body) {
    case cSun: case cMoon: case cMercury: case cVenus: case cMars:
    case cJupiter: case cSaturn: case cUranus: case cNeptune: case cPluto:
    case cTrueNode: case cChiron: case cAscendant: case cMidheaven: case cMidpointMarker:
        return tPlanetDraw::Symbol;
    case cMeanLilith: case cInterpolatedLilith: return shown(miLilith);
    case cPholus: return shown(miPholus);
    case cCeres: return shown(miCeres);
    case cQuaoar: return shown(miQuaoar);
    case cSedna: return shown(miSedna);
    case cNessus: case cAsbolus:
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

    if (body == cMidpointMarker) {
        WriteAtDeg(dc, -1, -1, -1, angle, list, GetPlanetGlyph(cMidpointMarker), aspectsShown, true,
                   symbolFont, true, lon, decl, speed, relSpeed, retrograde, outOfBounds,
                   timeUnknown, color, clNoSector, print);
        return;
    }
    const bool draw = !(IsAxis(body) && timeUnknown);
    WriteAtDeg(dc, body, ring, GetPlanetLabelNo(body), angle, list, GetPlanetGlyph(body),
               aspectsShown, true, symbolFont, draw, lon, decl, speed, relSpeed, retrograde,
               outOfBounds, timeUnknown, color, clNoSector, print);
    if (body == cTrueNode) {
        // The south node: its own glyph and label, the node's name, hint and links.
        WriteAtDeg(dc, cTrueNode, ring, GetPlanetLabelNo(cSouthNode), Deg360(angle + 180), list,
                   GetPlanetGlyph(cSouthNode), aspectsShown, true, symbolFont, true,
                   ReduceLon(lon + 180), decl, speed, relSpeed, retrograde, outOfBounds,
                   timeUnknown, color, clNoSector, print);
    }
}
