/*
 * Carries out the canvas primitives in two ways: painting into a QImage, or appending each call to
 * a list and optionally handing it on to a second canvas. For an image, every primitive builds a
 * tCallPainter, which takes the current stroke or fill state and yields either the painter left
 * open by BeginPainting or a temporary one. FApplied remembers what the open painter was set to,
 * so a run of calls with equal state skips setting pen and brush. Recording stores the call first
 * and then passes it on.
 */
#include "DrawCanvas.h"

#include <QPainter>
#include <QPen>

namespace {

QPen StrokePen(const tCanvas &c)
{
    // Cap and join are set explicitly because QPen defaults to square caps and bevel joins; a
    // square cap would carry a line half its width past each end.
    QPen pen(QColor::fromRgba(c.StrokeColor));
    pen.setWidthF(c.StrokeThickness);
    pen.setCapStyle(c.RoundCap ? Qt::RoundCap : Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

} // namespace

// The painter of one call, set to the canvas's state: the canvas's open painter, or one
// opened on the image for this call only; none for a null image. The open painter is set
// only where the state differs from what it was last set to.
class tImageCanvas::tCallPainter
{
public:
    tCallPainter(tImageCanvas &canvas, bool stroke, bool antialias = true)
    {
        // A fill enters RoundCap as false and Thickness as 0, so changing the stroke between two
        // fills of one colour does not force the painter to be set again.
        const tPaintState want{.Valid = true, .Stroke = stroke, .Antialias = antialias,
                               .RoundCap = stroke && canvas.RoundCap,
                               .Color = stroke ? canvas.StrokeColor : canvas.FillColor,
                               .Thickness = stroke ? canvas.StrokeThickness : 0.0};
        if (canvas.FPainter) {
            P = canvas.FPainter.get();
            if (canvas.FApplied == want)
                return;
            canvas.FApplied = want;
        } else {
            QImage *image = canvas.FImage;
            if (!image || image->isNull() || !FOwn.begin(image))
                return;
            P = &FOwn;
            P->setOpacity(1.0);
        }
        P->setRenderHint(QPainter::Antialiasing, antialias);
        if (stroke) {
            P->setPen(StrokePen(canvas));
            P->setBrush(Qt::NoBrush);
        } else {
            P->setPen(Qt::NoPen);
            P->setBrush(QColor::fromRgba(canvas.FillColor));
        }
    }
    // False for a null image or when no painter could be opened; the primitive then drops its
    // shape without an error.
    explicit operator bool() const { return P != nullptr; }
    QPainter *operator->() const { return P; }

private:
    // Closed by its destructor at the end of the primitive's if statement, which frees the image
    // again before the call returns.
    QPainter FOwn;
    QPainter *P = nullptr;
};

tImageCanvas::~tImageCanvas()
{
    EndPainting();
}

void tImageCanvas::SetImage(QImage *image)
{
    // The open painter is bound to the old image, so it ends before the pointer changes. Painting
    // the new image through one painter takes another BeginPainting.
    EndPainting();
    FImage = image;
}

void tImageCanvas::BeginPainting()
{
    // Pairs do not nest: a second call while a painter is open does nothing, and the first
    // EndPainting closes it.
    if (FPainter || !FImage || FImage->isNull())
        return;
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(FImage))
        return;
    painter->setOpacity(1.0);
    FPainter = std::move(painter);
    // Valid is false here and true in every wanted state, so the first primitive sets hints, pen
    // and brush in full.
    FApplied = {};
}

void tImageCanvas::EndPainting()
{
    if (FPainter)
        FPainter->end();
    FPainter.reset();
}

bool tImageCanvas::CopyPixels(const QImage &pixels)
{
    // The pixel ratio has to match as well, since drawImage would otherwise scale the source and
    // the pixels would no longer map one to one.
    if (!FImage || FImage->isNull() || pixels.size() != FImage->size() || pixels.format() != FImage->format() ||
        pixels.devicePixelRatio() != FImage->devicePixelRatio())
        return false;
    QPainter own;
    QPainter *p = FPainter.get();
    if (!p) {
        if (!own.begin(FImage))
            return false;
        p = &own;
    }
    // The source's pixels as they are, not blended over the old ones.
    p->setCompositionMode(QPainter::CompositionMode_Source);
    p->drawImage(QPointF(0, 0), pixels);
    // The composition mode is not part of tPaintState, so nothing later would reset it on the open
    // painter, and antialiased edges would replace the background instead of blending with it.
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    return true;
}

void tImageCanvas::DrawLine(const QPointF &p1, const QPointF &p2)
{
    if (tCallPainter p{*this, true})
        p->drawLine(p1, p2);
}

void tImageCanvas::FillRect(const QRectF &rect)
{
    // Square corners without antialiased edges: a filled rectangle covers whole pixels.
    if (tCallPainter p{*this, false, false})
        p->drawRect(rect);
}

void tImageCanvas::DrawRect(const QRectF &rect)
{
    if (tCallPainter p{*this, true})
        p->drawRect(rect);
}

void tImageCanvas::FillEllipse(const QRectF &rect)
{
    if (tCallPainter p{*this, false})
        p->drawEllipse(rect);
}

void tImageCanvas::DrawEllipse(const QRectF &rect)
{
    if (tCallPainter p{*this, true})
        p->drawEllipse(rect);
}

void tImageCanvas::FillPath(const QPainterPath &path)
{
    if (tCallPainter p{*this, false})
        p->drawPath(path);
}

void tImageCanvas::DrawPath(const QPainterPath &path)
{
    if (tCallPainter p{*this, true})
        p->drawPath(path);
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
    // The state consists of plain fields the next canvas cannot see change, so it is copied before
    // every call passed on. This overwrites colours set directly on that canvas.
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
    // Bounds the geometry of the path; the stroke's thickness is not added.
    c.Rect = path.boundingRect();
    Calls.push_back(c);
    if (tCanvas *n = Pass())
        n->DrawPath(path);
}
