#pragma once
// The working references of the drawing and the state one drawing of a chart space shares:
// which layer set is drawn (a chart space's, or the print run's), the canvases of its four
// bitmaps, the measures of the scale (screen or print), the glyph stacking tables and the
// settings the routines read. The window fills the settings from its controls before it
// draws; printing points the same context at print layers and print measures.

#include "DrawCanvas.h"
#include "DrawLayers.h"

#include "AngleMath.h"
#include "BodyCodes.h"
#include "ChartTypes.h"

#include <QRectF>
#include <QStringList>

#include <array>
#include <bitset>
#include <memory>
#include <vector>

// Bodies chosen for multiple aspects: 1..22 label numbers of the own ring, 101..122 of the
// other chart's ring.
using tPlanetSet = std::bitset<256>;

// The midpoint chosen for a chart space; mpString is empty when none is chosen.
struct tMidpointSel
{
    double mpPos = 0;
    QString mpZod;
    QString mpString;
};

// The measures of one scale. Radii are whole numbers; the rest are reals.
struct tMeasures
{
    int RadiusOuter = 250, RadiusInner = 216, RadiusDiff = 34, RadiusCenter = 50;
    double ScaleShort = 5, ScaleLong = 10, ScaleFont = 12;
    double ThinLine = 1, MiddleLine = 1, ThickLine = 2, BoldLine = 3, BlackLine = 5;
    double TextCol1 = 14, TextColR = 2, TextCol2 = 72, TextColSpace = 102, TextFontSize = 11;
    double TextRow1 = 3, TextRow2 = 419, TextRow3 = 253, TextRowSpace = 12;
    double TextElBase = 419 - 102, TextQuBase = 419 - 6;
    double TextElQuFactor = 1.0;
    double AspColHeader = 0, AspCol = 34, AspColSpace = 460, AspFontBase = 196, AspFontSize = 12;
    double AspFactor = 1, AspSecondCol = 0;
};
tMeasures ScreenMeasures();
tMeasures PrintMeasures();

// The title lines of charts One and Two.
struct tChartTitle
{
    QString person;
    bool relocated = false; // the relocation button of the chart is pressed
    QString place_reloc;
};

// The aspect and selection controls of the chart space being drawn (its extended panel).
struct tSpaceInputs
{
    std::array<bool, 4> cgAspects{};   // "2,4", "8", "3", "6"
    std::array<bool, 3> cgHarmonics{}; // "5", "7", "9"
    bool cbShowAspectsToMinors = false;
    tBodySelection SelPlanet;
    tPlanetSet SelPlanetSet;
    tMidpointSel Midpoints;
    int RulerMode = 0;                 // rulership switch: 0 classic, 1 modern
    bool TimeUnknown = false;          // the wheel's own chart has no time (no axes)
};

// Aspect lines, a midpoint or a selection are drawn on the wheel of these inputs.
bool CheckDrawAspects(const tSpaceInputs &inputs);

// Size of the ruler stacking table: every position of the longest ruler (460 x 4).
inline constexpr int AspOccupiedColumns = 1841;
inline constexpr int AspOccupiedRows = 13;

class tDrawContext : public tMeasures
{
public:
    tDrawContext();
    tDrawContext(const tDrawContext &) = delete;
    tDrawContext &operator=(const tDrawContext &) = delete;

    // ---- working references
    // Points every drawing at the layers of the set (a chart space's or a print run's).
    // Canvases set with SetCanvas stay; the others paint into the set's bitmaps.
    void PointAt(tLayerSet &layers);
    tLayerSet *Layers = nullptr;
    // The canvas of a layer of the current set. Its stroke and fill persist between
    // routines, as on a bitmap's canvas.
    tCanvas &Canvas(tLayer layer);
    // Replaces the canvas of a layer (a recording canvas in tests); nullptr returns to
    // the bitmap's own canvas. The canvas must outlive its use.
    void SetCanvas(tLayer layer, tCanvas *canvas);
    // The bitmap's own canvas of a layer, or nullptr while SetCanvas has replaced it.
    tImageCanvas *ImageCanvas(tLayer layer);
    // Between these, each bitmap of the current set is painted through one painter (see
    // tImageCanvas); the bitmaps must be neither copied nor replaced until EndPainting.
    // PointAt ends the painting of the set before.
    void BeginPainting();
    void EndPainting();
    // Every text is measured with this (the font measurer unless a test sets another).
    const tTextMeasurer *Measurer = nullptr;
    // The chart's own body list (the aspect search pairs against it); not owned.
    tPlanetList *PlanetList = nullptr;

    tTextLayoutList &rWheel() { return Layers->rWheel; }
    tTextLayoutList &rAspect() { return Layers->rAspect; }
    tTextLayoutList &rDignity() { return Layers->rDignity; }
    tTextLayoutList &rText() { return Layers->rText; }

    // TextOut with this context's measurer.
    tTextLayout &TextOut(tTextLayoutList &list, const QString &text, const tFontChoice &fc,
                         double x, double y);
    void SetLayoutText(tTextLayout &layout, const QString &text);

    // ---- measures
    // Sets the measures of the scale and the print flag.
    void InitMeasures(bool print);
    bool Print = false;

    // ---- stacking and sectors (cleared at the start of every wheel drawing)
    std::array<int, 360> occupied{};
    // [position 0..1840][harmonic 0..12]
    std::vector<std::array<int, AspOccupiedRows>> AspOccupied;
    QPainterPath NewZodiac;
    int CurrZodiac = 0;
    // Longitude at screen angle 0: the ascendant, or 0 when the birth time is unknown.
    double WheelOffset = 0;
    void ClearStacking();

    // ---- settings the routines read (copied from the window's controls)
    int rgColor = 0;     // colour scheme: 0 colour, 1 black and white
    int iHouseSys = 0;   // index into HouseSystemChars ("PKRCOE")
    QString MCString;    // label of the midheaven row
    std::array<int, 21> PlanetWeights{};
    QStringList SabianList; // 360 lines, one per whole degree
    thouses hcusps{};       // cusps 1..12
    tShowMinors cgShowMinors{};
    int se4 = 10, se8 = 4, se3 = 10, seQ = 4, seH = 2; // orbs in whole degrees
    tSpaceInputs Space;     // the chart space being drawn
    std::array<tChartTitle, 2> Charts; // One and Two
    bool OneHasSyn = false, TwoHasSyn = false;
    int CompHasSyn = 0;     // 1 or 2: the natal chart shown as the composite's second ring

    bool EqualHouses() const;

private:
    std::array<std::unique_ptr<tImageCanvas>, 4> FImageCanvas;
    std::array<tCanvas *, 4> FOverride{};
};

// Paints the context's current layer set through one painter per bitmap while it lives.
class tLayerPainting
{
public:
    explicit tLayerPainting(tDrawContext &dc) : FDc(dc) { FDc.BeginPainting(); }
    ~tLayerPainting() { FDc.EndPainting(); }
    tLayerPainting(const tLayerPainting &) = delete;
    tLayerPainting &operator=(const tLayerPainting &) = delete;

private:
    tDrawContext &FDc;
};

// ---------------------------------------------------------------------------------
// Primitives: every shape is shifted by the margin (+10, +3).
void sFillRect(tCanvas &canvas, const QRectF &rect);
void sFillEllipse(tCanvas &canvas, const QRectF &rect);
void sDrawEllipse(tCanvas &canvas, const QRectF &rect);
void sDrawLine(tCanvas &canvas, const QPointF &p1, const QPointF &p2);
// A rectangle given by two corners, in any order.
QRectF CornerRect(double x1, double y1, double x2, double y2);

// Rounding of the drawing: halves to even.
int RoundHalfEven(double x);
// RoundHalfEven(x), with 0 replaced by 360.
int round360(double x);
// Floored modulo 360: 0..359 for every whole degree, also negative ones.
int Deg360(int degree);

// The point at screen angle `angle` (degrees: 0 at the left of the centre, growing
// counter-clockwise) and radius r, before the margin.
QPointF WheelPoint(const tDrawContext &dc, double angle, double r);
