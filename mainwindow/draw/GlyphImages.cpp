#include "GlyphImages.h"
#include "DrawLog.h"

#include "DrawLayers.h"

#include <QPainter>
#include <QPainterPath>

namespace {

enum class tShape { Radix, Close, RowShown, RowHidden, Unlocked, Locked, List, LoadTwo, LoadOne };

struct tGlyphLook
{
    tShape Shape;
    bool Lit;
};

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
        shackle.arcTo(QRectF(6.5, 3, 7, 7), 180, -180);
        shackle.lineTo(13.5, 9);
    } else {
        shackle.moveTo(11.5, 9);
        shackle.lineTo(11.5, 5.5);
        shackle.arcTo(QRectF(11.5, 2, 6, 7), 180, -180);
        shackle.lineTo(17.5, 7);
    }
    p.setBrush(Qt::NoBrush);
    p.drawPath(shackle);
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
    }
}

} // namespace

bool IsGlyphImage(int index)
{
    tGlyphLook look{};
    return LookOf(index, look);
}

QImage GlyphImage(int index, int side, qreal devicePixelRatio)
{
    tGlyphLook look{};
    if (!LookOf(index, look) || side <= 0) {
        qCDebug(lcDraw) << "no glyph image for index" << index << "at side" << side;
        return {};
    }
    const qreal dpr = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    QImage image(QSize(side, side) * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (look.Lit) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(GlyphHoverFill));
        p.drawRoundedRect(QRectF(0, 0, side, side), side / 5.0, side / 5.0);
    }
    p.scale(side / 20.0, side / 20.0);
    // The two load images differ by the chart they load into: red for chart Two, blue for One.
    QRgb ink = look.Lit ? GlyphHoverInk : GlyphInk;
    if (look.Shape == tShape::LoadTwo)
        ink = look.Lit ? 0xFFA8323C : clRed;
    else if (look.Shape == tShape::LoadOne)
        ink = look.Lit ? GlyphHoverInk : clBlue;
    DrawShape(p, look.Shape, QColor::fromRgba(ink));
    return image;
}
