/*
 * Paints the small button images at run time. Both entry points, GlyphImage and ButtonBarImage,
 * first turn an image number into a shape and a lit flag, each with its own numbering, and give a
 * null image when the number is unknown or the side is not positive. DrawImage then makes a
 * transparent image, lays the background of a lit one, picks the ink and scales the painter, so
 * that the symbols can be drawn on a grid of 20 by 20 units. Bar images go through DrawBarShape,
 * which hands the shapes it does not draw itself to DrawShape.
 */
#include "GlyphImages.h"
#include "DrawLog.h"

#include "DrawLayers.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// The order of the names carries no meaning: image numbers are tied to shapes in LookOf and
// BarLookOf.
enum class tShape {
    Radix, Close, RowShown, RowHidden, Unlocked, Locked, List, LoadTwo, LoadOne,
    // the button bar's own
    Now, Open, Save, Progressions, TransitsProgressions, Directions, Delete
};

struct tGlyphLook
{
    tShape Shape;
    bool Lit;
};

// Returns false and leaves look untouched for a number without an image, such as 8. The close, row
// and lock images (9 to 13) have no lit variant, so an odd number does not mean lit here: 11 is a
// shape of its own.
bool LookOf(int index, tGlyphLook &look)
{
    switch (index) {
    case 6: look = {tShape::Radix, false}; return true;
    case 7: look = {tShape::Radix, true}; return true;
    case 9: look = {tShape::Close, false}; return true;
    case 10: look = {tShape::RowShown, false}; return true;
    case 11: look = {tShape::RowHidden, false}; return true;
    case 12: look = {tShape::Unlocked, false}; return true;
    case 13: look = {tShape::Locked, false}; return true;
    case 14: look = {tShape::List, false}; return true;
    case 15: look = {tShape::List, true}; return true;
    case 16: look = {tShape::LoadTwo, false}; return true;
    case 17: look = {tShape::LoadTwo, true}; return true;
    case 18: look = {tShape::LoadOne, false}; return true;
    case 19: look = {tShape::LoadOne, true}; return true;
    default: return false;
    }
}

// Declared ahead because DrawBarShape passes shapes on to it.
void DrawShape(QPainter &p, tShape shape, const QColor &ink);

bool BarLookOf(int index, tGlyphLook &look)
{
    static const tShape shapes[] = {tShape::Now,          tShape::Open,
                                    tShape::Save,         tShape::Radix,
                                    tShape::Progressions, tShape::TransitsProgressions,
                                    tShape::Directions,   tShape::List};
    // Numbers run in pairs, plain then lit: 13 gives shapes[6], the directions, and 13 % 2 == 1
    // makes it lit. The order of the array is therefore part of the numbering, and the bound 16 is
    // twice its length.
    if (index >= 0 && index < 16) {
        look = {shapes[index / 2], index % 2 == 1};
        return true;
    }
    if (index == 20 || index == 21) {
        look = {tShape::Delete, index == 21};
        return true;
    }
    return false;
}

// An arrow head at `tip`, pointing in the direction of `from` -> `tip`.
void DrawArrowHead(QPainter &p, QPointF from, QPointF tip, double length = 3.5)
{
    const QPointF d = tip - from;
    const double n = std::hypot(d.x(), d.y());
    // Coinciding points give no direction, and d / n would divide by zero.
    if (n <= 0)
        return;
    // u is the unit vector along the arrow, v the one across it. From (11, 4) to (18, 4) with
    // length 3.5, u is (1, 0) and v is (0, 1), so the barbs end at (14.5, 6.8) and (14.5, 1.2).
    const QPointF u = d / n, v(-u.y(), u.x());
    p.drawPolyline(QPolygonF({tip - u * length + v * length * 0.8, tip, tip - u * length - v * length * 0.8}));
}

// The chart wheel in small: a circle with a cross, the base of the chart images.
void DrawSmallWheel(QPainter &p, QPointF c, double r)
{
    p.drawEllipse(c, r, r);
    p.drawLine(c - QPointF(r, 0), c + QPointF(r, 0));
    p.drawLine(c - QPointF(0, r), c + QPointF(0, r));
}

void DrawBarShape(QPainter &p, tShape shape, const QColor &ink)
{
    const QPen pen(ink, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (shape) {
    case tShape::Now:
        // A clock face: the chart of this moment.
        p.drawEllipse(QPointF(10, 10), 7.5, 7.5);
        p.drawLine(QPointF(10, 10), QPointF(10, 5));
        p.drawLine(QPointF(10, 10), QPointF(13.5, 12));
        break;
    case tShape::Open: {
        // An open folder: a chart file is loaded.
        QPainterPath folder;
        folder.moveTo(2.5, 16.5);
        folder.lineTo(2.5, 4.5);
        folder.lineTo(7.5, 4.5);
        folder.lineTo(9, 6.5);
        folder.lineTo(15.5, 6.5);
        folder.lineTo(15.5, 9);
        p.drawPath(folder);
        p.drawPolygon(QPolygonF({QPointF(2.5, 16.5), QPointF(5.5, 9), QPointF(18, 9), QPointF(15, 16.5)}));
        break;
    }
    case tShape::Save:
        // A diskette: the chart is written to its file.
        p.drawPolygon(QPolygonF({QPointF(3, 3), QPointF(14, 3), QPointF(17, 6), QPointF(17, 17), QPointF(3, 17)}));
        p.drawRect(QRectF(6.5, 3, 6, 4.5));
        p.drawRect(QRectF(6, 11, 8, 6));
        break;
    case tShape::Radix: DrawShape(p, tShape::Radix, ink); break;
    case tShape::Progressions:
        // The wheel moved on in time: a wheel and an arrow ahead of it.
        DrawSmallWheel(p, QPointF(7.5, 12.5), 5);
        p.drawLine(QPointF(11, 4), QPointF(18, 4));
        DrawArrowHead(p, QPointF(11, 4), QPointF(18, 4));
        break;
    case tShape::TransitsProgressions:
        // The wheel with an outer ring that a body travels along.
        DrawSmallWheel(p, QPointF(10, 10), 4);
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
        // The ring starts at 200 degrees and spans 250, ending at the top (450 = 90) and leaving a
        // gap at the upper left. The arrow head and the dot are placed by hand on its radius of 8:
        // the dot sits at 45 degrees, 8 * 0.707 = 5.66 from the centre both ways.
        p.drawArc(QRectF(2, 2, 16, 16), 200 * 16, 250 * 16);
        DrawArrowHead(p, QPointF(16.2, 14.5), QPointF(14.9, 16.4), 3);
        p.setBrush(ink);
        p.drawEllipse(QPointF(15.66, 4.34), 1.6, 1.6);
        break;
    case tShape::Directions: {
        // The solar arc: a radius turned by an arc onto its directed place.
        const QPointF c(3.5, 16.5);
        const double turn = 0.95; // radians
        p.drawLine(c, QPointF(17.5, 16.5));
        // The sine is subtracted because y grows downwards on the image, while the turn is counted
        // upwards from the horizontal radius.
        p.drawLine(c, c + QPointF(14 * std::cos(turn), -14 * std::sin(turn)));
        p.drawArc(QRectF(c.x() - 10, c.y() - 10, 20, 20), 0, int(turn * 180 / M_PI * 16));
        const QPointF tip = c + QPointF(10 * std::cos(turn), -10 * std::sin(turn));
        // The start point lies on the arc's tangent, 2 units back, so the head points along the
        // turn and not outwards.
        DrawArrowHead(p, tip + QPointF(2 * std::sin(turn), 2 * std::cos(turn)), tip, 3);
        break;
    }
    case tShape::List: DrawShape(p, tShape::List, ink); break;
    case tShape::Delete:
        // A waste bin: the entry is removed.
        p.drawLine(QPointF(3.5, 5), QPointF(16.5, 5));
        p.drawPolyline(QPolygonF({QPointF(8, 5), QPointF(8, 3), QPointF(12, 3), QPointF(12, 5)}));
        p.drawPolygon(QPolygonF({QPointF(5, 5), QPointF(6.2, 17), QPointF(13.8, 17), QPointF(15, 5)}));
        p.drawLine(QPointF(8.5, 8), QPointF(8.8, 14.5));
        p.drawLine(QPointF(11.5, 8), QPointF(11.2, 14.5));
        break;
    // Shapes without a bar drawing fall through to DrawShape, whose own default draws nothing, so
    // the two functions cannot call each other endlessly.
    default: DrawShape(p, shape, ink); break;
    }
}

QImage DrawImage(const tGlyphLook &look, int side, qreal devicePixelRatio, bool bar);

// A downward arrow into a tray: a chart is loaded.
void DrawLoad(QPainter &p, const QColor &ink)
{
    p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(10, 3), QPointF(10, 12));
    p.drawPolyline(QPolygonF({QPointF(6, 8.5), QPointF(10, 12.5), QPointF(14, 8.5)}));
    p.drawPolyline(QPolygonF({QPointF(3.5, 13), QPointF(3.5, 16.5), QPointF(16.5, 16.5), QPointF(16.5, 13)}));
}

// A padlock; a held composite has a closed shackle and a filled body.
void DrawLock(QPainter &p, const QColor &ink, bool locked)
{
    p.setPen(QPen(ink, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath shackle;
    if (locked) {
        shackle.moveTo(6.5, 9);
        shackle.lineTo(6.5, 6.5);
        // The half circle starts at the left end of its rectangle, exactly where the line stopped,
        // and the negative sweep takes it clockwise over the top to the right side.
        shackle.arcTo(QRectF(6.5, 3, 7, 7), 180, -180);
        shackle.lineTo(13.5, 9);
    } else {
        shackle.moveTo(11.5, 9);
        shackle.lineTo(11.5, 5.5);
        shackle.arcTo(QRectF(11.5, 2, 6, 7), 180, -180);
        // The free end stops at y = 7, above the body's top edge at 9 and to the right of the
        // body, which ends at x = 16.
        shackle.lineTo(17.5, 7);
    }
    p.setBrush(Qt::NoBrush);
    p.drawPath(shackle);
    // The body's brush is set only after the shackle is drawn, because drawPath would fill the
    // open shackle too.
    p.setBrush(locked ? QBrush(ink) : QBrush(Qt::NoBrush));
    p.drawRoundedRect(QRectF(4, 9, 12, 8.5), 1.5, 1.5);
}

void DrawShape(QPainter &p, tShape shape, const QColor &ink)
{
    const QPen pen(ink, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (shape) {
    case tShape::Radix:
        p.drawEllipse(QPointF(10, 10), 7.5, 7.5);
        p.drawEllipse(QPointF(10, 10), 3.5, 3.5);
        p.drawLine(QPointF(2.5, 10), QPointF(6.5, 10));
        p.drawLine(QPointF(13.5, 10), QPointF(17.5, 10));
        p.drawLine(QPointF(10, 2.5), QPointF(10, 6.5));
        p.drawLine(QPointF(10, 13.5), QPointF(10, 17.5));
        break;
    case tShape::Close:
        p.setPen(QPen(ink, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5, 5), QPointF(15, 15));
        p.drawLine(QPointF(15, 5), QPointF(5, 15));
        break;
    case tShape::RowShown:
        p.setPen(QPen(ink, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(4, 13), QPointF(10, 7), QPointF(16, 13)}));
        break;
    case tShape::RowHidden:
        p.setPen(QPen(ink, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(4, 7), QPointF(10, 13), QPointF(16, 7)}));
        break;
    case tShape::Unlocked: DrawLock(p, ink, false); break;
    case tShape::Locked: DrawLock(p, ink, true); break;
    case tShape::List:
        for (double y : {5.0, 10.0, 15.0}) {
            p.setBrush(ink);
            p.drawEllipse(QPointF(4, y), 1, 1);
            p.setBrush(Qt::NoBrush);
            p.drawLine(QPointF(8, y), QPointF(17, y));
        }
        break;
    case tShape::LoadTwo:
    case tShape::LoadOne: DrawLoad(p, ink); break;
    default: break;
    }
}

} // namespace

QImage GlyphImage(int index, int side, qreal devicePixelRatio)
{
    tGlyphLook look{};
    if (!LookOf(index, look) || side <= 0) {
        qCDebug(lcDraw) << "no glyph image for index" << index << "at side" << side;
        return {};
    }
    return DrawImage(look, side, devicePixelRatio, false);
}

QImage ButtonBarImage(int index, int side, qreal devicePixelRatio)
{
    tGlyphLook look{};
    if (!BarLookOf(index, look) || side <= 0)
        return {};
    return DrawImage(look, side, devicePixelRatio, true);
}

namespace {

QImage DrawImage(const tGlyphLook &look, int side, qreal devicePixelRatio, bool bar)
{
    // A zero or negative ratio counts as 1.
    const qreal dpr = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    QImage image(QSize(side, side) * dpr, QImage::Format_ARGB32_Premultiplied);
    // From here on the painter works in device-independent units: side 20 at ratio 1.5 has 30 x 30
    // pixels but is still drawn as 20 x 20.
    image.setDevicePixelRatio(dpr);
    // A new QImage has undefined pixels, so it must be cleared before painting.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn before the scaling below, as its rectangle and corner radius are given in units of
    // side.
    if (look.Lit) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(GlyphHoverFill));
        p.drawRoundedRect(QRectF(0, 0, side, side), side / 5.0, side / 5.0);
    }
    // Maps the 20-unit grid to the wanted side, pen widths included: at side 30 the factor is 1.5
    // and a pen of 1.8 becomes 2.7 wide.
    p.scale(side / 20.0, side / 20.0);
    // The two load images differ by the chart they load into: red for chart Two, blue for One.
    QRgb ink = look.Lit ? GlyphHoverInk : GlyphInk;
    // Lit, the image for Two takes a darker red of its own, while the one for One shares the ink
    // of the other lit images.
    if (look.Shape == tShape::LoadTwo)
        ink = look.Lit ? 0xFFA8323C : clRed;
    else if (look.Shape == tShape::LoadOne)
        ink = look.Lit ? GlyphHoverInk : clBlue;
    if (bar)
        DrawBarShape(p, look.Shape, QColor::fromRgba(ink));
    else
        DrawShape(p, look.Shape, QColor::fromRgba(ink));
    return image;
}

} // namespace
