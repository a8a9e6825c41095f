/*
 * Keeps the state that one chart drawing shares, with the geometry and rounding helpers that go
 * with it. PointAt binds four image canvases to the bitmaps of a layer set, and Canvas picks one
 * per layer, preferring a replacement given to SetCanvas. PointAt has to come before anything is
 * written to the text lists, as Layers is null until then.
 */
#include "DrawContext.h"

#include "Ephemeris.h"

#include <cmath>

tMeasures ScreenMeasures()
{
    return tMeasures{};
}

tMeasures PrintMeasures()
{
    tMeasures m;
    m.RadiusOuter = 875;
    m.RadiusInner = 755;
    // Outer minus inner radius, 875 - 755; the three are stored separately and have to change
    // together.
    m.RadiusDiff = 120;
    m.RadiusCenter = 175;
    m.ScaleShort = 17;
    m.ScaleLong = 35;
    m.ScaleFont = 28;
    m.ThinLine = 2;
    m.MiddleLine = 3;
    m.ThickLine = 6;
    m.BoldLine = 9;
    m.BlackLine = 15;
    m.TextCol1 = 10;
    m.TextColR = 8;
    m.TextCol2 = 220;
    m.TextColSpace = 350;
    m.TextFontSize = 34;
    m.TextRow1 = 6;
    m.TextRow2 = 1462;
    m.TextRow3 = 876;
    m.TextRowSpace = 42;
    // This and the next line read TextRow2, so it must be set before them: 1462 - 357 = 1105 and
    // 1462 - 21 = 1441.
    m.TextElBase = m.TextRow2 - 357;
    m.TextQuBase = m.TextRow2 - 21;
    m.TextElQuFactor = 3.5;
    m.AspColHeader = 50;
    m.AspCol = 170;
    m.AspColSpace = 460;
    m.AspFontBase = 392;
    m.AspFontSize = 8;
    m.AspFactor = 2;
    m.AspSecondCol = 1080;
    return m;
}

bool CheckDrawAspects(const tSpaceInputs &in)
{
    for (bool b : in.cgHarmonics)
        if (b)
            return true;
    for (bool b : in.cgAspects)
        if (b)
            return true;
    return !in.Midpoints.mpString.isEmpty() || !in.SelPlanet.IsNone();
}

tDrawContext::tDrawContext()
    : Measurer(&FontMeasurer()), AspOccupied(size_t(AspOccupiedColumns))
{
    // Canvases without an image, so that Canvas and BeginPainting work before the first PointAt;
    // shapes drawn then are dropped.
    for (auto &c : FImageCanvas)
        c = std::make_unique<tImageCanvas>();
    ClearStacking();
}

// Replacing a canvas destroys the old one, whose destructor ends a painter still open on the
// former bitmap, so that set must still exist while painting is open. The new canvases keep the
// addresses of the bitmaps, and painting is not reopened on them.
void tDrawContext::PointAt(tLayerSet &layers)
{
    Layers = &layers;
    for (int i = 0; i < 4; ++i) {
        // A fresh canvas per set: stroke and fill start from the defaults.
        FImageCanvas[size_t(i)] = std::make_unique<tImageCanvas>(&layers.Image(tLayer(i)));
    }
}

tCanvas &tDrawContext::Canvas(tLayer layer)
{
    const size_t i = size_t(layer) & 3;
    if (FOverride[i])
        return *FOverride[i];
    return *FImageCanvas[i];
}

void tDrawContext::SetCanvas(tLayer layer, tCanvas *canvas)
{
    FOverride[size_t(layer) & 3] = canvas;
}

tImageCanvas *tDrawContext::ImageCanvas(tLayer layer)
{
    const size_t i = size_t(layer) & 3;
    return FOverride[i] ? nullptr : FImageCanvas[i].get();
}

void tDrawContext::BeginPainting()
{
    for (auto &c : FImageCanvas)
        c->BeginPainting();
}

void tDrawContext::EndPainting()
{
    for (auto &c : FImageCanvas)
        c->EndPainting();
}

tTextLayout &tDrawContext::TextOut(tTextLayoutList &list, const QString &text,
                                   const tFontChoice &fc, double x, double y)
{
    return ::TextOut(list, text, fc, x, y, *Measurer);
}

void tDrawContext::SetLayoutText(tTextLayout &layout, const QString &text)
{
    ::SetLayoutText(layout, text, *Measurer);
}

void tDrawContext::InitMeasures(bool print)
{
    // Assigns just the tMeasures base, so settings, layers and stacking tables stay as they are.
    static_cast<tMeasures &>(*this) = print ? PrintMeasures() : ScreenMeasures();
    Print = print;
}

void tDrawContext::ClearStacking()
{
    occupied.fill(0);
    for (auto &row : AspOccupied)
        row.fill(0);
    NewZodiac = QPainterPath();
    CurrZodiac = 0;
}

bool tDrawContext::EqualHouses() const
{
    // sizeof also counts the closing null, hence the - 1; an index outside the letters gives
    // false.
    const int n = int(sizeof(HouseSystemChars)) - 1;
    return iHouseSys >= 0 && iHouseSys < n && HouseSystemChars[iHouseSys] == 'E';
}

// ---------------------------------------------------------------------------------

QRectF CornerRect(double x1, double y1, double x2, double y2)
{
    // Sorting keeps width and height from going negative: (30, 5) and (10, 20) give x 10..30 and y
    // 5..20.
    return QRectF(QPointF(std::min(x1, x2), std::min(y1, y2)),
                  QPointF(std::max(x1, x2), std::max(y1, y2)));
}

namespace {
QRectF Shifted(const QRectF &r)
{
    return r.translated(MarginX, MarginY);
}
QPointF Shifted(const QPointF &p)
{
    return p + QPointF(MarginX, MarginY);
}
} // namespace

void sFillRect(tCanvas &canvas, const QRectF &rect)
{
    canvas.FillRect(Shifted(rect));
}

void sFillEllipse(tCanvas &canvas, const QRectF &rect)
{
    canvas.FillEllipse(Shifted(rect));
}

void sDrawEllipse(tCanvas &canvas, const QRectF &rect)
{
    canvas.DrawEllipse(Shifted(rect));
}

void sDrawLine(tCanvas &canvas, const QPointF &p1, const QPointF &p2)
{
    canvas.DrawLine(Shifted(p1), Shifted(p2));
}

int RoundHalfEven(double x)
{
    if (!std::isfinite(x))
        return 0;
    // The clamp keeps the result within int. nearbyint follows the rounding mode, by default to
    // even: 2.5 gives 2, 3.5 gives 4.
    const double r = std::nearbyint(std::clamp(x, -2.0e9, 2.0e9));
    return int(r);
}

int round360(double x)
{
    // No reduction modulo 360: 0.5 gives 360, but 365 stays 365.
    const int r = RoundHalfEven(x);
    return r == 0 ? 360 : r;
}

int Deg360(int degree)
{
    // % keeps the sign, so -30 becomes 330 by the addition, and the outer % brings 390 back to 30.
    return ((degree % 360) + 360) % 360;
}

QPointF WheelPoint(const tDrawContext &dc, double angle, double r)
{
    // The centre is (RadiusOuter, RadiusOuter) and y grows downwards: with screen measures and r =
    // 250, angle 0 gives (0, 250) and 90 gives (250, 500).
    const double a = angle * M_PI / 180.0;
    return QPointF(dc.RadiusOuter - r * std::cos(a), dc.RadiusOuter + r * std::sin(a));
}
