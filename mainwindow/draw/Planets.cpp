/*
 * Turns one body of the chart into a tWheelGlyph and hands it to WriteAtDeg, which does the
 * writing. PlanetDrawKind first decides from the body code and the ticked minor bodies whether
 * there is a glyph and in which font. WritePlanet then fills one record and adjusts it for the
 * marker, the axes and the nodes.
 */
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
    // A body passed in as cSouthNode ends here too; the south node is written only along with its
    // true node.
    default: return tPlanetDraw::Never;
    }
}

void WritePlanet(tDrawContext &dc, const tWheelBody &b)
{
    if (!b.Valid)
        return;
    const tPlanetDraw kind = PlanetDrawKind(b.Body, dc.cgShowMinors);
    if (kind == tPlanetDraw::Never)
        return;
    tWheelGlyph g{.Body = b.Body, .Ring = b.Ring, .LabelNo = GetPlanetLabelNo(b.Body),
                  .Angle = b.Angle, .List = b.List, .Glyph = GetPlanetGlyph(b.Body),
                  .AspectsShown = b.AspectsShown, .IsBody = true,
                  .SymbolFont = kind == tPlanetDraw::Symbol, .Draw = true, .Lon = b.Lon,
                  .Decl = b.Decl, .Speed = b.Speed, .RelSpeed = b.RelSpeed,
                  .Underline = b.Retrograde, .OutOfBounds = b.OutOfBounds,
                  .TimeUnknown = b.TimeUnknown, .Color = b.Color, .SectorColor = clNoSector,
                  .Print = b.Print};

    // Glyph and font were already chosen from b.Body above, so clearing the codes here leaves the
    // marker's look intact.
    if (b.Body == cMidpointMarker) {
        g.Body = -1;
        g.Ring = -1;
        g.LabelNo = -1;
        WriteAtDeg(dc, g);
        return;
    }
    // An axis without a birth time still reaches WriteAtDeg, but with Draw off.
    g.Draw = !(IsAxis(b.Body) && b.TimeUnknown);
    WriteAtDeg(dc, g);
    if (b.Body == cTrueNode) {
        // The south node: its own glyph and label, the node's name, hint and links.
        g.LabelNo = GetPlanetLabelNo(cSouthNode);
        // Wrapped to stay on the circle: 200 + 180 = 380 becomes 20.
        g.Angle = Deg360(b.Angle + 180);
        g.Glyph = GetPlanetGlyph(cSouthNode);
        g.Draw = true;
        g.Lon = ReduceLon(b.Lon + 180);
        WriteAtDeg(dc, g);
    }
}
