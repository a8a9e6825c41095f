#include "DrawCanvas.h"

#include <QPainter>
#include <QPen>

namespace {

QPen StrokePen(const tCanvas &c)
{
    QPen pen(QColor::fromRgba(c.StrokeColor));
    pen.setWidthF(c.StrokeThickness);
    pen.setCapStyle(c.RoundCap ? Qt::RoundCap : Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

// A painter on the image with the canvas's stroke, or none for a null image.
struct tScopedPainter
{
    QPainter P;
    bool Ok = false;
    tScopedPainter(QImage *image, const tCanvas &c, bool stroke)
    {
        if (!image || image->isNull())
            return;
        Ok = P.begin(image);
        if (!Ok)
            return;
        P.setRenderHint(QPainter::Antialiasing, true);
        P.setOpacity(1.0);
        if (stroke) {
            P.setPen(StrokePen(c));
            P.setBrush(Qt::NoBrush);
        } else {
            P.setPen(Qt::NoPen);
            P.setBrush(QColor::fromRgba(c.FillColor));
        }
    }
};

} // namespace

void tImageCanvas::DrawLine(const QPointF &p1, const QPointF &p2)
{
    tScopedPainter s(FImage, *this, true);
    if (s.Ok)
        s.P.drawLine(p1, p2);
}

void tImageCanvas::FillRect(const QRectF &rect)
{
    tScopedPainter s(FImage, *this, false);
    if (!s.Ok)
        return;
    // Square corners without antialiased edges: a filled rectangle covers whole pixels.
    s.P.setRenderHint(QPainter::Antialiasing, false);
    s.P.drawRect(rect);
}

void tImageCanvas::DrawRect(const QRectF &rect)
{
    tScopedPainter s(FImage, *this, true);
    if (s.Ok)
        s.P.drawRect(rect);
}

void tImageCanvas::FillEllipse(const QRectF &rect)
{
    tScopedPainter s(FImage, *this, false);
    if (s.Ok)
        s.P.drawEllipse(rect);
}

void tImageCanvas::DrawEllipse(const QRectF &rect)
{
    tScopedPainter s(FImage, *this, true);
    if (s.Ok)
        s.P.drawEllipse(rect);
}

void tImageCanvas::FillPath(const QPainterPath &path)
{
    tScopedPainter s(FImage, *this, false);
    if (s.Ok)
        s.P.drawPath(path);
}

void tImageCanvas::DrawPath(const QPainterPath &path)
{
    tScopedPainter s(FImage, *this, true);
    if (s.Ok)
        s.P.drawPath(path);
}

tCanvasCall tRecordingCanvas::Make(tCanvasCall::tKind kind) const
{
    tCanvasCall c;
    c.Kind = kind;
    c.Stroke = StrokeColor;
    c.Thickness = StrokeThickness;
    c.RoundCap = RoundCap;
    c.Fill = FillColor;
    return c;
}

tCanvas *tRecordingCanvas::Pass()
{
    if (!FNext)
        return nullptr;
    FNext->StrokeColor = StrokeColor;
    FNext->StrokeThickness = StrokeThickness;
    FNext->RoundCap = RoundCap;
    FNext->FillColor = FillColor;
    return FNext;
}

void tRecordingCanvas::DrawLine(const QPointF &p1, const QPointF &p2)
{
    tCanvasCall c = Make(tCanvasCall::Line);
    c.P1 = p1;
    c.P2 = p2;
    Calls.push_back(c);
    if (tCanvas *n = Pass())
        n->DrawLine(p1, p2);
}

void tRecordingCanvas::FillRect(const QRectF &rect)
{
    tCanvasCall c = Make(tCanvasCall::FillRect);
    c.Rect = rect;
    Calls.push_back(c);
    if (tCanvas *n = Pass())
        n->FillRect(rect);
}

void tRecordingCanvas::DrawRect(const QRectF &rect)
{
    tCanvasCall c = Make(tCanvasCall::DrawRect);
    c.Rect = rect;
    Calls.push_back(c);
    if (tCanvas *n = Pass())
        n->DrawRect(rect);
}

void tRecordingCanvas::FillEllipse(const QRectF &rect)
{
    tCanvasCall c = Make(tCanvasCall::FillEllipse);
    c.Rect = rect;
    Calls.push_back(c);
    if (tCanvas *n = Pass())
        n->FillEllipse(rect);
}

void tRecordingCanvas::DrawEllipse(const QRectF &rect)
{
    tCanvasCall c = Make(tCanvasCall::DrawEllipse);
    c.Rect = rect;
    Calls.push_back(c);
    if (tCanvas *n = Pass())
        n->DrawEllipse(rect);
}

void tRecordingCanvas::FillPath(const QPainterPath &path)
{
    tCanvasCall c = Make(tCanvasCall::FillPath);
    c.Path = path;
    c.Rect = path.boundingRect();
    Calls.push_back(c);
    if (tCanvas *n = Pass())
        n->FillPath(path);
}

void tRecordingCanvas::DrawPath(const QPainterPath &path)
{
    tCanvasCall c = Make(tCanvasCall::DrawPath);
    c.Path = path;
    c.Rect = path.boundingRect();
    Calls.push_back(c);
    if (tCanvas *n = Pass())
        n->DrawPath(path);
}
